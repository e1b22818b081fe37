// SPDX-License-Identifier: GPL-3.0-or-later
// What each step of the game paints again: only the controls it changes,
// never beyond their region over a whole game, and on the board only the
// cell that takes the ball.
#include <QEvent>
#include <QObject>
#include <QRegion>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include "gamewindows.h"
#include "wholegame.h"

class tst_Repaint : public QObject
{
    Q_OBJECT

private slots:
    void stepsRepaintOnlyWhatTheyChange_data();
    void stepsRepaintOnlyWhatTheyChange();
    void stepsRepaintNoMoreThanTheirRegion();
    void boardPaintsOnlyTheCellThatChanged();
};

namespace {

// The names of the widgets that got a paint event while it lived.
class PaintRecorder : public QObject
{
public:
    PaintRecorder() { qApp->installEventFilter(this); }
    ~PaintRecorder() override { qApp->removeEventFilter(this); }
    QSet<QString> painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted.insert(watched->objectName());
        return false;
    }
};

} // namespace

// Moving the focus through the window between two steps must not repaint the
// whole window: the title band changes only when "Nouveau" does.
void tst_Repaint::stepsRepaintOnlyWhatTheyChange_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QString>("changed"); // repaints, so the step has been drawn
    QTest::addColumn<QStringList>("unchanged");
    const QStringList band{"Rectangle1", "Label3", "Button5"};
    const QStringList bandButNouveau{"Label3", "Button5"};
    QTest::newRow("draw by click") << "ready" << "Button2" << false << "Image91" << band;
    QTest::newRow("collect by click") << "pending" << "Image91" << false << "Panel1" << band;
    QTest::newRow("draw by Space") << "ready" << "Button2" << true << "Image91" << band;
    QTest::newRow("collect by Space") << "pending" << "Image91" << true << "Panel1" << band;
    QTest::newRow("Nouveau") << "ready" << "Button1" << false << "ToolBar4" << bandButNouveau;
    QTest::newRow("Non") << "ready+confirming" << "Button4" << false << "Button1" << bandButNouveau;
}

void tst_Repaint::stepsRepaintOnlyWhatTheyChange()
{
    QFETCH(QString, state);
    QFETCH(QString, control);
    QFETCH(bool, byKey);
    QFETCH(QString, changed);
    QFETCH(QStringList, unchanged);
    GameWindows w;
    QVERIFY(w.reach(state));
    TForm1 *f = w.form1();
    QWidget *step = f->findChild<QWidget *>(control);
    if (byKey) {
        key(f, Qt::Key_Control); // the first key turns the focus frames on, which repaints the buttons
        step->setFocus();
    }
    f->repaint(); // nothing left to paint from before
    PaintRecorder recorder;
    if (byKey)
        key(f, Qt::Key_Space);
    else
        userClick(step);
    QTRY_VERIFY2(recorder.painted.contains(changed), qPrintable(QStringList(recorder.painted.values()).join(u' ')));
    for (const QString &name : unchanged)
        QVERIFY2(!recorder.painted.contains(name), qPrintable(name + QLatin1String(" repainted")));
}

// A whole game by clicks: a draw repaints the pop-up, the number plate and
// the draw button, and nothing else; a collect the pop-up's area, the ball's
// cell and the draw button (back on), the last one too (the board then takes
// the focus, which it does not show).
void tst_Repaint::stepsRepaintNoMoreThanTheirRegion()
{
    GameWindows w;
    QVERIFY(w.reach(QStringLiteral("ready")));
    TForm1 *f = w.form1();
    QTRY_VERIFY(!f->Image91->isVisible());
    QCoreApplication::processEvents();
    RegionRecorder recorder(f);
    const auto settle = [&] {
        // Everything posted by the step, up to the end of its repaint.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return recorder.take();
    };
    settle();
    // From the second draw: the first, by reachState, showed the board.
    QRegion popup;
    const GameSteps byClicks{
        [&](int) {
            userClick(f->Button2);
            popup = QRegion(windowRect(f->Image91));
            const QRegion drawn = settle();
            const QRegion drawChanges = popup + windowRect(f->Label1) + windowRect(f->Button2);
            STEP_VERIFY2((drawn - drawChanges).isEmpty(), "the draw repainted beyond its region");
            STEP_VERIFY(drawn.contains(popup.boundingRect()));
            return QString();
        },
        [&](int, int n) {
            const QWidget *cell = f->findChild<QWidget *>(QStringLiteral("Image%1").arg(n));
            STEP_VERIFY(cell);
            userClick(f->Image91);
            const QRegion collected = settle();
            const QRegion collectChanges = popup + windowRect(cell) + windowRect(f->Button2);
            STEP_VERIFY2((collected - collectChanges).isEmpty(), "the collect repainted beyond its region");
            STEP_VERIFY(collected.contains(windowRect(cell)));
            return QString();
        }};
    VERIFY_PASSED(playWholeGame(f, byClicks, 2));
}

// The board is drawn as one layer: the cells under the pop-up are not painted
// again when it comes or goes, only the cell that takes the ball.
void tst_Repaint::boardPaintsOnlyTheCellThatChanged()
{
    GameWindows w;
    QVERIFY(w.reach(QStringLiteral("ready")));
    TForm1 *f = w.form1();
    const auto cellsIn = [](const QSet<QString> &painted) {
        QStringList cells;
        for (const QString &name : painted)
            if (name.startsWith(QLatin1String("Image")) && name.mid(5).toInt() <= 90)
                cells << name;
        cells.sort();
        return cells;
    };
    for (int k = 0; k < 20; ++k) {
        f->repaint(); // nothing left to paint from before
        QStringList cells;
        {
            PaintRecorder recorder;
            userClick(f->Button2);
            QTRY_VERIFY(recorder.painted.contains(QStringLiteral("Image91")));
            cells = cellsIn(recorder.painted);
        }
        QCOMPARE(cells, QStringList());
        const QString cell = QStringLiteral("Image") + f->Label1->text();
        {
            PaintRecorder recorder;
            userClick(f->Image91);
            QTRY_VERIFY(recorder.painted.contains(QStringLiteral("Panel1")));
            cells = cellsIn(recorder.painted);
        }
        QCOMPARE(cells, QStringList{cell});
    }
}

QTEST_MAIN(tst_Repaint)
#include "tst_repaint.moc"
