// SPDX-License-Identifier: GPL-3.0-or-later
// The process's memory full screen with the blank board of a new game: the
// 90 blank cells drawn again at the screen's pixels. Run at a scale other
// than 1 (QT_SCALE_FACTOR), where each cell could hold a copy of the picture.
// Usage: QT_SCALE_FACTOR=1.5 bench_cells   (the offscreen platform, a screen
// of 3840 x 2160)
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QString>
#include <QTest>

#include <cstdio>

#include "src/Bingo.h"
#include "widgets/imagecontrol.h"

#include "../tests/gamewindows.h"

namespace {

// A field of /proc/self/smaps_rollup, in kB; -1 where there is none.
long rollup(const char *field)
{
    QFile file(QStringLiteral("/proc/self/smaps_rollup"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    GameWindows windows;
    if (!windows.exposed())
        return 1;
    TForm1 *const f = windows.form1();
    QTest::keyClick(f, Qt::Key_F11);
    const QSize screen = f->screen()->geometry().size();
    if (!QTest::qWaitFor([&] { return f->isFullScreen() && f->size() == screen; }, 10000))
        return 1;
    f->Button1->click();
    f->Button3->click();
    f->grab(); // every cell painted
    QSet<qint64> pictures;
    qint64 bytes = 0;
    for (int n = 1; n <= 90; ++n) {
        const QPixmap drawn = f->findChild<ImageControl *>(QStringLiteral("Image%1").arg(n))->scaledPicture();
        if (!pictures.contains(drawn.cacheKey()))
            bytes += qint64(drawn.width()) * drawn.height() * drawn.depth() / 8;
        pictures.insert(drawn.cacheKey());
    }
    std::printf("screen %d x %d at scale %g, full screen; blank cells: %lld distinct pictures, %.0f kB\n",
                screen.width(), screen.height(), f->devicePixelRatioF(), qint64(pictures.size()), bytes / 1024.0);
    std::printf("Rss %ld kB, Private_Dirty %ld kB\n", rollup("Rss"), rollup("Private_Dirty"));
    return 0;
}
