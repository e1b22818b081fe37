// SPDX-License-Identifier: GPL-3.0-or-later
// Statistical checks of the draw: the first number of a game is uniform over
// 1 ... 90, and the second is independent of the first. Each threshold is the
// chi-square quantile that a sound generator exceeds with probability 1e-6.

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QTest>

#include <array>
#include <chrono>
#include <limits>
#include <cmath>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "gamewindows.h"

class tst_Fairness : public QObject
{
    Q_OBJECT

private slots:
    void catchesBrokenDraws_data();
    void catchesBrokenDraws();
    void firstTwoDrawsOfAGame();
};

namespace {

using Pair = std::pair<int, int>;

// Upper quantile of the chi-square distribution with `df` degrees of freedom
// for the standard normal quantile z (Wilson-Hilferty; accurate to well under
// 1 % for df >= 89).
double chiSquareQuantile(int df, double z)
{
    const double k = 2.0 / (9.0 * df);
    return df * std::pow(1 - k + z * std::sqrt(k), 3);
}

constexpr double kZOneInAMillion = 4.753424; // P(Z > z) = 1e-6

struct Verdict
{
    double first = 0, second = 0, pairs = 0;
    double firstLimit = 0, secondLimit = 0, pairsLimit = 0;
    bool sound() const { return first < firstLimit && second < secondLimit && pairs < pairsLimit; }
    QString text() const
    {
        return QStringLiteral("first draw chi2 %1 (limit %2), second draw %3 (limit %4), pairs %5 (limit %6)")
            .arg(first, 0, 'f', 1).arg(firstLimit, 0, 'f', 1).arg(second, 0, 'f', 1)
            .arg(secondLimit, 0, 'f', 1).arg(pairs, 0, 'f', 1).arg(pairsLimit, 0, 'f', 1);
    }
};

Verdict judge(int games, const std::function<Pair()> &game)
{
    std::array<double, 90> first{}, second{};
    std::vector<double> pairs(90 * 90, 0);
    for (int g = 0; g < games; ++g) {
        const auto [a, b] = game();
        first[a - 1] += 1;
        second[b - 1] += 1;
        pairs[(a - 1) * 90 + (b - 1)] += 1;
    }
    Verdict v;
    const double eSingle = games / 90.0, ePair = games / (90.0 * 89.0);
    for (int i = 0; i < 90; ++i) {
        v.first += std::pow(first[i] - eSingle, 2) / eSingle;
        v.second += std::pow(second[i] - eSingle, 2) / eSingle;
        for (int j = 0; j < 90; ++j) {
            if (i == j) {
                if (pairs[i * 90 + j] > 0) // a repeat within a game: never sound
                    v.pairs = std::numeric_limits<double>::infinity();
                continue;
            }
            v.pairs += std::pow(pairs[i * 90 + j] - ePair, 2) / ePair;
        }
    }
    v.firstLimit = v.secondLimit = chiSquareQuantile(89, kZOneInAMillion);
    v.pairsLimit = chiSquareQuantile(90 * 89 - 1, kZOneInAMillion);
    return v;
}

int games()
{
    return QProcessEnvironment::systemEnvironment()
        .value(QStringLiteral("TAVORIN_FAIRNESS_GAMES"), QStringLiteral("180000"))
        .toInt();
}

// Two draws from a fresh pool of 1 ... 90, the index chosen by `index(c)`.
Pair twoDraws(const std::function<int(int)> &index)
{
    std::vector<int> pool(90);
    for (int n = 0; n < 90; ++n)
        pool[n] = n + 1;
    const int a = pool[index(90)];
    pool.erase(pool.begin() + (a - 1));
    const int i = index(89);
    return {a, pool[i]};
}

} // namespace

void tst_Fairness::catchesBrokenDraws_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("sound");
    QTest::newRow("sound: fresh engine per draw") << 0 << true;
    QTest::newRow("modulo of a byte") << 1 << false;
    QTest::newRow("same seed every draw") << 2 << false;
    QTest::newRow("seeded from whole seconds") << 3 << false;
    QTest::newRow("second draw mirrors the first") << 4 << false;
}

// The statistics themselves: they pass a sound draw and reject broken ones.
void tst_Fairness::catchesBrokenDraws()
{
    QFETCH(int, kind);
    QFETCH(bool, sound);
    std::mt19937 shared(12345);
    int previous = 0;
    const std::function<int(int)> index = [&](int c) -> int {
        switch (kind) {
        case 0: {
            std::uniform_int_distribution<int> d(0, c - 1);
            return d(shared);
        }
        case 1:
            return int(shared() & 0xFF) % c;
        case 2: {
            std::mt19937 e(42);
            return std::uniform_int_distribution<int>(0, c - 1)(e);
        }
        case 3: {
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                std::chrono::system_clock::now().time_since_epoch()).count();
            std::mt19937 e(static_cast<std::uint32_t>(seconds));
            return std::uniform_int_distribution<int>(0, c - 1)(e);
        }
        default: {
            // Uniform on its own, but tied to the first draw.
            if (c == 90)
                return previous = std::uniform_int_distribution<int>(0, 89)(shared);
            return (previous + 7) % 89;
        }
        }
    };
    const Verdict v = judge(games(), [&] { return twoDraws(index); });
    qInfo("%s", qPrintable(v.text()));
    QVERIFY2(v.sound() == sound, qPrintable(v.text()));
}

void tst_Fairness::firstTwoDrawsOfAGame()
{
    GameWindows w;
    TForm1 *f = w.form1();
    f->hide(); // the handlers alone: nothing needs painting
    int played = 0;
    const Verdict v = judge(games(), [f, &played] {
        // The event loop turns between games, as in the program: posted
        // events must not pile up (on Windows each one is also a message in
        // the thread's bounded queue).
        if (++played % 64 == 0)
            QCoreApplication::processEvents();
        f->Button3Click();
        f->Button2Click();
        const int a = f->Label1->text().toInt();
        f->Image91Click();
        f->Button2Click();
        const int b = f->Label1->text().toInt();
        f->Image91Click();
        return Pair{a, b};
    });
    qInfo("%d games: %s", games(), qPrintable(v.text()));
    QVERIFY2(v.sound(), qPrintable(v.text()));
}

QTEST_MAIN(tst_Fairness)
#include "tst_fairness.moc"
