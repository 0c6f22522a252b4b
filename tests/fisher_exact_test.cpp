#include "reference_file.h"
#include "stats/fisher/detail/fisher_monte_carlo.h"
#include "stats/fisher/fisher_exact.h"
#include "table_text.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <thread>
#include <vector>

Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(FisherOptions)
Q_DECLARE_METATYPE(FisherMethod)

namespace {

FisherOptions monteCarloOnly(std::uint64_t tables)
{
    FisherOptions options;
    options.exactWorkLimit = 0;
    options.monteCarloTables = tables;
    options.monteCarloStopsWhenPrecise = false;
    return options;
}

// The enumeration however long it takes, for tables beyond the default work limit.
FisherOptions exactOnly()
{
    FisherOptions options;
    options.exactWorkLimit = std::numeric_limits<std::uint64_t>::max();
    options.exactMemoryLimit = std::numeric_limits<std::uint64_t>::max();
    return options;
}

// 150 counts with some association: too large for R's fisher.test at its
// default workspace.
const std::vector<int> k150Counts = {10, 8, 5, 4, 3, 8, 9, 6, 4, 3, 5, 6, 8, 6, 5, 4, 4, 6, 9, 7, 3, 3, 5, 7, 12};

// The two-sided p by listing every table with the margins of `counts`, in
// long double: a check independent of the engine's fixed-point costs and of
// its network.
double enumeratedP(int rows, const std::vector<int>& counts)
{
    const int cols = static_cast<int>(counts.size()) / rows;
    std::vector<int> rowLeft(static_cast<std::size_t>(rows), 0), colLeft(static_cast<std::size_t>(cols), 0);
    long double observed = 0.0L;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int x = counts[static_cast<std::size_t>(r * cols + c)];
            rowLeft[static_cast<std::size_t>(r)] += x;
            colLeft[static_cast<std::size_t>(c)] += x;
            observed -= std::lgamma(x + 1.0L);
        }
    }
    long double margins = 0.0L;
    int total = 0;
    for (int v : rowLeft) {
        margins += std::lgamma(v + 1.0L);
        total += v;
    }
    for (int v : colLeft)
        margins += std::lgamma(v + 1.0L);
    margins -= std::lgamma(total + 1.0L);

    long double p = 0.0L;
    const long double threshold = observed + std::log1p(1e-7L);
    // Fills cell (r, c) and on; the last row and column follow from the totals.
    std::function<void(int, int, long double)> fill = [&](int r, int c, long double logWeight) {
        if (r == rows - 1) {
            for (int k = 0; k < cols; ++k)
                logWeight -= std::lgamma(colLeft[static_cast<std::size_t>(k)] + 1.0L);
            if (logWeight <= threshold)
                p += std::exp(margins + logWeight);
            return;
        }
        if (c == cols - 1) {
            const int x = rowLeft[static_cast<std::size_t>(r)];
            if (x > colLeft[static_cast<std::size_t>(c)])
                return;
            colLeft[static_cast<std::size_t>(c)] -= x;
            fill(r + 1, 0, logWeight - std::lgamma(x + 1.0L));
            colLeft[static_cast<std::size_t>(c)] += x;
            return;
        }
        const int highest = std::min(rowLeft[static_cast<std::size_t>(r)], colLeft[static_cast<std::size_t>(c)]);
        for (int x = 0; x <= highest; ++x) {
            rowLeft[static_cast<std::size_t>(r)] -= x;
            colLeft[static_cast<std::size_t>(c)] -= x;
            fill(r, c + 1, logWeight - std::lgamma(x + 1.0L));
            rowLeft[static_cast<std::size_t>(r)] += x;
            colLeft[static_cast<std::size_t>(c)] += x;
        }
    };
    fill(0, 0, 0.0L);
    return static_cast<double>(p);
}

} // namespace

class FisherExactTest : public QObject {
    Q_OBJECT

private slots:
    void agreesWithR_data();
    void agreesWithR();
    void agreesWithRBeyondAMillionCases_data();
    void agreesWithRBeyondAMillionCases();
    void largeTablesTakenWhereTheirTablesAreFew_data();
    void largeTablesTakenWhereTheirTablesAreFew();
    void tailBelowTheSmallestDoubleIsNotZero();
    void agreesWithRSimulation_data();
    void agreesWithRSimulation();
    void agreesWithEnumeration_data();
    void agreesWithEnumeration();
    void tablesBeyondTheTestGiveNothing_data();
    void tablesBeyondTheTestGiveNothing();
    void emptyRowsAndColumnsTakeNoPart();
    void monteCarloDependsOnSeedOnly();
    void monteCarloStopsWhenPrecise_data();
    void monteCarloStopsWhenPrecise();
    void monteCarloIntervalHoldsExactP_data();
    void monteCarloIntervalHoldsExactP();
    void monteCarloAgreesWithExactOnLargeCounts_data();
    void monteCarloAgreesWithExactOnLargeCounts();
    void workLimitHandsOverToMonteCarlo();
    void memoryLimitHandsOverToMonteCarlo();
    void timeLimitHandsOverToMonteCarlo();
    void cancelledTestGivesNothing_data();
    void cancelledTestGivesNothing();
    void progressRisesToOne_data();
    void progressRisesToOne();
    void slowProgressHoldsUpNoOtherWorker();
};

// tests/data/fisher_reference.tsv: R's p for each table, with the R call.
void FisherExactTest::agreesWithR_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<std::vector<int>>("counts");
    QTest::addColumn<double>("p");

    const QList<QStringList> lines = referenceRows("fisher_reference.tsv");
    QVERIFY(lines.size() >= 20);
    for (const QStringList& fields : lines) {
        QCOMPARE(fields.size(), 6);
        QTest::newRow(qPrintable(fields[0])) << fields[1].toInt() << countsOf(fields[3].toStdString())
                                             << fields[4].toDouble();
    }
}

// Within 1e-9 relative: R's own value moves by about 1e-12 with its workspace.
void FisherExactTest::agreesWithR()
{
    QFETCH(int, rows);
    QFETCH(std::vector<int>, counts);
    QFETCH(double, p);
    const auto result = fisherExactTest(tableOfCounts(rows, counts));
    QVERIFY(result.has_value());
    QCOMPARE(result->method, FisherMethod::exact);
    if (std::fabs(result->p - p) > 1e-9 * p)
        QFAIL(qPrintable(QString("p = %1, R gives %2").arg(result->p, 0, 'g', 17).arg(p, 0, 'g', 17)));
}

// tests/data/fisher_large_reference.tsv: R's p for tables of more than
// 1,000,000 cases, up to 2^31 - 1 in every cell of a 2 x 2.
void FisherExactTest::agreesWithRBeyondAMillionCases_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<std::vector<int>>("counts");
    QTest::addColumn<double>("p");

    for (const QStringList& fields : referenceRows("fisher_large_reference.tsv")) {
        QCOMPARE(fields.size(), 6);
        QTest::newRow(qPrintable(fields[0])) << fields[1].toInt() << countsOf(fields[3].toStdString())
                                             << fields[4].toDouble();
    }
}

// Within 1e-9 relative: R's own p for 2147483647, 0 / 0, 1 is 2.3e-10 from
// the true 1/2^31.
void FisherExactTest::agreesWithRBeyondAMillionCases()
{
    QFETCH(int, rows);
    QFETCH(std::vector<int>, counts);
    QFETCH(double, p);
    const FrequencyTable table = tableOfCounts(rows, counts);
    QVERIFY(!fisherRefusal(table));
    const auto result = fisherExactTest(table);
    QVERIFY(result.has_value());
    QCOMPARE(result->method, FisherMethod::exact);
    if (std::fabs(result->p - p) > 1e-9 * p)
        QFAIL(qPrintable(QString("p = %1, R gives %2").arg(result->p, 0, 'g', 17).arg(p, 0, 'g', 17)));
}

// Above 1,000,000 cases the test takes a table only where the tables with
// its margins are few, and then exactly whatever the options ask, since the
// sampler cannot; fisherRefusal and the test agree on which.
void FisherExactTest::largeTablesTakenWhereTheirTablesAreFew_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<std::vector<int>>("counts");
    QTest::addColumn<bool>("taken");

    QTest::newRow("2x2 of a million each") << 2 << std::vector<int>{1'000'000, 1'000'000, 1'000'000, 1'000'000} << true;
    QTest::newRow("one column") << 2 << std::vector<int>{2'000'000, 0, 5, 0} << true;
    QTest::newRow("2x3 both rows large") << 2 << std::vector<int>{400'000, 300'000, 500'000, 300'000, 200'000, 100'000}
                                         << false;
    QTest::newRow("3x3 all large") << 3 << std::vector<int>{200'000, 1, 1, 1, 200'000, 1, 1, 1, 900'000} << false;
    // 1,000 and 999 cases beside the largest row: C(1002, 2) x C(1001, 2) tables
    QTest::newRow("3x3 two rows of a thousand") << 3 << std::vector<int>{900'000, 900'000, 900'000, 400, 300, 300, 333, 333, 333}
                                               << false;
    // rows of a thousand again, but beside the first column only columns of
    // 5, 2 and 2 cases: at most 6 x 2 x 2 ways for each
    QTest::newRow("3x4 small rows capped by their columns") << 3
        << std::vector<int>{1'800'000, 5, 0, 0, 998, 0, 1, 1, 998, 0, 1, 1} << true;
    QTest::newRow("10x10 one large row") << 10 << [] {
        std::vector<int> counts(100, 0);
        for (int c = 0; c < 10; ++c)
            counts[static_cast<std::size_t>(c)] = 150'000;
        counts[10] = counts[21] = counts[32] = counts[43] = 1;
        return counts;
    }() << true;
}

void FisherExactTest::largeTablesTakenWhereTheirTablesAreFew()
{
    QFETCH(int, rows);
    QFETCH(std::vector<int>, counts);
    QFETCH(bool, taken);
    const FrequencyTable table = tableOfCounts(rows, counts);
    const std::optional<FisherRefusal> refusal = fisherRefusal(table);
    QCOMPARE(!refusal.has_value(), taken);
    if (refusal)
        QCOMPARE(*refusal, FisherRefusal::tooManyTables);
    for (const FisherOptions& options : {FisherOptions{}, monteCarloOnly(1000)}) {
        const auto result = fisherExactTest(table, options);
        QCOMPARE(result.has_value(), taken);
        if (result) {
            QCOMPARE(result->method, FisherMethod::exact);
            QVERIFY(result->p > 0.0 && result->p <= 1.0);
        }
    }
}

// R: twoSidedP(1001000000, 999000000, 999000000, 1001000000, log.p = TRUE)
// (fisher_large_reference.R) is -2000.4, a p of about 1e-869: no double holds
// it, and it is given as the smallest one rather than as 0.
void FisherExactTest::tailBelowTheSmallestDoubleIsNotZero()
{
    const auto result = fisherExactTest(tableOfCounts(2, {1'001'000'000, 999'000'000, 999'000'000, 1'001'000'000}));
    QVERIFY(result.has_value());
    QCOMPARE(result->method, FisherMethod::exact);
    QCOMPARE(result->p, std::numeric_limits<double>::denorm_min());
}

// tests/data/fisher_simulated.tsv: R's Monte Carlo p over B tables where R's
// exact answer is off or missing. The exact p lies within five standard
// errors of R's estimate; a Monte Carlo p at the default count of tables
// within five standard errors of the difference of two estimates.
void FisherExactTest::agreesWithRSimulation_data()
{
    QTest::addColumn<bool>("exact");
    QTest::addColumn<int>("rows");
    QTest::addColumn<std::vector<int>>("counts");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("tables");

    for (const QStringList& fields : referenceRows("fisher_simulated.tsv")) {
        QCOMPARE(fields.size(), 8);
        QTest::newRow(qPrintable(fields[0])) << (fields[1] == "exact") << fields[2].toInt() << countsOf(fields[4].toStdString())
                                             << fields[5].toDouble() << fields[6].toDouble();
    }
}

void FisherExactTest::agreesWithRSimulation()
{
    QFETCH(bool, exact);
    QFETCH(int, rows);
    QFETCH(std::vector<int>, counts);
    QFETCH(double, p);
    QFETCH(double, tables);
    const auto result = fisherExactTest(tableOfCounts(rows, counts), exact ? exactOnly() : monteCarloOnly(1'000'000));
    QVERIFY(result.has_value());
    QCOMPARE(result->method, exact ? FisherMethod::exact : FisherMethod::monteCarlo);
    const double standardError = std::sqrt(p * (1.0 - p) / tables) * (exact ? 1.0 : std::sqrt(2.0));
    if (std::fabs(result->p - p) > 5.0 * standardError)
        QFAIL(qPrintable(QString("p = %1, R's simulation gives %2").arg(result->p, 0, 'g', 9).arg(p, 0, 'g', 9)));
}

// Small tables, many with ties in probability (equal margins, counts of 0 to
// 2), where the 1 + 1e-7 tolerance decides which tables count.
void FisherExactTest::agreesWithEnumeration_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<std::vector<int>>("counts");

    QTest::newRow("3x3 one each") << 3 << std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1};
    QTest::newRow("3x3 diagonal") << 3 << std::vector<int>{2, 0, 0, 0, 2, 0, 0, 0, 2};
    QTest::newRow("3x4 zeros and ones") << 3 << std::vector<int>{1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0};
    QTest::newRow("2x6 equal columns") << 2 << std::vector<int>{2, 1, 0, 2, 1, 0, 0, 1, 2, 0, 1, 2};
    QTest::newRow("4x4 twos on a band") << 4 << std::vector<int>{2, 1, 0, 0, 0, 2, 1, 0, 0, 0, 2, 1, 1, 0, 0, 2};
    QTest::newRow("5x3 one large row") << 5 << std::vector<int>{6, 5, 7, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1};
    // p near 1e-134: costs hundreds of ln units apart.
    QTest::newRow("2x4 far from independence") << 2 << std::vector<int>{120, 3, 0, 118, 0, 117, 121, 2};

    // Seeded random tables of 2 to 4 rows and columns, counts 0 to 3.
    std::mt19937 random(20261213);
    for (int i = 0; i < 24; ++i) {
        const int rows = 2 + static_cast<int>(random() % 3);
        const int cols = 2 + static_cast<int>(random() % 3);
        std::vector<int> counts(static_cast<std::size_t>(rows * cols));
        for (int& count : counts)
            count = static_cast<int>(random() % 4);
        std::vector<int> rowTotal(static_cast<std::size_t>(rows)), colTotal(static_cast<std::size_t>(cols));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                rowTotal[static_cast<std::size_t>(r)] += counts[static_cast<std::size_t>(r * cols + c)];
                colTotal[static_cast<std::size_t>(c)] += counts[static_cast<std::size_t>(r * cols + c)];
            }
        if (std::count(rowTotal.begin(), rowTotal.end(), 0) + std::count(colTotal.begin(), colTotal.end(), 0) > 0)
            continue;
        QTest::addRow("random %dx%d #%d", rows, cols, i) << rows << counts;
    }
}

void FisherExactTest::agreesWithEnumeration()
{
    QFETCH(int, rows);
    QFETCH(std::vector<int>, counts);
    const auto result = fisherExactTest(tableOfCounts(rows, counts));
    QVERIFY(result.has_value());
    const double expected = enumeratedP(rows, counts);
    if (std::fabs(result->p - expected) > 1e-9 * expected)
        QFAIL(qPrintable(QString("p = %1, enumeration gives %2").arg(result->p, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

void FisherExactTest::tablesBeyondTheTestGiveNothing_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("badCount");
    QTest::addColumn<bool>("outOfRange");
    QTest::addColumn<int>("otherCounts");

    QTest::newRow("no rows") << 0 << 3 << 1 << false << 2;
    QTest::newRow("51 columns") << 2 << 51 << 1 << false << 2;
    QTest::newRow("negative count") << 3 << 3 << -1 << false << 2;
    QTest::newRow("more than a million cases, many tables") << 3 << 3 << 1'000'000 << false << 200'000;
    QTest::newRow("marked out of range") << 3 << 3 << 1 << true << 2;
}

void FisherExactTest::tablesBeyondTheTestGiveNothing()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, badCount);
    QFETCH(bool, outOfRange);
    QFETCH(int, otherCounts);
    FrequencyTable table(rows, cols);
    table.nr = rows;
    table.nc = cols;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            table.data[r][c] = otherCounts;
    if (rows > 0 && cols > 0)
        table.data[1][1] = badCount;
    table.outOfRange = outOfRange;
    QVERIFY(!fisherExactTest(table).has_value());
}

// A row or column of zeros leaves the set of tables unchanged; with one row
// or column left there is only the observed table.
void FisherExactTest::emptyRowsAndColumnsTakeNoPart()
{
    const auto full = fisherExactTest(tableOfCounts(2, {3, 1, 1, 3}));
    const auto padded = fisherExactTest(tableOfCounts(3, {3, 0, 1, 0, 0, 0, 1, 0, 3}));
    QVERIFY(full && padded);
    QCOMPARE(padded->p, full->p);

    const auto single = fisherExactTest(tableOfCounts(2, {4, 7, 0, 0}));
    QVERIFY(single.has_value());
    QCOMPARE(single->p, 1.0);
    QCOMPARE(single->method, FisherMethod::exact);
}

void FisherExactTest::monteCarloDependsOnSeedOnly()
{
    const FrequencyTable table = tableOfCounts(5, k150Counts);
    FisherOptions options = monteCarloOnly(40'000);
    std::vector<double> ps;
    for (unsigned threads : {1u, 2u, 3u}) {
        options.threads = threads;
        const auto result = fisherExactTest(table, options);
        QVERIFY(result.has_value());
        QCOMPARE(result->method, FisherMethod::monteCarlo);
        QCOMPARE(result->tables, std::uint64_t{40'000});
        QCOMPARE(result->estimateReason, FisherEstimateReason::chosen);
        QVERIFY(result->pLow < result->p && result->p < result->pHigh);
        ps.push_back(result->p);
    }
    QCOMPARE(ps[1], ps[0]);
    QCOMPARE(ps[2], ps[0]);

    options.seed += 1;
    const auto reseeded = fisherExactTest(table, options);
    QVERIFY(reseeded.has_value());
    QVERIFY(reseeded->p != ps[0]);
}

// By default an estimate stops at the end of the first block of 16,384
// tables after which 300 as extreme have been drawn, or its interval lies
// below .001: at the same block on any number of threads.
void FisherExactTest::monteCarloStopsWhenPrecise_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<std::vector<int>>("counts");

    QTest::newRow("p of some tenths") << 5 << k150Counts;
    QTest::newRow("p below .001") << 3 << std::vector<int>{12, 1, 1, 1, 12, 1, 1, 1, 12};
}

void FisherExactTest::monteCarloStopsWhenPrecise()
{
    QFETCH(int, rows);
    QFETCH(std::vector<int>, counts);
    FisherOptions options;
    options.exactWorkLimit = 0;
    std::optional<FisherResult> first;
    for (unsigned threads : {1u, 2u, 3u}) {
        options.threads = threads;
        const auto result = fisherExactTest(tableOfCounts(rows, counts), options);
        QVERIFY(result.has_value());
        QVERIFY(result->tables < options.monteCarloTables && result->tables % 16'384 == 0);
        const double asExtreme = result->p * static_cast<double>(result->tables + 1) - 1.0;
        QVERIFY(asExtreme >= 299.5 || result->pHigh < 0.001);
        if (first) {
            QCOMPARE(result->tables, first->tables);
            QCOMPARE(result->p, first->p);
        }
        first = result;
    }
    // Asked for a number of tables, it draws them all.
    options.monteCarloStopsWhenPrecise = false;
    options.monteCarloTables = 40'000;
    QCOMPARE(fisherExactTest(tableOfCounts(rows, counts), options)->tables, std::uint64_t{40'000});
}

// With the exact path off, the 99% interval holds R's exact p.
void FisherExactTest::monteCarloIntervalHoldsExactP_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<std::vector<int>>("counts");
    QTest::addColumn<double>("p");

    // R values from tests/data/fisher_reference.tsv
    QTest::newRow("2x2 zero cell") << 2 << std::vector<int>{0, 10, 7, 3} << 0.0030959752321981443;
    QTest::newRow("2x10") << 2 << std::vector<int>{3, 5, 2, 6, 4, 7, 1, 3, 5, 2, 4, 2, 6, 3, 5, 1, 4, 6, 2, 3}
                          << 0.16089179091070102;
    QTest::newRow("3x3 equal margins ties") << 3 << std::vector<int>{2, 1, 0, 0, 2, 1, 1, 0, 2} << 0.29285714285714171;
    QTest::newRow("4x4") << 4 << std::vector<int>{5, 6, 4, 2, 3, 2, 2, 4, 2, 3, 6, 5, 4, 5, 3, 3} << 0.7551855860536929;
}

void FisherExactTest::monteCarloIntervalHoldsExactP()
{
    QFETCH(int, rows);
    QFETCH(std::vector<int>, counts);
    QFETCH(double, p);
    const auto result = fisherExactTest(tableOfCounts(rows, counts), monteCarloOnly(20'000));
    QVERIFY(result.has_value());
    QCOMPARE(result->method, FisherMethod::monteCarlo);
    if (!(result->pLow <= p && p <= result->pHigh))
        QFAIL(qPrintable(QString("[%1, %2] misses %3").arg(result->pLow).arg(result->pHigh).arg(p)));
}

// Counts in the hundreds, where the sampler draws most counts by ratio of
// uniforms, under each of its symmetries (more successes than failures, more
// draws than left): the estimate from 200,000 tables lies within four of its
// standard errors of the exact p, at several points of the distribution.
void FisherExactTest::monteCarloAgreesWithExactOnLargeCounts_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<std::vector<int>>("counts");

    QTest::newRow("2x2, p near .03") << 2 << std::vector<int>{520, 480, 470, 530};
    QTest::newRow("2x2, p near 1e-4") << 2 << std::vector<int>{540, 460, 450, 550};
    QTest::newRow("2x2 uneven margins") << 2 << std::vector<int>{30, 970, 50, 950};
    QTest::newRow("2x3, p near 1") << 2 << std::vector<int>{280, 260, 160, 120, 110, 70};
    QTest::newRow("2x3, p near .015") << 2 << std::vector<int>{300, 250, 150, 100, 120, 80};
    QTest::newRow("3x3 hundreds") << 3 << std::vector<int>{200, 210, 190, 180, 220, 200, 210, 190, 200};
}

void FisherExactTest::monteCarloAgreesWithExactOnLargeCounts()
{
    QFETCH(int, rows);
    QFETCH(std::vector<int>, counts);
    const FrequencyTable table = tableOfCounts(rows, counts);
    const auto exact = fisherExactTest(table, exactOnly());
    const auto estimate = fisherExactTest(table, monteCarloOnly(200'000));
    QVERIFY(exact && estimate);
    QCOMPARE(exact->method, FisherMethod::exact);
    const double standardError = std::sqrt(exact->p * (1.0 - exact->p) / 200'000.0);
    if (std::fabs(estimate->p - exact->p) > 4.0 * standardError)
        QFAIL(qPrintable(QString("estimate %1, exact p %2").arg(estimate->p, 0, 'g', 9).arg(exact->p, 0, 'g', 9)));
}

namespace {

// Under `options` the 4 x 4 of small counts stays exact, while the 5 x 5 of
// 150 gives way to an estimate of options.monteCarloTables tables for `reason`.
void checkGivesWayBeyondTheSmall(const FisherOptions& options, FisherEstimateReason reason)
{
    const auto small = fisherExactTest(tableOfCounts(4, {5, 6, 4, 2, 3, 2, 2, 4, 2, 3, 6, 5, 4, 5, 3, 3}), options);
    QVERIFY(small.has_value());
    QCOMPARE(small->method, FisherMethod::exact);

    const auto larger = fisherExactTest(tableOfCounts(5, k150Counts), options);
    QVERIFY(larger.has_value());
    QCOMPARE(larger->method, FisherMethod::monteCarlo);
    QCOMPARE(larger->estimateReason, reason);
    QCOMPARE(larger->tables, options.monteCarloTables);
    QVERIFY(larger->pLow <= larger->p && larger->p <= larger->pHigh);
}

} // namespace

// A count, not a time: the same table gives way at the same point anywhere.
// The full grid with four-digit counts is far beyond any exact enumeration.
void FisherExactTest::workLimitHandsOverToMonteCarlo()
{
    FisherOptions options;
    options.exactWorkLimit = 500'000;
    options.monteCarloTables = 2'000;
    checkGivesWayBeyondTheSmall(options, FisherEstimateReason::workLimit);
    if (QTest::currentTestFailed())
        return;

    std::vector<int> full(100);
    for (std::size_t i = 0; i < full.size(); ++i)
        full[i] = static_cast<int>(9999 - (i * 7919) % 5000);
    const auto largest = fisherExactTest(tableOfCounts(10, full), options);
    QVERIFY(largest.has_value());
    QCOMPARE(largest->method, FisherMethod::monteCarlo);
    QVERIFY(largest->pLow <= largest->p && largest->p <= largest->pHigh);
}

// Bytes counted, not measured, so this too is the same anywhere: past its
// memory limit the enumeration gives way, and the result says why; a table
// that fits stays exact.
void FisherExactTest::memoryLimitHandsOverToMonteCarlo()
{
    FisherOptions options;
    options.exactWorkLimit = std::uint64_t{1} << 50;  // hours of work
    options.exactMemoryLimit = std::uint64_t{1} << 20;
    options.monteCarloTables = 2'000;
    checkGivesWayBeyondTheSmall(options, FisherEstimateReason::memoryLimit);
    if (QTest::currentTestFailed())
        return;

    // Totals near a million: the search's tables of bounds alone would pass
    // the default limit, so it gives way before its first step.
    std::vector<int> large(20);
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<int>(45'000 + 1'000 * (i % 7));
    FisherOptions defaults;
    defaults.monteCarloTables = 2'000;
    const auto largest = fisherExactTest(tableOfCounts(2, large), defaults);
    QVERIFY(largest.has_value());
    QCOMPARE(largest->method, FisherMethod::monteCarlo);
    QCOMPARE(largest->estimateReason, FisherEstimateReason::memoryLimit);
}

// Past its time limit the enumeration gives way as at its work limit, and
// the result says which; a table that ends in time stays exact.
void FisherExactTest::timeLimitHandsOverToMonteCarlo()
{
    FisherOptions options;
    options.exactWorkLimit = std::uint64_t{1} << 50;  // hours of work
    options.monteCarloTables = 2'000;
    options.exactTimeLimit = std::chrono::milliseconds(50);
    std::vector<int> counts(36);
    for (std::size_t i = 0; i < counts.size(); ++i)
        counts[i] = static_cast<int>(5 + (i * 7) % 11);
    const auto estimated = fisherExactTest(tableOfCounts(6, counts), options);
    QVERIFY(estimated.has_value());
    QCOMPARE(estimated->method, FisherMethod::monteCarlo);
    QCOMPARE(estimated->estimateReason, FisherEstimateReason::timeLimit);
    QCOMPARE(estimated->tables, std::uint64_t{2'000});
    QVERIFY(estimated->pLow <= estimated->p && estimated->p <= estimated->pHigh);

    options.exactTimeLimit = std::chrono::minutes(10);
    const auto exact = fisherExactTest(tableOfCounts(4, {5, 6, 4, 2, 3, 2, 2, 4, 2, 3, 6, 5, 4, 5, 3, 3}), options);
    QVERIFY(exact.has_value());
    QCOMPARE(exact->method, FisherMethod::exact);
    QVERIFY(std::abs(exact->p - 0.7551855860536929) < 1e-10);  // R: fisher.test(x)$p.value, as above
}

// Runs that would take hours stop once the flag is raised.
void FisherExactTest::cancelledTestGivesNothing_data()
{
    QTest::addColumn<bool>("exactPhase");
    QTest::addColumn<int>("raiseAfterMs");

    QTest::newRow("raised before the start") << true << -1;
    QTest::newRow("during the enumeration") << true << 30;
    QTest::newRow("during the Monte Carlo run") << false << 30;
}

void FisherExactTest::cancelledTestGivesNothing()
{
    QFETCH(bool, exactPhase);
    QFETCH(int, raiseAfterMs);
    std::atomic<bool> cancelled{raiseAfterMs < 0};
    FisherOptions options;
    options.exactWorkLimit = exactPhase ? std::uint64_t{1} << 50 : 0;
    options.monteCarloTables = std::uint64_t{1} << 50;
    options.monteCarloStopsWhenPrecise = false;
    options.threads = 2;
    options.cancelled = &cancelled;
    std::jthread raiser([&] {
        if (raiseAfterMs >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(raiseAfterMs));
            cancelled = true;
        }
    });
    std::vector<int> counts(36);
    for (std::size_t i = 0; i < counts.size(); ++i)
        counts[i] = static_cast<int>(5 + (i * 7) % 11);
    QVERIFY(!fisherExactTest(tableOfCounts(6, counts), options).has_value());
}

void FisherExactTest::progressRisesToOne_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<std::vector<int>>("counts");
    QTest::addColumn<FisherOptions>("options");
    QTest::addColumn<FisherMethod>("method");
    QTest::addColumn<bool>("steady");  // many reports in the first half, no step of more than a fifth

    const std::vector<int> fiveByFive{4, 2, 3, 1, 2, 2, 5, 1, 3, 4, 3, 1, 4, 2, 3, 1, 3, 2, 5, 1, 5, 2, 3, 1, 4};
    QTest::newRow("exact") << 5 << fiveByFive << FisherOptions{} << FisherMethod::exact << false;
    QTest::newRow("Monte Carlo") << 5 << fiveByFive << monteCarloOnly(100'000) << FisherMethod::monteCarlo << true;
    // Margins this uneven are far beyond the enumeration: its stages hardly
    // move, but the memory it spends does, and the estimate after it stops
    // at its first block, whose parts show.
    const std::vector<int> uneven{10, 20, 30, 40, 50, 50, 40, 30, 20, 10, 15, 25, 35, 45, 55, 5, 15, 25, 35, 45, 30, 30, 30, 30, 30};
    FisherOptions givingWay;
    givingWay.exactWorkLimit = 20'000'000;  // the memory limit comes first
    givingWay.exactMemoryLimit = std::uint64_t{4} << 20;
    QTest::newRow("giving way to Monte Carlo") << 5 << uneven << givingWay << FisherMethod::monteCarlo << true;
}

// Each report is a share in [0, 1], never falling, the last one 1; reports
// come now and then, not per table. Where the test goes on for a while they
// move from the start, in small steps.
void FisherExactTest::progressRisesToOne()
{
    QFETCH(int, rows);
    QFETCH(std::vector<int>, counts);
    QFETCH(FisherOptions, options);
    QFETCH(FisherMethod, method);
    QFETCH(bool, steady);
    std::vector<double> shares;
    options.progress = [&](double share) { shares.push_back(share); };
    const auto result = fisherExactTest(tableOfCounts(rows, counts), options);
    QVERIFY(result.has_value());
    QCOMPARE(result->method, method);
    QVERIFY(!shares.empty());
    QVERIFY(shares.size() <= 1001);
    QCOMPARE(shares.back(), 1.0);
    for (std::size_t i = 0; i < shares.size(); ++i) {
        QVERIFY(shares[i] >= 0.0 && shares[i] <= 1.0);
        if (i > 0)
            QVERIFY(shares[i] >= shares[i - 1]);
        if (steady)
            QVERIFY2(shares[i] - (i > 0 ? shares[i - 1] : 0.0) <= 0.2, qPrintable(QString("report %1: %2").arg(i).arg(shares[i])));
    }
    if (steady)
        QVERIFY(std::count_if(shares.begin(), shares.end(), [](double share) { return share < 0.5; }) >= 20);
}

// A callback that waits for another worker to finish a part of the run (its
// count taken under the run's lock) goes on only if no lock is held around
// it; the wait is bounded, so that a stall fails rather than hangs.
void FisherExactTest::slowProgressHoldsUpNoOtherWorker()
{
    const std::optional<FisherTable> table = fisherTableOf(tableOfCounts(5, k150Counts));
    QVERIFY(table.has_value());
    const LogFactorials logFactorials(table->total, table->largestCell());
    const FisherCriterion criterion = fisherCriterionOf(*table, logFactorials);
    std::atomic<std::uint64_t> partsCounted{0};
    MonteCarloRun run{8 * kMonteCarloBlock, 1, 2, {}, {}};
    run.likelyTables = [&](std::uint64_t, std::uint64_t) {
        ++partsCounted;
        return run.tables;
    };
    // Touched by one call at a time, as the callback is.
    std::vector<double> shares;
    bool stalled = false;
    const std::function<void(double)> callback = [&](double share) {
        shares.push_back(share);
        if (shares.size() > 1)
            return;
        const std::uint64_t before = partsCounted.load();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (partsCounted.load() == before && !stalled) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            stalled = std::chrono::steady_clock::now() > deadline;
        }
    };
    FisherProgress progress(callback, nullptr);
    const auto count = countTablesAtMostAsProbable(*table, criterion, logFactorials, run, progress);
    QVERIFY(!stalled);
    QVERIFY(count.has_value());
    QCOMPARE(count->drawn, run.tables);
    QCOMPARE(shares.back(), 1.0);
    QVERIFY(std::is_sorted(shares.begin(), shares.end()));
}

QTEST_APPLESS_MAIN(FisherExactTest)
#include "fisher_exact_test.moc"
