// SPDX-License-Identifier: GPL-3.0-or-later
// Random click sequences over every clickable control, checked after each
// click against a model of the game's states written from the rules alone.

#include <QProcessEnvironment>
#include <QTest>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "gamewindows.h"
#include "shrink.h"

// Drives the game window and a small state model with the same random clicks and fails at the
// first click where they differ. For each sequence, randomClickSequences picks weighted controls
// and hands them to play, which opens new windows, clicks, observes the result, then feeds the
// same click and the number on the plate to Model. The window must be clicked first, because the
// model cannot foresee which ball is drawn. A failing sequence is shrunk by playing shorter ones,
// while a passing one is run again through the model alone to count the states it reached.
class tst_Model : public QObject
{
    Q_OBJECT

private slots:
    void randomClickSequences();
};

namespace {


// The game as its players see it: which phase it is in, and whether the
// confirmation bar is up.
struct Model
{
    enum Phase { Idle, Ready, Pending, Over } phase = Idle;
    bool confirming = false;
    // Tells a ball collected with the bar up from one collected before it, since only the former
    // leaves the draw available under the bar. Nouveau resets it; after Non it may stay set, which
    // has no effect while confirming is false.
    bool collectedWhileConfirming = false;
    bool board = false;
    // Decides what an empty cell is expected to hold: -1 before the first Oui, 0 from then on.
    bool everStarted = false;
    // Draws made in the current game: 0 after Oui, 90 once the last ball is out, and -1 both
    // before a first game and after the last collect.
    int partie = -1;
    int current = 0; // the number on the plate, 0 for none
    std::set<int> pool;
    std::set<int> drawn;
    std::set<int> collected;

    bool nouveauEnabled() const { return !confirming; }
    // Nouveau clicked in Ready blocks the draw until Oui or Non. Clicked in Pending, it doesn't:
    // collecting the ball returns to Ready with collectedWhileConfirming set, so the draw comes
    // back with the bar still up.
    bool drawEnabled() const { return phase == Ready && (!confirming || collectedWhileConfirming); }
    bool ballShown() const { return phase == Pending; }

    // Applies a click; `drawnNumber` is what the window drew, if it drew.
    // Returns an error when the draw is not one the rules allow.
    std::optional<QString> click(Control c, int drawnNumber)
    {
        switch (c) {
        case Nouveau:
            if (nouveauEnabled()) {
                confirming = true;
                collectedWhileConfirming = false;
            }
            break;
        case Draw:
            if (drawEnabled()) {
                // Tested before anything changes, so a repeated number is reported and the model
                // keeps its state. A plate without a readable number arrives as 0, which the pool
                // never holds.
                if (!pool.count(drawnNumber))
                    return QStringLiteral("drew %1, which is not in the pool").arg(drawnNumber);
                pool.erase(drawnNumber);
                drawn.insert(drawnNumber);
                ++partie;
                current = drawnNumber;
                phase = Pending;
            }
            break;
        case Oui:
            if (confirming) {
                confirming = false;
                // Accepted from any phase, so a game can be restarted with a ball still waiting to
                // be collected.
                phase = Ready;
                board = everStarted = true;
                partie = 0;
                current = 0;
                pool.clear();
                for (int n = 1; n <= 90; ++n)
                    pool.insert(n);
                drawn.clear();
                collected.clear();
            }
            break;
        case Non:
            confirming = false;
            break;
        case Ball:
            if (ballShown()) {
                collected.insert(current);
                if (confirming)
                    collectedWhileConfirming = true;
                // The 90th ball ends the game when it is collected, not when it is drawn. The
                // current number is kept, so the plate must still show it until the next Oui.
                if (partie == 90) {
                    phase = Over;
                    partie = -1;
                } else {
                    phase = Ready;
                }
            }
            break;
        case Help:
        case ControlCount:
            break;
        }
        return std::nullopt;
    }
};

std::optional<QString> disagreement(const Model &m, const GameState &s)
{
    // The message is only spelled out for a check that fails: this runs
    // after every click of every sequence.
    QStringList problems;
    // Takes the message as a callable, so its string is built only when the check fails.
    auto expect = [&](bool ok, const auto &what) {
        if (!ok)
            problems << what();
    };
    expect(s.partie == m.partie, [&] { return QStringLiteral("partie %1, model %2").arg(s.partie).arg(m.partie); });
    // The set iterates in ascending order, so the comparison below checks the order of the
    // window's pool as well as its contents.
    QStringList pool;
    for (int n : m.pool)
        pool << QString::number(n);
    expect(s.pool == pool,
           [&] { return QStringLiteral("pool of %1 differs from the model's %2").arg(s.pool.size()).arg(pool.size()); });
    expect(s.number == (m.current ? QString::number(m.current) : QString()),
           [&] { return QStringLiteral("plate \"%1\", model %2").arg(s.number).arg(m.current); });
    expect(s.ball == m.ballShown(), [&] { return QStringLiteral("ball shown %1").arg(s.ball); });
    expect(s.nouveau == m.nouveauEnabled(), [&] { return QStringLiteral("Nouveau enabled %1").arg(s.nouveau); });
    expect(s.draw == m.drawEnabled(), [&] { return QStringLiteral("draw enabled %1").arg(s.draw); });
    expect(s.confirming == m.confirming, [&] { return QStringLiteral("confirmation bar %1").arg(s.confirming); });
    expect(s.board == m.board, [&] { return QStringLiteral("board shown %1").arg(s.board); });
    for (int n = 1; n <= 90; ++n) {
        const int want = m.collected.count(n) ? n : (m.everStarted ? 0 : -1);
        if (s.cells[n - 1] != want)
            problems << QStringLiteral("cell %1 holds %2, model %3").arg(n).arg(s.cells[n - 1]).arg(want);
    }

    // The invariants, checked on the window alone.
    if (s.partie >= 0) {
        expect(s.pool.size() == 90 - s.partie,
               [&] { return QStringLiteral("pool holds %1 with partie %2").arg(s.pool.size()).arg(s.partie); });
        std::vector<int> numbers;
        for (const QString &t : s.pool)
            numbers.push_back(t.toInt());
        expect(std::is_sorted(numbers.begin(), numbers.end())
                   && std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end(),
               [&] { return QStringLiteral("pool not strictly ascending"); });
        for (int n = 1; n <= 90; ++n) {
            const bool inPool = std::binary_search(numbers.begin(), numbers.end(), n);
            expect(inPool != bool(m.drawn.count(n)),
                   [&] { return QStringLiteral("%1 is in the pool and drawn, or neither").arg(n); });
        }
    }
    // Holds at the end of a game too: with the pool empty the last ball is either pending or
    // collected, and neither phase allows a draw.
    expect(!s.draw || !s.pool.isEmpty(), [&] { return QStringLiteral("draw enabled with an empty pool"); });
    for (int n = 1; n <= 90; ++n)
        expect(s.cells[n - 1] <= 0 || s.cells[n - 1] == n,
               [&] { return QStringLiteral("cell %1 holds ball %2").arg(n).arg(s.cells[n - 1]); });

    if (problems.isEmpty())
        return std::nullopt;
    return problems.join(QStringLiteral("; "));
}

struct Failure
{
    // Index of the failing click from 0; the report adds 1.
    int step;
    QString message;
};

// Plays a sequence on fresh windows; the first disagreement, if any.
std::optional<Failure> play(const std::vector<Control> &clicks)
{
    GameWindows w;
    if (!w.exposed())
        return Failure{0, QStringLiteral("window not exposed")};
    TForm1 *f = w.form1();
    MessageBoxDismisser dismisser(f);
    const ArtworkIndex artwork;
    Model m;
    for (std::size_t i = 0; i < clicks.size(); ++i) {
        // Taken before the click so that the difference counts this click's dialogs alone: exactly
        // one for Help, none for the other controls.
        const int dialogs = dismisser.count;
        userClick(widgetOf(f, clicks[i]));
        const GameState s = observe(f, artwork);
        if (auto bad = m.click(clicks[i], s.number.toInt()))
            return Failure{int(i), *bad};
        if (auto bad = disagreement(m, s))
            return Failure{int(i), *bad};
        if (dismisser.count != dialogs + (clicks[i] == Help ? 1 : 0))
            return Failure{int(i), QStringLiteral("help dialog opened %1 times").arg(dismisser.count - dialogs)};
    }
    return std::nullopt;
}


} // namespace

void tst_Model::randomClickSequences()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const quint64 baseSeed = env.value(QStringLiteral("TAVORIN_MODEL_SEED"), QStringLiteral("20261215")).toULongLong();
    const int sequences = env.value(QStringLiteral("TAVORIN_MODEL_SEQUENCES"), QStringLiteral("2000")).toInt();

    // How often each control is clicked differs from sequence to sequence,
    // so that some sequences play whole games and others hammer the bar.
    const std::array<std::array<double, ControlCount>, 4> profiles = {{
        {1, 1, 1, 1, 1, 1},
        {3, 3, 2, 2, 0.3, 3},
        {0.3, 20, 0.6, 1, 0.1, 20},
        {4, 1, 1, 3, 0.5, 4},
    }};

    std::array<int, 6> reached{}; // idle, ready, pending, last pending, over, collect while confirming
    for (int k = 0; k < sequences; ++k) {
        // The clicks depend on k as well as on the seed, because k also picks the profile and the
        // length. With base seed 100, k = 6 gives seed 106 and profile 2.
        const quint64 seed = baseSeed + quint64(k);
        std::mt19937_64 rng(seed);
        const auto &weights = profiles[k % profiles.size()];
        std::discrete_distribution<int> pick(weights.begin(), weights.end());
        // A whole game takes at least 182 clicks: Nouveau, Oui, 90 draws and 90 collects. The 420
        // of profile 2 leave room for clicks that have no effect; the other profiles get 1 to 60.
        const int length = k % profiles.size() == 2 ? 420 : std::uniform_int_distribution<int>(1, 60)(rng);
        std::vector<Control> clicks;
        for (int i = 0; i < length; ++i)
            clicks.push_back(Control(pick(rng)));

        if (const auto failure = play(clicks)) {
            const std::vector<Control> shortest =
                shrink(clicks, [](const std::vector<Control> &c) { return play(c).has_value(); });
            // Shrinking accepts any failure, so the shorter sequence may fail with another message
            // than the first; playing it once more gets that message.
            const auto again = play(shortest);
            QFAIL(qPrintable(QStringLiteral("seed %1, click %2 of %3: %4\nshrunk to %5 clicks: %6\nwhich fails with: %7")
                                 .arg(seed).arg(failure->step + 1).arg(clicks.size()).arg(failure->message)
                                 .arg(shortest.size()).arg(spell(shortest, kControlNames))
                                 .arg(again ? again->message : QStringLiteral("(passed on replay)"))));
        }

        // Replay the sequence in the model alone to see what it covered.
        Model m;
        int fakeDraw = 0;
        for (Control c : clicks) {
            // Must be read before the click, which hides the ball and may end the game.
            const bool collectWhileConfirming = c == Ball && m.ballShown() && m.confirming;
            // Any number still in the pool will do, as the phases don't depend on which ball is
            // drawn. The modulo keeps the index inside the shrinking pool: with 3 numbers left and
            // fakeDraw at 7, the one at index 1 is taken.
            const int next = m.pool.empty() ? 0 : *std::next(m.pool.begin(), fakeDraw++ % int(m.pool.size()));
            (void)m.click(c, next);
            reached[0] += m.phase == Model::Idle;
            reached[1] += m.phase == Model::Ready;
            reached[2] += m.phase == Model::Pending;
            reached[3] += m.phase == Model::Pending && m.partie == 90;
            reached[4] += m.phase == Model::Over;
            reached[5] += collectWhileConfirming;
        }
    }
    qInfo("%d sequences from seed %llu; steps in idle %d, ready %d, pending %d, last ball pending %d, over %d; "
          "collects while confirming %d",
          sequences, baseSeed, reached[0], reached[1], reached[2], reached[3], reached[4], reached[5]);
    // Guards against a run that passes without testing much. Fewer than 3 sequences cannot satisfy
    // it, since the long profile first comes at k = 2 and 60 clicks cannot finish a game.
    for (int r : reached)
        QVERIFY2(r > 0, "the sequences did not reach every state");
}

QTEST_MAIN(tst_Model)
#include "tst_model.moc"
