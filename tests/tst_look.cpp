// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QRegion>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include "gamewindows.h"
#include "look/windows10style.h"

// The game's screens against pictures of the same screens kept in
// tests/look/<platform>-<scale>/, pixel for pixel. Text may be rasterised a
// little differently from one drawing path to another, so inside the boxes
// where a caption is drawn a few pixels may differ by a small amount; nowhere
// else may anything differ.
//
// TAVORIN_LOOK_RECORD=1 writes the pictures instead of comparing them.
class tst_Look : public QObject
{
    Q_OBJECT

private slots:
    void styleIsTheProgramsOwn();
    void screens_data();
    void screens();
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
        if (state == QLatin1String("helpCued"))
            QTest::keyClick(f->windowHandle(), Qt::Key_Control);
        QTimer::singleShot(0, f, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible()) {
                    QCoreApplication::processEvents();
                    shot = box;
                    image = box->grab().toImage();
                    box->accept();
                }
        });
        userClick(f->Button5);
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

QTEST_MAIN(tst_Look)
#include "tst_look.moc"
