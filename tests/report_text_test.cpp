/*
 * Tests the reports built from an Analysis: the plain text report, the name-value TSV, the JSON,
 * the summary sentence for a paper, and the number formatters they share. Most tests turn a grid
 * string into an Analysis with analysisOf and pass it, with a FisherOutcome that is not computed,
 * in progress or a result, to a report function. They then read back lines, names or parsed
 * values. The figures() table links the formats. Its names and scopes decide which TSV names a
 * table gets, and its labels and joins decide the text layout whose spacing is checked. The
 * helpers in the anonymous namespace build Monte Carlo results, pull names out of TSV and JSON
 * text, and cut titled sections out of the text report.
 */
#include "stats/analysis/analysis.h"
#include "stats/calculation/result_lines.h"
#include "stats/analysis/figures.h"
#include "stats/analysis/report_format.h"
#include "stats/analysis/report_json.h"
#include "stats/analysis/report_text.h"
#include "stats/analysis/report_tsv.h"
#include "stats/analysis/summary_sentence.h"
#include "table_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>

// This registration lets these types serve as QTest data columns read with QFETCH.
Q_DECLARE_METATYPE(FisherOutcome)
Q_DECLARE_METATYPE(SentenceMarkup)

namespace {

// The result is a Monte Carlo Fisher result from 1,000,000 random tables with the given p and
// interval. Its reason defaults to the work limit.
FisherResult monteCarlo(double p, double low, double high,
                        FisherEstimateReason reason = FisherEstimateReason::workLimit)
{
    constexpr std::uint64_t kTables = 1'000'000;
    // The count of tables as extreme is found by inverting p = (k + 1) / (tables + 1). For p =
    // 0.0123 this gives llround(12300.0123 - 1) = 12299, and for p = 1 / 1,000,001 it gives 0.
    const auto asExtreme = static_cast<std::uint64_t>(std::llround(p * (kTables + 1) - 1));
    return {p, FisherMethod::monteCarlo, low, high, kTables, reason, asExtreme};
}

// Gives the first field of each non-empty line, which are the TSV's names in report order.
QStringList namesIn(const std::string& tsv)
{
    QStringList names;
    for (const QString& line : QString::fromStdString(tsv).split('\n', Qt::SkipEmptyParts))
        names.append(line.section('\t', 0, 0));
    return names;
}

// Builds names of the form prefix_row_column, 1-based and row by row. For example ("x", 2, 2)
// gives x_1_1, x_1_2, x_2_1 and x_2_2.
QStringList cellNames(const char* prefix, int rows, int columns)
{
    QStringList names;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c)
            names.append(QString("%1_%2_%3").arg(prefix).arg(r).arg(c));
    return names;
}

// The named figures of a scope, in the table's order: the names a report
// for programs gives where they apply and are defined.
QStringList namesOf(FigureScope scope)
{
    QStringList names;
    for (const Figure& figure : figures())
        if (!figure.name.empty() && figure.scope == scope)
            names.append(QString::fromUtf8(figure.name.data(), static_cast<qsizetype>(figure.name.size())));
    return names;
}

// The list is taken by value, and each occurrence of every left-out name is removed while the
// other names keep their order.
QStringList without(QStringList names, const QStringList& leftOut)
{
    for (const QString& name : leftOut)
        names.removeAll(name);
    return names;
}

// The measures for ordered categories that give a test: those with a z.
QStringList ordinalMeasures()
{
    QStringList measures;
    for (const Figure& figure : figures())
        if (figure.section == ReportSection::ordinal && figure.name.ends_with("_z"))
            measures.append(QString::fromUtf8(figure.name.data(), static_cast<qsizetype>(figure.name.size() - 2)));
    return measures;
}

// The JSON object a report parses to; a parse error fails the test.
QJsonObject parsedJson(const std::string& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    // The test also fails if the text parses but its top level is not an object, for example an
    // array.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("not a JSON object (%s): %s", qPrintable(error.errorString()), json.c_str());
    return document.object();
}

// The members' names in the order written, one member a line; a parsed
// object keeps no order.
QStringList jsonKeysInOrder(const std::string& json)
{
    QStringList keys;
    // Only lines with exactly two leading spaces before the quote match, so deeper-indented nested
    // members and array elements are not counted as top-level keys.
    const QRegularExpression member("^  \"([^\"]+)\": ");
    for (const QString& line : QString::fromStdString(json).split('\n'))
        if (const auto match = member.match(line); match.hasMatch())
            keys.append(match.captured(1));
    return keys;
}

// The lines of the text from the one starting with `title` to the next empty line.
QStringList section(const QString& text, const QString& title)
{
    const QStringList lines = text.split('\n');
    // The title must match a whole line. If it is absent, the result is an empty list.
    const auto start = lines.indexOf(title);
    if (start < 0)
        return {};
    // The section keeps its title line at index 0, which callers skip with mid(1, ...). With no
    // empty line after it, the section runs to the end of the text.
    auto end = lines.indexOf("", start);
    return lines.mid(start, end < 0 ? -1 : end - start);
}

} // namespace

// Each x_data slot fills the rows that its namesake reads with QFETCH. The other slots run once.
class ReportTextTest : public QObject {
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
    void fixedDecimalsRoundAsToChars();
    void summarySentences_data();
    void summarySentences();
    void tsvNames_data();
    void tsvNames();
    void figureNamesAreDistinct();
    void jsonHoldsTheTsvValues_data();
    void jsonHoldsTheTsvValues();
    void jsonOfAnUndefinedTable_data();
    void jsonOfAnUndefinedTable();
    void jsonStringsReadBack();
    void fisherLine_data();
    void fisherLine();
    void notesByTable_data();
    void notesByTable();
    void linesOfTheNewMeasures_data();
    void linesOfTheNewMeasures();
    void gridsAreAligned();
    void labelledGrids();
    void ordinalTestUndefined_data();
    void ordinalTestUndefined();
    void figuresAsTheMainWindowShowsThem_data();
    void figuresAsTheMainWindowShowsThem();
    void labelsKeepApartFromWideValues_data();
    void labelsKeepApartFromWideValues();
};

void ReportTextTest::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The texts are formatted here, while the table is filled, so numbers() only compares two
    // strings.
    const auto row = [](const char* name, const std::string& text, const char* expected) {
        QTest::newRow(name) << QString::fromStdString(text) << expected;
    };
    // p is given to four decimals without the leading zero.
    row("p to four decimals", pValueText(0.3729984836), ".3730");
    // Rounding carries into the units digit, giving 1.0000 with its leading 1.
    row("p rounding up to 1", pValueText(0.99996), "1.0000");
    row("p of exactly .0001", pValueText(1e-4), ".0001");
    // 9.94e-5 would round to .0001 at four decimals, but because it is below .0001 it gets the "<"
    // form, with its value to two significant figures in exponent form.
    row("p just below .0001", pValueText(9.94e-5), "< .0001 (9.9e-05)");
    row("small p with its value", pValueText(3.2e-12), "< .0001 (3.2e-12)");
    row("p of 1e-300", pValueText(1e-300), "< .0001 (1.0e-300)");
    // Below 1e-300, and at an underflowed 0, only the bound is given, not the value.
    row("p below 1e-300", pValueText(4.66e-302), "< 1e-300");
    row("p underflowed to 0", pValueText(0.0), "< 1e-300");
    row("p not a number", pValueText(nan), "undefined");
    row("interval end", probabilityText(4.6e-6), "4.6e-06");
    row("interval end 0", probabilityText(0.0), "0");
    // -0.0001 rounds to zero at two decimals, and the minus sign is dropped.
    row("no minus on zero", fixedText(-0.0001, 2), "0.00");
    row("fraction negative", fractionText(-0.0869565, 3), "-.087");
    row("fraction of 1", fractionText(1.0, 3), "1.000");
    // ratioText keeps four significant digits, so 6 gives 6.000 and 0.0025621 gives 0.002562. A
    // value as large as 4e+08 switches to exponent form.
    row("ratio keeps four digits", ratioText(6.0), "6.000");
    row("small ratio", ratioText(0.0025621), "0.002562");
    row("huge ratio", ratioText(399960001.0), "4.000e+08");
    row("ratio infinite", ratioText(std::numeric_limits<double>::infinity()), "infinity");
    row("ratio of 0", ratioText(0.0), "0");
    // When rounding carries into the next power of ten, the digits are counted again.
    // 0.99999999999999989 gives 1.000, not 1.0000, and 0.099996 gives 0.1000.
    row("ratio rounding up to 1", ratioText(0.99999999999999989), "1.000");
    row("ratio rounding up to 0.1", ratioText(0.099996), "0.1000");
    row("ratio not a number", ratioText(nan), "undefined");
    // exactText gives 17 significant digits with trailing zeros dropped. That is why 0.1 shows its
    // binary error and 2.0 gives 2.
    row("17 digits of infinity", exactText(std::numeric_limits<double>::infinity()), "inf");
    row("17 digits", exactText(0.1), "0.10000000000000001");
    row("17 digits of a whole number", exactText(2.0), "2");
    row("17 digits of a tiny p", exactText(1.4374513339947978e-250), "1.4374513339947978e-250");
}

void ReportTextTest::numbers()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

// Fixed decimals are written by integer rounding where that is safe; the
// texts must still be the correctly rounded ones std::to_chars gives, also
// next to ties and for large values.
void ReportTextTest::fixedDecimalsRoundAsToChars()
{
    // A fixed seed draws the same values on each run, so a failure can be reproduced.
    std::mt19937_64 random(20261213);
    const auto reference = [](double value, int decimals) {
        char text[400];
        char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
        std::string s(text, end);
        // The minus sign is stripped when no digit is nonzero, to match fixedText's rule for zero.
        // For example, -0.001 at 2 decimals gives "-0.00" from to_chars, which becomes "0.00".
        return s.find_first_of("123456789") == std::string::npos && s.front() == '-' ? s.substr(1) : s;
    };
    for (int i = 0; i < 200'000; ++i) {
        // decimals runs from 0 to 4.
        const int decimals = static_cast<int>(random() % 5);
        const double scale = std::pow(10.0, decimals);
        // An integer plus one half, divided by 10^decimals, lies on or next to a rounding tie at
        // that many decimals. For example, 123 at 2 decimals gives 1.235. Every third draw takes
        // the integer below 2^50 rather than 2^24, to reach large values.
        const double tie = (static_cast<double>(random() % (std::uint64_t{1} << (i % 3 == 0 ? 50 : 24))) + 0.5) / scale;
        double value = 0.0;
        // The four cases cycle: the tie, the double just below it toward zero, the negated double
        // just above it, and a 53-bit integer scaled down by 0 to 79 binary places.
        switch (i % 4) {
        case 0: value = tie; break;
        case 1: value = std::nextafter(tie, 0.0); break;
        case 2: value = -std::nextafter(tie, 1e300); break;
        default: value = std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 80)); break;
        }
        // The first value whose text differs fails the test and is shown to 17 significant digits.
        if (fixedText(value, decimals) != reference(value, decimals))
            QFAIL(qPrintable(QString("%1 with %2 decimals").arg(value, 0, 'g', 17).arg(decimals)));
    }
}

void ReportTextTest::summarySentences_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<FisherOutcome>("fisher");
    QTest::addColumn<SentenceMarkup>("markup");
    QTest::addColumn<QString>("start");  // the sentence up to the adjusted V, which the interval follows

    using enum SentenceMarkup;
    const FisherOutcome none = FisherNotComputed{};
    FisherResult exact;
    // Only p is set; the other members keep their defaults.
    exact.p = 0.48571428571428565;
    QTest::newRow("large counts") << "10,20;30,40" << none << plain
        << "chi-square(1, N = 100) = 0.79, p = .373, Cramer's V = .09, adjusted V = .00 [";
    QTest::newRow("p below .001") << "50,0;0,50" << none << plain
        << "chi-square(1, N = 100) = 100.00, p < .001, Cramer's V = 1.00, adjusted V = .99 [";
    // In HTML, chi gets a superscript 2, N, p and V are italic, and the "<" is written as an
    // entity.
    QTest::newRow("HTML") << "50,0;0,50" << none << html
        << "\u03C7<sup>2</sup>(1, <i>N</i> = 100) = 100.00, <i>p</i> &lt; .001, Cram\u00E9r\u2019s <i>V</i> = 1.00, "
           "adjusted <i>V</i> = .99 [";
    // Every expected count is below 5 here, so the sentence gives Fisher's p, rounded to three
    // decimals, in place of the chi-square p, and says how many counts are small.
    QTest::newRow("small counts, exact p") << "3,1;1,3" << FisherOutcome(exact) << plain
        << "chi-square(1, N = 8) = 2.00, Fisher's exact p = .486 (4 of 4 expected counts below 5), Cramer's V = .50, "
           "adjusted V = .35 [";
    QTest::newRow("small counts, estimated p") << "3,1;1,3" << FisherOutcome(monteCarlo(0.0123, 0.0120, 0.0126))
        << plain << "chi-square(1, N = 8) = 2.00, Fisher's exact p = .012 (Monte Carlo estimate; 4 of 4 expected "
                    "counts below 5), Cramer's V = .50, adjusted V = .35 [";
    // While Fisher's test runs, the chi-square p stays in the sentence, with a note that the test
    // is being computed.
    QTest::newRow("small counts, test running") << "3,1;1,3" << FisherOutcome(FisherInProgress{0.5}) << plain
        << "chi-square(1, N = 8) = 2.00, p = .157 (4 of 4 expected counts below 5; Fisher's exact test being "
           "computed), Cramer's V = .50, adjusted V = .35 [";
    // With one small expected count of nine and no Fisher result, the chi-square p stands, with
    // the count and a note that Fisher's test was not computed.
    QTest::newRow("one small count of 9, not computed") << "12,5,3;4,18,6;2,3,20" << none << plain
        << "chi-square(4, N = 73) = 40.82, p < .001 (1 of 9 expected counts below 5; Fisher's exact test not "
           "computed), Cramer's V = .53, adjusted V = .50 [";
}

// The sentence for a paper, and where the report and the name-value report
// carry it.
void ReportTextTest::summarySentences()
{
    QFETCH(QString, grid);
    QFETCH(FisherOutcome, fisher);
    QFETCH(SentenceMarkup, markup);
    QFETCH(QString, start);
    const Analysis a = analysisOf(grid.toStdString());
    const QString sentence = QString::fromStdString(summarySentence(a, fisher, markup));
    QVERIFY2(sentence.startsWith(start), qPrintable(sentence));
    // Only the plain sentence is checked inside the reports. The text report opens with it after
    // "Summary: ", followed by an empty line and the observed counts, and the TSV's first line
    // holds it under the name summary.
    if (markup == SentenceMarkup::plain) {
        QVERIFY(QString::fromStdString(reportText(a, fisher)).startsWith("Summary: " + sentence + "\n\nObserved counts\n"));
        QVERIFY(QString::fromStdString(reportTsv(a, fisher)).startsWith("summary\t" + sentence + "\n"));
    }
}

// The expected names follow the scopes in figures(): figures for any table, then one grid of names
// per cell figure, then 2 x 2, kappa for square tables, Bowker for square tables larger than 2 x
// 2, and Fisher's figures as the outcome provides them.
void ReportTextTest::tsvNames_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<FisherOutcome>("fisher");
    QTest::addColumn<QStringList>("names");

    // The number needed to treat's interval in its two forms.
    const QStringList throughInfinity = {"nnt_benefit_limit", "nnt_harm_limit"};
    const QStringList finite = {"nnt_ci_low", "nnt_ci_high"};
    const QStringList mcnemar = {"mcnemar_chi2", "mcnemar_p", "mcnemar_exact_p"};
    const QStringList everyTable = namesOf(FigureScope::anyTable);
    const QStringList twoByTwo = namesOf(FigureScope::twoByTwo);
    const QStringList kappa = namesOf(FigureScope::square);
    const QStringList bowker = namesOf(FigureScope::squareBeyondTwo);
    const QStringList exact = namesOf(FigureScope::fisher);
    // A Monte Carlo result adds its own names after those of an exact result.
    const QStringList estimated = exact + namesOf(FigureScope::monteCarlo);
    // Each per-cell figure contributes a whole grid of names before the next figure begins.
    const auto cells = [](int rows, int columns) {
        QStringList names;
        for (const QString& name : namesOf(FigureScope::eachCell))
            names += cellNames(qPrintable(name), rows, columns);
        return names;
    };

    // A 2 x 3 table is not square, so it gets no 2 x 2, kappa or Bowker names.
    QTest::newRow("2 x 3, exact Fisher") << "30,10,5;10,25,15" << FisherOutcome(FisherResult{})
        << everyTable + cells(2, 3) + exact;
    // In this table the interval of the risk difference holds 0, so the number needed to treat's
    // interval runs through infinity and its finite limits are left out.
    QTest::newRow("2 x 2, Fisher not computed") << "10,20;30,40" << FisherOutcome(FisherNotComputed{})
        << everyTable + cells(2, 2) + without(twoByTwo, finite) + kappa;
    QTest::newRow("3 x 3, Monte Carlo Fisher") << "30,5,2;10,20,3;15,10,25" << FisherOutcome(monteCarlo(0.01, 0.009, 0.011))
        << everyTable + cells(3, 3) + estimated + kappa + bowker;
    // Here the number needed to treat has a finite interval, so the two limits through infinity
    // are left out instead.
    QTest::newRow("2 x 2, Fisher in progress") << "0,12;7,9" << FisherOutcome(FisherInProgress{0.5})
        << everyTable + cells(2, 2) + without(twoByTwo, throughInfinity) + kappa;
    // Undefined figures are left out: the number needed to treat where the
    // shares are equal, the tests of symmetry with nothing off the diagonal.
    QTest::newRow("2 x 2, equal shares") << "10,30;5,15" << FisherOutcome(FisherNotComputed{})
        << everyTable + cells(2, 2) + without(twoByTwo, QStringList{"nnt"} + finite + throughInfinity) + kappa;
    // With nothing off the diagonal, McNemar's tests are left out.
    QTest::newRow("2 x 2, all on the diagonal") << "5,0;0,7" << FisherOutcome(FisherNotComputed{})
        << everyTable + cells(2, 2) + without(twoByTwo, throughInfinity + mcnemar) + kappa;
    // A 3 x 3 table all on the diagonal loses every Bowker name, but kappa stays.
    QTest::newRow("3 x 3, all on the diagonal") << "5,0,0;0,7,0;0,0,9" << FisherOutcome(FisherNotComputed{})
        << everyTable + cells(3, 3) + kappa;
}

void ReportTextTest::tsvNames()
{
    QFETCH(QString, grid);
    QFETCH(FisherOutcome, fisher);
    QFETCH(QStringList, names);
    const std::string tsv = reportTsv(analysisOf(grid.toStdString()), fisher);
    QCOMPARE(namesIn(tsv), names);
    // The fisher_method line is checked only when there is a result to name a method.
    if (const auto* result = std::get_if<FisherResult>(&fisher)) {
        QVERIFY(QString::fromStdString(tsv).contains(
            QString("fisher_method\t") + (result->method == FisherMethod::exact ? "exact\n" : "monte-carlo\n")));
    }
}

// A script finds a figure by its name alone: no two figures share one, and
// a cell figure's name with its _R_C is no other figure's.
void ReportTextTest::figureNamesAreDistinct()
{
    QSet<QString> seen;
    // A name starts with a lowercase letter, uses only lowercase letters, digits and underscores,
    // and does not end with an underscore.
    const QRegularExpression form("^[a-z][a-z0-9_]*[a-z0-9]$");
    for (const Figure& figure : figures()) {
        if (figure.name.empty())
            continue;
        const QString name = QString::fromUtf8(figure.name.data(), static_cast<qsizetype>(figure.name.size()));
        QVERIFY2(form.match(name).hasMatch(), qPrintable(name));
        QVERIFY2(!seen.contains(name), qPrintable(name));
        seen.insert(name);
    }
    for (const QString& name : seen)
        QVERIFY2(!QRegularExpression("_\\d+_\\d+$").match(name).hasMatch(), qPrintable(name));
}

void ReportTextTest::jsonHoldsTheTsvValues_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<FisherOutcome>("fisher");

    // R: fisher.test(rbind(c(5, 0), c(0, 7)))$estimate is Inf, its upper limit too.
    QTest::newRow("2 x 2, infinite odds ratio") << "5,0;0,7" << FisherOutcome(FisherNotComputed{});
    // The Monte Carlo row brings the TSV's monte-carlo word and the interval names into the JSON
    // check.
    QTest::newRow("3 x 3, Monte Carlo Fisher") << "30,5,2;10,20,3;15,10,25"
        << FisherOutcome(monteCarlo(0.01, 0.009, 0.011));
    // Every ordinal z undefined, so left out.
    QTest::newRow("2 x 2, ordinal z undefined") << "5,0;0,5"
        << FisherOutcome(FisherResult{0.0079365079365079361, FisherMethod::exact, 0, 0, 0});
}

// The JSON report parses, holds the table's size and counts, then every
// name-value line under its name, in its order and with the same value:
// numbers read back to the same double, an infinite one as the TSV's word.
void ReportTextTest::jsonHoldsTheTsvValues()
{
    QFETCH(QString, grid);
    QFETCH(FisherOutcome, fisher);
    const Analysis a = analysisOf(grid.toStdString());
    const std::string json = reportJson(a, fisher);
    const QJsonObject object = parsedJson(json);

    // A default of -1 makes a missing key fail the comparison instead of reading as 0.
    QCOMPARE(object["rows"].toInteger(-1), a.table.nr);
    QCOMPARE(object["columns"].toInteger(-1), a.table.nc);
    const QJsonArray counts = object["counts"].toArray();
    QCOMPARE(counts.size(), a.table.nr);
    // The table's data is indexed from 1, while the JSON arrays start at 0.
    for (std::int64_t r = 1; r <= a.table.nr; ++r) {
        const QJsonArray row = counts[r - 1].toArray();
        QCOMPARE(row.size(), a.table.nc);
        for (std::int64_t c = 1; c <= a.table.nc; ++c)
            QCOMPARE(row[c - 1].toInteger(-1), a.table.data[r][c]);
    }

    // The names start with the three keys that come before the TSV's, so the order check below
    // covers the whole object.
    QStringList names = {"rows", "columns", "counts"};
    for (const QString& line : QString::fromStdString(reportTsv(a, fisher)).split('\n', Qt::SkipEmptyParts)) {
        const QString name = line.section('\t', 0, 0);
        const std::string text = line.section('\t', 1).toStdString();
        const QJsonValue value = object[name];
        names.append(name);
        double number = 0.0;
        // A TSV value counts as a number only when from_chars reads all of it. Text values such as
        // the summary sentence or a method word must be JSON strings.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // from_chars would read "inf" and "-inf" as numbers, but JSON has no infinity, so these
        // must appear as the same word in a string.
        if (text == "inf" || text == "-inf" || error != std::errc() || end != text.data() + text.size()) {
            QVERIFY2(value.isString(), qPrintable(name));
            QCOMPARE(value.toString().toStdString(), text);
        } else {
            // Equality is exact, because the JSON number must read back to the same double as the
            // TSV text.
            QVERIFY2(value.isDouble() && value.toDouble() == number,
                     qPrintable(name + ": " + QString::number(value.toDouble(), 'g', 17)));
        }
    }
    // Equal sizes mean the JSON has no key beyond the TSV's names. A name repeated in the TSV
    // would collapse into one key and fail here.
    QCOMPARE(object.size(), names.size());
    QCOMPARE(jsonKeysInOrder(json), names);
}

void ReportTextTest::jsonOfAnUndefinedTable_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QStringList>("keys");

    // Two rows of 5,5,0,0 make a 2 x 2 table whose second row is 0,0.
    QTest::newRow("a row without counts") << 2 << "5,5,0,0" << QStringList{"rows", "columns", "counts", "undefined"};
    // Three rows of 0,1,0,2,0,3 make a 3 x 2 table whose first column is all 0.
    QTest::newRow("a column without counts") << 3 << "0,1,0,2,0,3" << QStringList{"rows", "columns", "counts", "undefined"};
    // One row: a shape the analysis refuses, so no counts to show.
    QTest::newRow("one row") << 1 << "1,2" << QStringList{"undefined"};
}

// A table whose statistics are undefined: its counts and the sentence that
// says why, and no figures.
void ReportTextTest::jsonOfAnUndefinedTable()
{
    QFETCH(int, rows);
    QFETCH(QString, counts);
    QFETCH(QStringList, keys);
    // tableOfCounts builds the table from a row count and the counts listed row by row.
    const Analysis a = analyseTable(tableOfCounts(rows, countsOf(counts.toStdString())));
    const std::string json = reportJson(a, FisherNotComputed{});
    const QJsonObject object = parsedJson(json);
    QCOMPARE(jsonKeysInOrder(json), keys);
    QCOMPARE(object.size(), keys.size());
    // The undefined key must hold exactly undefinedSentence's text for the table's undefined
    // state.
    QCOMPARE(object["undefined"].toString().toStdString(), undefinedSentence(a.undefined).value_or("none"));
    // The counts are read back row by row and joined with commas, so they must give the input
    // string unchanged.
    if (keys.contains("counts")) {
        QStringList read;
        for (const QJsonValue& row : object["counts"].toArray())
            for (const QJsonValue& count : row.toArray())
                read.append(QString::number(count.toInteger(-1)));
        QCOMPARE(read.join(','), counts);
        QCOMPARE(object["rows"].toInteger(), rows);
    }
}

// Quotes, backslashes and every control character are escaped so that a
// parser reads the text back as it was; other bytes pass as UTF-8.
void ReportTextTest::jsonStringsReadBack()
{
    // The string holds quotes, a backslash, a slash and multi-byte UTF-8 characters.
    std::string text = "\"quoted\" C:\\path / \u00e9 \u03c7\u00b2";
    // All 32 control characters are appended, NUL included, since a std::string can hold it.
    for (char ch = 0; ch < 0x20; ++ch)
        text.push_back(ch);
    // 0x7f is not a JSON control character, so it passes through unescaped and must still read
    // back.
    text.push_back('\x7f');
    const QJsonObject object = parsedJson("{\"s\": " + jsonString(text) + "}");
    // fromUtf8 is given the size, so the embedded NUL is kept in the comparison.
    QCOMPARE(object["s"].toString(), QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void ReportTextTest::fisherLine_data()
{
    QTest::addColumn<FisherOutcome>("fisher");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("note");  // the line under it; empty: none

    QTest::newRow("not computed") << FisherOutcome(FisherNotComputed{}) << "not computed" << "";
    // A progress of 0.424 is shown as 42 %.
    QTest::newRow("being computed") << FisherOutcome(FisherInProgress{0.424}) << "being computed (42 %)" << "";
    QTest::newRow("exact") << FisherOutcome(FisherResult{0.0123, FisherMethod::exact, 0, 0, 0}) << "p = .0123" << "";
    QTest::newRow("exact, tiny") << FisherOutcome(FisherResult{2e-9, FisherMethod::exact, 0, 0, 0})
        << "p < .0001 (2.0e-09)" << "";
    QTest::newRow("Monte Carlo") << FisherOutcome(monteCarlo(0.0123, 0.0120, 0.0126)) << "p = .0123"
        << "  Monte Carlo estimate from 1,000,000 random tables; 99% CI .0120 to .0126";
    // The estimate is below .0001, so it takes the small-p form, and its interval ends are written
    // in exponent form.
    QTest::newRow("Monte Carlo, one as extreme") << FisherOutcome(monteCarlo(2e-6, 5e-9, 7.4e-6))
        << "p < .0001 (2.0e-06)" << "  Monte Carlo estimate from 1,000,000 random tables; 99% CI 5.0e-09 to 7.4e-06";
    // For p = 1 / 1,000,001, monteCarlo records 0 tables as extreme, so the line gives only the
    // upper bound.
    QTest::newRow("Monte Carlo, none as extreme") << FisherOutcome(monteCarlo(1.0 / 1'000'001, 0.0, 5.3e-6))
        << "no table of 1,000,000 as extreme; p < 5.3e-06 (99% upper bound)"
        << "  Monte Carlo estimate from 1,000,000 random tables; 99% CI 0 to 5.3e-06";
    // The time-limit reason adds its note at the end of the interval line.
    QTest::newRow("Monte Carlo, past the time limit")
        << FisherOutcome(monteCarlo(0.0123, 0.0120, 0.0126, FisherEstimateReason::timeLimit)) << "p = .0123"
        << "  Monte Carlo estimate from 1,000,000 random tables; 99% CI .0120 to .0126 (exact test past its time limit)";
}

// Fisher's line, its result in the same column as the other tests' p, and
// how a Monte Carlo estimate was made on the line under it.
void ReportTextTest::fisherLine()
{
    QFETCH(FisherOutcome, fisher);
    QFETCH(QString, line);
    QFETCH(QString, note);
    // For this table the Tests section holds its title, three test lines and Fisher's line at
    // index 4.
    const QStringList tests = section(QString::fromStdString(reportText(analysisOf("10,20;30,40"), fisher)), "Tests");
    // Five lines are the title and four tests, and a note under Fisher's line adds a sixth.
    QCOMPARE(tests.size(), note.isEmpty() ? 5 : 6);
    const QString fisherLine = tests[4];
    QVERIFY(fisherLine.startsWith("Fisher's exact test "));
    // "Fisher's exact test " ends with a blank at index 19, so the first non-blank from there is
    // where Fisher's result starts.
    QCOMPARE(fisherLine.mid(fisherLine.indexOf(QRegularExpression("\\S"), 19)), line);
    for (const QString& test : tests.mid(1, 3))
        QCOMPARE(test.indexOf(" p "), fisherLine.indexOf(QRegularExpression("\\S"), 19) - 1);
    if (!note.isEmpty())
        QCOMPARE(tests[5], note);
}

// The notes a table calls for, and only those: the small-frequency notice
// pointing to Fisher's test, Haldane-Anscombe, the 2 x 2 and agreement parts.
void ReportTextTest::notesByTable_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // As in the window's test, 3,2;1,4 has all four expected counts below 5.
    const QString warning = "Warning: Invalid results. 100% of cells with expected frequency less than 5.";
    const QString caution = "Caution: 11% of cells with expected frequency less than 5.";
    const QString toFisher = "Fisher's exact test does not depend on expected frequencies.";
    const QString haldane = "A cell is 0, so Woolf's odds ratio and the relative risk add 0.5 to every count"
                            " (Haldane-Anscombe).";
    // "Risk" and "Agreement" are section titles, and each is found as a whole line.
    const QString twoByTwo = "Risk";
    const QString agreement = "Agreement";
    QTest::newRow("2 x 2, large counts") << "10,20;30,40" << QStringList{twoByTwo, agreement}
        << QStringList{warning, toFisher, haldane};
    QTest::newRow("2 x 2, small counts") << "3,2;1,4" << QStringList{warning, toFisher, twoByTwo}
        << QStringList{haldane};
    // A 0 cell calls for the Haldane-Anscombe note.
    QTest::newRow("2 x 2 with a 0") << "0,12;70,90" << QStringList{haldane, twoByTwo}
        << QStringList{};
    QTest::newRow("3 x 3, one small cell") << "12,5,3;4,18,6;2,3,20" << QStringList{caution, toFisher, agreement}
        << QStringList{twoByTwo, haldane};
    // The smallest expected count is 45 * 20 / 95 = 9.47, so there is no pointer to Fisher's test,
    // and a 2 x 3 table has no risk or agreement section.
    QTest::newRow("2 x 3") << "30,10,5;10,25,15" << QStringList{}
        << QStringList{toFisher, twoByTwo, agreement};
}

void ReportTextTest::notesByTable()
{
    QFETCH(QString, grid);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    // Each expected text must equal a whole line of the report, not just part of one.
    const QStringList lines = QString::fromStdString(reportText(analysisOf(grid.toStdString()), FisherNotComputed{})).split('\n');
    for (const QString& line : present)
        QVERIFY2(lines.contains(line), qPrintable(line));
    for (const QString& line : absent)
        QVERIFY2(!lines.contains(line), qPrintable(line));
}

void ReportTextTest::linesOfTheNewMeasures_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QStringList>("lines");

    // In 10,20;30,40 row 1's share in column 1 is 10/30 = .3333 and row 2's is 30/70 = .4286. The
    // difference of -.0952 means fewer events in row 1, so 1/.0952 = 10.50 is a benefit.
    const QString benefitNote
        = "Row 1 is taken as treated and column 1 as the event to prevent: fewer in row 1 is benefit.";
    // The difference's interval holds 0 (-.2783 to .1143): the number needed
    // to treat's runs through infinity.
    QTest::newRow("number needed to treat, through infinity") << "10,20;30,40" << QStringList{
        "Risk difference                 -.0952   95% CI -.2783 to .1143 (Newcombe)",
        "Number needed to treat           10.50 (benefit)   95% CI benefit 3.594 to infinity to harm 8.746",
        benefitNote};
    // 40/45 = .8889 against 10/55 = .1818 gives a difference of .7071. That makes 1/.7071 = 1.414
    // people, and because row 1 has more events it is harm.
    QTest::newRow("number needed to treat, finite interval") << "40,5;10,45" << QStringList{
        "Number needed to treat           1.414 (harm)   95% CI 1.237 to 1.874"};
    // 10/40 and 5/20 are both .25, so the number needed to treat would divide by 0 and is given as
    // undefined with its reason.
    QTest::newRow("equal shares") << "10,30;5,15" << QStringList{
        "Risk difference                  .0000   95% CI -.2440 to .2053 (Newcombe)",
        "Number needed to treat      undefined: the rows' shares in column 1 are equal",
        "Odds ratio, conditional MLE      1.000   95% CI 0.2526 to 4.426 (exact)"};
    // With both off-diagonal counts 0, McNemar's test has nothing to compare, and the conditional
    // odds ratio is infinite.
    QTest::newRow("2 x 2 all on the diagonal") << "5,0;0,7" << QStringList{
        "McNemar's chi-square        undefined: no count lies off the diagonal",
        "Odds ratio, conditional MLE   infinity   95% CI 3.388 to infinity (exact)"};
    // McNemar's statistic uses the off-diagonal counts 12 and 7: (12 - 7)^2 / (12 + 7) = 25/19 =
    // 1.316.
    QTest::newRow("a count the least the margins allow") << "0,12;7,9" << QStringList{
        "Odds ratio, conditional MLE          0   95% CI 0 to 0.7098 (exact)",
        "McNemar's chi-square             1.316   df = 1    p = .2513   exact p = .3593"};
    // Bowker's statistic sums the pairs (5,10), (2,15) and (3,10): 25/15 + 169/17 + 49/13 = 1.667
    // + 9.941 + 3.769 = 15.377.
    QTest::newRow("3 x 3") << "30,5,2;10,20,3;15,10,25" << QStringList{
        "Cramer's V                        .464",
        "Cramer's V, bias-adjusted         .446   95% CI .322 to .579",
        "Weighted kappa, linear            .452   ASE .066   95% CI .321 to .582",
        "Weighted kappa, quadratic         .459   ASE .078   95% CI .307 to .611",
        "Bowker's test of symmetry       15.377   df = 3    p = .0015"};
    // The pair at (1,3) and (3,1) is 0 and 0, so it is left out and df drops to 2. The statistic
    // is (5 - 3)^2 / 8 + (4 - 6)^2 / 10 = 0.5 + 0.4 = 0.900.
    QTest::newRow("3 x 3, an empty pair left out") << "20,5,0;3,15,4;0,6,12" << QStringList{
        "Bowker's test of symmetry        0.900   df = 2    p = .6376"};
    QTest::newRow("3 x 3 all on the diagonal") << "5,0,0;0,7,0;0,0,9" << QStringList{
        "Bowker's test of symmetry   undefined: no count lies off the diagonal"};
}

// The lines of the measures of agreement and risk as the reader sees them,
// with the number needed to treat's two forms of interval and the reasons
// in place of undefined tests.
void ReportTextTest::linesOfTheNewMeasures()
{
    QFETCH(QString, grid);
    QFETCH(QStringList, lines);
    // The lines are matched whole, so spacing and alignment are checked as well.
    const QStringList text = QString::fromStdString(reportText(analysisOf(grid.toStdString()), FisherNotComputed{})).split('\n');
    for (const QString& line : lines)
        QVERIFY2(text.contains(line), qPrintable(line));
}

// Each grid's lines are equally long: every column right-aligned, also
// with counts, expected counts and residuals of many widths.
void ReportTextTest::gridsAreAligned()
{
    std::string grid;
    for (int r = 1; r <= 10; ++r) {
        // The diagonal holds 9999, and the other cells hold (7r + c) mod 13, from 0 to 12, so the
        // columns mix one-, two- and four-digit counts.
        for (int c = 1; c <= 10; ++c)
            grid += std::to_string(r == c ? 9999 : (r * 7 + c) % 13) + (c < 10 ? "," : "");
        grid += r < 10 ? ";" : "";
    }
    const QString text = QString::fromStdString(reportText(analysisOf(grid), FisherNotComputed{}));
    for (const char* title : {"Observed counts", "Expected counts", "Contributions to chi-square",
                              "Adjusted standardized residuals"}) {
        // The eleven lines after each title are the column heading and the ten rows.
        const QStringList lines = section(text, title).mid(1, 11);
        QCOMPARE(lines.size(), 11);
        for (const QString& line : lines)
            QCOMPARE(line.size(), lines.first().size());
    }
}

// Labels head the grids in place of "Row R" and "Col C", counted in
// characters (UTF-8), on one line and cut at 20 characters; a label left
// empty keeps its number. The tsv report gives them on one line each.
void ReportTextTest::labelledGrids()
{
    // The row labels include one with a tab and a two-byte é and one left empty. The second column
    // label contains a newline.
    const TableLabels labels{{"Smoker", "Non-smoker, \xC3\xA9tude\tlong label", ""}, {"Yes", "No\nnever"}};
    const Analysis a = analysisOf("12,5;3,20;4,4");
    const QString text = QString::fromStdString(reportText(a, FisherNotComputed{}, {}, labels));
    // The five lines are the heading, three rows and the totals.
    const QStringList observed = section(text, "Observed counts").mid(1, 5);
    // The tab and the newline become blanks. "Non-smoker, étude long label" is 28 characters, so
    // it is cut to its first 17, "Non-smoker, étude", plus "...", giving 20, with é counted as one
    // character.
    QCOMPARE(observed, QStringList({"                           Yes  No never     Total",
                                    "Smoker                      12         5        17",
                                    "Non-smoker, \u00e9tude...         3        20        23",
                                    "Row 3                        4         4         8",
                                    "Total                       19        29        48"}));
    for (const char* title : {"Expected counts", "Adjusted standardized residuals"}) {
        const QStringList lines = section(text, title).mid(1, 4);
        QCOMPARE(lines.first(), QString("                           Yes  No never"));
        for (const QString& line : lines)
            QCOMPARE(line.size(), lines.first().size());
    }
    // The TSV keeps the whole label with its tab turned into a blank. The empty label stays as an
    // empty value.
    QVERIFY(QString::fromStdString(reportTsv(a, FisherNotComputed{}, labels))
                .startsWith("row_label_1\tSmoker\nrow_label_2\tNon-smoker, \u00e9tude long label\nrow_label_3\t\n"
                            "column_label_1\tYes\ncolumn_label_2\tNo never\nsummary\t"));
    // Without labels, as before: numbered headings.
    QVERIFY(QString::fromStdString(reportText(a, FisherNotComputed{})).contains("Row 2        3      20      23\n"));
}

void ReportTextTest::ordinalTestUndefined_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("gammaLine");
    // In 5,0;0,5 every pair is concordant, so gamma is 1.000.
    QTest::newRow("perfect association") << "5,0;0,5"
        << "Gamma                            1.000   ASE .000   undefined: z divides by ASE0, which is 0";
    // In this checkerboard the concordant and discordant pairs balance, so gamma is .000.
    QTest::newRow("no association") << "0,1,0;1,0,1;0,1,0"
        << "Gamma                             .000   ASE .000   undefined: z divides by ASE0, which is 0";
}

// Where every case has as many more concordant than discordant partners as
// every other, ASE0 is 0: each ordinal measure's line says so in place of
// its z and p, and the name-value report leaves both out but keeps the
// measure and its ASE. Headings stand alone on their lines.
void ReportTextTest::ordinalTestUndefined()
{
    QFETCH(QString, grid);
    QFETCH(QString, gammaLine);
    const Analysis a = analysisOf(grid.toStdString());
    const QStringList names = namesIn(reportTsv(a, FisherNotComputed{}));
    for (const QString& measure : ordinalMeasures()) {
        QVERIFY2(names.contains(measure) && names.contains(measure + "_ase"), qPrintable(measure));
        QVERIFY2(!names.contains(measure + "_z") && !names.contains(measure + "_p"), qPrintable(measure));
    }
    // The linear-by-linear test keeps its p here.
    QVERIFY(names.contains("linear_by_linear_p"));
    const QString text = QString::fromStdString(reportText(a, FisherNotComputed{}));
    // No undefined value may be printed as a raw "nan" anywhere in the text.
    QVERIFY(!text.contains("nan", Qt::CaseInsensitive));
    const QStringList lines = section(text, "Ordered categories");
    // The first line under the Ordered categories title is gamma's.
    QCOMPARE(lines.value(1), gammaLine);
    // Six lines in the section carry the undefined reason in place of z and p.
    QCOMPARE(lines.filter(" ASE .000   undefined: z divides by ASE0, which is 0").size(), 6);
    QVERIFY(lines.contains("Somers' d"));
    QVERIFY(section(text, "Nominal").contains("Goodman and Kruskal's tau"));
}

void ReportTextTest::figuresAsTheMainWindowShowsThem_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("largestResidual");

    // Cramer's V is .0625 and the contingency coefficient .0624 here; kappa
    // is -.3125 in the next: ties at the third decimal.
    QTest::newRow("V on a tie") << "0,1;1,15" << "";
    QTest::newRow("kappa on a tie") << "0,1;5,1" << "";
    QTest::newRow("3 x 3") << "12,5,3;4,18,6;2,3,20" << "Largest in size: 5.07 (row 3, column 3)";
    QTest::newRow("independence: the first cell") << "10,10;10,10" << "Largest in size: 0.00 (row 1, column 1)";
}

// The figures both windows show read the same in both; the largest residual
// names a cell of the table.
void ReportTextTest::figuresAsTheMainWindowShowsThem()
{
    QFETCH(QString, grid);
    QFETCH(QString, largestResidual);
    const ReadyTable built = readyTable(grid.toStdString());
    // These are the window's lines, built from the same table through the window's own path.
    const ResultLines shown = resultLines(computeStatistics(built.table, built.build.total));
    const QStringList lines = QString::fromStdString(reportText(analyseTable(built.table), FisherNotComputed{})).split('\n');
    // A window line's figure is the text after " = ".
    const auto figure = [](const std::string& line) { return QString::fromStdString(line).section(" = ", 1); };
    // Takes the first word after the label on the first report line that starts with it. If no
    // line does, the result is empty.
    const auto reported = [&](const QString& label) {
        for (const QString& line : lines)
            if (line.startsWith(label))
                return line.mid(label.size()).simplified().section(' ', 0, 0);
        return QString();
    };
    // The window's phi line must read the same as the report's Cramer's V.
    QCOMPARE(reported("Cramer's V"), figure(shown.phi));
    QCOMPARE(reported("Contingency coefficient"), figure(shown.contingency));
    // Kappa is compared only for a square table, where the window shows it.
    if (shown.kappa)
        QCOMPARE(reported("Cohen's kappa"), figure(*shown.kappa));
    if (!largestResidual.isEmpty())
        QVERIFY2(lines.contains(largestResidual), qPrintable(largestResidual));
}

void ReportTextTest::labelsKeepApartFromWideValues_data()
{
    QTest::addColumn<QString>("grid");
    // The largest 32-bit count, 2147483647, is used to make the widest values.
    const QString most = QString::number(std::numeric_limits<std::int32_t>::max());
    QTest::newRow("3 x 3, largest on the diagonal")
        << QString("%1,1,1;1,%1,1;1,1,%1").arg(most);
    QTest::newRow("3 x 3, largest everywhere") << QString("%1,%1,%1;%1,%1,%1;%1,%1,%1").arg(most);
    QTest::newRow("4 x 4, largest off the diagonal")
        << QString("1,%1,1,1;1,1,%1,1;1,1,1,%1;%1,1,1,1").arg(most);
    QTest::newRow("2 x 2, extreme odds") << QString("%1,1;1,%1").arg(most);
    QTest::newRow("2 x 2, extreme odds the other way") << QString("1,%1;%1,1").arg(most);
    QTest::newRow("2 x 2, an empty cell") << QString("%1,0;1,%1").arg(most);
    QTest::newRow("2 x 2, a row of one") << QString("%1,%1;0,1").arg(most);
}

// However wide a value, a blank stands between it and its label, and
// between it and the column before it: "Linear-by-linear association" fills
// its column, a statistic of 2147483647.000 overfills the next.
void ReportTextTest::labelsKeepApartFromWideValues()
{
    QFETCH(QString, grid);
    const Analysis a = analysisOf(grid.toStdString());
    // The second outcome, a Monte Carlo p of 1e-300, widens Fisher's lines too.
    for (const FisherOutcome& fisher : {FisherOutcome(FisherNotComputed{}), FisherOutcome(monteCarlo(1e-300, 0, 1e-299))}) {
        const QStringList lines = QString::fromStdString(reportText(a, fisher, {true})).split('\n');
        for (const QString& line : lines) {
            std::size_t longest = 0;  // the longest label the line starts with
            for (const Figure& figure : figures()) {
                const QString label = QString::fromUtf8(figure.label.data(), static_cast<qsizetype>(figure.label.size()));
                // Figures without a label have nothing to check.
                if (label.isEmpty())
                    continue;
                // A label that ends in its own blank ("Summary: ") is followed by its words.
                if ((figure.join == FigureJoin::newLine || figure.join == FigureJoin::newLineAtP)
                    && !label.endsWith(' ') && line.startsWith(label))
                    longest = std::max(longest, figure.label.size());
                // A column's words follow a blank.
                if (figure.join == FigureJoin::column)
                    for (qsizetype at = line.indexOf(label, 1); at > 0; at = line.indexOf(label, at + 1))
                        QVERIFY2(line[at - 1] == ' ', qPrintable(line));
            }
            // The blank must follow the longest label that starts the line. A shorter label that
            // is a prefix of it would otherwise be tested against a letter inside the longer one.
            if (longest > 0 && line.size() > static_cast<qsizetype>(longest))
                QVERIFY2(line[static_cast<qsizetype>(longest)] == ' ', qPrintable(line));
        }
    }
}

// The tests need no QApplication, so the main function creates none.
QTEST_APPLESS_MAIN(ReportTextTest)
#include "report_text_test.moc"
