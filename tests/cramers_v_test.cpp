#include "stats/analysis/analysis.h"
#include "stats/analysis/report_text.h"
#include "stats/analysis/report_tsv.h"
#include "stats/analysis/summary_sentence.h"
#include "table_text.h"

#include <QtTest>

#include <array>
#include <functional>
#include <random>

Q_DECLARE_METATYPE(FrequencyTable)

namespace {

// A table of `rows` x `columns` from its count at each cell, with its totals.
FrequencyTable tableOf(std::int64_t rows, std::int64_t columns,
                       const std::function<std::int64_t(std::int64_t, std::int64_t)>& count)
{
    FrequencyTable table(rows, columns);
    table.nr = rows;
    table.nc = columns;
    for (std::int64_t r = 1; r <= rows; ++r) {
        for (std::int64_t c = 1; c <= columns; ++c) {
            table.data[r][c] = count(r, c);
            table.row[r] += table.data[r][c];
            table.col[c] += table.data[r][c];
        }
    }
    return table;
}

// Counts spread near evenly by a fixed scramble of the cell's place: large
// tables near independence, where V (built on chi-square) lay above the
// interval (chi-square less df is what it covers).
FrequencyTable scrambled(std::int64_t size, std::int64_t least, std::int64_t spread)
{
    return tableOf(size, size, [=](std::int64_t r, std::int64_t c) {
        return least + (31 * r * r + 17 * c * c + 7 * r * c + 3 * r + c) % spread;
    });
}

// A random table: its shape from 2 x 2 to 50 x 50, mostly small; its cells
// Poisson about a mean of 0.5 to 50 cases, shaped by random margins and, to
// a random strength, by a random association or one along the diagonal.
FrequencyTable randomTable(std::mt19937_64& random)
{
    const auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    const auto side = [&] {
        const std::int64_t largest = std::array<std::int64_t, 3>{5, 15, 50}[random() % 3];
        return std::uniform_int_distribution<std::int64_t>(2, largest)(random);
    };
    const std::int64_t rows = side();
    const std::int64_t columns = side();
    const double mean = std::array<double, 5>{0.5, 2.0, 5.0, 20.0, 50.0}[random() % 5];
    const double strength = std::array<double, 4>{0.0, 0.1, 0.4, 1.0}[random() % 4] * uniform(0.5, 1.0);
    const bool diagonal = random() % 2 == 0;
    std::vector<double> rowWeight(static_cast<std::size_t>(rows) + 1);
    std::vector<double> columnWeight(static_cast<std::size_t>(columns) + 1);
    for (double& w : rowWeight)
        w = uniform(0.3, 1.7);
    for (double& w : columnWeight)
        w = uniform(0.3, 1.7);
    FrequencyTable table = tableOf(rows, columns, [&](std::int64_t r, std::int64_t c) {
        const double pattern = diagonal ? (r * columns / rows == c ? 4.0 : 0.2) : uniform(0.05, 3.0);
        const double cellMean = mean * rowWeight[r] * columnWeight[c] * (1.0 - strength + strength * pattern);
        return std::poisson_distribution<std::int64_t>(cellMean)(random);
    });
    // A case in each empty row and column, for a table whose statistics are defined.
    const auto addCase = [&table](std::int64_t r, std::int64_t c) {
        ++table.data[r][c];
        ++table.row[r];
        ++table.col[c];
    };
    for (std::int64_t r = 1; r <= rows; ++r)
        if (table.row[r] == 0)
            addCase(r, std::uniform_int_distribution<std::int64_t>(1, columns)(random));
    for (std::int64_t c = 1; c <= columns; ++c)
        if (table.col[c] == 0)
            addCase(std::uniform_int_distribution<std::int64_t>(1, rows)(random), c);
    return table;
}

// The printed numbers a pattern captures in `text`, as numbers: empty where
// it does not match.
QList<double> printed(const QString& text, const QString& pattern)
{
    const QRegularExpressionMatch match = QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text);
    QList<double> numbers;
    for (int i = 1; i <= match.lastCapturedIndex(); ++i)
        numbers.append(match.captured(i).toDouble());
    return numbers;
}

} // namespace

class CramersVTest : public QObject {
    Q_OBJECT

private slots:
    void estimateLiesInItsInterval_data();
    void estimateLiesInItsInterval();
    void adjustedIsZeroUpToDf_data();
    void adjustedIsZeroUpToDf();
};

void CramersVTest::estimateLiesInItsInterval_data()
{
    QTest::addColumn<FrequencyTable>("table");
    QTest::newRow("7 x 7 sparse") << readyTable("5,3,1,3,4,2,2;1,4,2,0,1,2,0;2,3,5,2,3,4,1;4,1,0,2,4,4,0;"
                                               "2,5,1,2,2,2,5;0,5,1,2,4,4,2;5,0,2,2,3,2,4").table;
    QTest::newRow("10 x 10 near independence") << scrambled(10, 80, 41);
    QTest::newRow("50 x 50 near independence") << scrambled(50, 0, 13);
    QTest::newRow("2 x 2 perfect association") << readyTable("5,0;0,5").table;
    QTest::newRow("3 x 3 independence") << readyTable("4,8,12;2,4,6;1,2,3").table;
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 300; ++i) {
        FrequencyTable table = randomTable(random);
        const QString name = QString("random %1: %2 x %3").arg(i).arg(table.nr).arg(table.nc);
        QTest::newRow(qPrintable(name)) << std::move(table);
    }
}

// Wherever an interval is printed, the estimate beside it lies within it as
// printed: in the sentence, plain and marked up, and in the readable report,
// whose line of V holds V alone.
void CramersVTest::estimateLiesInItsInterval()
{
    QFETCH(FrequencyTable, table);
    const Analysis a = analyseTable(table);
    QCOMPARE(a.undefined.cause, UndefinedCause::none);
    QVERIFY(a.cramersVCi.low <= a.cramersVAdjusted && a.cramersVAdjusted <= a.cramersVCi.high);

    const QString number = "(\\d*\\.\\d+)";
    const QString plain = QString::fromStdString(summarySentence(a, FisherNotComputed{}, SentenceMarkup::plain));
    const QString html = QString::fromStdString(summarySentence(a, FisherNotComputed{}, SentenceMarkup::html));
    const QString report = QString::fromStdString(reportText(a, FisherNotComputed{}));
    const QList<QList<double>> shown = {
        printed(plain, "adjusted V = " + number + " \\[" + number + ", " + number + "\\]$"),
        printed(html, "adjusted <i>V</i> = " + number + " \\[" + number + ", " + number + "\\]$"),
        printed(report, "^Cramer's V, bias-adjusted +" + number + "   95% CI " + number + " to " + number + "$"),
    };
    const QString seen = plain + "\n" + report.split('\n').filter(QRegularExpression("^Cramer's V")).join('\n');
    for (const QList<double>& estimate : shown) {
        QVERIFY2(estimate.size() == 3, qPrintable(seen));
        QVERIFY2(estimate[1] <= estimate[0] && estimate[0] <= estimate[2], qPrintable(seen));
    }
    QVERIFY(plain.contains(QRegularExpression("Cramer's V = \\d*\\.\\d+, adjusted")));
    QVERIFY(report.contains(QRegularExpression("^Cramer's V +\\d*\\.\\d+$", QRegularExpression::MultilineOption)));
}

void CramersVTest::adjustedIsZeroUpToDf_data()
{
    QTest::addColumn<QString>("grid");
    QTest::newRow("independence, chi-square 0") << "10,10;10,10";
    QTest::newRow("2 x 2, chi-square below df") << "10,20;30,40";
    QTest::newRow("2 x 2, chi-square exactly df") << "3,5;5,3";
    QTest::newRow("3 x 3, chi-square below df") << "5,6,5;6,5,6;5,6,5";
    QTest::newRow("3 x 3, chi-square exactly df") << "0,1,0;1,0,1;0,1,0";
}

// V of chi-square less df: none where chi-square is no greater than df,
// whatever V, in every report.
void CramersVTest::adjustedIsZeroUpToDf()
{
    QFETCH(QString, grid);
    const Analysis a = analysisOf(grid.toStdString());
    QVERIFY(a.resultLineStatistics.chi2 <= static_cast<double>(a.resultLineStatistics.df));
    QCOMPARE(a.cramersVAdjusted, 0.0);
    const std::string sentence = summarySentence(a, FisherNotComputed{}, SentenceMarkup::plain);
    QVERIFY2(sentence.find(", adjusted V = .00 [.00, ") != std::string::npos, sentence.c_str());
    QVERIFY(reportTsv(a, FisherNotComputed{}).find("\ncramers_v_adjusted\t0\n") != std::string::npos);
}

QTEST_GUILESS_MAIN(CramersVTest)
#include "cramers_v_test.moc"
