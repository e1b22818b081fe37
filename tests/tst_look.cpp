// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QDirIterator>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <functional>

#include "gamewindows.h"
#include "look/windows10style.h"

// The game's screens against pictures of the same screens kept in
// tests/look/<platform>-<scale>/, pixel for pixel. Text may be rasterised a
// little differently from one drawing path to another, so inside the boxes
// where a caption is drawn a few pixels may differ by a small amount; nowhere
// else may anything differ.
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

// The boxes inside `root` where captions are drawn, in the picture's pixels.
QRegion captionBoxes(QWidget *root, qreal ratio)
{
    QRegion boxes;
    const auto add = [&](QWidget *w, QRect r) {
        const QRect inRoot(w->mapTo(root, r.topLeft()), r.size());
        boxes += QRect((inRoot.topLeft() * ratio), inRoot.size() * ratio).adjusted(-2, -2, 2, 2);
    };
    for (QPushButton *b : root->findChildren<QPushButton *>())
        if (b->isVisible() && !b->text().isEmpty()) {
            const QSize text = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
            add(b, QStyle::alignedRect(b->layoutDirection(), Qt::AlignCenter, text, b->rect()));
        }
    if (auto *b = qobject_cast<QPushButton *>(root); b && !b->text().isEmpty()) {
        const QSize text = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
        add(b, QStyle::alignedRect(b->layoutDirection(), Qt::AlignCenter, text, b->rect()));
    }
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->isVisible() && !l->text().isEmpty())
            add(l, l->contentsRect());
    return boxes;
}

struct Difference
{
    int outside = 0;       // pixels that differ where no caption is drawn
    int inside = 0;        // pixels that differ inside caption boxes
    int insideMax = 0;     // largest channel difference there
    QRect where;
};

Difference compare(const QImage &a, const QImage &b, const QRegion &captions)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (pa[x] == pb[x])
                continue;
            const int delta = qMax(qMax(qAbs(qRed(pa[x]) - qRed(pb[x])), qAbs(qGreen(pa[x]) - qGreen(pb[x]))),
                                   qAbs(qBlue(pa[x]) - qBlue(pb[x])));
            if (captions.contains(QPoint(x, y))) {
                ++d.inside;
                d.insideMax = qMax(d.insideMax, delta);
            } else {
                ++d.outside;
                d.where |= QRect(x, y, 1, 1);
            }
        }
    }
    return d;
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

    QImage image;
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
            image = ok->grab().toImage();
        });
        QVERIFY(!image.isNull());
    }
    if (image.isNull())
        image = shot->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    image = image.convertToFormat(QImage::Format_RGB32);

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
    const Difference d = compare(image, expected, captionBoxes(shot, ratio));
    qInfo("%s: %d pixels differ inside caption boxes (at most by %d), %d elsewhere", qPrintable(state), d.inside,
          d.insideMax, d.outside);
    // Rasterising differs by a few shades along the glyphs' edges, not by whole glyphs.
    const bool ok = d.outside == 0 && d.insideMax <= 96 && d.inside <= 40 * ratio * ratio;
    if (!ok)
        image.save(actualFile);
    QVERIFY2(ok, qPrintable(QStringLiteral("%1 pixels differ outside the captions, within (%2,%3 %4 × %5); "
                                           "%6 inside, by up to %7; saved as %8")
                                .arg(d.outside).arg(d.where.x()).arg(d.where.y()).arg(d.where.width())
                                .arg(d.where.height()).arg(d.inside).arg(d.insideMax).arg(actualFile)));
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
