// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QDirIterator>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QList>
#include <QMargins>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QtMath>

#include <functional>
#include <utility>

#include "gamewindows.h"
#include "look/windows10style.h"

// The game's screens against pictures of the same screens kept in
// tests/look/<platform>-<scale>/. What the look draws is compared to the
// pixel: the bands, the plate, the buttons and their frames, the colours,
// and the background under every caption (taken from the same screen drawn
// again without its captions). The glyphs are the font engine's, and their
// edges change from one Qt, platform or drawing path to another: of each
// caption the test holds its ink's box to a pixel of the picture's, its
// colour, every pixel of it a blend of that colour over the background, and
// about as much ink (glyphsApart).
// The help dialog is a message box that Qt lays out, with Qt's own icon, and
// both change from one Qt to the next: of it the pictures hold its button,
// which the look draws; its metrics, colours and texts are checked as figures
// (helpDialog).
//
// TAVORIN_LOOK_RECORD=1 writes the pictures instead of comparing them.
class tst_Look : public QObject
{
    Q_OBJECT

private slots:
    void styleIsTheProgramsOwn();
    void screens_data();
    void screens();
    void helpDialog();
};

namespace {

QString variant(qreal ratio)
{
#ifdef Q_OS_WIN
    const QString platform = QStringLiteral("wine");
#else
    const QString platform = QStringLiteral("linux");
#endif
    return platform + QLatin1Char('-') + QString::number(ratio);
}

void moveMouseTo(QWidget *window, QPoint pos)
{
    QTest::mouseMove(window->windowHandle(), pos);
    QCoreApplication::processEvents();
}

// Plays new games until the first ball drawn is `number`, so that the
// pictures do not depend on the draw.
void drawFirst(TForm1 *f, const QString &number)
{
    for (int tries = 0; tries < 5000; ++tries) {
        userClick(f->Button1);
        userClick(f->Button3);
        userClick(f->Button2);
        if (f->Label1->text() == number)
            return;
    }
    QFAIL("the number never came up");
}

// Opens the help dialog with a click on "?" and calls `look` with it while it
// is up, then closes it.
void whileHelpIsUp(TForm1 *f, const std::function<void(QMessageBox *)> &look)
{
    bool seen = false;
    QTimer::singleShot(0, f, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible()) {
                QCoreApplication::processEvents();
                seen = true;
                look(box);
                box->accept();
            }
    });
    userClick(f->Button5);
    QVERIFY2(seen, "the help dialog did not come up");
}

QPushButton *okButton(QMessageBox *box)
{
    const auto *buttons = box->findChild<QDialogButtonBox *>();
    return buttons && buttons->buttons().size() == 1 ? qobject_cast<QPushButton *>(buttons->buttons().first())
                                                     : nullptr;
}

// The captions inside `root`: each widget that draws one, and the box where
// it is drawn, in the picture's pixels.
struct Caption
{
    QWidget *widget;
    QRect box;
};

QList<Caption> captions(QWidget *root, qreal ratio)
{
    QList<Caption> found;
    const auto add = [&](QWidget *w, QRect r) {
        const QRect inRoot(w->mapTo(root, r.topLeft()), r.size());
        found.append({w, QRect((inRoot.topLeft() * ratio), inRoot.size() * ratio).adjusted(-2, -2, 2, 2)});
    };
    QList<QPushButton *> buttons = root->findChildren<QPushButton *>();
    if (auto *b = qobject_cast<QPushButton *>(root))
        buttons.prepend(b);
    for (QPushButton *b : buttons)
        if ((b == root || b->isVisible()) && !b->text().isEmpty()) {
            const QSize text = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
            add(b, QStyle::alignedRect(b->layoutDirection(), Qt::AlignCenter, text, b->rect()));
        }
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->isVisible() && !l->text().isEmpty())
            add(l, l->contentsRect());
    return found;
}

// `shot` as it is, and as it is with no caption drawn: the background that
// each caption's glyphs are drawn over, in the look's own pixels. The texts
// are given back before anything else runs (the layout's request to follow a
// shorter text waits in the event queue, and the grabs are taken first).
struct Shots
{
    QImage drawn, bare;
    QList<Caption> captions;
    qreal ratio = 1;
};

Shots grabWithAndWithoutCaptions(QWidget *shot)
{
    Shots s;
    QImage drawn = shot->grab().toImage();
    s.ratio = drawn.devicePixelRatio();
    s.drawn = drawn.convertToFormat(QImage::Format_RGB32);
    s.captions = captions(shot, s.ratio);
    QList<QString> texts;
    for (const Caption &c : std::as_const(s.captions)) {
        if (auto *b = qobject_cast<QPushButton *>(c.widget)) {
            texts.append(b->text());
            b->setText(QString());
        } else {
            auto *l = static_cast<QLabel *>(c.widget);
            texts.append(l->text());
            l->setText(QString());
        }
    }
    s.bare = shot->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (qsizetype i = 0; i < s.captions.size(); ++i) {
        if (auto *b = qobject_cast<QPushButton *>(s.captions[i].widget))
            b->setText(texts[i]);
        else
            static_cast<QLabel *>(s.captions[i].widget)->setText(texts[i]);
    }
    return s;
}

// One caption's glyphs as drawn over the bare background: where its ink is,
// how much of it, its colour, and how far any pixel strays from a blend of
// the background and that colour.
struct Ink
{
    QRect box;              // the pixels covered a quarter or more
    double coverage = 0;    // in whole pixels
    QRgb colour = 0;        // the most covered pixel
    int offBlend = 0;       // largest channel distance from a blend of background and colour
    QPoint offBlendAt;
};

Ink inkOf(const QImage &drawn, const QImage &bare, QRect box)
{
    box &= drawn.rect();
    Ink ink;
    // The text's colour: the pixel that stands out most from its background.
    double farthest = -1;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb c = drawn.pixel(x, y);
            const double d = rgbDistance(QColor(c), QColor(bare.pixel(x, y)));
            if (d > farthest) {
                farthest = d;
                ink.colour = c;
            }
        }
    if (farthest <= 0)
        return ink;
    const double tr = qRed(ink.colour), tg = qGreen(ink.colour), tb = qBlue(ink.colour);
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb c = drawn.pixel(x, y), b = bare.pixel(x, y);
            if (c == b)
                continue;
            const double br = qRed(b), bg = qGreen(b), bb = qBlue(b);
            const double dr = tr - br, dg = tg - bg, db = tb - bb;
            const double length = dr * dr + dg * dg + db * db;
            const double alpha = length > 0 ? qBound(0.0, ((qRed(c) - br) * dr + (qGreen(c) - bg) * dg
                                                           + (qBlue(c) - bb) * db) / length, 1.0)
                                            : 0.0;
            const int off = qRound(qMax(qMax(qAbs(qRed(c) - (br + alpha * dr)), qAbs(qGreen(c) - (bg + alpha * dg))),
                                        qAbs(qBlue(c) - (bb + alpha * db))));
            if (off > ink.offBlend) {
                ink.offBlend = off;
                ink.offBlendAt = QPoint(x, y);
            }
            ink.coverage += alpha;
            if (alpha >= 0.25)
                ink.box |= QRect(x, y, 1, 1);
        }
    return ink;
}

// Whether two pictures of the same screen differ but in the glyphs of their
// captions: the pixels outside the captions' boxes, and the backgrounds
// inside them, the same to the bit; and each caption's ink over the same
// box, within `slack` pixels on each side, in the same colour, as a blend
// of that colour over the background everywhere, and about as much of it.
// What is left to the font engine is the shape of each glyph's edges.
QString glyphsApart(const Shots &actual, const QImage &expected)
{
    QRegion boxes;
    for (const Caption &c : actual.captions)
        boxes += c.box;
    int outside = 0;
    QRect where;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (actual.drawn.pixel(x, y) != expected.pixel(x, y) && !boxes.contains(QPoint(x, y))) {
                ++outside;
                where |= QRect(x, y, 1, 1);
            }
    const auto show = [](QRect r) {
        return QStringLiteral("(%1,%2 %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QStringList faults;
    if (outside)
        faults << QStringLiteral("%1 pixels differ outside the captions, within %2").arg(outside).arg(show(where));
    // A pixel or so along each edge: where a glyph's edge crosses a quarter
    // of a pixel is the font engine's.
    const int slack = qCeil(actual.ratio);
    const int colourSlack = 2, blendSlack = 32;
    for (const Caption &c : actual.captions) {
        const QString name = c.widget->objectName().isEmpty() ? QString::fromLatin1(c.widget->metaObject()->className())
                                                               : c.widget->objectName();
        const Ink seen = inkOf(actual.drawn, actual.bare, c.box);
        const Ink want = inkOf(expected, actual.bare, c.box);
        qInfo("%s: ink %s, expected %s; %.1f px covered, expected %.1f; colour #%06x, expected #%06x; "
              "off the blend by up to %d (expected: %d)",
              qPrintable(name), qPrintable(show(seen.box)), qPrintable(show(want.box)), seen.coverage, want.coverage,
              seen.colour & 0xffffff, want.colour & 0xffffff, seen.offBlend, want.offBlend);
        if (want.box.isEmpty()) {
            faults << QStringLiteral("%1: the picture has no caption over this background").arg(name);
            continue;
        }
        if (seen.box.isEmpty()) {
            faults << QStringLiteral("%1: no caption drawn").arg(name);
            continue;
        }
        const QMargins apart(qAbs(seen.box.left() - want.box.left()), qAbs(seen.box.top() - want.box.top()),
                             qAbs(seen.box.right() - want.box.right()), qAbs(seen.box.bottom() - want.box.bottom()));
        if (qMax(qMax(apart.left(), apart.top()), qMax(apart.right(), apart.bottom())) > slack)
            faults << QStringLiteral("%1: the caption's ink over %2, expected %3").arg(name, show(seen.box), show(want.box));
        const int colourApart = channelDistance(QColor(seen.colour), QColor(want.colour));
        if (colourApart > colourSlack)
            faults << QStringLiteral("%1: the caption is #%2, expected #%3")
                          .arg(name).arg(seen.colour & 0xffffff, 6, 16, QLatin1Char('0'))
                          .arg(want.colour & 0xffffff, 6, 16, QLatin1Char('0'));
        if (seen.offBlend > blendSlack)
            faults << QStringLiteral("%1: a pixel at (%2,%3) is no blend of the caption's colour over its background (by %4)")
                          .arg(name).arg(seen.offBlendAt.x()).arg(seen.offBlendAt.y()).arg(seen.offBlend);
        if (want.offBlend > blendSlack)
            faults << QStringLiteral("%1: the background under the caption differs from the picture's at (%2,%3) (by %4)")
                          .arg(name).arg(want.offBlendAt.x()).arg(want.offBlendAt.y()).arg(want.offBlend);
        if (qAbs(seen.coverage - want.coverage) > 0.1 * want.coverage)
            faults << QStringLiteral("%1: %2 px of ink, expected %3").arg(name).arg(seen.coverage, 0, 'f', 1)
                          .arg(want.coverage, 0, 'f', 1);
    }
    return faults.join(QStringLiteral("; "));
}

} // namespace

// The look comes from the program's style alone: no style sheet anywhere,
// which would route every control through Qt's style sheet engine.
void tst_Look::styleIsTheProgramsOwn()
{
    GameWindows w;
    QVERIFY(w.exposed());
    QTimer::singleShot(0, w.form1(), [] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible())
                box->accept();
    });
    userClick(w.form1()->Button5); // the help dialog exists from then on
    QVERIFY(qobject_cast<Windows10Style *>(QApplication::style()));
    // (A Qt built without style sheets has none to check.)
#if QT_CONFIG(style_stylesheet)
    QCOMPARE(qApp->styleSheet(), QString());
#endif
    int windows = 0;
    for (QWidget *widget : QApplication::allWidgets()) {
#if QT_CONFIG(style_stylesheet)
        QVERIFY2(widget->styleSheet().isEmpty(), qPrintable(widget->objectName()));
#endif
        QVERIFY2(!widget->testAttribute(Qt::WA_StyleSheet), qPrintable(widget->objectName()));
        QVERIFY2(widget->style() == QApplication::style(), qPrintable(widget->objectName()));
        windows += widget->isWindow();
    }
    QVERIFY(windows >= 3); // the game window, the artwork window and the help dialog
    QDirIterator resources(QStringLiteral(":/"), QDirIterator::Subdirectories);
    while (resources.hasNext()) {
        const QString file = resources.next();
        QVERIFY2(!file.endsWith(QLatin1String(".qss")), qPrintable(file));
    }
}

void tst_Look::screens_data()
{
    QTest::addColumn<QString>("state");
    // "focused": Tab moves the focus; "cued": a key other than Tab was pressed
    // and the game moved the focus itself; "helpCued": the help dialog opened
    // after a key was pressed in the game window.
    for (const char *s : {"first", "drawn", "confirming", "help", "hovered", "pressed", "focused", "disabled",
                          "cued", "helpCued"})
        QTest::newRow(s) << QString::fromLatin1(s);
}

void tst_Look::screens()
{
    QFETCH(QString, state);
    GameWindows w;
    QVERIFY(w.activate());
    TForm1 *f = w.form1();
    QWidget *shot = f;
    const QPoint still = f->Label3->mapTo(f, f->Label3->rect().center()); // nothing reacts there

    if (state == QLatin1String("drawn") || state == QLatin1String("confirming")
        || state == QLatin1String("disabled")) {
        drawFirst(f, QStringLiteral("42"));
        if (state == QLatin1String("confirming"))
            userClick(f->Button1);
        if (state == QLatin1String("disabled"))
            shot = f->Button2;
    } else if (state == QLatin1String("hovered") || state == QLatin1String("pressed")) {
        drawFirst(f, QStringLiteral("42"));
        userClick(f->Image91);
        shot = f->Button2;
    } else if (state == QLatin1String("focused")) {
        shot = f->Button1;
    } else if (state == QLatin1String("cued")) {
        userClick(f->Button1); // the confirmation bar, its "Non" focused
        shot = f->ToolBar4;
    }
    moveMouseTo(f, still);

    Shots taken;
    if (state == QLatin1String("hovered")) {
        moveMouseTo(f, f->Button2->mapTo(f, f->Button2->rect().center()));
        QTRY_VERIFY(f->Button2->underMouse());
    } else if (state == QLatin1String("pressed")) {
        moveMouseTo(f, f->Button2->mapTo(f, f->Button2->rect().center()));
        QTest::mousePress(f->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          f->Button2->mapTo(f, f->Button2->rect().center()));
        QTRY_VERIFY(f->Button2->isDown());
    } else if (state == QLatin1String("focused")) {
        // "Nouveau" focused with Tab, from the window: the keyboard in use,
        // focus frames show, and the caption shading that Tab alone gives.
        f->setFocus();
        QTest::keyClick(f->windowHandle(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), f->Button1);
    } else if (state == QLatin1String("cued")) {
        QTest::keyClick(f->windowHandle(), Qt::Key_Control);
        QTRY_COMPARE(QApplication::focusWidget(), f->Button4);
    } else if (state == QLatin1String("help") || state == QLatin1String("helpCued")) {
        // The dialog's button, focused as the dialog opens: its focus frame
        // shows once a key has been pressed in the game window.
        if (state == QLatin1String("helpCued"))
            QTest::keyClick(f->windowHandle(), Qt::Key_Control);
        whileHelpIsUp(f, [&](QMessageBox *box) {
            QPushButton *ok = okButton(box);
            QVERIFY(ok);
            shot = ok;
            taken = grabWithAndWithoutCaptions(ok);
        });
        QVERIFY(!taken.drawn.isNull());
    }
    if (taken.drawn.isNull())
        taken = grabWithAndWithoutCaptions(shot);
    const QImage &image = taken.drawn;
    const qreal ratio = taken.ratio;

    const QString dir = QStringLiteral(TAVORIN_LOOK_DIR "/") + variant(ratio);
    const QString file = dir + QLatin1Char('/') + state + QStringLiteral(".png");
    if (qEnvironmentVariableIntValue("TAVORIN_LOOK_RECORD")) {
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(image.save(file));
        QSKIP(qPrintable(QStringLiteral("recorded ") + file));
    }
    QVERIFY2(QFileInfo::exists(file), qPrintable(QStringLiteral("no picture to compare with: ") + file));
    const QImage expected = QImage(file).convertToFormat(QImage::Format_RGB32);
    const QString actualFile = QDir::temp().filePath(QStringLiteral("tavorin-look-%1-%2.png").arg(variant(ratio), state));
    if (image.size() != expected.size()) {
        image.save(actualFile);
        QFAIL(qPrintable(QStringLiteral("%1 × %2, expected %3 × %4; saved as %5")
                             .arg(image.width()).arg(image.height())
                             .arg(expected.width()).arg(expected.height()).arg(actualFile)));
    }
    const QString faults = glyphsApart(taken, expected);
    if (!faults.isEmpty())
        image.save(actualFile);
    QVERIFY2(faults.isEmpty(), qPrintable(faults + QStringLiteral("; saved as ") + actualFile));
}

// The help dialog as a Windows message box, in figures that hold however Qt
// lays it out and draws its icon: its texts in French; the icon at the size
// of Windows' own system icon (SM_CXICON), at the top left, drawn there; the
// text beside it, all of it shown; the button at the bottom right, at the
// size of Windows' smallest dialog button; and nothing on its face but the
// look's colours.
void tst_Look::helpDialog()
{
    const QSize icon(32, 32), button(75, 23);
    GameWindows w;
    QVERIFY(w.activate());
    TForm1 *f = w.form1();

    struct Seen
    {
        QString title, text, caption;
        Qt::TextFormat format = Qt::AutoText;
        QSizeF iconPixmap; // device-independent
        QRect area, iconAt, textAt, buttonAt; // in the dialog, the first inside its margins
        QSize textNeeds;
        QImage image;
    } seen;
    whileHelpIsUp(f, [&](QMessageBox *box) {
        QLabel *text = nullptr, *picture = nullptr;
        for (QLabel *l : box->findChildren<QLabel *>())
            if (!l->isVisible())
                continue;
            else if (!l->pixmap().isNull())
                picture = l;
            else if (l->text() == box->text())
                text = l;
        QPushButton *ok = okButton(box);
        QVERIFY(text && picture && ok && box->layout());
        seen.title = box->windowTitle();
        seen.text = text->text();
        seen.caption = ok->text();
        seen.format = box->textFormat();
        seen.iconPixmap = picture->pixmap().deviceIndependentSize();
        seen.area = box->layout()->contentsRect();
        const auto inBox = [box](QWidget *part) { return QRect(part->mapTo(box, QPoint()), part->size()); };
        seen.iconAt = inBox(picture);
        seen.textAt = inBox(text);
        seen.buttonAt = inBox(ok);
        seen.textNeeds = text->wordWrap() ? QSize(text->width(), text->heightForWidth(text->width()))
                                          : text->sizeHint();
        seen.image = box->grab().toImage();
    });
    QVERIFY(!seen.image.isNull());

    QCOMPARE(seen.title, f->windowTitle());
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.text, QStringLiteral("COMMENT \u00C7A MARCHE ?\n\n"
                                       "Cliquez sur \"Nouveau\" pour commencer une nouvelle partie.\n\n"
                                       "Cliquez sur \"Tirer un num\u00E9ro\" pour afficher une boule.\n\n"
                                       "Cliquez sur la boule pour la ranger dans le tableau.\n\n"
                                       "Visite : " TAVORIN_WEBSITE));
    QCOMPARE(seen.caption, QStringLiteral("OK"));

    // Where each part is.
    const auto show = [](QRect r) {
        return QStringLiteral("(%1,%2 %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    qInfo("inside the margins %s: icon %s, text %s, button %s", qPrintable(show(seen.area)),
          qPrintable(show(seen.iconAt)), qPrintable(show(seen.textAt)), qPrintable(show(seen.buttonAt)));
    QCOMPARE(seen.iconPixmap, QSizeF(icon));
    QCOMPARE(seen.iconAt.size(), icon);
    QCOMPARE(seen.iconAt.topLeft(), seen.area.topLeft());
    QVERIFY2(seen.textAt.left() > seen.iconAt.right() && seen.textAt.top() == seen.iconAt.top(),
             "the text is not beside the icon, level with its top");
    QVERIFY2(seen.area.contains(seen.textAt), "the text runs past the dialog's margins");
    QVERIFY2(seen.textNeeds.width() <= seen.textAt.width() && seen.textNeeds.height() <= seen.textAt.height(),
             qPrintable(QStringLiteral("the text needs %1 x %2 and has %3")
                            .arg(seen.textNeeds.width()).arg(seen.textNeeds.height()).arg(show(seen.textAt))));
    QCOMPARE(seen.buttonAt.size(), button);
    QCOMPARE(seen.buttonAt.bottomRight(), seen.area.bottomRight());
    QVERIFY2(seen.buttonAt.top() > seen.textAt.bottom(), "the button is not below the text");

    // What is drawn where, in the picture's pixels: the icon within its
    // place and filling most of it, the text dark, and elsewhere, but on the
    // button, the look's face of a window.
    const qreal ratio = seen.image.devicePixelRatio();
    const QImage image = seen.image.convertToFormat(QImage::Format_RGB32);
    const auto pixels = [ratio](QRect r) { return QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio).toAlignedRect(); };
    const QRgb face = Windows10Look::palette().color(QPalette::Window).rgb();
    const QRect iconPixels = pixels(seen.iconAt), textPixels = pixels(seen.textAt), buttonPixels = pixels(seen.buttonAt);
    QRect drawnIcon;
    int darkest = 255, stray = 0;
    QRect strayAt;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const QPoint at(x, y);
            if (x < textPixels.left() && y < buttonPixels.top()) {
                if (p != face)
                    drawnIcon |= QRect(at, QSize(1, 1));
            } else if (textPixels.contains(at)) {
                darkest = qMin(darkest, qMax(qMax(qRed(p), qGreen(p)), qBlue(p)));
            } else if (!buttonPixels.contains(at) && p != face) {
                ++stray;
                strayAt |= QRect(at, QSize(1, 1));
            }
        }
    qInfo("the icon drawn over %s of %s; the text's darkest channel %d", qPrintable(show(drawnIcon)),
          qPrintable(show(iconPixels)), darkest);
    QVERIFY2(iconPixels.contains(drawnIcon), "the icon is drawn outside its place");
    // (Qt's art leaves a margin inside the icon: 4 px of 32 in Qt 6.8's.)
    QVERIFY2(drawnIcon.width() >= iconPixels.width() / 2 && drawnIcon.height() >= iconPixels.height() / 2,
             "the icon fills little of its place");
    QVERIFY2(darkest <= 0x40, qPrintable(QString::number(darkest)));
    QVERIFY2(stray == 0, qPrintable(QStringLiteral("%1 pixels not the window's colour, within %2").arg(stray).arg(show(strayAt))));
}

QTEST_MAIN(tst_Look)
#include "tst_look.moc"
