/*
 * Checks the analysis engine three ways: against reference figures from R and PSPP read from tsv
 * files, against independent computations in quadruple precision or 128-bit integers where double
 * arithmetic loses digits, and against fixed tables for undefined cases and standard errors that
 * must be exactly zero. Each _data slot feeds rows to the slot of the same name. Engine figures
 * are looked up by their tsv report names through figuresOf and compared with the tolerance rules
 * of closeEnough.
 */
#include "reference_file.h"
#include "stats/analysis/analysis.h"
#include "stats/numeric/distributions.h"
#include "stats/numeric/noncentral_chi_squared.h"
#include "stats/numeric/noncentral_hypergeometric.h"
#include "stats/analysis/report_text.h"
#include "stats/analysis/report_tsv.h"
#include "table_text.h"

#include <QtTest>

#include <cmath>
#include <map>

namespace {

// Reference values written by tests/data/analysis_reference.R, each with
// the R expression that gave it, and those PSPP prints for the same tables
// (tests/data/pspp_reference.sh): the lines of one kind, without the kind.
QList<QStringList> referenceLines(const QString& kind)
{
    // Rows of both files are gathered in file order, analysis first; the first field names the
    // kind and is dropped from what is returned.
    QList<QStringList> lines;
    for (const char* file : {"analysis_reference.tsv", "pspp_reference.tsv"})
        for (const QStringList& fields : referenceRows(file))
            if (fields.first() == kind)
                lines.append(fields.mid(1));
    return lines;
}

// "shape R x C": a table of that shape, every count 1, beyond what the
// arrays hold where R or C exceed 10, as no built table is.
FrequencyTable tableOfShape(const QString& shape)
{
    // Sections are split on single spaces, so "shape 2 x 51" gives 2 and 51; nr and nc are set
    // directly, so analyseTable sees the shape without any check by a grid reader.
    const std::int64_t rows = shape.section(' ', 1, 1).toLongLong();
    const std::int64_t columns = shape.section(' ', 3, 3).toLongLong();
    FrequencyTable table(rows, columns);
    table.nr = rows;
    table.nc = columns;
    for (std::int64_t r = 1; r <= rows; ++r)
        for (std::int64_t c = 1; c <= columns; ++c)
            table.data[r][c] = 1;
    return table;
}

// Every figure by the name the tsv report gives it; the per-cell figures it
// leaves out by names of the same form.
std::map<QString, double> figuresOf(const Analysis& a)
{
    std::map<QString, double> figures;
    // Each report line is a name, a tab and a value; the value is everything after the first tab,
    // and SkipEmptyParts drops blank lines.
    for (const QString& line : QString::fromStdString(reportTsv(a, FisherNotComputed{})).split('\n', Qt::SkipEmptyParts))
        figures[line.section('\t', 0, 0)] = line.section('\t', 1).toDouble();
    // Member pointers let one loop read five per-cell fields, keyed as name_row_column, e.g.
    // "row_percent_2_3".
    const std::pair<const char*, double CellFigures::*> cellFigures[] = {
        {"pearson_residual", &CellFigures::pearsonResidual},
        {"contribution", &CellFigures::contribution},
        {"row_percent", &CellFigures::rowPercent},
        {"column_percent", &CellFigures::columnPercent},
        {"total_percent", &CellFigures::totalPercent},
    };
    for (std::int64_t r = 1; r <= a.table.nr; ++r)
        for (std::int64_t c = 1; c <= a.table.nc; ++c)
            for (const auto& [name, member] : cellFigures)
                figures[QString("%1_%2_%3").arg(name).arg(r).arg(c)] = a.cells[r][c].*member;
    return figures;
}

// p-values down to 1e-300 within a relative 1e-10; other figures also
// within 1e-12 of the reference, for those R gives as rounding noise near 0.
// PSPP prints its figures rounded: within half a unit of the last decimal.
bool closeEnough(const QString& name, double actual, const QString& reference, const QString& source)
{
    // An infinite reference must be matched exactly, because the relative term below would become
    // infinite and accept any finite value.
    if (std::isinf(reference.toDouble()))
        return actual == reference.toDouble();
    // Names ending in "_p" get no absolute slack, so even a tiny p-value is judged only by the
    // relative 1e-10.
    double slack = name.endsWith("_p") ? 0.0 : 1e-12;
    if (source.startsWith("PSPP")) {
        const qsizetype point = reference.indexOf('.');
        // The slack is half a unit of the reference's last printed decimal: for "0.123" the point
        // is at index 1 of 5 characters, giving 3 decimals and 0.0005; with no point it is 0.5.
        slack = 0.5 * std::pow(10.0, -(point < 0 ? 0 : reference.size() - point - 1));
    }
    return std::fabs(actual - reference.toDouble()) <= 1e-10 * std::fabs(reference.toDouble()) + slack;
}

using Quad = __float128;

// Fisher's noncentral hypergeometric sums at x, apart from the engine's:
// every term of the support from the least up, in quadruple precision,
// all rescaled whenever a term passes the largest so far.
NoncentralHypergeometricSums sumsOverSupport(const NoncentralHypergeometric& d, std::int64_t x, double psi)
{
    // Terms are relative to the least value's term, taken as 1, and each next term comes from the
    // ratio P(s+1)/P(s) of the noncentral hypergeometric distribution times psi. first and second
    // start at least and least squared because that term's weight is 1.
    const std::int64_t least = d.least();
    Quad term = 1, total = 1, atMost = least <= x ? 1 : 0, atLeast = least >= x ? 1 : 0, first = least, second = Quad(least) * least;
    for (std::int64_t s = least; s < d.greatest(); ++s) {
        term *= Quad(d.rowOne - s) * Quad(d.columnOne - s) / (Quad(s + 1) * Quad(d.rowTwo - d.columnOne + s + 1)) * psi;
        // Dividing every sum by the term whenever it exceeds 1 keeps all of them scaled to the
        // largest term so far, so nothing overflows; the final ratios are unchanged because every
        // sum is scaled alike.
        if (term > 1) {
            total /= term, atMost /= term, atLeast /= term, first /= term, second /= term;
            term = 1;
        }
        total += term;
        atMost += s + 1 <= x ? term : 0;
        atLeast += s + 1 >= x ? term : 0;
        first += Quad(s + 1) * term;
        second += Quad(s + 1) * Quad(s + 1) * term;
    }
    // The four values come back in the order P(X <= x), P(X >= x), E[X] - x and the variance
    // E[X^2] - E[X]^2.
    const Quad mean = first / total;
    return {static_cast<double>(atMost / total), static_cast<double>(atLeast / total), static_cast<double>(mean - x),
            static_cast<double>(second / total - mean * mean)};
}

} // namespace

// Qt Test runs each private slot as a test, once per row that its _data slot adds.
class AnalysisTest : public QObject {
    Q_OBJECT

private slots:
    void referenceValues_data();
    void referenceValues();
    void chiSquaredTail_data();
    void chiSquaredTail();
    void kappaErrorsWhereOneCategoryDominates_data();
    void kappaErrorsWhereOneCategoryDominates();
    void undefinedTables_data();
    void undefinedTables();
    void conditionalOddsRatio_data();
    void conditionalOddsRatio();
    void hypergeometricSums_data();
    void hypergeometricSums();
    void nonCentralityBeyondTheSeries();
    void tauWhereOneCategoryHoldsNearlyEveryCase_data();
    void tauWhereOneCategoryHoldsNearlyEveryCase();
    void kappaAtItsLimits();
    void nominalErrorsExactlyZero_data();
    void nominalErrorsExactlyZero();
    void otherErrorsExactlyZero_data();
    void otherErrorsExactlyZero();
};

void AnalysisTest::referenceValues_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QList<QStringList>>("figures");  // name, value, R expression

    // Figures are grouped by case name so that each table row gets its own list; a table with no
    // figures gets an empty list and checks only its structure.
    std::map<QString, QList<QStringList>> figuresByCase;
    for (const QStringList& line : referenceLines("figure"))
        figuresByCase[line[0]].append(line.mid(1));
    for (const QStringList& table : referenceLines("table"))
        QTest::newRow(qPrintable(table[0])) << table[1] << figuresByCase[table[0]];
}

void AnalysisTest::referenceValues()
{
    QFETCH(QString, grid);
    QFETCH(QList<QStringList>, figures);

    const Analysis a = analysisOf(grid.toStdString());
    QCOMPARE(a.undefined.cause, UndefinedCause::none);
    const std::map<QString, double> actual = figuresOf(a);
    for (const QStringList& figure : figures) {
        const auto found = actual.find(figure[0]);
        // A figure the report lacks fails the test rather than being skipped.
        if (found == actual.end())
            QFAIL(qPrintable("no figure " + figure[0]));
        if (!closeEnough(figure[0], found->second, figure[1], figure[2])) {
            QFAIL(qPrintable(QString("%1 is %2, the reference is %3 by %4")
                                 .arg(figure[0]).arg(found->second, 0, 'g', 17).arg(figure[1], figure[2])));
        }
    }
    // The 2 x 2 figures must appear only for 2 x 2 tables, and kappa only for square ones.
    QCOMPARE(a.twoByTwo.has_value(), a.table.nr == 2 && a.table.nc == 2);
    QCOMPARE(a.kappa.has_value(), a.table.nr == a.table.nc);
    if (a.twoByTwo)
        QCOMPARE(a.twoByTwo->halfAdded, grid.split(QRegularExpression("[,;]")).contains("0"));
}

void AnalysisTest::chiSquaredTail_data()
{
    QTest::addColumn<double>("statistic");
    QTest::addColumn<double>("df");
    QTest::addColumn<double>("tail");
    QTest::addColumn<QString>("expression");
    // A tail line holds the statistic, df, the reference upper tail and the R expression that gave
    // it, which also names the row.
    for (const QStringList& line : referenceLines("tail"))
        QTest::newRow(qPrintable(line[3])) << line[0].toDouble() << line[1].toDouble() << line[2].toDouble() << line[3];
}

void AnalysisTest::chiSquaredTail()
{
    QFETCH(double, statistic);
    QFETCH(double, df);
    QFETCH(double, tail);
    const double p = chiSquaredUpperTail(statistic, df);
    // The tolerance is purely relative, so a reference tail of 0 would need p to be exactly 0.
    QVERIFY2(std::fabs(p - tail) <= 1e-10 * tail, qPrintable(QString::number(p, 'g', 17)));
}

void AnalysisTest::kappaErrorsWhereOneCategoryDominates_data()
{
    QTest::addColumn<QString>("grid");
    // Each grid puts nearly all cases in one cell, where the variance terms cancel most.
    QTest::newRow("2 x 2") << "9794,1;1,1";
    QTest::newRow("3 x 3") << "9999,2,1;3,1,0;1,0,1";
    QTest::newRow("3 x 3, agreement off the diagonal") << "1,9990,1;1,1,1;9980,1,1";
    QTest::newRow("4 x 4, nearly perfect") << "9999,0,0,0;0,9999,0,1;0,0,1,0;0,0,0,1";
}

// Kappa's variances against Agresti's expanded formulas evaluated in
// quadruple precision, where in double precision they lose up to half their
// digits to cancellation.
void AnalysisTest::kappaErrorsWhereOneCategoryDominates()
{
    QFETCH(QString, grid);
    const Analysis a = analysisOf(grid.toStdString());
    const FrequencyTable& t = a.table;
    const Quad n = a.total;
    // Margins are indexed from 1, so these arrays hold tables of up to 10 categories; the table is
    // square, so rows and columns share i.
    std::array<Quad, 11> pr{};
    std::array<Quad, 11> pc{};
    for (std::int64_t i = 1; i <= t.nr; ++i) {
        pr[i] = t.row[i] / n;
        pc[i] = t.col[i] / n;
    }
    // po is the observed agreement on the diagonal and pe the chance agreement; diagonalTerm,
    // marginTerm and nullTerm are the sums in the expanded variance and null-variance formulas.
    Quad po = 0, pe = 0, diagonalTerm = 0, marginTerm = 0, nullTerm = 0;
    for (std::int64_t i = 1; i <= t.nr; ++i) {
        po += t.data[i][i] / n;
        pe += pr[i] * pc[i];
        diagonalTerm += t.data[i][i] / n * (pr[i] + pc[i]);
        nullTerm += pr[i] * pc[i] * (pr[i] + pc[i]);
        for (std::int64_t j = 1; j <= t.nr; ++j)
            marginTerm += t.data[i][j] / n * (pc[i] + pr[j]) * (pc[i] + pr[j]);
    }
    const Quad w = 1 - pe;
    const Quad variance = (po * (1 - po) / (w * w) + 2 * (1 - po) * (2 * po * pe - diagonalTerm) / (w * w * w)
                           + (1 - po) * (1 - po) * (marginTerm - 4 * pe * pe) / (w * w * w * w)) / n;
    const Quad nullVariance = (pe + pe * pe - nullTerm) / (n * w * w);

    const double ase = a.kappa->measure.ase;
    const double ase0 = a.kappa->ase0;
    // Squared standard errors are compared with the quadruple-precision variances to a relative
    // 1e-12.
    QVERIFY2(std::fabs(static_cast<double>((ase * ase - variance) / variance)) < 1e-12, qPrintable(QString::number(ase, 'g', 17)));
    QVERIFY2(std::fabs(static_cast<double>((ase0 * ase0 - nullVariance) / nullVariance)) < 1e-12, qPrintable(QString::number(ase0, 'g', 17)));

    // Weighted kappa's, against Fleiss, Cohen & Everitt's expanded formula.
    for (const bool quadratic : {false, true}) {
        const auto weight = [&](std::int64_t i, std::int64_t j) {
            // With k categories, the linear weight is 1 - |i-j|/(k-1) and the quadratic weight is
            // 1 minus its square; for k = 3 and i = 1, j = 2, the share is .5, so the weights are
            // .5 and .75.
            const Quad share = Quad(i > j ? i - j : j - i) / (t.nr - 1);
            return 1 - (quadratic ? share * share : share);
        };
        std::array<Quad, 11> wb{};
        std::array<Quad, 11> wa{};
        Quad wpo = 0, wpe = 0;
        for (std::int64_t i = 1; i <= t.nr; ++i) {
            for (std::int64_t j = 1; j <= t.nr; ++j) {
                // wb[i] is the weighted mean of the column shares against row i, and wa[j] that of
                // the row shares against column j; both enter each cell's deviation d below.
                wb[i] += pc[j] * weight(i, j);
                wa[j] += pr[i] * weight(i, j);
                wpo += t.data[i][j] / n * weight(i, j);
                wpe += pr[i] * pc[j] * weight(i, j);
            }
        }
        Quad sum = 0;
        for (std::int64_t i = 1; i <= t.nr; ++i) {
            for (std::int64_t j = 1; j <= t.nr; ++j) {
                const Quad d = weight(i, j) * (1 - wpe) - (wb[i] + wa[j]) * (1 - wpo);
                sum += t.data[i][j] / n * d * d;
            }
        }
        const Quad shift = wpo * wpe - 2 * wpe + wpo;
        // The variance is the weighted mean of d squared, less the square of shift, over n times
        // (1 - wpe) to the fourth power.
        const Quad weighted = (sum - shift * shift) / (n * (1 - wpe) * (1 - wpe) * (1 - wpe) * (1 - wpe));
        const double wase = quadratic ? a.agreement->quadratic.measure.ase : a.agreement->linear.measure.ase;
        QVERIFY2(std::fabs(static_cast<double>((wase * wase - weighted) / weighted)) < 1e-12,
                 qPrintable(QString::number(wase, 'g', 17)));
    }
}

void AnalysisTest::undefinedTables_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<UndefinedCause>("cause");
    QTest::addColumn<QString>("sentence");

    using enum UndefinedCause;
    QTest::newRow("empty row") << "5,5;0,0;1,2" << emptyRow
        << "Row 2 has no counts, so chi-square is undefined. Fill in or remove that row.";
    QTest::newRow("empty column") << "0,5;0,5" << emptyColumn
        << "Column 1 has no counts, so chi-square is undefined. Fill in or remove that column.";
    // Row 2 and column 2 are both empty here; the row wins because rows are checked first.
    QTest::newRow("empty row before empty column") << "3,0,1;0,0,0;2,0,4" << emptyRow
        << "Row 2 has no counts, so chi-square is undefined. Fill in or remove that row.";
    QTest::newRow("first empty column") << "1,0,0;2,0,0" << emptyColumn
        << "Column 2 has no counts, so chi-square is undefined. Fill in or remove that column.";
    QTest::newRow("all zeros") << "0,0;0,0" << noCounts
        << "The table has no counts, so chi-square is undefined. Fill in the table.";
    // Row 1 totals 0, yet the negative count is reported, because negatives are checked before
    // totals.
    QTest::newRow("negative count, row total 0") << "5,-5;1,1" << negativeCount
        << "Row 1, column 2 holds a negative count, so chi-square is undefined. Use counts of 0 to 2147483647.";
    QTest::newRow("counts beyond 64 bits") << "9e99,1;1,1" << countsOutOfRange
        << "The counts are too large, so chi-square is undefined. Use counts of 0 to 2147483647.";
    const QString shape = "The table must have 2 to 50 rows and 2 to 50 columns.";
    QTest::newRow("one row") << "shape 1 x 2" << badShape << shape;
    QTest::newRow("51 columns") << "shape 2 x 51" << badShape << shape;
    QTest::newRow("negative rows") << "shape -3 x 2" << badShape << shape;
    // Two counts of 2^52 make a total of 2^53, which must count as out of range.
    QTest::newRow("total beyond 2^53") << "4503599627370496,4503599627370496;1,1" << countsOutOfRange
        << "The counts are too large, so chi-square is undefined. Use counts of 0 to 2147483647.";
}

// The sentence instead of figures, in both reports; nothing not-a-number.
void AnalysisTest::undefinedTables()
{
    QFETCH(QString, grid);
    QFETCH(UndefinedCause, cause);
    QFETCH(QString, sentence);

    // Shape rows bypass the grid reader, so shapes that no grid text could give still reach
    // analyseTable.
    const Analysis a = grid.startsWith("shape ") ? analyseTable(tableOfShape(grid)) : analysisOf(grid.toStdString());
    QCOMPARE(a.undefined.cause, cause);
    // value_or("") makes a cause with no sentence compare as an empty string.
    QCOMPARE(QString::fromStdString(undefinedSentence(a.undefined).value_or("")), sentence);
    QCOMPARE(reportTsv(a, FisherNotComputed{}), std::string());
    const QString text = QString::fromStdString(reportText(a, FisherNotComputed{}));
    QVERIFY(text.endsWith(sentence + "\n"));
    // No figure may print as NaN or as the word "undefined" that the formatter gives non-finite
    // values.
    QVERIFY(!text.contains("nan", Qt::CaseInsensitive) && !text.contains("undefined\n"));
}

void AnalysisTest::conditionalOddsRatio_data()
{
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QStringList>("reference");  // R's estimate, low and high end; empty: none

    for (const QStringList& line : referenceLines("conditional_or"))
        QTest::newRow(qPrintable(line[0])) << line[0] << line.mid(1, 3);
    // Where R's dhyper loses digits, or beyond its reach.
    QTest::newRow("2147483647,0,1,5: the greatest count") << "2147483647,0,1,5" << QStringList{};
    QTest::newRow("2147483647,1,1,800000000: an estimate near 1e18") << "2147483647,1,1,800000000" << QStringList{};
    // For 1,0,0,1 the estimate and the high end are infinite; at the low end psi / (1 + psi) =
    // 0.025 gives psi = 0.025 / 0.975 = 1/39.
    QTest::newRow("1,0,0,1: low end where psi / (1 + psi) = 0.025")
        << "1,0,0,1" << QStringList{"inf", QString::number(1.0 / 39.0, 'g', 17), "inf"};
}

// The conditional odds ratio against R's, solved to full precision, and at
// the engine's own estimate and ends, E[X] = x and tails of 0.025 by sums
// of their own where the support is short enough to sum whole.
void AnalysisTest::conditionalOddsRatio()
{
    QFETCH(QString, counts);
    QFETCH(QStringList, reference);

    const FrequencyTable table = tableOfCounts(2, countsOf(counts.toStdString()));
    const Analysis a = analyseTable(table);
    QCOMPARE(a.undefined.cause, UndefinedCause::none);
    const RiskFigures& risk = *a.risk;
    const double found[] = {risk.conditionalOddsRatio, risk.conditionalOddsRatioCi.low, risk.conditionalOddsRatioCi.high};
    // Only as many figures are compared as the reference lists, so an empty list leaves just the
    // checks below.
    for (qsizetype i = 0; i < reference.size(); ++i) {
        QVERIFY2(closeEnough("or", found[i], reference[i], "R"),
                 qPrintable(QString("%1 against %2").arg(found[i], 0, 'g', 17).arg(reference[i])));
    }
    QVERIFY(found[1] <= found[0] && found[0] <= found[2]);

    // The distribution comes from the row totals and the first column total; x is the top-left
    // count.
    const NoncentralHypergeometric d{table.row[1], table.row[2], table.col[1]};
    const std::int64_t x = table.data[1][1];
    const auto sums = [&](double psi) {
        // A support of up to a million values is summed whole in quadruple precision; a wider one
        // uses the engine's own sums, which take log psi.
        return d.greatest() - d.least() <= 1'000'000 ? sumsOverSupport(d, x, psi)
                                                      : noncentralHypergeometricSums(d, x, std::log(psi));
    };
    const auto near = [](double value, double target, double tolerance) {
        return std::fabs(value - target) <= tolerance;
    };
    // At a finite positive estimate, E[X] must equal x, within 1e-12 scaled by 1 plus the
    // variance.
    if (found[0] > 0 && std::isfinite(found[0])) {
        const NoncentralHypergeometricSums at = sums(found[0]);
        QVERIFY2(near(at.meanLessX, 0.0, 1e-12 * (1 + at.variance)), qPrintable(QString::number(at.meanLessX)));
    }
    // At a positive low end the upper tail P(X >= x) must be 0.025, and at a finite high end the
    // lower tail P(X <= x) must be, each within a relative 1e-10.
    if (found[1] > 0) {
        const double tail = sums(found[1]).atLeast;
        QVERIFY2(near(tail, 0.025, 0.025e-10), qPrintable(QString::number(tail, 'g', 17)));
    }
    if (std::isfinite(found[2])) {
        const double tail = sums(found[2]).atMost;
        QVERIFY2(near(tail, 0.025, 0.025e-10), qPrintable(QString::number(tail, 'g', 17)));
    }
}

void AnalysisTest::hypergeometricSums_data()
{
    QTest::addColumn<QString>("counts");
    QTest::addColumn<double>("logOddsRatio");
    QTest::addColumn<QList<double>>("reference");  // P(X <= x), P(X >= x), E[X] - x
    // An nchg line holds the counts, the log odds ratio, the two tail references, the mean
    // reference and, sixth, the row name.
    for (const QStringList& line : referenceLines("nchg")) {
        QTest::newRow(qPrintable(line[5])) << line[0] << line[1].toDouble()
            << QList<double>{line[2].toDouble(), line[3].toDouble(), line[4].toDouble()};
    }
}

// The engine's sums from the mode outward against R's over the support.
// For counts near 1e9 R's dhyper keeps only about 1e-9 of its digits
// (0.0249999999968 where 30-digit arithmetic gives 0.0250000000284 and the
// engine 0.0250000000284).
void AnalysisTest::hypergeometricSums()
{
    QFETCH(QString, counts);
    QFETCH(double, logOddsRatio);
    QFETCH(QList<double>, reference);

    const std::vector<int> c = countsOf(counts.toStdString());
    // With counts a, b, c, d, the rows total a+b and c+d and the first column a+c; each sum is
    // widened to 64 bits first so that counts near 2^31 do not overflow int.
    const NoncentralHypergeometric d{c[0] + std::int64_t{c[1]}, c[2] + std::int64_t{c[3]}, c[0] + std::int64_t{c[2]}};
    const NoncentralHypergeometricSums sums = noncentralHypergeometricSums(d, c[0], logOddsRatio);
    // Totals of 1e8 or more get the looser 5e-9, in line with the digits R's dhyper loses there.
    const double tolerance = d.rowOne + d.rowTwo < 100'000'000 ? 1e-12 : 5e-9;
    const double found[] = {sums.atMost, sums.atLeast};
    for (int i = 0; i < 2; ++i)
        QVERIFY2(std::fabs(found[i] - reference[i]) <= tolerance * reference[i], qPrintable(QString::number(found[i], 'g', 17)));
    QVERIFY2(std::fabs(sums.meanLessX - reference[2]) <= tolerance * (1 + std::sqrt(sums.variance)),
             qPrintable(QString::number(sums.meanLessX, 'g', 17)));
}

// Beyond a statistic of 1e6 the non-centralities come from the
// Cornish-Fisher expansion, not the series: both agree where they meet,
// and a statistic near 1e10 (counts near 2^31) has finite limits.
void AnalysisTest::nonCentralityBeyondTheSeries()
{
    for (const double df : {1.0, 81.0}) {
        // 1e6 and the next double above it lie on either side of the switch to the expansion, so
        // the two methods meet here.
        const NonCentralities series = nonCentralityLimits(1e6, df, 0.025);
        const NonCentralities expansion = nonCentralityLimits(std::nextafter(1e6, 2e6), df, 0.025);
        QVERIFY2(std::fabs(expansion.low - series.low) <= 1e-12 * series.low, qPrintable(QString::number(series.low, 'g', 17)));
        QVERIFY2(std::fabs(expansion.high - series.high) <= 1e-12 * series.high, qPrintable(QString::number(series.high, 'g', 17)));
        // At 9e9 both limits must be finite, bracket the statistic and lie less than 1e6 apart.
        const NonCentralities huge = nonCentralityLimits(9e9, df, 0.025);
        QVERIFY(huge.low < 9e9 && 9e9 < huge.high && huge.high - huge.low < 1e6);
    }
}

void AnalysisTest::tauWhereOneCategoryHoldsNearlyEveryCase_data()
{
    QTest::addColumn<std::int64_t>("big");
    QTest::addColumn<std::int64_t>("bigger");
    QTest::newRow("counts of the grid") << std::int64_t{9000} << std::int64_t{9999};
    QTest::newRow("counts near 2^31") << std::int64_t{46116860} << std::int64_t{1728493144};
}

// Goodman and Kruskal's tau of a 2 x 2 table is phi squared either way,
// (ad - bc)^2 / (r1 r2 c1 c2), here found in 128-bit integers; the sums as
// the formula writes them lose up to half their digits where one row holds
// nearly every case.
void AnalysisTest::tauWhereOneCategoryHoldsNearlyEveryCase()
{
    QFETCH(std::int64_t, big);
    QFETCH(std::int64_t, bigger);
    // The margins are filled in by hand beside the cells; index 0 of each margin is unused.
    FrequencyTable t;
    t.nr = 2;
    t.nc = 2;
    t.data[1][1] = big;
    t.data[1][2] = bigger;
    t.data[2][1] = 1;
    t.data[2][2] = 1;
    t.row = {0, big + bigger, 2};
    t.col = {0, big + 1, bigger + 1};
    const Analysis a = analyseTable(t);
    QCOMPARE(a.undefined.cause, UndefinedCause::none);
    using Wide = __int128;
    // cross is ad - bc, here big * 1 - bigger * 1.
    const Wide cross = Wide{big} - Wide{bigger};
    // The product of the four totals in the second row is about 2.8e26, beyond 64 bits but well
    // within 128.
    const long double phiSquared = static_cast<long double>(cross * cross)
        / static_cast<long double>(Wide{t.row[1]} * t.row[2] * t.col[1] * t.col[2]);
    // Tau is phi squared in either direction, so both are checked against the same value.
    for (const double tau : {a.nominal.tauRowsDependent.value, a.nominal.tauColumnsDependent.value})
        QVERIFY2(std::fabs(tau - phiSquared) <= 1e-12 * phiSquared, qPrintable(QString::number(tau, 'g', 17)));
}

// Kappa's intervals stay within [-1, 1], and say when they were cut; at
// chance agreement, from whole counts, kappa and its z are exactly 0.
void AnalysisTest::kappaAtItsLimits()
{
    // In "3,1;1,3" po is .75 and pe is .5, so kappa is .5; its interval passes 1 and is cut there.
    const Analysis strong = analysisOf("3,1;1,3");
    QCOMPARE(strong.kappa->ci.high, 1.0);
    QVERIFY(strong.kappa->ciClipped && std::fabs(strong.kappa->ci.low - -0.1) < 1e-3);
    const QString report = QString::fromStdString(reportText(strong, FisherNotComputed{}));
    QVERIFY(report.contains("95% CI -.100 to 1.000"));
    QVERIFY(report.contains("An interval of kappa that passed -1 or 1 is cut there."));
    QVERIFY(!QString::fromStdString(reportText(analysisOf("30,10;10,30"), FisherNotComputed{})).contains("is cut there"));

    std::string uniform;
    // Ten rows of ten equal counts give po = pe = 0.1, so kappa and its z must come out exactly 0.
    for (int r = 0; r < 10; ++r)
        uniform += (r > 0 ? ";" : "") + std::string("9999,9999,9999,9999,9999,9999,9999,9999,9999,9999");
    const Analysis chance = analysisOf(uniform);
    QCOMPARE(chance.resultLineStatistics.kappa, 0.0);
    QCOMPARE(chance.kappa->measure.z, 0.0);
}

void AnalysisTest::nominalErrorsExactlyZero_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QStringList>("measures");  // whose standard error is 0

    // Every one of the eight nominal measures that the lookup below can name.
    const QStringList every{"lambda_symmetric",       "lambda_rows_dependent",      "lambda_columns_dependent",
                            "tau_rows_dependent",     "tau_columns_dependent",      "uncertainty_symmetric",
                            "uncertainty_rows_dependent", "uncertainty_columns_dependent"};
    QTest::newRow("2 x 2 diagonal, equal") << "10,0;0,10" << every;
    QTest::newRow("2 x 2 diagonal, unequal") << "7,0;0,3" << every;
    QTest::newRow("2 x 2 diagonal, one twice the other") << "10,0;0,5" << every;
    QTest::newRow("independence") << "5,5;5,5" << every;
    QTest::newRow("3 x 3 diagonal, equal") << "5,0,0;0,5,0;0,0,5" << every;
    QTest::newRow("3 x 3 diagonal, unequal") << "1,0,0;0,2,0;0,0,3" << every;
    // Each row puts all its cases in one column, so the columns are fully told by the rows.
    QTest::newRow("columns told by the rows") << "4,0;4,0;0,4"
        << QStringList{"lambda_columns_dependent", "tau_columns_dependent", "uncertainty_columns_dependent"};
    // Lambda symmetric 0, its gradient 0 in every occupied cell.
    QTest::newRow("lambda 0, 2 x 3") << "1,3,2;0,3,1" << QStringList{"lambda_symmetric"};
    QTest::newRow("lambda 0, 2 x 3 with an empty cell") << "3,2,2;2,0,1" << QStringList{"lambda_symmetric"};
    QTest::newRow("lambda 0, 3 x 2") << "2,3;0,1;1,3" << QStringList{"lambda_symmetric"};
}

// Where a measure's standard error is 0, it is exactly 0, not the rounding
// of terms that cancel (7.4e-17).
void AnalysisTest::nominalErrorsExactlyZero()
{
    QFETCH(QString, grid);
    QFETCH(QStringList, measures);
    const NominalMeasures m = analysisOf(grid.toStdString()).nominal;
    const std::pair<const char*, const Measure*> byName[] = {
        {"lambda_symmetric", &m.lambdaSymmetric},
        {"lambda_rows_dependent", &m.lambdaRowsDependent},
        {"lambda_columns_dependent", &m.lambdaColumnsDependent},
        {"tau_rows_dependent", &m.tauRowsDependent},
        {"tau_columns_dependent", &m.tauColumnsDependent},
        {"uncertainty_symmetric", &m.uncertaintySymmetric},
        {"uncertainty_rows_dependent", &m.uncertaintyRowsDependent},
        {"uncertainty_columns_dependent", &m.uncertaintyColumnsDependent},
    };
    // Only the measures named for the row are checked; the others may have any standard error.
    for (const auto& [name, measure] : byName)
        if (measures.contains(name))
            QVERIFY2(measure->ase == 0.0, qPrintable(QString("%1: %2").arg(name).arg(measure->ase, 0, 'g', 17)));
}

void AnalysisTest::otherErrorsExactlyZero_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("measure");  // whose standard error is 0
    QTest::newRow("tau-b, 3 x 3 diagonal") << "1,0,0;0,2,0;0,0,3" << "kendall_tau_b";
    QTest::newRow("Pearson's r, 2 x 2 diagonal") << "10,0;0,5" << "pearson_r";
    QTest::newRow("quadratic kappa, symmetric about the middle") << "0,2,0;3,3,3;0,2,0" << "kappa_quadratic";
}

// Likewise the ordinal measures' and the weighted kappas' (5e-17 before).
void AnalysisTest::otherErrorsExactlyZero()
{
    QFETCH(QString, grid);
    QFETCH(QString, measure);
    const Analysis a = analysisOf(grid.toStdString());
    const std::pair<const char*, const Measure*> byName[] = {
        {"kendall_tau_b", &a.ordinal.kendallTauB},
        {"pearson_r", &a.ordinal.pearson},
        {"kappa_quadratic", a.agreement ? &a.agreement->quadratic.measure : nullptr},
    };
    for (const auto& [name, found] : byName)
        if (measure == name)
            QVERIFY2(found && found->ase == 0.0, qPrintable(QString("%1: %2").arg(name).arg(found ? found->ase : -1.0, 0, 'g', 17)));
}

// QTEST_APPLESS_MAIN gives a main that runs every slot without creating an application object.
QTEST_APPLESS_MAIN(AnalysisTest)
#include "analysis_test.moc"
