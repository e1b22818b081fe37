// SPDX-License-Identifier: GPL-3.0-or-later
// Random sequences of everything a caller does, over many games, with the
// hall view, full screen and a screen reader watching: after every step each
// of them shows what the game window's controls hold, the hall view's count
// of the balls drawn included.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QHash>
#include <QJsonArray>
#include <QProcessEnvironment>
#include <QTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <array>
#include <optional>
#include <random>
#include <vector>

#include "desktop/fullscreen.h"
#include "desktop/hallview.h"
#include "gamewindows.h"
#include "offscreenscreens.h"
#include "shrink.h"

namespace {

enum Action {
    ClickDraw,
    ClickBall,
    Space,
    ClickNouveau,
    CtrlN,
    ClickOui,
    ClickNon,
    Escape,
    F1,
    F11,
    F5,
    Unplug,
    Plug,
    ActionCount
};

const char *const kNames[ActionCount] = {"clic Tirer", "clic boule", "Espace", "clic Nouveau", "Ctrl+N", "clic Oui",
                                         "clic Non",   "Échap",      "F1",     "F11",          "F5",     "débranché",
                                         "branché"};


// What a screen reader knows of the controls that show the game: only what
// the accessibility events told it, each read back from the tree when told.
class ScreenReader
{
public:
    explicit ScreenReader(const TForm1 *f)
    {
        watched = {f->Label1, f->Image91, f->Panel1, f->ToolBar4};
        for (int n = 1; n <= 90; ++n)
            watched << cellOf(f, n);
        for (QObject *o : std::as_const(watched))
            read(o);
        s_reader = this;
        // As when a screen reader runs: Qt tells of changes only then.
        if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
            platform->setActive(true);
        QAccessible::installUpdateHandler(&ScreenReader::told);
    }
    ~ScreenReader()
    {
        QAccessible::installUpdateHandler(nullptr);
        s_reader = nullptr;
    }
    ScreenReader(const ScreenReader &) = delete;
    ScreenReader &operator=(const ScreenReader &) = delete;

    struct Heard
    {
        QString name;
        bool invisible = true;
    };
    Heard of(const QObject *o) const { return heard.value(o); }

    static ImageControl *cellOf(const TForm1 *f, int n)
    {
        return f->Panel1->findChild<ImageControl *>(QStringLiteral("Image%1").arg(n), Qt::FindDirectChildrenOnly);
    }

private:
    void read(QObject *o)
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(o);
        if (!iface)
            return;
        heard[o] = Heard{iface->text(QAccessible::Name), bool(iface->state().invisible)};
    }
    static void told(QAccessibleEvent *event)
    {
        if (!s_reader || !s_reader->watched.contains(event->object()))
            return;
        switch (event->type()) {
        case QAccessible::NameChanged:
        case QAccessible::ObjectShow:
        case QAccessible::ObjectHide:
        case QAccessible::StateChanged:
            s_reader->read(event->object());
            break;
        default:
            break;
        }
    }

    static inline ScreenReader *s_reader = nullptr;
    QList<QObject *> watched;
    QHash<const QObject *, Heard> heard;
};

// Where the views ought to be, from the steps alone.
struct Views
{
    bool projector = true;
    bool hall = false;
    bool full = false;
};

HallView *hallOf(const TForm1 *f)
{
    HallView *hall = f->findChild<HallView *>();
    return hall && hall->isVisible() ? hall : nullptr;
}

// A control that does not show is not there to click.
void clickShown(QWidget *control)
{
    if (control->isVisible())
        userClick(control);
}

void act(TForm1 *f, Action a, Views &v)
{
    QWindow *w = f->windowHandle();
    switch (a) {
    case ClickDraw: clickShown(f->Button2); break;
    case ClickBall: clickShown(f->Image91); break;
    case Space: QTest::keyClick(w, Qt::Key_Space); break;
    case ClickNouveau: clickShown(f->Button1); break;
    case CtrlN: QTest::keyClick(w, Qt::Key_N, Qt::ControlModifier); break;
    case ClickOui: clickShown(f->Button3); break;
    case ClickNon: clickShown(f->Button4); break;
    case Escape:
        if (v.full && !f->ToolBar4->isVisible())
            v.full = false;
        QTest::keyClick(w, Qt::Key_Escape);
        break;
    case F1: QTest::keyClick(w, Qt::Key_F1); break;
    case F11:
        v.full = !v.full;
        QTest::keyClick(w, Qt::Key_F11);
        break;
    case F5:
        v.hall = !v.hall && v.projector;
        QTest::keyClick(w, Qt::Key_F5);
        break;
    case Unplug:
        if (v.projector) {
            setScreens(QJsonArray{laptopScreen()});
            v.projector = v.hall = false;
        }
        break;
    case Plug:
        if (!v.projector) {
            setScreens(QJsonArray{laptopScreen(), projectorScreen()});
            v.projector = true;
        }
        break;
    case ActionCount: break;
    }
}

QString ballName(int n)
{
    return QStringLiteral("Boule %1").arg(n);
}

// Every way the views differ from the controls, or from where the steps put them.
QStringList differences(const TForm1 *f, const Views &v, const ScreenReader &reader)
{
    QStringList out;
    const ArtworkIndex content;
    const GameState s = observe(f, content);
    const int shownBall = s.ball ? content(f->Image91) : 0;

    HallView *hall = hallOf(f);
    if (bool(hall) != v.hall)
        out << QStringLiteral("hall view open %1").arg(bool(hall));
    if (hall) {
        if (hall->number() != s.number)
            out << QStringLiteral("hall view number \"%1\", plate \"%2\"").arg(hall->number(), s.number);
        if (hall->ball() != shownBall)
            out << QStringLiteral("hall view ball %1, window %2").arg(hall->ball()).arg(shownBall);
        if (hall->showsBoard() != s.board)
            out << QStringLiteral("hall view board %1").arg(hall->showsBoard());
        else if (s.board && hall->cells() != s.cells)
            out << QStringLiteral("hall view cells differ");
        // The balls this game has drawn, as the room counts them: those in
        // their cells, and the one whose number the plate shows if its cell
        // does not show it yet.
        int drawn = 0;
        if (const int n = s.number.toInt(); n >= 1 && n <= 90) {
            for (int c = 1; c <= 90; ++c)
                drawn += s.cells[c - 1] == c;
            drawn += s.cells[n - 1] != n;
        }
        if (hall->draws() != drawn)
            out << QStringLiteral("hall view counts %1 balls drawn, the game shows %2").arg(hall->draws()).arg(drawn);
        if (hall->screen() == f->screen())
            out << QStringLiteral("hall view on the game window's screen");
    }

    // Full screen, the whole design scaled to the screen's central 90 %;
    // back in the window, the design as it was.
    if (f->isFullScreen() != v.full) {
        out << QStringLiteral("full screen %1").arg(f->isFullScreen());
    } else {
        const QRect screen = f->screen()->geometry();
        const QRect frame = f->windowHandle()->geometry();
        if (v.full && (f->geometry() != screen || frame != screen))
            out << QStringLiteral("full screen on %1, screen %2").arg(describe(frame), describe(screen));
        const qreal k = v.full ? FullScreen::placeOn(screen.size(), QSize(800, 640)).factor : 1.0;
        if (f->Label1->font().pixelSize() != qRound(36 * k))
            out << QStringLiteral("plate's type %1 px at factor %2").arg(f->Label1->font().pixelSize()).arg(k);
        const QRect window(QPoint(0, 0), frame.size());
        for (const QWidget *part : {static_cast<const QWidget *>(f->Label1), static_cast<const QWidget *>(f->Image91),
                                    static_cast<const QWidget *>(f->Button1), static_cast<const QWidget *>(f->Button3)})
            if (part->isVisible() && !window.contains(windowRect(part)))
                out << QStringLiteral("%1 at %2, outside the window's %3")
                           .arg(part->objectName(), describe(windowRect(part)), describe(window));
    }

    const ScreenReader::Heard plate = reader.of(f->Label1);
    if (plate.name != s.number)
        out << QStringLiteral("screen reader heard the plate \"%1\", plate \"%2\"").arg(plate.name, s.number);
    const ScreenReader::Heard ball = reader.of(f->Image91);
    if (ball.invisible == s.ball)
        out << QStringLiteral("screen reader heard the ball shown %1").arg(!ball.invisible);
    else if (s.ball && ball.name != ballName(shownBall))
        out << QStringLiteral("screen reader heard the ball \"%1\", shown %2").arg(ball.name).arg(shownBall);
    if (reader.of(f->Panel1).invisible == s.board)
        out << QStringLiteral("screen reader heard the board shown %1").arg(s.board);
    if (reader.of(f->ToolBar4).invisible == s.confirming)
        out << QStringLiteral("screen reader heard the question shown %1").arg(s.confirming);
    if (s.board) {
        for (int n = 1; n <= 90; ++n) {
            const QString want = s.cells[n - 1] == 0 ? QStringLiteral("Case vide") : ballName(s.cells[n - 1]);
            const QString heard = reader.of(ScreenReader::cellOf(f, n)).name;
            if (heard != want)
                out << QStringLiteral("screen reader heard cell %1 \"%2\", shows \"%3\"").arg(n).arg(heard, want);
        }
    }
    return out;
}

struct Failure
{
    int step;
    QString message;
};

// Plays `steps` on fresh windows, the game window on the laptop and the
// projector plugged in; the first step after which a view differs.
std::optional<Failure> play(const std::vector<Action> &steps)
{
    if (!setScreens(QJsonArray{laptopScreen(), projectorScreen()}))
        return Failure{0, QStringLiteral("no two screens")};
    GameWindows w;
    if (!w.exposed() || !w.activate())
        return Failure{0, QStringLiteral("window not shown")};
    TForm1 *f = w.form1();
    MessageBoxDismisser dismisser(f);
    const ScreenReader reader(f);
    Views v;
    std::optional<Failure> failure;
    for (std::size_t i = 0; i < steps.size() && !failure; ++i) {
        act(f, steps[i], v);
        // Full screen and the hall view's closing come with the platform's
        // answer; a view that shows a wrong part never gets there.
        QStringList bad;
        static_cast<void>(QTest::qWaitFor([&] { return (bad = differences(f, v, reader)).isEmpty(); }, 2000));
        if (!bad.isEmpty())
            failure = Failure{int(i), bad.join(QStringLiteral("; "))};
    }
    w.form1()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return failure;
}

// A draw is the clock's: a failure that needs one ball again may take many
// replays to show.
bool fails(const std::vector<Action> &steps, int replays)
{
    for (int r = 0; r < replays; ++r)
        if (play(steps))
            return true;
    return false;
}

} // namespace

class tst_Views : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void everyViewShowsTheGame();
};

void tst_Views::cleanup()
{
    QVERIFY(setScreens(QJsonArray{laptopScreen(), projectorScreen()}));
}

void tst_Views::everyViewShowsTheGame()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const quint64 baseSeed = env.value(QStringLiteral("TAVORIN_VIEWS_SEED"), QStringLiteral("20270103")).toULongLong();
    const int sequences = env.value(QStringLiteral("TAVORIN_VIEWS_SEQUENCES"), QStringLiteral("120")).toInt();
    const int replays = env.value(QStringLiteral("TAVORIN_VIEWS_REPLAYS"), QStringLiteral("100")).toInt();

    // Most steps play; the views are opened, closed and unplugged now and
    // then, and some sequences start many games in a row.
    const std::array<std::array<double, ActionCount>, 3> profiles = {{
        {6, 6, 8, 1, 1, 1, 0.5, 0.5, 0.2, 0.6, 0.6, 0.2, 0.3},
        {2, 2, 3, 2, 1, 3, 0.5, 0.5, 0.1, 0.3, 0.3, 0.1, 0.1},
        {1, 1, 2, 1, 1, 1, 1, 1, 0.3, 1, 1, 0.5, 0.5},
    }};
    qint64 steps = 0;
    int games = 0;
    for (int k = 0; k < sequences; ++k) {
        const quint64 seed = baseSeed + quint64(k);
        std::mt19937_64 rng(seed);
        const auto &weights = profiles[k % profiles.size()];
        std::discrete_distribution<int> pick(weights.begin(), weights.end());
        const int length = std::uniform_int_distribution<int>(20, 400)(rng);
        // The views open at the start, so that every sequence has them.
        std::vector<Action> sequence{F5};
        if (k % 2)
            sequence.push_back(F11);
        while (int(sequence.size()) < length)
            sequence.push_back(Action(pick(rng)));
        if (const auto failure = play(sequence)) {
            const std::vector<Action> prefix(sequence.begin(), sequence.begin() + failure->step + 1);
            const std::vector<Action> shortest =
                shrink(prefix, [replays](const std::vector<Action> &s) { return fails(s, replays); });
            QFAIL(qPrintable(QStringLiteral("seed %1, after %2 steps (%3 before it in this run): %4\n"
                                            "shrunk to %5 steps: %6")
                                 .arg(seed).arg(failure->step + 1).arg(steps).arg(failure->message)
                                 .arg(shortest.size()).arg(spell(shortest, kNames))));
        }
        steps += qint64(sequence.size());
        for (Action a : sequence)
            games += a == ClickOui;
    }
    qInfo("%d sequences from seed %llu: %lld steps, %d clicks on \"Oui\"", sequences, baseSeed, steps, games);
}

QTEST_MAIN(tst_Views)
#include "tst_views.moc"
