// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include <memory>
#include <utility>

#include "gamewindows.h"
#include "look/windows10look.h"
#include "widgets/propertynames.h"

// Colours that stand out: the WCAG contrast the look measures by, the
// look's own colours, which desktop schemes count as high contrast, and the
// help dialog in one set of colours whatever the desktop gives its labels
// and buttons; a push button in its palette's colours, at the design's scale.
class tst_Colours : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot ending in _data first, then runs its namesake once for each row added
    // there.
    void contrastRatio_data();
    void contrastRatio();
    void lookTextsStandOut();
    void highContrastSchemes_data();
    void highContrastSchemes();
    void helpDialogInOneSetOfColours();
    void buttonsDrawTheirPalette_data();
    void buttonsDrawTheirPalette();
    void captionsFollowTheirButton();
};

void tst_Colours::contrastRatio_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    // WCAG divides the lighter luminance plus 0.05 by the darker plus 0.05: 1.05 / 0.05 = 21. The
    // next row swaps the colours, as the order must not matter.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("the same colour") << QColor(0xF0, 0xF0, 0xF0) << QColor(0xF0, 0xF0, 0xF0) << 1.0;
    QTest::newRow("#767676 on white, WCAG's smallest grey") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    QTest::newRow("the band's caption on the button face") << QColor(0xB2, 0x22, 0x22) << QColor(0xE1, 0xE1, 0xE1)
                                                           << 5.11;
}

void tst_Colours::contrastRatio()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // The expected ratios are rounded to two decimals, so the comparison allows for less than 0.01
    // of difference.
    QVERIFY2(qAbs(Windows10Look::contrast(a, b) - ratio) < 0.01, qPrintable(QString::number(Windows10Look::contrast(a, b))));
}

void tst_Colours::lookTextsStandOut()
{
    GameWindows w;
    // Read after the game windows are made, because making them puts the look in place as the
    // application's style.
    const QPalette look = QApplication::style()->standardPalette();
    // The roles texts are drawn in; the program selects nothing.
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> texts[] = {
        {QPalette::Window, QPalette::WindowText}, {QPalette::Base, QPalette::Text},
        {QPalette::Button, QPalette::ButtonText}, {QPalette::ToolTipBase, QPalette::ToolTipText}};
    // Disabled texts are left out. The limit of 4.5 is what WCAG asks at level AA for text of
    // normal size.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const auto &[background, text] : texts)
            QVERIFY2(Windows10Look::contrast(look.color(group, background), look.color(group, text)) >= 4.5,
                     qPrintable(QStringLiteral("group %1, role %2 on %3").arg(group).arg(text).arg(background)));
    // Light whatever the desktop: not a high-contrast scheme of its own.
    QVERIFY(!Windows10Look::highContrast(look));
    // Checks the palette the application really uses, not just the one the style offers.
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));
}

void tst_Colours::highContrastSchemes_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("high");
    // Builds a palette from four colours: one background and one text colour shared by windows,
    // fields and buttons, and a pair for selections. Other roles keep their defaults.
    const auto scheme = [](QRgb window, QRgb text, QRgb highlight, QRgb highlighted) {
        QPalette p;
        for (const auto &[background, foreground] :
             {std::pair{QPalette::Window, QPalette::WindowText}, std::pair{QPalette::Base, QPalette::Text},
              std::pair{QPalette::Button, QPalette::ButtonText}}) {
            // The values carry no alpha byte; this QColor constructor ignores alpha and makes the
            // colour opaque.
            p.setColor(background, QColor(window));
            p.setColor(foreground, QColor(text));
        }
        p.setColor(QPalette::Highlight, QColor(highlight));
        p.setColor(QPalette::HighlightedText, QColor(highlighted));
        return p;
    };
    // Text contrast alone can't tell the schemes apart: black on this grey reaches about 18 to 1
    // and must not count, while green on black, in the last row, reaches about 15 and must. The
    // selection colours differ more, with about 4.5 here.
    QTest::newRow("Windows' standard colours") << scheme(0xF0F0F0, 0x000000, 0x0078D7, 0xFFFFFF) << false;
    QTest::newRow("GTK's Adwaita, dark") << scheme(0x323232, 0xF0F0F0, 0x308CC6, 0xF0F0F0) << false;
    // The caller owns a style made by the factory. Its palette is copied into the row, so the
    // style may go at the end of this function.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QTest::newRow("Qt's own") << fusion->standardPalette() << false;
    QTest::newRow("High Contrast Black") << scheme(0x000000, 0xFFFFFF, 0x1AEBFF, 0x000000) << true;
    QTest::newRow("High Contrast White") << scheme(0xFFFFFF, 0x000000, 0x37006E, 0xFFFFFF) << true;
    QTest::newRow("High Contrast #2: green on black") << scheme(0x000000, 0x00FF00, 0x00FF00, 0x000000) << true;
}

void tst_Colours::highContrastSchemes()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, high);
    QCOMPARE(Windows10Look::highContrast(palette), high);
}

// Opens the real dialog with a click and inspects it from a timer while it is up, then judges the
// collected values after it has closed.
void tst_Colours::helpDialogInOneSetOfColours()
{
    GameWindows w;
    // As a dark desktop theme hands them out: light texts for labels and
    // buttons, given after the look's.
    QPalette dark(QColor(0x32, 0x32, 0x32), QColor(0x32, 0x32, 0x32));
    dark.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
    dark.setColor(QPalette::ButtonText, QColor(0xF0, 0xF0, 0xF0));
    dark.setColor(QPalette::Text, QColor(0xF0, 0xF0, 0xF0));
    // Palettes set for a class name take precedence over the application's palette for widgets of
    // that class, which is how light texts could end up on the look's light background.
    for (const char *kind : {"QLabel", "QAbstractButton", "QMessageBoxLabel"})
        QApplication::setPalette(dark, kind);

    // What the dialog showed, read while it is up.
    bool shown = false;
    QStringList mixed;
    // Starting at 0 makes the contrast checks fail if the dialog was never read.
    double text = 0, caption = 0;
    // Has to be set before the click: the click returns only once the dialog is closed, and the
    // timer fires in the dialog's own event loop. The locals captured by reference are still alive
    // then.
    QTimer::singleShot(0, w.form1(), [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible()) {
                // Requires at least one label and one button, so that the search for mixed colours
                // can't pass with nothing to compare.
                shown = !box->findChildren<QLabel *>().isEmpty() && !box->findChildren<QPushButton *>().isEmpty();
                const QPalette colours = box->palette();
                // Goes through nested children too and notes class and role of each colour that
                // differs from the dialog's own.
                for (QWidget *part : box->findChildren<QWidget *>())
                    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText,
                                                           QPalette::Button, QPalette::ButtonText})
                        if (part->palette().color(role) != colours.color(role))
                            mixed << QStringLiteral("%1 %2").arg(part->metaObject()->className()).arg(role);
                text = Windows10Look::contrast(colours.color(QPalette::Window), colours.color(QPalette::WindowText));
                caption = Windows10Look::contrast(colours.color(QPalette::Button), colours.color(QPalette::ButtonText));
                // Closes the dialog, without which the click below would not return.
                box->accept();
            }
    });
    w.form1()->Button5->click();
    QVERIFY(shown);
    QVERIFY2(mixed.isEmpty(), qPrintable(mixed.join(QStringLiteral(", "))));
    QVERIFY2(text >= 4.5, qPrintable(QString::number(text)));
    QVERIFY2(caption >= 4.5, qPrintable(QString::number(caption)));
    // Class palettes belong to the application and outlast this test, so the look's palette is put
    // in place for the tests that follow.
    for (const char *kind : {"QLabel", "QAbstractButton", "QMessageBoxLabel"})
        QApplication::setPalette(QApplication::style()->standardPalette(), kind);
}

void tst_Colours::buttonsDrawTheirPalette_data()
{
    QTest::addColumn<QColor>("face");
    QTest::addColumn<QColor>("edge");
    QTest::addColumn<qreal>("scale"); // the window's design factor; 0 leaves it unset
    const QColor lookFace(0xE1, 0xE1, 0xE1), lookEdge(0xAD, 0xAD, 0xAD);
    const QColor ownFace(0x20, 0x40, 0x60), ownEdge(0xC0, 0x80, 0x10);
    QTest::newRow("the look's palette") << lookFace << lookEdge << 0.0;
    QTest::newRow("a palette of its own") << ownFace << ownEdge << 0.0;
    QTest::newRow("the design at 1") << ownFace << ownEdge << 1.0;
    QTest::newRow("the design at 2") << lookFace << lookEdge << 2.0;
    // Not a whole number on purpose: 2.6 rounds to an edge of 3 pixels.
    QTest::newRow("the design at 2.6") << ownFace << ownEdge << 2.6;
}

void tst_Colours::buttonsDrawTheirPalette()
{
    QFETCH(QColor, face);
    QFETCH(QColor, edge);
    QFETCH(qreal, scale);
    GameWindows w; // the look
    QWidget window;
    // Without the property the edge is expected to be one pixel wide.
    if (scale > 0)
        window.setProperty(PropertyNames::designScale, scale);
    // Has no caption, so nothing but the face may appear in the middle.
    auto *button = new QPushButton(&window);
    button->setGeometry(10, 10, 60, 30);
    QPalette colours = button->palette();
    colours.setColor(QPalette::Button, face);
    // The look takes the button's edge from the Dark role.
    colours.setColor(QPalette::Dark, edge);
    button->setPalette(colours);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage image = button->grab().toImage();
    const int width = scale > 0 ? qRound(scale) : 1;
    // Steps inwards from all four sides, halfway along each. At 2.6 this covers columns 0 to 2 and
    // 59 to 57, and rows 0 to 2 and 29 to 27.
    for (int i = 0; i < width; ++i) {
        QCOMPARE(image.pixelColor(i, 15), edge);
        QCOMPARE(image.pixelColor(59 - i, 15), edge);
        QCOMPARE(image.pixelColor(30, i), edge);
        QCOMPARE(image.pixelColor(30, 29 - i), edge);
    }
    // The first pixel past the edge must be face already, so an edge drawn too wide fails as well.
    QCOMPARE(image.pixelColor(width, 15), face);
    QCOMPARE(image.pixelColor(30, width), face);
    QCOMPARE(image.pixelColor(30, 15), face);
}

// The look keeps the pictures of the captions it has drawn: a caption drawn
// again after a change shows the change, and back as it was, the same pixels.
void tst_Colours::captionsFollowTheirButton()
{
    GameWindows w; // the look
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("Oui"), &window);
    button->setGeometry(10, 10, 73, 48);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage first = button->grab().toImage();

    button->setText(QStringLiteral("Non"));
    QVERIFY(button->grab().toImage() != first);
    button->setText(QStringLiteral("Oui"));
    // Pixel for pixel the same, whether the caption was drawn anew or taken from a kept picture.
    QCOMPARE(button->grab().toImage(), first);

    // Only the text colour changes here, with caption and font as before, so a kept picture must
    // not be reused on the strength of the text alone.
    QPalette red = button->palette();
    red.setColor(QPalette::ButtonText, QColor(0xB2, 0x22, 0x22));
    button->setPalette(red);
    const QImage reddened = button->grab().toImage();
    QVERIFY(reddened != first);
    QFont bold = button->font();
    // Flipped instead of set, so the weight really changes whatever the font started with.
    bold.setBold(!bold.bold());
    button->setFont(bold);
    // Compared with the red caption, not the first one, so that only the font can account for the
    // difference.
    QVERIFY(button->grab().toImage() != reddened);
}

QTEST_MAIN(tst_Colours)
#include "tst_colours.moc"
