#include "cell_texts.h"
#include "stats/analysis.h"
#include "stats/distributions.h"
#include "stats/report_text.h"
#include "stats/report_tsv.h"

#include <QtTest>

#include <cmath>
#include <map>

namespace {

// Reference values written by tests/data/analysis_reference.R, each with
// the R expression that gave it.
QList<QStringList> referenceLines(const QString& kind)
{
    QFile file(TABULON_SOURCE_DIR "/tests/data/analysis_reference.tsv");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    QList<QStringList> lines;
    while (!file.atEnd()) {
        const QStringList fields = QString::fromUtf8(file.readLine()).chopped(1).split('\t');
        if (fields.first() == kind)
            lines.append(fields.mid(1));
    }
    return lines;
}

Analysis analysisOf(const std::string& grid)
{
    FrequencyTable table;
    if (buildTable(cellTexts(grid), table).outcome != TableOutcome::tableReady)
        qFatal("fixture %s is not a ready table", grid.c_str());
    return analyseTable(table);
}

// Every figure by the name the tsv report gives it; the per-cell figures it
// leaves out by names of the same form.
std::map<QString, double> figuresOf(const Analysis& a)
{
    std::map<QString, double> figures;
    for (const QString& line : QString::fromStdString(reportTsv(a, FisherNotComputed{})).split('\n', Qt::SkipEmptyParts))
        figures[line.section('\t', 0, 0)] = line.section('\t', 1).toDouble();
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
bool closeEnough(const QString& name, double actual, double reference)
{
    const double slack = name.endsWith("_p") ? 0.0 : 1e-12;
    return std::fabs(actual - reference) <= 1e-10 * std::fabs(reference) + slack;
}

} // namespace

class AnalysisTest : public QObject {
    Q_OBJECT

private slots:
    void referenceValues_data();
    void referenceValues();
    void chiSquaredTail_data();
    void chiSquaredTail();
    void undefinedTables_data();
    void undefinedTables();
};

void AnalysisTest::referenceValues_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QList<QStringList>>("figures");  // name, value, R expression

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
        if (found == actual.end())
            QFAIL(qPrintable("no figure " + figure[0]));
        const double reference = figure[1].toDouble();
        if (!closeEnough(figure[0], found->second, reference)) {
            QFAIL(qPrintable(QString("%1 is %2, R gives %3 by %4")
                                 .arg(figure[0]).arg(found->second, 0, 'g', 17).arg(figure[1], figure[2])));
        }
    }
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
    for (const QStringList& line : referenceLines("tail"))
        QTest::newRow(qPrintable(line[3])) << line[0].toDouble() << line[1].toDouble() << line[2].toDouble() << line[3];
}

void AnalysisTest::chiSquaredTail()
{
    QFETCH(double, statistic);
    QFETCH(double, df);
    QFETCH(double, tail);
    const double p = chiSquaredUpperTail(statistic, df);
    QVERIFY2(std::fabs(p - tail) <= 1e-10 * tail, qPrintable(QString::number(p, 'g', 17)));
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
    QTest::newRow("empty row before empty column") << "3,0,1;0,0,0;2,0,4" << emptyRow
        << "Row 2 has no counts, so chi-square is undefined. Fill in or remove that row.";
    QTest::newRow("first empty column") << "1,0,0;2,0,0" << emptyColumn
        << "Column 2 has no counts, so chi-square is undefined. Fill in or remove that column.";
    QTest::newRow("all zeros") << "0,0;0,0" << noCounts
        << "The table has no counts, so chi-square is undefined. Fill in the table.";
    QTest::newRow("negative count, row total 0") << "5,-5;1,1" << negativeCount
        << "Row 1, column 2 holds a negative count, so chi-square is undefined. Use counts of 0 to 9999.";
    QTest::newRow("counts beyond 64 bits") << "9e99,1;1,1" << countsOutOfRange
        << "The counts are too large, so chi-square is undefined. Use counts of 0 to 9999.";
}

// The sentence instead of figures, in both reports; nothing not-a-number.
void AnalysisTest::undefinedTables()
{
    QFETCH(QString, grid);
    QFETCH(UndefinedCause, cause);
    QFETCH(QString, sentence);

    const Analysis a = analysisOf(grid.toStdString());
    QCOMPARE(a.undefined.cause, cause);
    QCOMPARE(QString::fromStdString(undefinedSentence(a.undefined).value_or("")), sentence);
    QCOMPARE(reportTsv(a, FisherNotComputed{}), std::string());
    const QString text = QString::fromStdString(reportText(a, FisherNotComputed{}));
    QVERIFY(text.endsWith("\n" + sentence + "\n"));
    QVERIFY(!text.contains("nan", Qt::CaseInsensitive) && !text.contains("undefined\n"));
}

QTEST_APPLESS_MAIN(AnalysisTest)
#include "analysis_test.moc"
