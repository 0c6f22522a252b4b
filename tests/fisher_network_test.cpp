/*
 * Checks the internal parts of the exact Fisher enumeration that the public p-value cannot tell
 * apart: fixed-point log-factorial costs, the inline exponential, the margins index, the choice
 * and cost estimate of the network's orientation, and agreement of the p-value across both
 * orientations. Each data-driven check has a `_data` slot that adds named rows, and a test slot
 * that fetches one row per run with QFETCH. The helper `costOf` adds up `LogFactorials::cost` over
 * a list of factorials, so that two factorial products can be compared as integers.
 */
#include "stats/fisher/detail/fisher_criterion.h"
#include "stats/fisher/detail/fisher_exp.h"
#include "stats/fisher/detail/fisher_margins_index.h"
#include "stats/fisher/detail/fisher_network.h"
#include "stats/fisher/detail/fisher_table.h"
#include "stats/fisher/detail/log_factorials.h"
#include "table_text.h"

#include <QtTest>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

// QTest::addColumn and QFETCH can carry only registered metatypes, so both column types must be
// declared here or the data slots will not compile.
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(NetworkOrientation)

namespace {

// Gives the integer cost of a product of factorials as the sum of each factorial's cost. For
// example, {3, 5} gives cost(3) + cost(5), which stands for ln(3!·5!).
std::int64_t costOf(const LogFactorials& lf, const std::vector<int>& factorials)
{
    // The std::int64_t{0} seed sets the type of the running sum, so costs near 2^60 add without
    // being truncated to int.
    return std::accumulate(factorials.begin(), factorials.end(), std::int64_t{0},
                           [&](std::int64_t sum, int k) { return sum + lf.cost(k); });
}

} // namespace

// The exact enumeration's pieces that the public test cannot show apart:
// the fixed-point costs and the network's orientation.
class FisherNetworkTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs each `_data` slot before the test slot of the same name, then runs that test
    // once for each row it added.
    void equalFactorialProductsGetEqualCosts_data();
    void equalFactorialProductsGetEqualCosts();
    void costsStayWithinTheirBound_data();
    void costsStayWithinTheirBound();
    void inlineExpAgreesWithTheLibrary();
    void nodesAreFoundByPlaceAsByHash_data();
    void nodesAreFoundByPlaceAsByHash();
    void orientationFollowsTheEstimate_data();
    void orientationFollowsTheEstimate();
    void estimateRefusesWhatItCannotCount();
    void eitherOrientationGivesTheSameP_data();
    void eitherOrientationGivesTheSameP();
};

// Tables of equal probability have equal products of factorials; their costs
// must be equal integers, or the tie tolerance alone decides whether they tie.
void FisherNetworkTest::equalFactorialProductsGetEqualCosts_data()
{
    QTest::addColumn<std::int64_t>("total");
    QTest::addColumn<std::vector<int>>("left");
    QTest::addColumn<std::vector<int>>("right");

    // 3!·5! = 6·120 = 720 and 6!·1! = 720, so the two costs must match exactly.
    QTest::newRow("3!5! = 6!1!") << std::int64_t{20} << std::vector<int>{3, 5} << std::vector<int>{6, 1};
    // 4! = 24 and 2!·2!·3! = 2·2·6 = 24. The 16! row below works the same way: 14!·5!·2! = 14!·240
    // = 16·15·14!, and its 0! adds a cost of zero.
    QTest::newRow("4! = 2!2!3!") << std::int64_t{20} << std::vector<int>{4} << std::vector<int>{2, 2, 3};
    QTest::newRow("10! = 7!6!") << std::int64_t{60} << std::vector<int>{10} << std::vector<int>{7, 6};
    QTest::newRow("16! = 14!5!2!") << std::int64_t{400} << std::vector<int>{16, 0} << std::vector<int>{14, 5, 2};
    QTest::newRow("720! = 719!6!, 9,000 cases") << std::int64_t{9000} << std::vector<int>{720} << std::vector<int>{719, 6};
}

void FisherNetworkTest::equalFactorialProductsGetEqualCosts()
{
    QFETCH(std::int64_t, total);
    QFETCH(std::vector<int>, left);
    QFETCH(std::vector<int>, right);
    const LogFactorials lf(total, total);
    // The equality depends on costs built from primes: equal products then have the same prime
    // exponents and so the same integer sum, whereas independently rounded costs could differ by a
    // unit.
    QVERIFY(lf.costsFromPrimes());
    QCOMPARE(costOf(lf, left), costOf(lf, right));
    // and unequal products stay apart
    QVERIFY(costOf(lf, {3, 5}) != costOf(lf, {3, 3, 3}));
}

// Every fixed-point ln k! lies within 2e-9 of ln k!, far inside the 1e-7 tie
// tolerance, whether built from primes or rounded on its own; and a table's
// cost, at most ln N! in units, within 2^60.
void FisherNetworkTest::costsStayWithinTheirBound_data()
{
    QTest::addColumn<std::int64_t>("total");
    QTest::addColumn<bool>("fromPrimes");

    QTest::newRow("2 cases") << std::int64_t{2} << true;
    QTest::newRow("100 cases") << std::int64_t{100} << true;
    QTest::newRow("10,000 cases") << std::int64_t{10'000} << true;
    // The rows place the switch away from prime-built costs somewhere between 10,000 and 30,000
    // cases.
    QTest::newRow("30,000 cases") << std::int64_t{30'000} << false;
    QTest::newRow("1,000,000 cases") << std::int64_t{1'000'000} << false;
}

void FisherNetworkTest::costsStayWithinTheirBound()
{
    QFETCH(std::int64_t, total);
    QFETCH(bool, fromPrimes);
    const LogFactorials lf(total, total);
    QCOMPARE(lf.costsFromPrimes(), fromPrimes);
    // The bound is 2^60 + 2^58, that is 1.25·2^60, at the largest k.
    QVERIFY(lf.cost(total) < (std::int64_t{1} << 60) + (std::int64_t{1} << 58));
    double worst = 0.0;
    // Checks every k from 0 through total, which is a million and one costs in the last row.
    for (std::int64_t k = 0; k <= total; ++k)
        worst = std::max(worst, std::fabs(static_cast<double>(lf.cost(k)) * lf.lnPerUnit() - lf.logFactorial(k)));
    // lgamma's own error near ln N! (about 1.3e7 at a million) is some 1e-9 too.
    QVERIFY2(worst <= 2e-9 + 1e-16 * lf.logFactorial(total), qPrintable(QString::number(worst)));
}

// Within 2 ulp of the library's e^x across the range it takes itself, at
// both ends, for negative arguments and about 0; the library's beyond.
void FisherNetworkTest::inlineExpAgreesWithTheLibrary()
{
    // The argument steps by 0.737 through about 1,900 values between -699.9 and 700.
    for (double x = -699.9; x < 700.0; x += 0.737)
        for (const double y : {x, x / 1e3, x / 1e6, std::nextafter(x, 0.0)}) {
            const double expected = std::exp(y);
            // The error is measured relative to e^y, so results near e^-700 are judged on the same
            // scale as those near e^700.
            if (std::fabs(fisherExp(y) - expected) > 4.5e-16 * expected)
                QFAIL(qPrintable(QString("e^%1: %2, not %3").arg(y, 0, 'g', 17).arg(fisherExp(y), 0, 'g', 17).arg(expected, 0, 'g', 17)));
        }
    QCOMPARE(fisherExp(0.0), 1.0);
    // In double, e^-800 underflows to zero and e^750 overflows to infinity, so beyond the checked
    // range the result must equal the library's exactly.
    QCOMPARE(fisherExp(-800.0), std::exp(-800.0));
    QCOMPARE(fisherExp(750.0), std::exp(750.0));
    QVERIFY(std::isnan(fisherExp(std::nan(""))));
}

// A stage's nodes, every sorted set of margins of one sum, each found again
// as the same node whether the index places them in a table (small margins)
// or hashes them (a largest margin too big for a table).
void FisherNetworkTest::nodesAreFoundByPlaceAsByHash_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("largest");
    QTest::addColumn<int>("sum");

    QTest::newRow("2 rows") << 2 << 60 << 70;
    QTest::newRow("3 rows") << 3 << 22 << 30;
    QTest::newRow("4 rows, the table's edge") << 4 << 15 << 29;
    QTest::newRow("5 rows") << 5 << 7 << 17;
    QTest::newRow("10 rows, hashed either way") << 10 << 4 << 20;
}

void FisherNetworkTest::nodesAreFoundByPlaceAsByHash()
{
    QFETCH(int, rows);
    QFETCH(int, largest);
    QFETCH(int, sum);
    std::vector<FisherMargins> all;
    FisherMargins m{};
    // Lists every non-increasing margin set of `rows` values, each at most `largest`, that sums to
    // `sum`. The lambda takes itself as `self` so that it can recurse.
    const auto list = [&](auto& self, int i, int left, int cap) -> void {
        // The last row takes whatever is left, but only when that does not exceed the previous
        // value, which keeps each set sorted.
        if (i + 1 == rows) {
            if (left <= cap) {
                m[i] = left;
                all.push_back(m);
            }
            return;
        }
        // Prunes values too small to finish: the rows from i onward can hold at most v·(rows − i).
        // With 3 rows and a sum of 30, the first value runs from 22 down to 10.
        for (int v = std::min(cap, left); v >= 0 && v * (rows - i) >= left; --v) {
            m[i] = v;
            self(self, i + 1, left - v, v);
        }
    };
    list(list, 0, sum, largest);
    // Ensures that each row lists enough nodes for the check to mean something.
    QVERIFY(all.size() > 20);
    MarginsIndex placed(rows, largest);
    // A largest margin of 1,000,000 forces the hashed form for the same margins.
    MarginsIndex hashed(rows, 1'000'000);
    for (std::size_t k = 0; k < all.size(); ++k) {
        // A new set must get the next id in order, starting from 0, with the flag true.
        QCOMPARE(placed.insert(all[k]), std::make_pair(static_cast<std::uint32_t>(k), true));
        QCOMPARE(hashed.insert(all[k]), std::make_pair(static_cast<std::uint32_t>(k), true));
    }
    // Looks the sets up again in reverse order, using the unsigned countdown `k-- > 0`, so that
    // the ids found do not depend on the order of lookup.
    for (std::size_t k = all.size(); k-- > 0;) {
        QCOMPARE(placed.insert(all[k]), std::make_pair(static_cast<std::uint32_t>(k), false));
        QCOMPARE(hashed.insert(all[k]), std::make_pair(static_cast<std::uint32_t>(k), false));
        // operator[] must map each id back to its original margins.
        QVERIFY(placed[static_cast<std::uint32_t>(k)] == all[k]);
    }
}

// A square table's nodes are fewer along the side whose margins tie; two rows
// against a few columns are cheapest listed as two columns at once, against
// many as two rows.
void FisherNetworkTest::orientationFollowsTheEstimate_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<std::vector<int>>("counts");
    QTest::addColumn<NetworkOrientation>("expected");

    QTest::newRow("5x5, rows tie") << 5 << std::vector<int>{3, 5, 2, 4, 6, 4, 2, 6, 3, 5, 5, 3, 4, 2, 6, 2, 6, 3, 5, 4, 6, 4, 5, 3, 2}
                                   << NetworkOrientation::alongColumns;
    QTest::newRow("6x6, columns tie") << 6 << std::vector<int>{3, 1, 2, 4, 1, 2, 1, 3, 2, 1, 4, 2, 2, 2, 3, 1, 2, 3,
                                                              4, 1, 2, 3, 1, 2, 1, 2, 3, 2, 3, 1, 2, 4, 1, 2, 2, 3}
                                      << NetworkOrientation::alongRows;
    QTest::newRow("2x3") << 2 << std::vector<int>{10, 3, 4, 2, 15, 7} << NetworkOrientation::alongRows;
    QTest::newRow("2x10") << 2 << std::vector<int>{3, 5, 2, 6, 4, 7, 1, 3, 5, 2, 4, 2, 6, 3, 5, 1, 4, 6, 2, 3}
                          << NetworkOrientation::alongColumns;
    QTest::newRow("3x4") << 3 << std::vector<int>{8, 2, 7, 5, 3, 6, 1, 2, 5, 4, 3, 6} << NetworkOrientation::alongColumns;
    QTest::newRow("4x3") << 4 << std::vector<int>{8, 3, 5, 2, 6, 4, 7, 1, 3, 5, 2, 6} << NetworkOrientation::alongRows;
}

void FisherNetworkTest::orientationFollowsTheEstimate()
{
    QFETCH(int, rows);
    QFETCH(std::vector<int>, counts);
    QFETCH(NetworkOrientation, expected);
    const std::optional<FisherTable> table = fisherTableOf(tableOfCounts(rows, counts));
    // fisherTableOf must accept each row's counts, or there is no table to orient.
    QVERIFY(table.has_value());
    QCOMPARE(cheaperOrientation(*table), expected);
}

void FisherNetworkTest::estimateRefusesWhatItCannotCount()
{
    // Covers, in turn, empty margins, all-zero margins, a negative margin, margins in the
    // thousands, and eleven margins of one against a single column.
    QVERIFY(!networkWorkEstimate({}, {}).has_value());
    QVERIFY(!networkWorkEstimate({0, 0}, {0}).has_value());
    QVERIFY(!networkWorkEstimate({5, -1}, {4}).has_value());
    QVERIFY(!networkWorkEstimate({5000, 5000}, {5000, 5000}).has_value());
    QVERIFY(!networkWorkEstimate(std::vector<int>(11, 1), {11}).has_value());
    // A small valid pair whose margins both sum to 5 must give a positive estimate.
    QVERIFY(networkWorkEstimate({3, 2}, {4, 1}).value() > 0.0);
}

void FisherNetworkTest::eitherOrientationGivesTheSameP_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<std::vector<int>>("counts");

    QTest::newRow("3x4") << 3 << std::vector<int>{8, 2, 7, 5, 3, 6, 1, 2, 5, 4, 3, 6};
    QTest::newRow("4x4") << 4 << std::vector<int>{5, 6, 4, 2, 3, 2, 2, 4, 2, 3, 6, 5, 4, 5, 3, 3};
    QTest::newRow("4x4 ties") << 4 << std::vector<int>{1, 2, 0, 1, 2, 1, 0, 2, 0, 1, 2, 1, 1, 0, 1, 2};
    QTest::newRow("5x3") << 5 << std::vector<int>{6, 5, 7, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1};
    QTest::newRow("2x6") << 2 << std::vector<int>{3, 5, 2, 6, 4, 7, 1, 3, 5, 2, 4, 2};
    QTest::newRow("5x5") << 5 << std::vector<int>{4, 2, 3, 1, 2, 2, 5, 1, 3, 4, 3, 1, 4, 2, 3, 1, 3, 2, 5, 1, 5, 2, 3, 1, 4};
}

void FisherNetworkTest::eitherOrientationGivesTheSameP()
{
    QFETCH(int, rows);
    QFETCH(std::vector<int>, counts);
    const std::optional<FisherTable> table = fisherTableOf(tableOfCounts(rows, counts));
    QVERIFY(table.has_value());
    // The factorial table is sized by the total and by the largest cell.
    const LogFactorials lf(table->total, table->largestCell());
    const FisherCriterion criterion = fisherCriterionOf(*table, lf);
    // A work limit of half of UINT64_MAX and no deadline let both orientations run to completion,
    // so the status must be `done`.
    const NetworkLimits limits{.work = UINT64_MAX / 2, .deadline = std::nullopt};
    // An empty std::function, passed so that no progress is reported.
    const std::function<void(double)> noProgress;
    double p[2] = {};
    for (const NetworkOrientation orientation : {NetworkOrientation::alongColumns, NetworkOrientation::alongRows}) {
        FisherProgress progress(noProgress, nullptr);
        const NetworkOutcome outcome = fisherNetworkP(*table, criterion, lf, limits, progress, orientation);
        QCOMPARE(outcome.status, NetworkStatus::done);
        // The bool index puts the along-columns result in p[0] and the along-rows result in p[1].
        p[orientation == NetworkOrientation::alongRows] = outcome.p;
    }
    // The two p-values must agree to within a relative 1e-12 of the along-columns value.
    if (std::fabs(p[0] - p[1]) > 1e-12 * p[0])
        QFAIL(qPrintable(QString("along columns %1, along rows %2").arg(p[0], 0, 'g', 17).arg(p[1], 0, 'g', 17)));
}

// Generates main without creating an application object, since none of these tests need one.
QTEST_APPLESS_MAIN(FisherNetworkTest)
#include "fisher_network_test.moc"
