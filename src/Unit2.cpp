// SPDX-License-Identifier: GPL-3.0-or-later
#include "src/Unit2.h"

#include <QPixmap>
#include <QString>

#include "widgets/imagecontrol.h"

// Finds the artwork window's pictures by number, and tells from a pixmap's cache key which of them
// it was copied from.
TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *parent)
    : QWidget(parent)
{
    setupUi(this);
}

ImageControl *TForm2::picture(int n) const
{
    if (n < 1 || n > int(m_pictures.size()))
        return nullptr;
    // A reference into the array, so what the search finds is kept there.
    ImageControl *&found = m_pictures[n - 1];
    if (!found)
        found = findChild<ImageControl *>(QStringLiteral("Image%1").arg(n));
    return found;
}

int TForm2::artworkOf(const QPixmap &picture) const
{
    if (m_artwork.isEmpty()) {
        // Copies of a QPixmap share its key until one is modified.
        m_artwork.insert(this->picture(91)->pixmap().cacheKey(), 0);
        for (int n = 1; n <= 90; ++n)
            m_artwork.insert(this->picture(n)->pixmap().cacheKey(), n);
    }
    return m_artwork.value(picture.cacheKey(), -1);
}
