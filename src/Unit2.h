// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef UNIT2_H
#define UNIT2_H

#include <QHash>
#include <QWidget>

#include <array>

// uic writes it in the same build step in which moc reads this header,
// sometimes after: moc is kept from reading it, so that what it generates
// does not depend on that order.
#ifndef Q_MOC_RUN
#include "ui_Unit2.h"
#endif

class ImageControl;
class QPixmap;

// Holds the ball and cell pictures that the game window borrows. Never shown.
class TForm2 : public QWidget, public Ui::TForm2
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);

    // Image<n>: ball n for 1 ... 90, the blank cell for 91; null otherwise.
    ImageControl *picture(int n) const;

    // What a picture is, by the one of these it was copied from: 0 for the
    // blank cell, n for ball n, -1 for anything else.
    int artworkOf(const QPixmap &picture) const;

private:
    mutable std::array<ImageControl *, 91> m_pictures{}; // looked up by name on first use
    mutable QHash<qint64, int> m_artwork;                // by the pictures' keys, made on first use
};

extern TForm2 *Form2;

#endif
