// SPDX-License-Identifier: GPL-3.0-or-later
// The game window full screen (F11): the whole design scaled by one factor
// and centred inside the central 90 % of the screen, the bands to the
// screen's edges, every control where it is drawn, the pictures drawn at the
// screen's pixels, the pointer hidden while it stays still, and the window
// as it was once back. The screens come from tests/offscreen-fullscreen.json.
#include <QAccessible>
#include <QCursor>
#include <QElapsedTimer>
#include <QHash>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMap>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QSize>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "art/ballart.h"
#include "desktop/fullscreen.h"
#include "gamewindows.h"
#include "wholegame.h"
#include "widgets/propertynames.h"
#include "widgets/rectangleshape.h"

class tst_FullScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keys();
    void placeInsideTheSafeArea_data();
    void placeInsideTheSafeArea();
    void scaledAndCentred_data();
    void scaledAndCentred();
    void onlyTheBandsOutsideTheSafeArea_data();
    void onlyTheBandsOutsideTheSafeArea();
    void wholeGameByClicksAtScaledPlaces_data();
    void wholeGameByClicksAtScaledPlaces();
    void helpDialogCentred();
    void windowAsItWasAfterward();
    void accessibleTreeUnchanged();
    void picturesAtTheScreensPixels_data();
    void picturesAtTheScreensPixels();
    void blankCellsShareOnePicture_data();
    void blankCellsShareOnePicture();
    void pointerHidesWhileStill();

private:
    std::unique_ptr<GameWindows> m_windows;
};

namespace {

// Moves the window to a screen of the same scale (the platform here does not
// follow a window to a screen of another scale: each scale has its run, see
// tests/CMakeLists.txt).
bool moveTo(TForm1 *f, const QString &name)
{
    // Every screen here holds the window at its design size.
    return ::moveTo(f, screenNamed(name)) && QTest::qWaitFor([&] {
        return f->size() == QSize(800, 640) && f->windowHandle()->geometry().size() == QSize(800, 640);
    });
}

// The screen of the test's row, by name (its "screen" column).
QString rowScreen()
{
    QFETCH(QString, screen);
    return screen;
}

// The run's screens, in their order: each run has two or more of one scale.
QString screenName(int i)
{
    return QGuiApplication::screens().value(i)->name();
}

// Where the design lies on a screen of `size`: its factor and its offset.
struct Placement {
    qreal k;
    QPointF offset;
    QPointF at(QPointF design) const { return offset + design * k; }
    QRectF rect(QRect design) const { return QRectF(at(design.topLeft()), QSizeF(design.size()) * k); }
};

// The place that placeInsideTheSafeArea holds to the screen's central 90 %.
Placement placementFor(QSize screen)
{
    const FullScreen::Place place = FullScreen::placeOn(screen, QSize(800, 640));
    return {place.factor, QPointF(place.rect.topLeft())};
}

bool enterFullScreen(TForm1 *f)
{
    QTest::keyClick(f, Qt::Key_F11);
    const QSize screen = f->screen()->geometry().size();
    return QTest::qWaitFor([&] { return f->isFullScreen() && f->size() == screen; });
}

// Within the rounding of the design's own half pixels, scaled.
bool near(const QRect &actual, const QRectF &expected, qreal k)
{
    const qreal slack = 1 + k / 2;
    return std::abs(actual.left() - expected.left()) <= slack && std::abs(actual.top() - expected.top()) <= slack
           && std::abs(actual.width() - expected.width()) <= slack
           && std::abs(actual.height() - expected.height()) <= slack;
}

// What `control` shows, cut from what its window shows, at the screen's pixels.
QImage shownAt(QWidget *control)
{
    const QImage all = grabbed(control->window());
    const qreal dpr = control->devicePixelRatioF();
    const QRect r = windowRect(control);
    return all.copy(QRect((QPointF(r.topLeft()) * dpr).toPoint(), (QSizeF(r.size()) * dpr).toSize()));
}

// Every control's geometry, font and visibility, by name.
QMap<QString, QString> layoutOf(TForm1 *f)
{
    QMap<QString, QString> out;
    for (QWidget *w : f->findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || w->isWindow())
            continue;
        // A hidden control is laid out again when it shows.
        out.insert(w->objectName(), QStringLiteral("%1 font %2 %3 min %4x%5 max %6x%7")
                                        .arg(w->isVisible() ? describe(windowRect(w)) : QStringLiteral("hidden"))
                                        .arg(w->font().pixelSize())
                                        .arg(w->isVisible())
                                        .arg(w->minimumWidth()).arg(w->minimumHeight())
                                        .arg(w->maximumWidth()).arg(w->maximumHeight()));
    }
    return out;
}

} // namespace

// Every table here names a screen, or none for a row of every run; a row
// whose screen is another run's is skipped.
void tst_FullScreen::init()
{
    if (QTest::currentDataTag() && !rowScreen().isEmpty() && !screenNamed(rowScreen()))
        QSKIP("The screen is another run's");
    m_windows = std::make_unique<GameWindows>();
    QVERIFY(m_windows->exposed());
}

void tst_FullScreen::cleanup()
{
    m_windows.reset();
}

void tst_FullScreen::keys()
{
    QVERIFY(m_windows->activate());
    TForm1 *f = m_windows->form1();
    QVERIFY(moveTo(f, screenName(0)));
    const QRect before = f->geometry();

    QVERIFY(enterFullScreen(f));
    QCOMPARE(f->geometry(), f->screen()->geometry());
    QTest::keyClick(f, Qt::Key_F11);
    QTRY_VERIFY(!f->isFullScreen());
    QTRY_COMPARE(f->geometry(), before);

    // Escape brings it back when nothing is asked...
    QVERIFY(enterFullScreen(f));
    QTest::keyClick(f, Qt::Key_Escape);
    QTRY_VERIFY(!f->isFullScreen());
    QTRY_COMPARE(f->geometry(), before);

    // ...and answers "Non" when the question is up, in full screen still.
    QVERIFY(enterFullScreen(f));
    QTest::keyClick(f, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(f->ToolBar4->isVisible());
    QTest::keyClick(f, Qt::Key_Escape);
    QVERIFY(!f->ToolBar4->isVisible());
    QVERIFY(f->Button1->isEnabled());
    QVERIFY(f->isFullScreen());
    QTest::keyClick(f, Qt::Key_Escape);
    QTRY_VERIFY(!f->isFullScreen());

    // F11 with a modifier is not F11; the game's keys go on in full screen.
    QTest::keyClick(f, Qt::Key_F11, Qt::ShiftModifier);
    QVERIFY(!f->isFullScreen());
    QVERIFY(enterFullScreen(f));
    QTest::keyClick(f, Qt::Key_N, Qt::ControlModifier);
    QTest::mouseClick(f->Button3, Qt::LeftButton);
    QTest::keyClick(f, Qt::Key_Space);
    QVERIFY(f->Image91->isVisible());
    QTest::keyClick(f, Qt::Key_Space);
    QVERIFY(!f->Image91->isVisible());
    QCOMPARE(partie, 1);
    QTest::keyClick(f, Qt::Key_F11);
    QTRY_COMPARE(f->geometry(), before);
}

void tst_FullScreen::placeInsideTheSafeArea_data()
{
    QTest::addColumn<QString>("screen"); // none: this runs in every run
    QTest::addColumn<QSize>("device");
    QTest::addColumn<qreal>("scale");
    for (const QSize device : {QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080), QSize(2560, 1080),
                               QSize(3840, 2160)}) {
        for (const qreal scale : {1.0, 1.5, 2.0})
            QTest::addRow("%dx%d at %g", device.width(), device.height(), scale) << QString() << device << scale;
    }
}

// The design, scaled by one factor, lies inside the central 90 % of the
// screen's own pixels, centred, and no larger factor would keep it there.
// The program sees the screen in its own pixels, the device's divided by
// the scale, as Qt rounds them.
void tst_FullScreen::placeInsideTheSafeArea()
{
    QFETCH(QSize, device);
    QFETCH(qreal, scale);
    const QSize logical(qRound(device.width() / scale), qRound(device.height() / scale));
    const FullScreen::Place place = FullScreen::placeOn(logical, QSize(800, 640));
    const QRectF shown(QPointF(place.rect.topLeft()) * scale, QSizeF(place.rect.size()) * scale);
    const QRectF box(device.width() * 0.05, device.height() * 0.05, device.width() * 0.9, device.height() * 0.9);
    const QString where = QStringLiteral("the design at %1,%2 %3x%4 device pixels, the central 90 % %5,%6 %7x%8")
                              .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                              .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());

    // One factor for both sides, to the pixel.
    QVERIFY2(std::abs(place.rect.width() - 800 * place.factor) <= 0.5
                 && std::abs(place.rect.height() - 640 * place.factor) <= 0.5,
             qPrintable(QStringLiteral("factor %1, %2").arg(place.factor).arg(where)));
    // Twenty times each edge, so that the 5 % lines are whole numbers.
    QVERIFY2(20 * shown.left() >= device.width() && 20 * shown.top() >= device.height()
                 && 20 * shown.right() <= 19 * device.width() && 20 * shown.bottom() <= 19 * device.height(),
             qPrintable(QStringLiteral("outside: %1").arg(where)));
    QVERIFY2(std::abs(shown.center().x() - device.width() / 2.0) <= 1
                 && std::abs(shown.center().y() - device.height() / 2.0) <= 1,
             qPrintable(QStringLiteral("not centred: %1").arg(where)));
    // On the side that limits it, less than one of the program's pixels
    // from the box at each end: a factor one pixel larger would cross it.
    const auto fills = [scale](qreal lo, qreal hi, qreal boxLo, qreal boxHi) {
        return lo - boxLo < scale && boxHi - hi < scale;
    };
    QVERIFY2(fills(shown.left(), shown.right(), box.left(), box.right())
                 || fills(shown.top(), shown.bottom(), box.top(), box.bottom()),
             qPrintable(QStringLiteral("a larger factor fits: %1").arg(where)));
}

void tst_FullScreen::scaledAndCentred_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("confirming");
    QTest::newRow("1920x1080") << "hd" << false;
    QTest::newRow("1920x1080, the question up") << "hd" << true;
    QTest::newRow("3840x2160") << "uhd" << false;
    QTest::newRow("3840x2160 at scale 2") << "uhd2" << false;
    QTest::newRow("1280x1024 at scale 2") << "tall2" << false;
    QTest::newRow("1024x1280, upright") << "upright" << false;
    QTest::newRow("1024x1280, upright, the question up") << "upright" << true;
}

void tst_FullScreen::scaledAndCentred()
{
    QFETCH(bool, confirming);
    TForm1 *f = m_windows->form1();
    QVERIFY(moveTo(f, rowScreen()));
    reachState(f, QStringLiteral("pending"));
    if (confirming)
        userClick(f->Button1);
    QCOMPARE(f->size(), QSize(800, 640));
    // The design, as the window lays it out.
    const QList<QWidget *> controls = {f->ToolBar3, f->Label3, f->Button1, f->Button5, f->ToolBar1, f->Button2,
                                       f->ToolBar2, f->RoundRect1, f->Image92, f->Panel1, f->Image91, f->Image1,
                                       f->Image47, f->Image90, f->ToolBar4, f->Label4, f->Button3, f->Button4};
    QMap<QWidget *, QRect> design;
    for (QWidget *c : controls)
        if (c->isVisible())
            design.insert(c, windowRect(c));
    const QMap<QWidget *, int> fonts = {{f->Label1, f->Label1->font().pixelSize()},
                                        {f->Button2, f->Button2->font().pixelSize()},
                                        {f->Label3, f->Label3->font().pixelSize()}};

    QVERIFY(enterFullScreen(f));
    const QRect area = f->screen()->geometry();
    QCOMPARE(f->geometry(), area);
    const Placement at = placementFor(area.size());
    QCOMPARE(f->property(PropertyNames::designScale).toReal(), at.k);
    const qreal dpr = f->devicePixelRatioF();

    // Each control where the design puts it; the bands the screen's width.
    for (auto it = design.cbegin(); it != design.cend(); ++it) {
        QWidget *c = it.key();
        QRectF expected = at.rect(it.value());
        if (c->parentWidget() == f && c->maximumWidth() == QWIDGETSIZE_MAX) {
            expected.setLeft(0);
            expected.setRight(area.width());
        }
        QTRY_VERIFY2(near(windowRect(c), expected, at.k),
                     qPrintable(QStringLiteral("%1 at %2, expected %3,%4 %5x%6")
                                    .arg(c->objectName(), describe(windowRect(c)))
                                    .arg(expected.x()).arg(expected.y()).arg(expected.width()).arg(expected.height())));
    }
    // The texts at their size: the fonts, not the pixels, scaled.
    for (auto it = fonts.cbegin(); it != fonts.cend(); ++it)
        QCOMPARE(it.key()->font().pixelSize(), qRound(it.value() * at.k));

    // The bands' colours from one edge of the screen to the other, past the
    // design's own edges; above and below the design, the colours of the
    // bands there.
    const QImage image = grabbed(f);
    QCOMPARE(image.size(), (QSizeF(area.size()) * dpr).toSize());
    const int edge = int(std::ceil(at.k * dpr)) + 1; // inside the title band's outline
    const QRgb red = 0xFF8E0519, white = 0xFFFFFFFF;
    const auto rowOf = [&](qreal designY) { return int((at.offset.y() + designY * at.k) * dpr); };
    struct Row {
        const char *what;
        int y;
        QRgb colour;
    };
    QList<Row> rows = {{"title band", rowOf(24), red},
                       {"number band", rowOf(640 - 4), red},
                       {"draw band", rowOf(640 - 48 - 24), white},
                       {"content area", rowOf(confirming ? 48 + 48 + 4 : 48 + 4), white}};
    if (at.offset.y() >= 2) {
        rows.append({"above the design", int(at.offset.y() * dpr / 2), red});
        rows.append({"below the design", image.height() - 1 - int(at.offset.y() * dpr / 2), red});
    }
    for (const Row &row : rows) {
        QList<int> columns = {edge, image.width() / 2 - 1 - int(at.k * 300 * dpr), image.width() - 1 - edge};
        if (at.offset.x() >= 2)
            columns << int(at.offset.x() * dpr / 2); // left of the design
        for (const int x : std::as_const(columns)) {
            if (QByteArray(row.what) == "number band" && std::abs(x - image.width() / 2) < 110 * at.k * dpr)
                continue; // the number plate
            QVERIFY2(image.pixel(x, row.y) == row.colour,
                     qPrintable(QStringLiteral("%1 at %2,%3: %4").arg(QLatin1String(row.what)).arg(x).arg(row.y)
                                    .arg(image.pixel(x, row.y), 8, 16)));
        }
    }
}

void tst_FullScreen::onlyTheBandsOutsideTheSafeArea_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("state");
    for (const auto &[name, screen] : {std::pair("1920x1080", "hd"), std::pair("1024x768", "xga"),
                                       std::pair("3840x2160 at scale 2", "uhd2")}) {
        QTest::addRow("%s, before a game", name) << screen << "idle";
        QTest::addRow("%s, a ball drawn", name) << screen << "pending";
        QTest::addRow("%s, the question up", name) << screen << "ready+confirming";
    }
}

// What a television that crops 5 % of each side loses, read from the
// screen's pixels: nothing but the ground and the bands. Each row of it is
// one colour from one edge to the other, the band's or the ground's; only
// the outlines that frame the bands reach the screen's very edges (a design
// pixel wide, scaled) or run along a band.
void tst_FullScreen::onlyTheBandsOutsideTheSafeArea()
{
    QFETCH(QString, state);
    TForm1 *f = m_windows->form1();
    QVERIFY(moveTo(f, rowScreen()));
    reachState(f, state);
    QVERIFY(enterFullScreen(f));
    const QImage image = grabbed(f);
    const int w = image.width(), h = image.height();
    QCOMPARE(image.size(), (QSizeF(f->screen()->geometry().size()) * f->devicePixelRatioF()).toSize());

    const QPalette &look = Windows10Look::palette();
    const QRgb ground = 0xFFFFFFFF, band = 0xFF8E0519; // the form's, and its title and number bands'
    const QSet<QRgb> fills = {ground, band, look.color(QPalette::Window).rgb()};
    const QSet<QRgb> outlines = {0xFF000000, look.color(QPalette::Mid).rgb()};
    const int frame = int(std::ceil(w / 800.0)); // wider than a design pixel at any factor that fits
    // The pixels wholly outside the box: those left of 5 % of the width,
    // right of 95 %, and likewise above and below.
    const int left = w / 20, right = (19 * w + 19) / 20, top = h / 20, bottom = (19 * h + 19) / 20;
    QString wrong; // the first pixel out of place
    for (int y = 0; y < h && wrong.isEmpty(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const bool whole = y < top || y >= bottom;
        const auto outside = [&](int x) { return whole || x < left || x >= right; };
        const auto edge = [&](int x) { return x < frame || x >= w - frame; };
        // Away from the outermost columns, the row's one colour.
        const QRgb colour = row[whole ? w / 2 : frame];
        if (!fills.contains(colour) && !outlines.contains(colour))
            wrong = QStringLiteral("row %1 is %2").arg(y).arg(colour, 8, 16);
        for (int x = 0; x < w && wrong.isEmpty(); ++x) {
            if (outside(x) && row[x] != colour && !(edge(x) && outlines.contains(row[x])))
                wrong = QStringLiteral("%1 at %2,%3, in a row of %4").arg(row[x], 8, 16).arg(x).arg(y).arg(colour, 8, 16);
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("outside the central 90 %: ") + wrong));
    // Above and below the design, the bands go on.
    QCOMPARE(image.pixel(w / 2, 0), band);
    QCOMPARE(image.pixel(w / 2, h - 1), band);
}

void tst_FullScreen::wholeGameByClicksAtScaledPlaces_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("1920x1080") << "hd";
    QTest::newRow("3840x2160") << "uhd";
    QTest::newRow("3840x2160 at scale 2") << "uhd2";
}

// Clicks where the design, scaled, draws each control: a whole game, then a
// new one started.
void tst_FullScreen::wholeGameByClicksAtScaledPlaces()
{
    TForm1 *f = m_windows->form1();
    QVERIFY(moveTo(f, rowScreen()));
    // The design's places, from the window: the question, then the ball.
    QMap<Control, QPoint> design;
    for (const Control c : {Nouveau, Draw, Help})
        design.insert(c, windowRect(widgetOf(f, c)).center());
    userClick(f->Button1);
    design.insert(Oui, windowRect(f->Button3).center());
    design.insert(Non, windowRect(f->Button4).center());
    userClick(f->Button4);
    QVERIFY(enterFullScreen(f));
    const Placement at = placementFor(f->size());
    const auto click = [&](Control c) {
        QTest::mouseClick(f->windowHandle(), Qt::LeftButton, Qt::NoModifier, at.at(design.value(c)).toPoint());
    };

    click(Nouveau);
    QVERIFY(f->ToolBar4->isVisible());
    click(Oui);
    QVERIFY(f->Panel1->isVisible());
    QCOMPARE(partie, 0);
    // The loop checks the ball shown, then in its cell, and the game's end.
    QPoint ball;
    const GameSteps byScaledClicks{
        [&](int draw) {
            click(Draw);
            if (draw == 1) {
                // The ball lies at the design's place, scaled.
                STEP_VERIFY(near(windowRect(f->Image91), at.rect(QRect(350, 48 + 248 - 50, 100, 100)), at.k));
                ball = windowRect(f->Image91).center();
            }
            return QString();
        },
        [&](int, int n) {
            QTest::mouseClick(f->windowHandle(), Qt::LeftButton, Qt::NoModifier, ball);
            ImageControl *cell = f->findChild<ImageControl *>(QStringLiteral("Image%1").arg(n));
            // The cell where the board, scaled, puts it.
            const QRect board = windowRect(f->Panel1);
            const QRect inBoard(40 * ((n - 1) % 10), 40 * ((n - 1) / 10), 40, 40);
            STEP_VERIFY(near(windowRect(cell), QRectF(QPointF(board.topLeft()) + QPointF(inBoard.topLeft()) * at.k,
                                                      QSizeF(inBoard.size()) * at.k), at.k));
            return QString();
        }};
    VERIFY_PASSED(playWholeGame(f, byScaledClicks));
    QVERIFY(f->ListBox1->count() == 0);
    // Where "Tirer un numéro" is drawn disabled, a click does nothing.
    click(Draw);
    QVERIFY(!f->Image91->isVisible());
    click(Nouveau);
    click(Non);
    QVERIFY(!f->ToolBar4->isVisible());
    click(Nouveau);
    click(Oui);
    QCOMPARE(partie, 0);
    QCOMPARE(f->ListBox1->count(), 90);
    QVERIFY(f->isFullScreen());
}

void tst_FullScreen::helpDialogCentred()
{
    TForm1 *f = m_windows->form1();
    QVERIFY(moveTo(f, screenName(1)));
    QVERIFY(enterFullScreen(f));
    const Placement at = placementFor(f->size());
    QPoint centre, expected = f->geometry().center();
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        centre = box->frameGeometry().center();
        auto *message = qobject_cast<QMessageBox *>(box);
        seen = message && message->text() == TForm1::helpText();
        static_cast<QMessageBox *>(box)->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(f->windowHandle(), Qt::LeftButton, Qt::NoModifier, at.at(QPointF(771, 24)).toPoint());
    QVERIFY(seen);
    QVERIFY2((centre - expected).manhattanLength() <= 2,
             qPrintable(QStringLiteral("dialog centred at %1,%2, the screen at %3,%4")
                            .arg(centre.x()).arg(centre.y()).arg(expected.x()).arg(expected.y())));
    QVERIFY(f->isFullScreen());
}

// Back in the window, every control, font and bound as before, after full
// screen on screens of two sizes, the question up or not.
void tst_FullScreen::windowAsItWasAfterward()
{
    TForm1 *f = m_windows->form1();
    QVERIFY(moveTo(f, screenName(0)));
    reachState(f, QStringLiteral("pending"));
    userClick(f->Button1);
    const QRect oui = windowRect(f->Button3), non = windowRect(f->Button4);
    userClick(f->Button4);
    const QRect before = f->geometry();
    const QMap<QString, QString> layout = layoutOf(f);
    const QSize minimum = f->minimumSize(), maximum = f->maximumSize();

    QVERIFY(enterFullScreen(f));
    QVERIFY(layoutOf(f) != layout);
    QTest::keyClick(f, Qt::Key_F11);
    QTRY_COMPARE(f->geometry(), before);
    QTRY_COMPARE(layoutOf(f), layout);
    QCOMPARE(f->minimumSize(), minimum);
    QCOMPARE(f->maximumSize(), maximum);
    QVERIFY(!f->property(PropertyNames::designScale).isValid());

    // Full screen on another screen, the question asked and answered there.
    QVERIFY(moveTo(f, screenName(1)));
    QTRY_VERIFY(f->screen() == screenNamed(screenName(1)));
    const QRect there = f->geometry();
    QVERIFY(enterFullScreen(f));
    userClick(f->Button1);
    userClick(f->Button4);
    QTest::keyClick(f, Qt::Key_Escape);
    QTRY_VERIFY(!f->isFullScreen());
    QTRY_COMPARE(f->geometry(), there);
    QCOMPARE(layoutOf(f), layout);
    // The question where it was, once asked again in the window.
    userClick(f->Button1);
    QTRY_COMPARE(windowRect(f->Button3), oui);
    QCOMPARE(windowRect(f->Button4), non);
}

void tst_FullScreen::accessibleTreeUnchanged()
{
    TForm1 *f = m_windows->form1();
    QVERIFY(moveTo(f, screenName(0)));
    reachState(f, QStringLiteral("pending"));
    const auto tree = [f] {
        QStringList out;
        std::function<void(QAccessibleInterface *, int)> walk = [&](QAccessibleInterface *iface, int depth) {
            if (!iface || iface->state().invisible)
                return;
            QStringList actions;
            if (QAccessibleActionInterface *a = iface->actionInterface())
                actions = a->actionNames();
            out << QStringLiteral("%1%2 [%3] %4 {%5}")
                       .arg(QString(depth, QLatin1Char(' ')), iface->text(QAccessible::Name))
                       .arg(int(iface->role()))
                       .arg(iface->text(QAccessible::Description), actions.join(QLatin1Char(',')));
            for (int i = 0; i < iface->childCount(); ++i)
                walk(iface->child(i), depth + 1);
        };
        walk(QAccessible::queryAccessibleInterface(f), 0);
        return out;
    };
    const QStringList before = tree();
    QVERIFY(before.size() > 90);
    // The window tells of F11, then F5, as the keys of its toggle action,
    // which does what the first does.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(f);
    QAccessibleActionInterface *toggle = window->actionInterface();
    QVERIFY(toggle);
    QCOMPARE(toggle->keyBindingsForAction(QAccessibleActionInterface::toggleAction()), (QStringList{"F11", "F5"}));
    QCOMPARE(window->text(QAccessible::Accelerator), QStringLiteral("F11; F5"));
    toggle->doAction(QAccessibleActionInterface::toggleAction());
    const QSize screen = f->screen()->geometry().size();
    QTRY_VERIFY(f->isFullScreen() && f->size() == screen);
    QCOMPARE(tree(), before);
    // The press action of the ball works there as in the window.
    QAccessibleInterface *ball = QAccessible::queryAccessibleInterface(f->Image91);
    ball->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!f->Image91->isVisible());
}

// The screens of the whole game.
void tst_FullScreen::picturesAtTheScreensPixels_data()
{
    wholeGameByClicksAtScaledPlaces_data();
}

// The ball and the background drawn for the screen's pixels, not enlarged:
// the same as drawn straight at that size. The figure for the 40 px ball
// enlarged, which the window shows, is printed beside it.
void tst_FullScreen::picturesAtTheScreensPixels()
{
    TForm1 *f = m_windows->form1();
    QVERIFY(moveTo(f, rowScreen()));
    QVERIFY(enterFullScreen(f));

    // The background, alone in the middle before a game.
    const QImage background = shownAt(f->Image92);
    const Difference b = difference(background, BallArt::background(background.size()));
    QVERIFY2(b.mean < 0.01 && b.max <= 2,
             qPrintable(QStringLiteral("background: mean %1, max %2").arg(b.mean).arg(b.max)));

    userClick(f->Button1);
    userClick(f->Button3);
    userClick(f->Button2);
    const int n = f->Label1->text().toInt();
    const QImage ball = shownAt(f->Image91);
    const QImage straight = BallArt::ballPicture(n, ball.width());
    QCOMPARE(ball.width(), ball.height());
    const QImage enlarged = m_windows->form2()->picture(n)->pixmap().toImage().scaled(
        ball.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const Difference full = difference(ball, straight), blown = difference(enlarged, straight);
    qInfo("ball %d at %d px: full screen against drawn at that size: mean %.3f, max %d; "
          "the 40 px picture enlarged: mean %.3f, max %d",
          n, ball.width(), full.mean, full.max, blown.mean, blown.max);
    QVERIFY2(full.mean < 0.01 && full.max <= 2, "the ball is drawn at the screen's pixels");
    QVERIFY(blown.mean > 10 * std::max(full.mean, 0.1));

    // The cell the ball is put into, drawn at the cell's pixels too (the
    // board then lays it at 80 % over the background).
    QTest::mouseClick(f->windowHandle(), Qt::LeftButton, Qt::NoModifier, windowRect(f->Image91).center());
    ImageControl *cell = f->findChild<ImageControl *>(QStringLiteral("Image%1").arg(n));
    const QImage inCell = cell->grab().toImage();
    const int side = std::min(inCell.width(), inCell.height());
    // The board's cells take whole pixels of the window: a cell of 60.75
    // pixels scaled is 60 or 61 of them, each of two device pixels at a
    // scale of 2.
    const qreal k = f->property(PropertyNames::designScale).toReal(), dpr = f->devicePixelRatioF();
    QVERIFY2(side >= std::floor(40 * k) * dpr,
             qPrintable(QStringLiteral("cell %1: %2 device pixels at a factor of %3").arg(n).arg(side).arg(k)));
    const QRect inner((inCell.width() - side) / 2, (inCell.height() - side) / 2, side, side);
    const Difference c = difference(inCell.copy(inner), BallArt::ballPicture(n, side));
    QVERIFY2(c.mean < 0.01 && c.max <= 2, qPrintable(QStringLiteral("cell: mean %1, max %2").arg(c.mean).arg(c.max)));
}

void tst_FullScreen::blankCellsShareOnePicture_data()
{
    wholeGameByClicksAtScaledPlaces_data();
}

// The 90 blank cells of a new game, drawn again at the screen's pixels,
// draw one picture between them for each size they have on the screen (the
// scaled design rounds some a pixel larger), at the screen's ratio: not a
// copy each.
void tst_FullScreen::blankCellsShareOnePicture()
{
    TForm1 *f = m_windows->form1();
    QVERIFY(moveTo(f, rowScreen()));
    QVERIFY(enterFullScreen(f));
    userClick(f->Button1);
    userClick(f->Button3);
    QVERIFY(f->Panel1->isVisible());
    f->grab(); // every cell painted
    const qreal dpr = f->devicePixelRatioF();
    QHash<QSize, QSet<qint64>> pictures; // by size
    for (int n = 1; n <= 90; ++n) {
        const QPixmap drawn = f->findChild<ImageControl *>(QStringLiteral("Image%1").arg(n))->scaledPicture();
        QVERIFY2(!drawn.isNull(), qPrintable(QStringLiteral("cell %1 drawn at its own size").arg(n)));
        QCOMPARE(drawn.devicePixelRatio(), dpr);
        pictures[drawn.size()].insert(drawn.cacheKey());
    }
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        QVERIFY2(it->size() == 1, qPrintable(QStringLiteral("%1 pictures of %2x%3 px")
                                                 .arg(it->size()).arg(it.key().width()).arg(it.key().height())));
}

// The pointer full screen: hidden over the whole window once it has stayed
// still two seconds, a click still playing there; shown again at once at the
// next move, and for good once back in the window.
void tst_FullScreen::pointerHidesWhileStill()
{
    TForm1 *f = m_windows->form1();
    QVERIFY(moveTo(f, screenName(0)));
    reachState(f, QStringLiteral("ready"));
    QWindow *window = f->windowHandle();
    // What the platform is told to show over `control`: the program's
    // override, or else the control's own cursor (or the one it inherits).
    const auto shownOver = [](const QWidget *control) {
        const QCursor *override = QGuiApplication::overrideCursor();
        return override ? override->shape() : control->cursor().shape();
    };
    const auto over = [](const QWidget *control) { return windowRect(control).center(); };
    QCOMPARE(shownOver(f->Button2), Qt::PointingHandCursor);

    QVERIFY(enterFullScreen(f));
    FullScreen *full = f->findChild<FullScreen *>();
    QVERIFY(full);
    QElapsedTimer still;
    still.start(); // before the move, so that it measures no more than the program's wait
    QTest::mouseMove(window, over(f->Button2));
    QCOMPARE(shownOver(f->Button2), Qt::PointingHandCursor);
    QCOMPARE(shownOver(f), Qt::ArrowCursor);
    QVERIFY(full->pointerWillHide());
    QTRY_VERIFY_WITH_TIMEOUT(shownOver(f->Button2) == Qt::BlankCursor, 10 * FullScreen::pointerDelay);
    // A timer fires no earlier than 5 % before its time.
    QVERIFY2(still.elapsed() >= FullScreen::pointerDelay * 95 / 100,
             qPrintable(QStringLiteral("hidden %1 ms after the move").arg(still.elapsed())));
    for (const QWidget *control : {static_cast<const QWidget *>(f), static_cast<const QWidget *>(f->Button1),
                                   static_cast<const QWidget *>(f->Panel1)})
        QCOMPARE(shownOver(control), Qt::BlankCursor);

    // A click where the pointer rests draws, and leaves it hidden.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, over(f->Button2));
    QCOMPARE(partie, 2);
    QVERIFY(f->Image91->isVisible());
    QVERIFY(full->pointerHidden());

    // The next move shows it at once, over the ball it goes to.
    QTest::mouseMove(window, over(f->Image91));
    QCOMPARE(shownOver(f->Image91), Qt::PointingHandCursor);
    QVERIFY(!full->pointerHidden());
    QTRY_VERIFY_WITH_TIMEOUT(full->pointerHidden(), 10 * FullScreen::pointerDelay);
    // The ball put away by a click, the board under the still pointer: the
    // change under it is no move.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, over(f->Image91));
    QVERIFY(!f->Image91->isVisible());
    QCOMPARE(partie, 2);
    QVERIFY(full->pointerHidden());
    QCOMPARE(shownOver(f->Panel1), Qt::BlankCursor);

    // Back in the window by the keyboard, the pointer as it was at once...
    QTest::keyClick(window, Qt::Key_F11);
    QVERIFY(!full->pointerHidden());
    QVERIFY(!QGuiApplication::overrideCursor());
    QTRY_VERIFY(!f->isFullScreen());
    // ...and not hidden by waiting there, even when it had just moved full
    // screen; two seconds still there start anew with full screen.
    QVERIFY(enterFullScreen(f));
    QVERIFY(full->pointerWillHide());
    QTest::mouseMove(window, over(f->Button1));
    QTest::keyClick(window, Qt::Key_F11);
    QVERIFY(!full->pointerWillHide());
    QTRY_VERIFY(!f->isFullScreen());
    QTest::mouseMove(window, over(f->Button2));
    QVERIFY(!full->pointerWillHide());
    QCOMPARE(shownOver(f->Button2), Qt::PointingHandCursor);
}

QTEST_MAIN(tst_FullScreen)
#include "tst_fullscreen.moc"
