// SPDX-License-Identifier: GPL-3.0-or-later
// The game window as it is made and drawn: its size, its state at creation,
// every control's place, its drawing order, texts and cursors, the title
// band's and the number plate's pixels, the background alone at first, the
// board translucent over it, a new game's blank board, and the plate's pill.
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "gamewindows.h"
#include "widgets/imagecontrol.h"
#include "widgets/opacitypanel.h"
#include "widgets/rectangleshape.h"

// Drives the real game window through simulated clicks and compares what it shows with literal
// rectangles, colours and pictures. Qt Test calls a slot once for each row of its "_data" partner,
// and the slots about the game build their GameWindows inside the call, so a row starts from a
// newly made window and not from another row's game. Controls are found by object name and clicked
// in an order the game allows: "Nouveau", then "Oui", then a draw. The last test leaves the game
// out and compares two small windows of shapes with each other.
class tst_GameWindow : public QObject
{
    Q_OBJECT

private slots:
    void window();
    void stateAtCreation_data();
    void stateAtCreation();
    void layout_data();
    void layout();
    void drawingOrder();
    void texts_data();
    void texts();
    void cursors_data();
    void cursors();
    void bandPixels_data();
    void bandPixels();
    void emptyNumberPlate();
    void backgroundAloneAtCreation();
    void boardIsTranslucentOverBackground();
    void newGameShowsABlankBoard_data();
    void newGameShowsABlankBoard();
    void pillOverAPlainRectangle_data();
    void pillOverAPlainRectangle();
};

namespace {

QColor pixel(const QImage &img, int x, int y) { return img.pixelColor(x, y); }

// The bound is inclusive: with a tolerance of 2, a distance of 2 passes and 3 fails.
bool near(const QColor &a, const QColor &b, int tolerance) { return channelDistance(a, b) <= tolerance; }

// Brings the window to "confirming while a ball is pending", the state in
// which every control is shown, by clicking through a game.
void showEverything(TForm1 *f, bool confirmationBar)
{
    // The order matters: Button3 is on the confirmation bar, hidden until Button1 opens it, and
    // Button2 is disabled at creation, so a draw needs a game begun first.
    userClick(f->Button1);
    userClick(f->Button3);
    userClick(f->Button2);
    // Without this last click the ball is pending and the bar is closed; with it the bar opens
    // while the ball still waits.
    if (confirmationBar)
        userClick(f->Button1);
}

} // namespace

void tst_GameWindow::window()
{
    GameWindows w;
    QVERIFY(w.exposed());
    TForm1 *f = w.form1();
    QCOMPARE(f->windowTitle(), QStringLiteral("Tavorin !"));
    QCOMPARE(f->size(), QSize(800, 640));
    QCOMPARE(f->minimumSize(), QSize(800, 640));
    QCOMPARE(f->maximumSize(), QSize(800, 640));
    QVERIFY(!f->windowIcon().isNull());
    // Every size the title bar, task bar and window switcher may ask for, up
    // to 300 %.
    const QList<QSize> sizes{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {128, 128}};
    // Compares the whole list, so a size added, missing or out of order fails.
    QCOMPARE(f->windowIcon().availableSizes(), sizes);
    // The ratio of 1.0 keeps the screen's own scaling out of the result. QIcon may give a smaller
    // pixmap than asked for, hence the comparison with the exact size.
    for (const QSize &size : sizes)
        QCOMPARE(f->windowIcon().pixmap(size, 1.0).size(), size);
    // Centred on the desktop, up to the thickness of the window frame.
    const QRect desk = f->screen()->availableGeometry();
    // geometry() leaves the frame out and frameGeometry() includes it, so the differences are the
    // title bar's height and the left border's width. With 30 and 4 pixels the larger, 30, is
    // taken, and the centre may be off by 31 on either axis; the extra pixel covers the rounding
    // in QRect::center().
    const int frame = qMax(f->geometry().top() - f->frameGeometry().top(),
                           f->geometry().left() - f->frameGeometry().left());
    const QPoint offset = f->geometry().center() - desk.center();
    QVERIFY2(qAbs(offset.x()) <= frame + 1 && qAbs(offset.y()) <= frame + 1,
             qPrintable(QStringLiteral("window centre off by %1,%2 (frame %3)")
                            .arg(offset.x()).arg(offset.y()).arg(frame)));
    QVERIFY(!w.form2()->isVisible());
    QCOMPARE(w.form2()->windowTitle(), QStringLiteral("Form2"));
    QCOMPARE(w.form2()->size(), QSize(640, 480));
    // The same value that a finished game leaves; with a first ball pending it is 1.
    QCOMPARE(partie, -1);
}

void tst_GameWindow::stateAtCreation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("ToolBar3") << "ToolBar3" << true << true;
    QTest::newRow("Button1") << "Button1" << true << true;
    QTest::newRow("Button5") << "Button5" << true << true;
    QTest::newRow("Label3") << "Label3" << true << true;
    QTest::newRow("ToolBar1") << "ToolBar1" << true << true;
    // The one disabled control: no ball can be drawn before a game has begun.
    QTest::newRow("Button2") << "Button2" << true << false;
    QTest::newRow("ToolBar2") << "ToolBar2" << true << true;
    QTest::newRow("Label1") << "Label1" << true << true;
    QTest::newRow("Image92") << "Image92" << true << true;
    QTest::newRow("Panel1") << "Panel1" << false << true;
    QTest::newRow("ToolBar4") << "ToolBar4" << false << true;
    // isVisible() is also false for a child of a hidden parent, so the buttons of the closed bar
    // count as not shown.
    QTest::newRow("Button3") << "Button3" << false << true;
    QTest::newRow("Button4") << "Button4" << false << true;
    QTest::newRow("Image91") << "Image91" << false << true;
    QTest::newRow("ListBox1") << "ListBox1" << false << true;
}

void tst_GameWindow::stateAtCreation()
{
    QFETCH(QString, name);
    QFETCH(bool, shown);
    QFETCH(bool, enabled);
    GameWindows w;
    QVERIFY(w.exposed());
    auto *control = w.form1()->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->isVisible(), shown);
    QCOMPARE(control->isEnabled(), enabled);
    // These two do not depend on the row: whatever control is looked up, no number and no list
    // entry may be there yet.
    QCOMPARE(w.form1()->Label1->text(), QString());
    QCOMPARE(w.form1()->ListBox1->count(), 0);
}

void tst_GameWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("barHidden"); // null: not shown then
    QTest::addColumn<QRect>("barShown");

    // An empty {} becomes a null QRect, which layout() reads as "must not be visible" in that
    // state.
    auto row = [](const char *name, QRect hidden, QRect shown) {
        QTest::newRow(name) << QString::fromLatin1(name) << hidden << shown;
    };
    auto both = [&](const char *name, QRect r) { row(name, r, r); };
    // The bar takes 48 pixels from the top of the content area, so what is centred there moves by
    // half of that. The centre goes from 48 + 496 / 2 = 296 to 96 + 448 / 2 = 320, which is 24
    // lower.
    auto moving = [&](const char *name, QRect r) { row(name, r, r.translated(0, 24)); };

    both("ToolBar3", {0, 0, 800, 48});
    both("Rectangle1", {0, 0, 800, 48});
    both("Label3", {10, 0, 249, 48});
    both("Button1", {632, 5, 115, 38});
    both("Button5", {752, 5, 38, 38});
    row("ToolBar4", {}, {0, 48, 800, 48});
    row("Label4", {}, {10, 48, 415, 48});
    row("Button3", {}, {634, 48, 73, 48});
    row("Button4", {}, {717, 48, 73, 48});
    // The top moves down by the bar's height while the bottom stays at 544 (48 + 496 and 96 +
    // 448), so the bands beneath do not move.
    row("VertScrollBox1", {0, 48, 800, 496}, {0, 96, 800, 448});
    // Centred in the content area: (800 - 410) / 2 = 195 across, and 48 + (496 - 439) / 2 = 76
    // down, the half pixel dropped.
    moving("Image92", {195, 76, 410, 439});
    moving("Panel1", {200, 116, 400, 360});
    moving("Image1", {200, 116, 40, 40});
    moving("Image10", {560, 116, 40, 40});
    // Cells are 40 pixels wide and high, ten to a row, starting at (200, 116). For 46, the index
    // 45 gives row 4 and column 5: 200 + 5 * 40 = 400 and 116 + 4 * 40 = 276.
    moving("Image46", {400, 276, 40, 40});
    moving("Image81", {200, 436, 40, 40});
    moving("Image90", {560, 436, 40, 40});
    moving("Image91", {350, 246, 100, 100});
    both("ToolBar1", {0, 544, 800, 48});
    both("Rectangle2", {0, 544, 800, 48});
    both("Button2", {299, 549, 201, 38});
    both("ToolBar2", {0, 592, 800, 48});
    both("Rectangle3", {0, 592, 800, 48});
    both("RoundRect1", {303, 595, 193, 41});
    both("Label1", {247, 595, 306, 42});
}

void tst_GameWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, barHidden);
    QFETCH(QRect, barShown);

    for (const bool bar : {false, true}) {
        // A window for each state, so the second pass does not inherit the clicks of the first.
        GameWindows w;
        QVERIFY(w.exposed());
        showEverything(w.form1(), bar);
        QCOMPARE(w.form1()->ToolBar4->isVisible(), bar);
        auto *control = w.form1()->findChild<QWidget *>(name);
        QVERIFY(control);
        const QRect expected = bar ? barShown : barHidden;
        QCOMPARE(control->isVisible(), !expected.isNull());
        if (!expected.isNull())
            QCOMPARE(windowRect(control), expected);
    }
    // Hiding the bar again moves everything back.
    GameWindows w;
    showEverything(w.form1(), true);
    // "Non" closes the bar and keeps the ball pending, so the expected places are those of the
    // state without the bar, Image91's included.
    userClick(w.form1()->Button4);
    auto *control = w.form1()->findChild<QWidget *>(name);
    QCOMPARE(control->isVisible(), !barHidden.isNull());
    if (!barHidden.isNull())
        QCOMPARE(windowRect(control), barHidden);
}

void tst_GameWindow::drawingOrder()
{
    GameWindows w;
    QVERIFY(w.exposed());
    TForm1 *f = w.form1();
    // The middle of the content area while the bar is closed. childAt() gives the topmost visible
    // child at a point, so the same point tells which control is in front after each click.
    const QPoint middle(400, 296);
    QCOMPARE(f->childAt(middle), f->Image92);

    userClick(f->Button1);
    userClick(f->Button3);
    // Image46 covers x 400 to 439 and y 276 to 315, so it is the cell at this point once the board
    // is shown.
    QCOMPARE(f->childAt(middle + QPoint(0, 0)), f->Image46);
    QCOMPARE(f->childAt(QPoint(196, 300)), f->Image92); // beside the board

    userClick(f->Button2);
    QCOMPARE(f->childAt(middle), f->Image91);
    userClick(f->Button1);
    // With the bar open the content sits 24 pixels lower, and the point follows it.
    QCOMPARE(f->childAt(middle + QPoint(0, 24)), f->Image91);
    QCOMPARE(f->childAt(QPoint(400, 70)), f->Label4);
}

void tst_GameWindow::texts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    const QColor firebrick(0xB2, 0x22, 0x22), brown(0xA5, 0x2A, 0x2A);
    QTest::newRow("Label3") << "Label3" << "Tavorin !" << QColor(Qt::white);
    QTest::newRow("Button1") << "Button1" << "Nouveau" << firebrick;
    QTest::newRow("Button5") << "Button5" << "?" << firebrick;
    QTest::newRow("Button2") << "Button2" << "Tirer un numéro" << firebrick;
    QTest::newRow("Label4") << "Label4" << "Nouvelle partie ?" << brown;
    QTest::newRow("Button3") << "Button3" << "Oui" << firebrick;
    QTest::newRow("Button4") << "Button4" << "Non" << firebrick;
    QTest::newRow("Label1") << "Label1" << "" << brown;
}

// Each text and its colour; their faces and sizes are tst_fonts'.
void tst_GameWindow::texts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    GameWindows w;
    QVERIFY(w.exposed());
    showEverything(w.form1(), true);
    // The pending ball has to be collected before Button2 can be used again, and "Non" then frees
    // "Nouveau". The bar's own controls are hidden by now, but their text, colour and enabled
    // state can still be read.
    userClick(w.form1()->Image91); // every button enabled but "Nouveau"
    userClick(w.form1()->Button4);
    auto *control = w.form1()->findChild<QWidget *>(name);
    QVERIFY(control);
    if (auto *label = qobject_cast<QLabel *>(control)) {
        // Label1 holds the number of the ball drawn, which differs from run to run, so its text is
        // left out and only its colour and alignment are checked.
        if (name != QLatin1String("Label1"))
            QCOMPARE(label->text(), text);
        QCOMPARE(label->palette().color(QPalette::WindowText), colour);
        QVERIFY(label->alignment() & Qt::AlignVCenter);
    } else {
        auto *button = qobject_cast<QPushButton *>(control);
        QVERIFY(button);
        QCOMPARE(button->text(), text);
        // Checked before the colour because palette() answers for the widget's current state: a
        // disabled button would give its disabled colour.
        QVERIFY(button->isEnabled());
        QCOMPARE(button->palette().color(QPalette::ButtonText), colour);
    }
}

void tst_GameWindow::cursors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Qt::CursorShape>("shape");
    for (const char *hand : {"Button1", "Button2", "Button3", "Button4", "Image91"})
        QTest::newRow(hand) << QString::fromLatin1(hand) << Qt::PointingHandCursor;
    for (const char *arrow : {"Button5", "Image92"})
        QTest::newRow(arrow) << QString::fromLatin1(arrow) << Qt::ArrowCursor;
}

void tst_GameWindow::cursors()
{
    QFETCH(QString, name);
    QFETCH(Qt::CursorShape, shape);
    GameWindows w;
    auto *control = w.form1()->findChild<QWidget *>(name);
    QVERIFY(control);
    // A widget without a cursor of its own reports its parent's, so the arrow rows hold whether
    // the arrow is set or inherited.
    QCOMPARE(control->cursor().shape(), shape);
}

void tst_GameWindow::bandPixels_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");
    const QColor band(0x8E, 0x05, 0x19);
    QTest::newRow("title band") << QPoint(400, 24) << band;
    QTest::newRow("title outline top") << QPoint(400, 0) << QColor(Qt::black);
    QTest::newRow("title outline bottom") << QPoint(400, 47) << QColor(Qt::black);
    QTest::newRow("title outline left") << QPoint(0, 24) << QColor(Qt::black);
    QTest::newRow("draw band") << QPoint(20, 568) << QColor(Qt::white);
    // The corner has the same colour as the middle of the band, so an outline in another colour
    // would show up here; the title band, by contrast, has a black one.
    QTest::newRow("draw band edge") << QPoint(0, 544) << QColor(Qt::white);
    QTest::newRow("number band") << QPoint(20, 616) << band;
    QTest::newRow("number band edge") << QPoint(799, 639) << band;
    QTest::newRow("plate fill") << QPoint(330, 616) << QColor(0xFD, 0xFD, 0xFE);
    QTest::newRow("plate outline top") << QPoint(400, 595) << QColor(0x9A, 0x03, 0x1E);
    // The plate is 41 rows high from 595, so its last row is 635.
    QTest::newRow("plate outline bottom") << QPoint(400, 635) << QColor(0x9A, 0x03, 0x1E);
    QTest::newRow("content area") << QPoint(100, 300) << QColor(Qt::white);
}

void tst_GameWindow::bandPixels()
{
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    GameWindows w;
    QVERIFY(w.exposed());
    const QImage img = grabbed(w.form1());
    QVERIFY2(near(pixel(img, at.x(), at.y()), colour, 2),
             qPrintable(pixel(img, at.x(), at.y()).name()));
}

void tst_GameWindow::emptyNumberPlate()
{
    GameWindows w;
    QVERIFY(w.exposed());
    const QImage img = grabbed(w.form1());
    // The plate spans x 303 to 495 and y 595 to 635. Two rows are left out at top and bottom for
    // the outline, and the round ends, about 20.5 pixels in radius, stop short of columns 325 to
    // 474. The comparison is exact, so even a trace of text fails.
    const QColor fill(0xFD, 0xFD, 0xFE);
    // Between the round ends, everything inside the outline is plate fill.
    for (int y = 597; y <= 633; ++y)
        for (int x = 325; x <= 474; ++x)
            QVERIFY2(pixel(img, x, y) == fill, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
}

void tst_GameWindow::backgroundAloneAtCreation()
{
    GameWindows w;
    QVERIFY(w.exposed());
    const QImage img = grabbed(w.form1());
    // Comparing QImages takes their format into account, so the file's picture is converted before
    // it is held against the grab.
    const QImage picture = QImage(QStringLiteral(TAVORIN_ART_DIR "/background.png")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), QSize(410, 439));
    QCOMPARE(img.copy(195, 76, 410, 439), picture);
}

void tst_GameWindow::boardIsTranslucentOverBackground()
{
    GameWindows w;
    QVERIFY(w.exposed());
    TForm1 *f = w.form1();
    // Taken while the board is hidden: it supplies the picture's colour beneath each sample for
    // the blend computed below.
    const QImage before = grabbed(f);
    userClick(f->Button1);
    userClick(f->Button3);
    QVERIFY(f->Panel1->isVisible());
    QCOMPARE(f->Panel1->opacity(), 0.8);
    const QImage after = grabbed(f);
    const QColor panel(0xF0, 0xF0, 0xF0);
    int checked = 0;
    // Inside blank cells the panel shows at 80 %, the picture at 20 %.
    for (int y = 120; y < 470; y += 13) {
        for (int x = 205; x < 595; x += 11) {
            // Skips the cell frames: offsets 0 to 2 and 38 to 39 within a cell. x = 205 has offset
            // 5 and is kept, x = 238 has offset 38 and is not.
            if ((x - 200) % 40 < 3 || (x - 200) % 40 > 37 || (y - 116) % 40 < 3 || (y - 116) % 40 > 37)
                continue;
            const QColor bg = pixel(before, x, y);
            // The blend for each channel: over a white pixel, 0.8 * 240 + 0.2 * 255 = 243; over a
            // black one, 192.
            const QColor expected = QColor::fromRgbF(0.8 * panel.redF() + 0.2 * bg.redF(),
                                                     0.8 * panel.greenF() + 0.2 * bg.greenF(),
                                                     0.8 * panel.blueF() + 0.2 * bg.blueF());
            QVERIFY2(near(pixel(after, x, y), expected, 3),
                     qPrintable(QStringLiteral("%1,%2: %3, expected %4")
                                    .arg(x).arg(y).arg(pixel(after, x, y).name(), expected.name())));
            ++checked;
        }
    }
    // Guards against a loop that skips nearly everything and so proves nothing. The steps give 36
    // columns and 27 rows, of which 32 and 22 are clear of the frames: 704 samples.
    QVERIFY(checked > 500);
    // A cell frame is purple, dimmed by the same opacity.
    const QColor frame = pixel(after, 200 + 40 * 4 + 20, 116);
    // The sample is halfway along the top edge of the fifth cell, at (380, 116). Red and blue must
    // each exceed green by more than 60, so no exact shade is required after the blending.
    QVERIFY2(frame.red() > frame.green() + 60 && frame.blue() > frame.green() + 60, qPrintable(frame.name()));
    // Around the board the picture is untouched.
    QCOMPARE(pixel(after, 196, 300), pixel(before, 196, 300));
}

void tst_GameWindow::newGameShowsABlankBoard_data()
{
    QTest::addColumn<int>("collects");
    QTest::newRow("after one ball") << 1;
    QTest::newRow("after 40 balls") << 40;
    QTest::newRow("after a full board") << 90;
}

// The board keeps what it shows between two games: nothing of the last one
// may stay on it once a new one starts.
void tst_GameWindow::newGameShowsABlankBoard()
{
    QFETCH(int, collects);
    GameWindows w;
    QVERIFY(w.exposed());
    TForm1 *f = w.form1();
    userClick(f->Button1);
    userClick(f->Button3);
    const QImage blank = grabbed(f);
    for (int k = 0; k < collects; ++k) {
        userClick(f->Button2);
        userClick(f->Image91);
    }
    // Shows that the grabs do see the balls; otherwise the comparison below could pass without the
    // board having been cleared.
    QVERIFY(grabbed(f) != blank);
    userClick(f->Button1);
    userClick(f->Button3);
    // The whole window is compared, so the number plate, the buttons and the closed bar must be
    // back as well as the cells.
    QCOMPARE(grabbed(f), blank);
}

void tst_GameWindow::pillOverAPlainRectangle_data()
{
    QTest::addColumn<QRect>("pill");
    QTest::newRow("the number plate") << QRect(303, 3, 193, 41);
    // The plate's place within its own band: 595 in the window less the band's top at 592 gives 3.
    QTest::newRow("at the corner") << QRect(2, 2, 60, 20);
    QTest::newRow("tall") << QRect(40, 2, 21, 44);
}

// A pill over a plain rectangle is drawn once and copied from then on: it
// must look exactly as one drawn on the window each time, over the same
// colour, and follow its own colours and the rectangle's.
void tst_GameWindow::pillOverAPlainRectangle()
{
    QFETCH(QRect, pill);
    struct Band
    {
        // Owns the two widgets below as its children, so the raw pointers are valid as long as the
        // Band is and must not be deleted separately.
        QWidget window;
        QWidget *ground;
        RoundRectShape *shape;
    };
    const auto make = [&](bool plainRectangle) {
        auto band = std::make_unique<Band>();
        band->window.resize(800, 48);
        if (plainRectangle) {
            band->ground = new RectangleShape(&band->window);
        } else {
            band->ground = new QWidget(&band->window); // the same colour, not a shape
            // A plain child widget does not paint its palette's background unless told to; without
            // this the pill would not lie over the colour under test.
            band->ground->setAutoFillBackground(true);
        }
        band->ground->setGeometry(band->window.rect());
        // Created after the ground, so it is stacked in front of it.
        band->shape = new RoundRectShape(&band->window);
        band->shape->setGeometry(pill);
        return band;
    };
    const auto setGround = [](Band &band, const QColor &colour) {
        if (auto *shape = qobject_cast<RectangleShape *>(band.ground)) {
            shape->setFillColor(colour);
            // The outline takes the fill's colour, which makes the rectangle a single plain colour
            // like the other window's ground.
            shape->setStrokeColor(colour);
        } else {
            QPalette palette = band.ground->palette();
            palette.setColor(QPalette::Window, colour);
            band.ground->setPalette(palette);
        }
    };
    const auto cached = make(true), direct = make(false);
    // The steps build on one another: each changes one thing and keeps the colours set before it.
    // A picture kept from an earlier step would therefore differ from the directly drawn window at
    // the step that should have renewed it.
    const std::pair<const char *, std::function<void(Band &)>> steps[] = {
        {"first paint",
         [&](Band &band) {
             setGround(band, QColor(142, 5, 25));
             band.shape->setFillColor(QColor(253, 253, 254));
             band.shape->setStrokeColor(QColor(154, 3, 30));
         }},
        {"painted again", [](Band &) {}},
        {"new fill", [](Band &band) { band.shape->setFillColor(QColor(30, 200, 90)); }},
        {"new outline", [](Band &band) { band.shape->setStrokeColor(QColor(0, 0, 0)); }},
        {"new ground", [&](Band &band) { setGround(band, QColor(20, 40, 200)); }},
    };
    for (const auto &[step, change] : steps) {
        change(*cached);
        change(*direct);
        const QImage drawn = grabbed(&cached->window);
        QVERIFY2(drawn == grabbed(&direct->window), step);
        // Two windows that both failed to draw the pill would still be equal; the colour at its
        // centre rules that out.
        QVERIFY2(drawn.pixelColor(pill.center()) == cached->shape->fillColor(), step);
    }
}

QTEST_MAIN(tst_GameWindow)
#include "tst_gamewindow.moc"
