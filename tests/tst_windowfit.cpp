// SPDX-License-Identifier: GPL-3.0-or-later
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTest>

#include <utility>

#include "desktop/windowfit.h"

// The game window's place and size, worked out from what the platform says
// of its screen, for every arrangement of screens, panels, frames and scales.
// No display: the arithmetic alone.
class tst_WindowFit : public QObject
{
    Q_OBJECT

private slots:
    void freeAreaFromStruts_data();
    void freeAreaFromStruts();
    void clientRect_data();
    void clientRect();
};

namespace {

const QSize design(800, 640);
// What the layout takes: the three bands and the ball between them; 48 more
// while the confirmation bar is up.
const QSize least(400, 244);
const QSize leastBarUp(400, 292);
// A title bar and thin borders, as openbox and xfwm4 draw them.
const QMargins framed(4, 23, 4, 4);

using StrutValues = QList<QList<quint32>>;

} // namespace

void tst_WindowFit::freeAreaFromStruts_data()
{
    // Where the window manager publishes no work area: the struts as the
    // docks set them (_NET_WM_STRUT_PARTIAL's 12 values, _NET_WM_STRUT's 4),
    // on an X screen of `root` device pixels.
    QTest::addColumn<QRect>("screen"); // in the window's own pixels
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("root");
    QTest::addColumn<StrutValues>("struts");
    QTest::addColumn<QRect>("expected");

    const QRect laptop(0, 0, 1366, 768);
    const QSize laptopRoot(1366, 768);
    QTest::newRow("a 40 px dock along the bottom")
        << laptop << 1.0 << laptopRoot << StrutValues{{0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1365}}
        << QRect(0, 0, 1366, 728);
    QTest::newRow("the same dock, its strut in the old form")
        << laptop << 1.0 << laptopRoot << StrutValues{{0, 0, 0, 40}} << QRect(0, 0, 1366, 728);
    QTest::newRow("a dock along the left, a bar along the top")
        << laptop << 1.0 << laptopRoot
        << StrutValues{{48, 0, 0, 0, 0, 767, 0, 0, 0, 0, 0, 0}, {0, 0, 24, 0, 0, 0, 0, 0, 0, 1365, 0, 0}}
        << QRect(48, 24, 1318, 744);
    QTest::newRow("two docks along the bottom: the taller counts")
        << laptop << 1.0 << laptopRoot
        << StrutValues{{0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1365}, {0, 0, 0, 60, 0, 0, 0, 0, 0, 0, 600, 700}}
        << QRect(0, 0, 1366, 708);
    QTest::newRow("at 1.25: the dock's 40 device pixels, 32 of the window's")
        << QRect(0, 0, 1093, 614) << 1.25 << laptopRoot << StrutValues{{0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1365}}
        << QRect(0, 0, 1093, 582);
    QTest::newRow("at 1.75: kept to whole pixels inside what is free")
        << QRect(0, 0, 1097, 617) << 1.75 << QSize(1920, 1080) << StrutValues{{0, 0, 0, 41}}
        << QRect(0, 0, 1097, 593);
    QTest::newRow("no dock at all: a panel's height along the top")
        << laptop << 1.0 << laptopRoot << StrutValues{} << QRect(0, 44, 1366, 724);
    QTest::newRow("a strut that would leave nothing: the whole screen")
        << laptop << 1.0 << laptopRoot << StrutValues{{0, 0, 0, 5000}} << laptop;
    // A 1366 x 768 laptop beside a 1920 x 1080 projector, tops aligned: the
    // X screen is 3286 x 1080, and struts count from its edges.
    const QSize twoRoot(3286, 1080);
    const QList<quint32> laptopDock{0, 0, 0, 1080 - 768 + 40, 0, 0, 0, 0, 0, 0, 0, 1365};
    const QList<quint32> projectorBar{0, 0, 30, 0, 0, 0, 0, 0, 1366, 3285, 0, 0};
    QTest::newRow("two screens: the laptop's dock, on the laptop")
        << laptop << 1.0 << twoRoot << StrutValues{laptopDock, projectorBar} << QRect(0, 0, 1366, 728);
    QTest::newRow("two screens: the projector's bar, on the projector")
        << QRect(1366, 0, 1920, 1080) << 1.0 << twoRoot << StrutValues{laptopDock, projectorBar}
        << QRect(1366, 30, 1920, 1050);
    QTest::newRow("two screens: a dock on the other screen only")
        << QRect(1366, 0, 1920, 1080) << 1.0 << twoRoot << StrutValues{laptopDock} << QRect(1366, 0, 1920, 1080);
    QTest::newRow("two screens: a 3840 x 2160 projector at 2, its bottom dock")
        << QRect(1366, 0, 1920, 1080) << 2.0 << QSize(5206, 2160)
        << StrutValues{{0, 0, 0, 60, 0, 0, 0, 0, 0, 0, 1366, 5205}} << QRect(1366, 0, 1920, 1050);
}

void tst_WindowFit::freeAreaFromStruts()
{
    QFETCH(QRect, screen);
    QFETCH(qreal, ratio);
    QFETCH(QSize, root);
    QFETCH(StrutValues, struts);
    QFETCH(QRect, expected);

    WindowFit::Desktop desktop;
    desktop.screen = screen;
    desktop.available = screen; // as Qt reports it without a work area
    desktop.workAreaKnown = false;
    desktop.ratio = ratio;
    desktop.root = root;
    for (const QList<quint32> &values : std::as_const(struts))
        desktop.struts.append(WindowFit::Strut::fromValues(values, root));
    QCOMPARE(WindowFit::freeArea(desktop), expected);

    // A work area the platform knows stands, whatever the docks declare.
    desktop.workAreaKnown = true;
    desktop.available = screen.adjusted(0, 10, 0, -10);
    QCOMPARE(WindowFit::freeArea(desktop), desktop.available);
}

void tst_WindowFit::clientRect_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<bool>("workAreaKnown");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("least");
    QTest::addColumn<QPoint>("client"); // where the client area's corner is now
    QTest::addColumn<bool>("centre");
    QTest::addColumn<QRect>("expected");

    const QRect fullHd(0, 0, 1920, 1080);
    const QRect laptop(0, 0, 1366, 768);
    const QPoint nowhere;

    QTest::newRow("one screen, centred, bottom panel")
        << fullHd << QRect(0, 0, 1920, 1040) << true << 1.0 << framed << least << nowhere << true
        << QRect(560, 209, 800, 640);
    QTest::newRow("one screen, where the player put it")
        << fullHd << QRect(0, 0, 1920, 1040) << true << 1.0 << framed << least << QPoint(100, 100) << false
        << QRect(100, 100, 800, 640);
    QTest::newRow("one screen, past its corner: back inside, no further")
        << fullHd << QRect(0, 0, 1920, 1040) << true << 1.0 << framed << least << QPoint(1500, 900) << false
        << QRect(1116, 396, 800, 640);
    QTest::newRow("one screen, past its top left: back inside")
        << fullHd << QRect(0, 0, 1920, 1040) << true << 1.0 << framed << least << QPoint(-50, 5) << false
        << QRect(4, 23, 800, 640);
    QTest::newRow("work area unknown: a panel's height kept along the top")
        << laptop << laptop << false << 1.0 << QMargins() << least << nowhere << true << QRect(283, 86, 800, 640);
    QTest::newRow("work area unknown to the manager, but the platform reports one")
        << laptop << QRect(0, 0, 1366, 728) << false << 1.0 << QMargins() << least << nowhere << true
        << QRect(283, 44, 800, 640);
    QTest::newRow("work area known, the whole screen")
        << laptop << laptop << true << 1.0 << QMargins() << least << nowhere << true << QRect(283, 64, 800, 640);
    QTest::newRow("no frame, shorter than the design")
        << QRect(0, 0, 1024, 600) << QRect(0, 0, 1024, 560) << true << 1.0 << QMargins() << least << nowhere << true
        << QRect(112, 0, 800, 560);
    QTest::newRow("framed, shorter than the design")
        << QRect(0, 0, 1024, 600) << QRect(0, 0, 1024, 560) << true << 1.0 << framed << least << nowhere << true
        << QRect(112, 23, 800, 533);
    QTest::newRow("narrower and shorter than the design")
        << QRect(0, 0, 640, 300) << QRect(0, 0, 640, 300) << true << 1.0 << framed << least << nowhere << true
        << QRect(4, 23, 632, 273);
    QTest::newRow("shorter than the layout with the bar up: the title bar stays in")
        << QRect(0, 0, 640, 300) << QRect(0, 0, 640, 300) << true << 1.0 << framed << leastBarUp << nowhere << true
        << QRect(4, 23, 632, 292);
    // Scaled screens, in the window's own pixels: 1366 x 768 at 1.25 is
    // 1093 x 614, its 40 px panel 32. A fractional scale costs the frame a
    // pixel a side.
    QTest::newRow("scale 1.25, framed")
        << QRect(0, 0, 1093, 614) << QRect(0, 0, 1093, 582) << true << 1.25 << framed << least << nowhere << true
        << QRect(147, 24, 800, 553);
    QTest::newRow("scale 1.5, work area unknown, no frame")
        << QRect(0, 0, 1280, 720) << QRect(0, 0, 1280, 720) << false << 1.5 << QMargins() << least << nowhere << true
        << QRect(240, 62, 800, 640);
    QTest::newRow("scale 1.75, framed")
        << QRect(0, 0, 1097, 617) << QRect(0, 0, 1097, 594) << true << 1.75 << QMargins(3, 14, 3, 3) << least
        << nowhere << true << QRect(149, 15, 800, 575);
    QTest::newRow("scale 2, framed: whole pixels, no extra")
        << fullHd << QRect(0, 0, 1920, 1060) << true << 2.0 << QMargins(2, 12, 2, 2) << least << nowhere << true
        << QRect(560, 215, 800, 640);
    // Two screens side by side: a 1366 x 768 laptop at 1.25 (1093 x 614 of
    // the window's pixels, a 32 px panel) and a 1920 x 1080 projector right
    // of it at 1, with no panel.
    const QRect laptop125(0, 0, 1093, 614);
    const QRect laptop125Free(0, 0, 1093, 582);
    const QRect projector(1366, 0, 1920, 1080);
    QTest::newRow("two screens, centred on the projector")
        << projector << projector << true << 1.0 << framed << least << nowhere << true << QRect(1926, 229, 800, 640);
    QTest::newRow("two screens, moved onto the projector: the whole design")
        << projector << projector << true << 1.0 << framed << least << QPoint(1500, 100) << false
        << QRect(1500, 100, 800, 640);
    QTest::newRow("two screens, moved onto the projector's far corner")
        << projector << projector << true << 1.0 << framed << least << QPoint(2900, 700) << false
        << QRect(2482, 436, 800, 640);
    QTest::newRow("two screens, back on the laptop: the laptop's fit")
        << laptop125 << laptop125Free << true << 1.25 << framed << least << QPoint(200, 100) << false
        << QRect(200, 24, 800, 553);
    QTest::newRow("two screens, work area unknown on the projector")
        << projector << projector << false << 1.0 << QMargins() << least << QPoint(1500, 10) << false
        << QRect(1500, 44, 800, 640);
}

void tst_WindowFit::clientRect()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, available);
    QFETCH(bool, workAreaKnown);
    QFETCH(qreal, ratio);
    QFETCH(QMargins, frame);
    QFETCH(QSize, least);
    QFETCH(QPoint, client);
    QFETCH(bool, centre);
    QFETCH(QRect, expected);

    WindowFit::Desktop desktop;
    desktop.screen = screen;
    desktop.available = available;
    desktop.workAreaKnown = workAreaKnown;
    WindowFit::Room room;
    room.freeArea = WindowFit::freeArea(desktop);
    room.frame = frame;
    room.ratio = ratio;
    room.design = design;
    room.least = least;
    const QRect placed = WindowFit::clientRect(room, client, centre);
    QCOMPARE(placed, expected);

    // Whatever the arrangement: within the design, and the frame inside the
    // free area wherever the free area holds the layout.
    QVERIFY(placed.width() <= design.width() && placed.height() <= design.height());
    const QRect outer = placed.marginsAdded(frame);
    if (room.freeArea.height() >= least.height() + frame.top() + frame.bottom())
        QVERIFY(room.freeArea.contains(outer));
    else
        QCOMPARE(outer.top(), room.freeArea.top());
}

QTEST_APPLESS_MAIN(tst_WindowFit)
#include "tst_windowfit.moc"
