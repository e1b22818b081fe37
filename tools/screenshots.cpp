// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the software centres' screenshots from the game itself, as a player
// reaches each state by clicking: the window's first screen, a drawn ball
// over a board partly filled, the bar that asks to confirm a new game; then,
// on a projector beside it, the game in full screen (F11) and the hall view
// (F5) of the same game.
// Usage: take-screenshots <output folder> [<projector width>x<height> [hall|full]]
// With a projector's size, also the hall view before the first game
// (hall-waiting.png); the software centres' pictures are at 1920 x 1080.
// With "hall" or "full" after it, a whole game instead, for the suites that
// read the numbers off the screen: the hall view on the projector, or the
// game window full screen there, once the board is up (hall-board.png,
// full-board.png) and after each draw (hall-N.png, full-N.png, N the number
// drawn).
// It runs on the offscreen platform, with screens of its own.
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QString>
#include <QTemporaryFile>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdio>

#include "desktop/hallview.h"
#include "gamewindows.h"

namespace {

bool write(const QImage &shot, const QDir &out, const QString &name, int quality = 9)
{
    const QString path = out.filePath(name + QStringLiteral(".png"));
    if (shot.isNull() || !shot.save(path, "PNG", quality)) {
        std::fprintf(stderr, "take-screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s: %d x %d\n", qPrintable(path), shot.width(), shot.height());
    return true;
}

bool save(QWidget *window, const QDir &out, const QString &name)
{
    QApplication::processEvents();
    return write(window->grab().toImage().convertToFormat(QImage::Format_RGB32), out, name);
}

QImage shotOf(QWindow *window)
{
    QApplication::processEvents();
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// F5, the hall view's picture once it is painted, F5 again.
bool saveHall(TForm1 *f, const QDir &out, const QString &name)
{
    QTest::keyClick(f->windowHandle(), Qt::Key_F5);
    HallView *hall = f->findChild<HallView *>();
    bool ok = hall && QTest::qWaitForWindowExposed(hall)
              && QTest::qWaitFor([hall] { return hall->size() == hall->screen()->geometry().size(); });
    ok = ok && write(shotOf(hall), out, name);
    QTest::keyClick(f->windowHandle(), Qt::Key_F5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}

// The game window on the projector, F11, its picture, F11 again.
bool saveFullScreen(TForm1 *f, QScreen *projector, const QDir &out, const QString &name)
{
    QScreen *home = f->screen();
    if (!moveTo(f, projector))
        return false;
    QTest::keyClick(f->windowHandle(), Qt::Key_F11);
    const bool full = QTest::qWaitFor([&] { return f->size() == projector->geometry().size(); });
    QTest::qWait(50); // the relayout's own paints, once the size is there
    const bool ok = full && write(shotOf(f->windowHandle()), out, name);
    QTest::keyClick(f->windowHandle(), Qt::Key_F11);
    const bool back = QTest::qWaitFor([&] { return !f->isFullScreen(); });
    return moveTo(f, home) && ok && back;
}

// A whole game shown on `projector`, by the hall view or by the game window
// full screen: its picture once the board is up, then after each draw.
bool saveEveryNumber(TForm1 *f, QScreen *projector, const QDir &out, bool hall)
{
    QWindow *shown = nullptr;
    HallView *view = nullptr;
    if (hall) {
        QTest::keyClick(f->windowHandle(), Qt::Key_F5);
        view = f->findChild<HallView *>();
        if (!view || !QTest::qWaitForWindowExposed(view)
            || !QTest::qWaitFor([view] { return view->size() == view->screen()->geometry().size(); }))
            return false;
        shown = view;
    } else {
        if (!moveTo(f, projector))
            return false;
        QTest::keyClick(f->windowHandle(), Qt::Key_F11);
        if (!QTest::qWaitFor([&] { return f->size() == projector->geometry().size(); }))
            return false;
        QTest::qWait(50); // the relayout's own paints, once the size is there
        shown = f->windowHandle();
    }
    if (shown->screen() != projector)
        return false;
    // The hall view paints at its next frame, not at once: a click counts
    // once it has.
    int paints = 0;
    if (view)
        QObject::connect(view, &HallView::painted, view, [&paints] { ++paints; });
    const auto click = [&](QWidget *control) {
        const int before = paints;
        userClick(control);
        return !view || QTest::qWaitFor([&] { return paints > before; });
    };
    const QString prefix = hall ? QStringLiteral("hall-") : QStringLiteral("full-");
    // Pictures written fast rather than small: 90 of them.
    constexpr int quality = 80;
    userClick(f->Button1);
    bool ok = click(f->Button3) && write(shotOf(shown), out, prefix + QStringLiteral("board"), quality);
    for (int k = 0; k < 90 && ok; ++k) {
        ok = click(f->Button2) && write(shotOf(shown), out, prefix + f->Label1->text(), quality);
        ok = ok && click(f->Image91);
    }
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    const QString every = argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (argc < 2 || argc > 4 || (argc == 4 && every != QLatin1String("hall") && every != QLatin1String("full"))) {
        std::fprintf(stderr, "usage: take-screenshots <output folder> [<projector width>x<height> [hall|full]]\n");
        return 2;
    }
    QSize projectorSize(1920, 1080);
    if (argc >= 3) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(QString::fromLocal8Bit(argv[2]));
        if (!m.hasMatch()) {
            std::fprintf(stderr, "take-screenshots: not a size: %s\n", argv[2]);
            return 2;
        }
        projectorSize = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    }
    // The desktop the window's pictures were always taken on, and the
    // projector beside it.
    QTemporaryFile config;
    if (!config.open())
        return 1;
    config.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [
        {"name": "desktop", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "projector", "x": 1280, "y": 0, "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                     .arg(projectorSize.width())
                     .arg(projectorSize.height())
                     .toUtf8());
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());

    QApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    const GameWindows windows;
    if (!windows.exposed())
        return 1;
    TForm1 *form1 = windows.form1();
    QScreen *projector = screenNamed(QStringLiteral("projector"));
    if (!projector)
        return 1;

    if (!every.isEmpty())
        return saveEveryNumber(form1, projector, out, every == QLatin1String("hall")) ? 0 : 1;

    bool ok = save(form1, out, QStringLiteral("first-screen"));
    if (argc == 3)
        ok &= saveHall(form1, out, QStringLiteral("hall-waiting"));
    // A new game, a dozen balls drawn and put away, then one more drawn.
    userClick(form1->Button1);
    userClick(form1->Button3);
    for (int i = 0; i < 12; ++i) {
        userClick(form1->Button2);
        userClick(form1->Image91);
    }
    userClick(form1->Button2);
    ok &= save(form1, out, QStringLiteral("drawn-ball"));
    ok &= saveHall(form1, out, QStringLiteral("hall-view"));
    ok &= saveFullScreen(form1, projector, out, QStringLiteral("full-screen"));
    userClick(form1->Image91);
    userClick(form1->Button1);
    ok &= save(form1, out, QStringLiteral("confirmation"));
    return ok ? 0 : 1;
}
