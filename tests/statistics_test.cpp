/*
 * Checks `computeStatistics` on tables written as grid text such as "10,20;30,40", where ';' ends
 * a row and ',' separates cells. Each case turns its grid into a table through `readyTable` and
 * passes that table and its build total to `computeStatistics`. The cases cover reference tables
 * loaded from `loadReferenceTables`, the notice about small expected frequencies, undefined
 * results on empty, degenerate or out-of-range tables, and precision when products of the totals
 * exceed 64 bits. The data-driven cases follow Qt's pattern, in which each `_data` slot fills rows
 * that the slot of the same name fetches.
 */
#include "reference_tables.h"
#include "stats/calculation/statistics.h"
#include "table_text.h"

#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(SmallLevel)

namespace {

// Every case computes its results here, so the statistics are always computed with the total that
// building the table reported.
TestResult statisticsOf(const std::string& grid)
{
    const ReadyTable ready = readyTable(grid);
    return computeStatistics(ready.table, ready.build.total);
}

// Values are given to six decimals, rounded or cut; NaN in a row means "not given".
void compareRounded(double actual, double expected, const char* what)
{
    // A NaN in the expected column skips the check, so a reference row can give only some of its
    // values.
    if (std::isnan(expected))
        return;
    // A tolerance of 1e-6 admits both ways of giving six decimals: a value cut to six decimals is
    // off by less than 1e-6, and a rounded one is off by at most 5e-7.
    if (std::fabs(actual - expected) > 1e-6)
        QFAIL(qPrintable(QString("%1 is %2, expected %3").arg(what).arg(actual, 0, 'f', 9).arg(expected, 0, 'f', 6)));
}

} // namespace

class StatisticsTest : public QObject {
    Q_OBJECT

private slots:
    void referenceTables_data();
    void referenceTables();
    void expectedFrequencyNotice_data();
    void expectedFrequencyNotice();
    void degenerateTablesGiveNotANumber();
    void outOfRangeTablesAreUndefined_data();
    void outOfRangeTablesAreUndefined();
    void largeCountsKeepTheirDigits();
};

void StatisticsTest::referenceTables_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<double>("chi2");
    QTest::addColumn<qint64>("df");
    QTest::addColumn<double>("contingency");
    QTest::addColumn<double>("phi");
    QTest::addColumn<double>("pValue");
    QTest::addColumn<bool>("hasKappa");
    QTest::addColumn<double>("kappa");

    // Each reference table becomes one row named after it, and its `square()` fills the hasKappa
    // column.
    for (const ReferenceTable& t : loadReferenceTables())
        QTest::newRow(qPrintable(t.name)) << t.grid << t.chi2 << t.df << t.contingency << t.phi << t.p << t.square()
                                          << t.kappa;
}

void StatisticsTest::referenceTables()
{
    QFETCH(QString, grid);
    QFETCH(double, chi2);
    QFETCH(qint64, df);
    QFETCH(double, contingency);
    QFETCH(double, phi);
    QFETCH(double, pValue);
    QFETCH(bool, hasKappa);
    QFETCH(double, kappa);

    const TestResult r = statisticsOf(grid.toStdString());
    compareRounded(r.chi2, chi2, "chi2");
    QCOMPARE(r.df, df);
    compareRounded(r.contingency, contingency, "contingency");
    // The result's `cramersV` is checked against the reference's phi column.
    compareRounded(r.cramersV, phi, "phi");
    compareRounded(r.pValue, pValue, "pValue");
    QCOMPARE(r.hasKappa, hasKappa);
    if (hasKappa)
        compareRounded(r.kappa, kappa, "kappa");
}

void StatisticsTest::expectedFrequencyNotice_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<qint64>("smallCount");
    QTest::addColumn<double>("smallPercent");
    QTest::addColumn<SmallLevel>("level");

    using enum SmallLevel;
    // The expected count of a cell is its row total times its column total over N. For
    // "2,10;10,30", N = 52 and the first cell expects 12·12/52 ≈ 2.8, so 1 of 4 cells is small
    // (25%). These rows show that any small cell in a 2 x 2 gives a warning. A larger table gives
    // a caution up to and including 80%, as in the 8 of 10 case, and a warning above it, as with 8
    // of 9 cells.
    QTest::newRow("none small") << "10,20;30,40" << 0LL << 0.0 << smallNone;
    QTest::newRow("2 x 2, all small") << "3,2;1,4" << 4LL << 100.0 << smallWarning;
    QTest::newRow("2 x 2, one small cell") << "2,10;10,30" << 1LL << 25.0 << smallWarning;
    QTest::newRow("3 x 3, one small cell") << "12,5,3;4,18,6;2,3,20" << 1LL << 100.0 / 9.0 << smallCaution;
    QTest::newRow("exactly 80 percent") << "1,1,1,1,20;1,1,1,1,20" << 8LL << 80.0 << smallCaution;
    QTest::newRow("8 of 9 cells") << "1,1,1;1,1,1;1,1,30" << 8LL << 800.0 / 9.0 << smallWarning;
}

void StatisticsTest::expectedFrequencyNotice()
{
    QFETCH(QString, grid);
    QFETCH(qint64, smallCount);
    QFETCH(double, smallPercent);
    QFETCH(SmallLevel, level);

    const TestResult r = statisticsOf(grid.toStdString());
    QCOMPARE(r.smallCount, smallCount);
    // The expected percentage is written as the same quotient the count gives, for example 100.0 /
    // 9.0, so the double comparison holds.
    QCOMPARE(r.smallPercent, smallPercent);
    QCOMPARE(r.smallLevel, level);
}

void StatisticsTest::degenerateTablesGiveNotANumber()
{
    // With every count zero, the whole table is undefined, kappa included.
    const TestResult zeros = statisticsOf("0,0;0,0");
    QCOMPARE(zeros.smallCount, 0);  // 0/0 is not below 5
    QCOMPARE(zeros.smallLevel, SmallLevel::smallNone);
    for (double v : {zeros.chi2, zeros.contingency, zeros.cramersV, zeros.pValue, zeros.kappa})
        QVERIFY(std::isnan(v));

    // Row 2 totals 0, so both of its cells expect 0. Row 1's cells expect 10·5/10 = 5, which is
    // not below 5. Kappa stays finite: observed agreement is 5/10, chance agreement is (10·5 +
    // 0·5)/100 = 0.5, so kappa is 0.
    const TestResult emptyRow = statisticsOf("5,5;0,0");
    QCOMPARE(emptyRow.smallCount, 2);  // the empty row's zeros count as small
    for (double v : {emptyRow.chi2, emptyRow.contingency, emptyRow.cramersV, emptyRow.pValue})
        QVERIFY(std::isnan(v));
    QVERIFY(std::isfinite(emptyRow.kappa));

    // The test accepts either NaN or infinity here, because observed agreement and chance
    // agreement (7·7/49) are both 1.
    const TestResult oneCell = statisticsOf("7,0;0,0");
    QVERIFY(!std::isfinite(oneCell.kappa));  // chance agreement of 1

    // Totals in range, but the diagonal sum is not.
    const TestResult wideDiagonal = statisticsOf("6e18,-6e18,0;-6e18,6e18,0;0,0,1");
    QVERIFY(std::isnan(wideDiagonal.kappa));
}

void StatisticsTest::outOfRangeTablesAreUndefined_data()
{
    QTest::addColumn<QString>("grid");
    // The first and third rows exceed the 64-bit range from above, and the second falls below its
    // lower end of about -9.22e18.
    QTest::newRow("count beyond 64 bits") << "9e99,1;1,1";
    QTest::newRow("negative beyond 64 bits") << "-1e19,5;5,5";
    QTest::newRow("largest double") << "1e308,1e308;1e308,1e308";
}

void StatisticsTest::outOfRangeTablesAreUndefined()
{
    QFETCH(QString, grid);
    const TestResult r = statisticsOf(grid.toStdString());
    for (double v : {r.chi2, r.contingency, r.cramersV, r.pValue, r.kappa})
        QVERIFY(std::isnan(v));
}

// Totals whose products leave 64 bits: chi-square of a 2 x 2 as
// N (ad - bc)^2 / (r1 r2 c1 c2), formed in 128 bits and long double.
void StatisticsTest::largeCountsKeepTheirDigits()
{
    // `a·d` is about 4.6e18, which still fits in 64 bits. N·(ad − bc)² and the product of the four
    // totals, about 2e37, do not, so the reference value is formed in `__int128` and long double.
    const std::int64_t a = 2147483647;
    const std::int64_t b = 1000;
    const std::int64_t c = 123456;
    const std::int64_t d = 2147483000;
    const TestResult r = statisticsOf(std::to_string(a) + "," + std::to_string(b) + ";" + std::to_string(c) + ","
                                      + std::to_string(d));
    using Wide = __int128;
    const Wide n = Wide{a} + b + c + d;
    const Wide cross = Wide{a} * d - Wide{b} * c;
    const long double expected = static_cast<long double>(n) * static_cast<long double>(cross)
        * static_cast<long double>(cross)
        / (static_cast<long double>(a + b) * static_cast<long double>(c + d) * static_cast<long double>(a + c)
           * static_cast<long double>(b + d));
    // chi2 is close to N, which is about 4.3e9, so the check uses a relative error rather than an
    // absolute one.
    QVERIFY(std::fabs(r.chi2 / static_cast<double>(expected) - 1.0) < 1e-12);
    // The off-diagonal counts total 124456 out of about 4.3e9, so agreement is nearly perfect.
    QVERIFY(std::isfinite(r.kappa) && r.kappa > 0.99);
}

// The test binary creates no QApplication, since none of the cases needs one.
QTEST_APPLESS_MAIN(StatisticsTest)
#include "statistics_test.moc"
