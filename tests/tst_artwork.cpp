// SPDX-License-Identifier: GPL-3.0-or-later
// The artwork window, which is never shown and holds the pictures: its
// layout, the 90 balls and the blank cell as drawn, stored pixels that are the
// pictures themselves, a picture given to a control as a copy, and pictures
// fading with their translucent panel.
#include <QCryptographicHash>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gamewindows.h"
#include "widgets/imagecontrol.h"
#include "widgets/opacitypanel.h"

// Checks pictures by reading their pixels, either straight from a control or from a grab of
// widgets laid over each other. The tests on numbered pictures build a GameWindows first and then
// look controls up by number in the window Form2 points to. The stored pictures are compared with
// PNG files of the same name. The fading tests need no game window: they build one stack of
// widgets already in its final state as the reference, draw a second one, change it, and expect
// both to give the same pixels.
class tst_Artwork : public QObject
{
    Q_OBJECT

private slots:
    void artworkWindowLayout();
    void ballPicture_data();
    void ballPicture();
    void ballPicturesAreDistinct();
    void blankCell();
    void assignedPictureIsACopy();
    void storedPixelsAreThePictures_data();
    void storedPixelsAreThePictures();
    void pictureFadesWithItsPanel_data();
    void pictureFadesWithItsPanel();
    void translucentPanelShowsItsPicturesAsTheyAre_data();
    void translucentPanelShowsItsPicturesAsTheyAre();
};

namespace {

// Goes through the global Form2, so a GameWindows has to be alive. The callers use the pointer
// unchecked, which limits n to the numbers that exist: 1 to 90 for the balls and 91 for the blank
// cell.
ImageControl *artwork(int n) { return Form2->findChild<ImageControl *>(QStringLiteral("Image%1").arg(n)); }

// A red window of `width` x 40 with a panel over all of it at `opacity`.
OpacityPanel *panelOverRed(QWidget &beneath, int width, qreal opacity)
{
    beneath.setFixedSize(width, 40);
    QPalette red = beneath.palette();
    red.setColor(QPalette::Window, Qt::red);
    beneath.setPalette(red);
    // Has the Window colour of the palette painted behind the children, so that red is what comes
    // through a translucent panel.
    beneath.setAutoFillBackground(true);
    // The window owns the panel, so callers keep the returned pointer only as long as `beneath`
    // lives.
    auto *panel = new OpacityPanel(&beneath);
    panel->setGeometry(0, 0, width, 40);
    panel->setOpacity(opacity);
    return panel;
}

// One fixed format with plain, not premultiplied, colour values makes pixels comparable whatever
// format the pixmap uses. At 32 bits a pixel the rows have no padding either, which the hashing of
// whole buffers relies on.
QImage imageOf(const ImageControl *c) { return c->pixmap().toImage().convertToFormat(QImage::Format_ARGB32); }

// Indexed by the ball's row, (n - 1) / 10: balls 1 to 10 use entry 0, balls 81 to 90 entry 8.
const QColor kMidTones[9] = {
    QColor(0xAF, 0x09, 0xA8), QColor(0x0E, 0xA3, 0xBF), QColor(0x0C, 0x98, 0x0D),
    QColor(0xE0, 0xB4, 0x12), QColor(0xCD, 0x72, 0x13), QColor(0x06, 0x04, 0x99),
    QColor(0xAA, 0x07, 0x0A), QColor(0x0A, 0x6C, 0x75), QColor(0x72, 0x05, 0x3E),
};

// The weights add up to 1000, so the result stays within 0 to 255. The first mid-tone, (175, 9,
// 168), gives 76760 / 1000 = 76.
int luminance(const QColor &c) { return (c.red() * 299 + c.green() * 587 + c.blue() * 114) / 1000; }

} // namespace

void tst_Artwork::artworkWindowLayout()
{
    GameWindows w;
    TForm2 *f = w.form2();
    QVERIFY(!f->isVisible());
    // A layout normally places its widgets when the window is shown. This one stays hidden, so the
    // layout has to be run by hand before any geometry is read.
    f->layout()->activate();
    // The panel is centred in 640 x 480, which puts its corner at (111, 28).
    QCOMPARE(f->Panel1->geometry(), QRect((640 - 418) / 2, (480 - 424) / 2, 418, 424));
    // Ten balls to a row, counted from zero: ball 11 lies at (0, 40) and ball 90 at (360, 320).
    for (int n = 1; n <= 90; ++n)
        QCOMPARE(artwork(n)->geometry(), QRect(40 * ((n - 1) % 10), 40 * ((n - 1) / 10), 40, 40));
    // The balls end at y = 360, so the blank cell lies below them with a gap of 16 pixels.
    QCOMPARE(artwork(91)->geometry(), QRect(0, 376, 40, 40));
}

void tst_Artwork::ballPicture_data()
{
    QTest::addColumn<int>("n");
    for (int n = 1; n <= 90; ++n)
        QTest::addRow("%d", n) << n;
}

// Judges the drawing by regions and thresholds instead of comparing it with a stored image: frame,
// cell corner, coloured ring, then the disc with its digits. Smoothed edges may thus vary a little
// without failing the test.
void tst_Artwork::ballPicture()
{
    QFETCH(int, n);
    GameWindows w;
    const QPixmap pix = artwork(n)->pixmap();
    QCOMPARE(pix.size(), QSize(40, 40));
    // With a ratio of 1 the 40 x 40 size above counts real pixels, and the coordinates below
    // address them directly.
    QCOMPARE(pix.devicePixelRatio(), 1.0);
    const QImage img = imageOf(artwork(n));

    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            QCOMPARE(qAlpha(img.pixel(x, y)), 255);

    // The frame is a dark purple all round; the corners of the cell are a pale pink.
    for (int i = 0; i < 40; ++i) {
        // One step along all four sides at once; the corner pixels simply get checked twice.
        for (const QPoint p : {QPoint(i, 0), QPoint(i, 39), QPoint(0, i), QPoint(39, i)}) {
            const QColor c = img.pixelColor(p);
            QVERIFY2(luminance(c) < 70 && c.red() > c.green() && c.blue() > c.green(), qPrintable(c.name()));
        }
    }
    // The frame is on the outermost pixels, so (2, 2) is inside it but still outside the round
    // ball.
    const QColor corner = img.pixelColor(2, 2);
    QVERIFY2(luminance(corner) > 235 && corner.red() >= corner.green(), qPrintable(corner.name()));

    // The body of the ball: most of it near its row's mid-tone, and nearer
    // to that mid-tone than to any other row's.
    const int row = (n - 1) / 10;
    std::vector<QColor> ring;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // Measured from the middle of the pixel to the middle of the cell, hence the added
            // 0.5. The band from 11.5 to 16.5 keeps clear of both the white disc and the ball's
            // rim.
            const double r = std::hypot(x + 0.5 - 20, y + 0.5 - 20);
            if (r > 11.5 && r < 16.5)
                ring.push_back(img.pixelColor(x, y));
        }
    const auto close = std::count_if(ring.begin(), ring.end(),
                                     [&](const QColor &c) { return rgbDistance(c, kMidTones[row]) < 60; });
    // More than half must be close. An empty ring would fail here too, as 0 > 0 is false.
    QVERIFY2(close * 2 > qsizetype(ring.size()),
             qPrintable(QStringLiteral("%1 of %2 ring pixels near the mid-tone").arg(close).arg(ring.size())));
    // Each ring pixel votes for the nearest mid-tone, so a few highlights or shadows that resemble
    // another row's colour can't decide the result.
    int votes[9] = {};
    for (const QColor &c : ring) {
        int best = 0;
        for (int k = 1; k < 9; ++k)
            if (rgbDistance(c, kMidTones[k]) < rgbDistance(c, kMidTones[best]))
                best = k;
        ++votes[best];
    }
    // The distance from the start of the array to its largest entry is the index of the winning
    // row.
    QCOMPARE(int(std::max_element(std::begin(votes), std::end(votes)) - std::begin(votes)), row);

    // A white disc at the centre with black digits on it.
    int light = 0, total = 0, dark = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const double r = std::hypot(x + 0.5 - 20, y + 0.5 - 20);
            const int l = luminance(img.pixelColor(x, y));
            // The disc is read only up to 9.5, short of the ring's 11.5, which leaves the blended
            // edge between them unjudged.
            if (r < 9.5) {
                ++total;
                // The comparisons add 1 or 0. Digits and their smoothed edges take up part of the
                // disc, so only a majority has to be light.
                light += l > 225;
                dark += l < 60;
            }
        }
    QVERIFY2(light * 2 > total, qPrintable(QStringLiteral("%1 of %2 disc pixels light").arg(light).arg(total)));
    QVERIFY2(dark >= 12, qPrintable(QStringLiteral("%1 dark digit pixels").arg(dark)));
    QCOMPARE(artwork(n)->accessibleName(), QStringLiteral("Boule %1").arg(n));
}

// Puts a hash of each picture's pixels into a set, where two identical pictures would merge into
// one entry and leave fewer than 91.
void tst_Artwork::ballPicturesAreDistinct()
{
    GameWindows w;
    QSet<QByteArray> seen;
    for (int n = 1; n <= 91; ++n) {
        const QImage img = imageOf(artwork(n));
        // The view only points into the image's memory, so `img` has to stay alive until the hash
        // is computed.
        seen.insert(QCryptographicHash::hash(
            QByteArrayView(reinterpret_cast<const char *>(img.constBits()), img.sizeInBytes()),
            QCryptographicHash::Sha256));
    }
    QCOMPARE(seen.size(), 91);
}

void tst_Artwork::blankCell()
{
    GameWindows w;
    const QPixmap pix = artwork(91)->pixmap();
    QCOMPARE(pix.size(), QSize(40, 40));
    const QImage img = imageOf(artwork(91));
    int frame = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool edge = x == 0 || y == 0 || x == 39 || y == 39;
            const bool corner = (x == 0 || x == 39) && (y == 0 || y == 39);
            const QRgb p = img.pixel(x, y);
            // The four corner pixels belong to no side: they must be transparent like the inside.
            if (edge && !corner) {
                QCOMPARE(p, qRgba(0x80, 0x00, 0x80, 0xFF));
                ++frame;
            } else {
                QCOMPARE(qAlpha(p), 0);
            }
        }
    }
    // Four sides of 40 pixels less their two corners: 4 * 38 = 152.
    QCOMPARE(frame, 152);
    QCOMPARE(artwork(91)->accessibleName(), QStringLiteral("Case vide"));
}

void tst_Artwork::assignedPictureIsACopy()
{
    GameWindows w;
    TForm1 *f = w.form1();
    f->Image3->assign(*artwork(3));
    const QImage kept = imageOf(f->Image3);
    QCOMPARE(kept, imageOf(artwork(3)));

    // Paint over the source's picture, then hand other pictures around.
    QPixmap altered = artwork(3)->pixmap();
    {
        // The inner block ends the painter before the pixmap is handed on. Painting detaches
        // `altered` from the pixmap it was copied from, so the control changes only with
        // setPixmap().
        QPainter p(&altered);
        p.fillRect(altered.rect(), Qt::green);
    }
    artwork(3)->setPixmap(altered);
    f->Image91->assign(*artwork(3));
    // Image4 takes the green picture, and the next line gives the source another one. Image4 must
    // still be green at the end, just as Image3 must still show the ball.
    f->Image4->assign(*artwork(3));
    artwork(3)->setPixmap(artwork(90)->pixmap());

    QCOMPARE(imageOf(f->Image3), kept);
    QCOMPARE(f->Image3->accessibleName(), QStringLiteral("Boule 3"));
    QCOMPARE(imageOf(f->Image4).pixelColor(20, 20), QColor(Qt::green));
}

void tst_Artwork::storedPixelsAreThePictures_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QSize>("size");
    QTest::newRow("background, opaque") << "background" << QSize(410, 439);
    for (const int size : {16, 24, 32, 48, 128})
        QTest::newRow(qPrintable(QStringLiteral("icon %1, with transparency").arg(size)))
            << QStringLiteral("icons/tavorin-%1").arg(size) << QSize(size, size);
}

// The background and the icon are stored as the pixels drawn: they are their
// pictures', in the form Qt keeps a picture in to draw it.
void tst_Artwork::storedPixelsAreThePictures()
{
    QFETCH(QString, picture);
    QFETCH(QSize, size);
    // The PNG is read from the art directory on disk, whose path is a string macro joined at
    // compile time; the stored form is read from the program's resources.
    const QImage png(QStringLiteral(TAVORIN_ART_DIR "/") + picture + QStringLiteral(".png"));
    // Also catches a file that could not be read, since a null image has size 0 x 0.
    QCOMPARE(png.size(), size);
    // The trip through a pixmap brings the PNG into the format the platform keeps pixmaps in,
    // which the stored pixels must already have.
    const QImage expected = QPixmap::fromImage(png).toImage();
    ImageControl stored;
    stored.setSource(QStringLiteral(":/art/") + picture + QStringLiteral(".argb"));
    const QImage drawn = stored.pixmap().toImage();
    QCOMPARE(drawn.format(), expected.format());
    QCOMPARE(drawn, expected);
}

void tst_Artwork::pictureFadesWithItsPanel_data()
{
    QTest::addColumn<qreal>("from");
    QTest::addColumn<qreal>("to");
    QTest::newRow("fading") << 1.0 << 0.5;
    QTest::newRow("back to full") << 0.5 << 1.0;
    QTest::newRow("fading further") << 0.8 << 0.25;
}

// An opaque picture hides what lies beneath only while the panels it lies in
// are at full opacity; their opacity may change once it is shown. Drawn
// then, it looks as it does in a panel made at that opacity.
void tst_Artwork::pictureFadesWithItsPanel()
{
    QFETCH(qreal, from);
    QFETCH(qreal, to);
    // The window is a member and owns panel and picture, so everything goes when the stack does.
    struct Stack {
        QWidget beneath;
        OpacityPanel *panel;
        explicit Stack(qreal opacity)
        {
            panel = panelOverRed(beneath, 40, opacity);
            auto *picture = new ImageControl(panel);
            picture->setGeometry(0, 0, 40, 40);
            QPixmap blue(40, 40);
            blue.fill(Qt::blue);
            picture->setPixmap(blue);
            // Shown last, so the first drawing already happens at the given opacity.
            beneath.show();
        }
        QImage drawn() { return beneath.grab().toImage(); }
    };

    Stack reference(to);
    QVERIFY(QTest::qWaitForWindowExposed(&reference.beneath));
    const QImage expected = reference.drawn();
    // Guards the reference itself: pure blue at full opacity only, and at 0.5 or 0.25 some red has
    // to come through.
    QCOMPARE(expected.pixelColor(20, 20) == QColor(Qt::blue), to == 1.0);

    Stack changed(from);
    QVERIFY(QTest::qWaitForWindowExposed(&changed.beneath));
    // This drawing comes before the change on purpose: whatever the widgets keep from being drawn
    // at `from` must not survive the switch to `to`.
    QCOMPARE(changed.drawn().pixelColor(20, 20) == QColor(Qt::blue), from == 1.0);
    changed.panel->setOpacity(to);
    const QImage seen = changed.drawn();
    QVERIFY2(seen == expected, qPrintable(QStringLiteral("%1 where %2 was expected")
                                              .arg(seen.pixelColor(20, 20).name(), expected.pixelColor(20, 20).name())));
}

void tst_Artwork::translucentPanelShowsItsPicturesAsTheyAre_data()
{
    QTest::addColumn<QString>("change");
    for (const char *change : {"new picture", "moved", "hidden", "shown again", "taken out of the panel",
                               "moved to another translucent panel", "new picture while the panel is hidden"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

// A panel below full opacity keeps its pictures as one layer: whatever
// happens to one of them once it has been drawn, the panel looks as one made
// that way from the start.
void tst_Artwork::translucentPanelShowsItsPicturesAsTheyAre()
{
    QFETCH(QString, change);
    const auto filled = [](const QColor &colour) {
        QPixmap pixmap(40, 40);
        pixmap.fill(colour);
        return pixmap;
    };
    struct Stack {
        QWidget beneath;
        OpacityPanel *panel;
        ImageControl *first, *second;
        Stack()
        {
            // Three cells wide: the two pictures take the first two, and the third stays free as a
            // place to move to.
            panel = panelOverRed(beneath, 120, 0.5);
            first = new ImageControl(panel);
            first->setGeometry(0, 0, 40, 40);
            second = new ImageControl(panel);
            second->setGeometry(40, 0, 40, 40);
        }
        QImage drawn() { return beneath.grab().toImage(); }
    };
    // Runs on both stacks, before the first drawing for the reference and after it for the other.
    // "shown again" matches no branch, so its reference stays as built.
    const auto apply = [&](Stack &stack) {
        if (change == QLatin1String("new picture")) {
            stack.first->setPixmap(filled(Qt::yellow));
        } else if (change == QLatin1String("moved")) {
            stack.first->move(80, 0);
        } else if (change == QLatin1String("hidden")) {
            stack.first->hide();
        } else if (change == QLatin1String("taken out of the panel")) {
            stack.first->setParent(&stack.beneath);
            // Qt hides a widget when it gets a new parent, so it has to be shown again. It also
            // lands at (0, 0) of that parent.
            stack.first->show();
        } else if (change == QLatin1String("moved to another translucent panel")) {
            auto *other = new OpacityPanel(&stack.beneath);
            other->setGeometry(80, 0, 40, 40);
            other->setOpacity(0.25);
            // A child added to a window already on screen stays hidden until it is shown
            // explicitly.
            other->show();
            stack.first->setParent(other);
            stack.first->show();
        } else if (change == QLatin1String("new picture while the panel is hidden")) {
            // The picture changes while nothing is being drawn, and the panel must still show the
            // new one when it returns.
            stack.panel->hide();
            stack.first->setPixmap(filled(Qt::yellow));
            stack.panel->show();
        }
    };

    Stack reference;
    reference.first->setPixmap(filled(Qt::blue));
    reference.second->setPixmap(filled(Qt::green));
    apply(reference);
    reference.beneath.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reference.beneath));
    const QImage expected = reference.drawn();

    Stack changed;
    changed.first->setPixmap(filled(Qt::blue));
    changed.second->setPixmap(filled(Qt::green));
    changed.beneath.show();
    QVERIFY(QTest::qWaitForWindowExposed(&changed.beneath));
    // Has the panel drawn once, so that a layer exists which the change could leave outdated.
    const QImage before = changed.drawn();
    if (change == QLatin1String("shown again")) {
        changed.first->hide();
        // A drawing without the picture in between, so that showing it again has to bring it back
        // into the layer.
        QVERIFY(changed.drawn() != before);
        changed.first->show();
    } else {
        apply(changed);
        // The change must be visible, unless the expected result looks the same as before.
        QVERIFY(changed.drawn() != before || before == expected);
    }
    QCOMPARE(changed.drawn(), expected);
}

// Creates the QApplication that pixmaps and widgets need, then runs the private slots in the order
// declared.
QTEST_MAIN(tst_Artwork)
#include "tst_artwork.moc"
