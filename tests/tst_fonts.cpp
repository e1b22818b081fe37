// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include "gamewindows.h"

// Every text of the game window in the platform's sans-serif UI face, bold,
// at the window's sizes (in device-independent pixels, whatever the screen's
// DPI), as the platform really draws it: a face that a missing font has
// replaced with a serif one shows in the glyphs themselves.
class tst_Fonts : public QObject
{
    Q_OBJECT

private slots:
    void applicationFont();
    void texts_data();
    void texts();
    void helpDialog();
};

namespace {

// How much wider the letter "I" is near its top than at its middle, as
// `font` draws it: about 1 for a sans-serif face, 2 or more with serifs.
double serifRatio(const QFont &font)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        QFont large(font);
        large.setPixelSize(96); // the same face, large enough to show its serifs
        p.setFont(large);
        p.setPen(Qt::black);
        p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("I"));
    }
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
    if (bottom < top)
        return 0;
    auto inkWidth = [&](int y) {
        int left = image.width(), right = -1;
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        return right < left ? 0 : right - left + 1;
    };
    const int height = bottom - top + 1;
    const int middle = inkWidth(top + height / 2);
    int nearTop = 0;
    for (int y = top; y < top + qMax(1, height / 8); ++y)
        nearTop = qMax(nearTop, inkWidth(y));
    return middle ? double(nearTop) / middle : 0;
}

} // namespace

void tst_Fonts::applicationFont()
{
    const QFont font = QApplication::font();
#ifdef Q_OS_WIN
    // Windows 10's message font, which Qt takes for the application's, or
    // the face that stands in for it where it is not installed (the tests'
    // Wine prefix).
    const QStringList segoe{QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")};
    QVERIFY2(segoe.contains(font.family()), qPrintable(font.family()));
    QCOMPARE(font.pointSize(), 9);
#endif
    qInfo("application font: %s %d pt, drawn in %s", qPrintable(font.family()), font.pointSize(),
          qPrintable(QFontInfo(font).family()));
    const double ratio = serifRatio(font);
    QVERIFY2(ratio > 0.8 && ratio < 1.4, qPrintable(QStringLiteral("an I %1 times wider at its top").arg(ratio)));
}

void tst_Fonts::texts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pixelSize");
    for (const char *name : {"Label3", "Button1", "Button5", "Label4", "Button3", "Button4", "Button2"})
        QTest::newRow(name) << QString::fromLatin1(name) << 22;
    QTest::newRow("Label1") << "Label1" << 36;
}

void tst_Fonts::texts()
{
    QFETCH(QString, name);
    QFETCH(int, pixelSize);
    GameWindows w;
    QVERIFY(w.exposed());
    auto *control = w.form1()->findChild<QWidget *>(name);
    QVERIFY(control);
    const QFontInfo info(control->font());
    QCOMPARE(info.bold(), true);
    QCOMPARE(info.italic(), false);
    QCOMPARE(info.pixelSize(), pixelSize);
    QCOMPARE(info.family(), QFontInfo(QApplication::font()).family()); // the platform's UI face
    const double ratio = serifRatio(control->font());
    QVERIFY2(ratio > 0.8 && ratio < 1.4,
             qPrintable(QStringLiteral("\"%1\" draws an I %2 times wider at its top than at its middle: a serif face")
                            .arg(info.family()).arg(ratio)));
}

void tst_Fonts::helpDialog()
{
    GameWindows w;
    QVERIFY(w.exposed());
    QFont shown;
    bool seen = false;
    QTimer::singleShot(0, w.form1(), [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible()) {
                if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
                    shown = label->font();
                    seen = true;
                }
                box->accept();
            }
        }
    });
    w.form1()->Button5Click();
    QVERIFY(seen);
    const QFontInfo info(shown);
    QCOMPARE(info.family(), QFontInfo(QApplication::font()).family());
    QCOMPARE(info.bold(), false);
    const double ratio = serifRatio(shown);
    QVERIFY2(ratio > 0.8 && ratio < 1.4,
             qPrintable(QStringLiteral("the help text's \"%1\" draws an I %2 times wider at its top: a serif face")
                            .arg(info.family()).arg(ratio)));
}

QTEST_MAIN(tst_Fonts)
#include "tst_fonts.moc"
