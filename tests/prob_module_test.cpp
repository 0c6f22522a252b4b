#include "stats/calculation/prob_module.h"

#include <QtTest>

#include <cmath>

using ProbModule::x2prob;

class ProbModuleTest : public QObject {
    Q_OBJECT

private slots:
    void referenceValues_data();
    void referenceValues();
    void largeStatisticsStayProbabilities();
    void notANumberStaysNotANumber();
};

void ProbModuleTest::referenceValues_data()
{
    QTest::addColumn<double>("statistic");
    QTest::addColumn<double>("df");
    QTest::addColumn<double>("p");

    QTest::newRow("zero statistic") << 0.0 << 1.0 << 0.9999;
    QTest::newRow("3.841, 1") << 3.841 << 1.0 << 0.050014;
    QTest::newRow("6.635, 1") << 6.635 << 1.0 << 0.009999;
    QTest::newRow("5.991, 2") << 5.991 << 2.0 << 0.050012;
    QTest::newRow("10, 4") << 10.0 << 4.0 << 0.040428;
    QTest::newRow("16.919, 9") << 16.919 << 9.0 << 0.049999;
    QTest::newRow("1, 1") << 1.0 << 1.0 << 0.317311;
    QTest::newRow("0.5, 4 below the cap") << 0.5 << 4.0 << 0.973501;
    QTest::newRow("0.01, 4 capped") << 0.01 << 4.0 << 0.9999;
    QTest::newRow("df truncated") << 10.0 << 4.9 << 0.040428;
    QTest::newRow("negative statistic") << -3.0 << 1.0 << 0.9999;
}

void ProbModuleTest::referenceValues()
{
    QFETCH(double, statistic);
    QFETCH(double, df);
    QFETCH(double, p);
    const double actual = x2prob(statistic, df);
    if (std::fabs(actual - p) > 1e-6)  // six decimals, rounded or cut
        QFAIL(qPrintable(QString("x2prob(%1, %2) = %3").arg(statistic).arg(df).arg(actual, 0, 'f', 9)));
}

// The series levels off at a few millionths, then its sum overflows (from
// about 1,420) and its prefactor underflows (from about 1,500); beyond, the
// tail must still be a probability and may only fall.
void ProbModuleTest::largeStatisticsStayProbabilities()
{
    QVERIFY(x2prob(100.0, 1.0) < 0.00005);  // prints as .0000

    for (int df = 1; df <= 81; ++df) {
        double previousFallback = 1.0;
        for (double statistic = 1000.0; statistic <= 1e7; statistic *= 1.002) {
            const double p = x2prob(statistic, df);
            QVERIFY2(std::isfinite(p) && p >= 0.0 && p <= 0.9999,
                     qPrintable(QString("x2prob(%1, %2) = %3").arg(statistic).arg(df).arg(p)));
            if (p < 1e-7) {  // the series never goes this low: another method is in force
                QVERIFY2(p <= previousFallback, qPrintable(QString("rises at %1, df %2").arg(statistic).arg(df)));
                previousFallback = p;
            }
        }
    }
    QCOMPARE(x2prob(1400.0, 1.0) > 0.0, true);
    QCOMPARE(x2prob(1500.0, 1.0), 0.0);
    QCOMPARE(x2prob(1e7, 81.0), 0.0);
}

void ProbModuleTest::notANumberStaysNotANumber()
{
    QVERIFY(std::isnan(x2prob(qQNaN(), 1.0)));
}

QTEST_APPLESS_MAIN(ProbModuleTest)
#include "prob_module_test.moc"
