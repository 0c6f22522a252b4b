/*
 * Checks the result lines shown in the main window against fixed texts. A grid string such as
 * "10,20;30,40" (rows split at ';', cells at ',') becomes cell texts, and buildTable fills a
 * FrequencyTable from them. computeStatistics then takes that table with the build's total, and
 * smallFrequencyNotice and resultLines turn the TestResult into the notice and the four lines.
 * buildTable must run first, because its table and total are the inputs to the statistics. The
 * calculation rows cover notices and square and non-square tables, tableMessages covers grids that
 * buildTable turns away, and undefinedValues covers a table of zeros.
 */
#include "cell_texts.h"
#include "stats/report.h"

#include <QtTest>

class ReportTest : public QObject {
    Q_OBJECT

private slots:
    void calculation_data();
    void calculation();
    void tableMessages_data();
    void tableMessages();
    void undefinedValues();
};

void ReportTest::calculation_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("notice");  // empty: none
    QTest::addColumn<QString>("ctext");
    QTest::addColumn<QString>("cctext");
    QTest::addColumn<QString>("ptext");
    QTest::addColumn<QString>("ktext");  // empty: not square, kappa line untouched

    QTest::newRow("(10,20),(30,40)") << "10,20;30,40" << ""
        << "Chi-square = .794  (df = 1, p = .3730)" << "Contingency coefficient = .089"
        << "Phi coefficient = .089" << "Kappa = -.087";
    QTest::newRow("(20,5),(10,15)") << "20,5;10,15" << ""
        << "Chi-square = 8.333  (df = 1, p = .0039)" << "Contingency coefficient = .378"
        << "Phi coefficient = .408" << "Kappa = .400";
    // Rows total 5 and 5 and columns 4 and 6, with N = 10, so the expected counts are 2, 3, 2 and
    // 3. All four are below 5, which gives 100% and the Warning.
    QTest::newRow("(3,2),(1,4)") << "3,2;1,4"
        << "Warning: Invalid results. 100% of cells with expected frequency less than 5."
        << "Chi-square = 1.667  (df = 1, p = .1967)" << "Contingency coefficient = .378"
        << "Phi coefficient = .408" << "Kappa = .400";
    // One cell of nine with a small expected count gives 1/9 = 11%, and that share is low enough
    // for a Caution rather than a Warning.
    QTest::newRow("3 x 3, one small cell") << "12,5,3;4,18,6;2,3,20"
        << "Caution: 11% of cells with expected frequency less than 5."
        << "Chi-square = 40.821  (df = 4, p = .0000)" << "Contingency coefficient = .599"
        << "Phi coefficient = .529" << "Kappa = .522";
    QTest::newRow("3 x 3, eight small cells") << "1,1,1;1,1,1;1,1,30"
        << "Warning: Invalid results. 89% of cells with expected frequency less than 5."
        << "Chi-square = 13.871  (df = 4, p = .0077)" << "Contingency coefficient = .517"
        << "Phi coefficient = .427" << "Kappa = .433";
    // A 2 x 3 table is not square, so ktext is empty and the kappa line is not produced.
    QTest::newRow("2 x 3") << "30,10,5;10,25,15" << ""
        << "Chi-square = 21.224  (df = 2, p = .0000)" << "Contingency coefficient = .427"
        << "Phi coefficient = .473" << "";
    // The columns total 2, 2, 2, 2 and 40, with N = 48 and rows of 24 each. The first eight
    // expected counts are 24 * 2 / 48 = 1 and the last two are 20, so 8 of 10 cells are small. At
    // 80% this is still a Caution, while 89% in the row above is a Warning. The two rows are
    // identical, so chi-square is 0.
    QTest::newRow("2 x 5, exactly 80 percent") << "1,1,1,1,20;1,1,1,1,20"
        << "Caution: 80% of cells with expected frequency less than 5."
        << "Chi-square = .000  (df = 4, p = .9999)" << "Contingency coefficient = .000"
        << "Phi coefficient = .000" << "";
}

void ReportTest::calculation()
{
    QFETCH(QString, grid);
    QFETCH(QString, notice);
    QFETCH(QString, ctext);
    QFETCH(QString, cctext);
    QFETCH(QString, ptext);
    QFETCH(QString, ktext);

    FrequencyTable table;
    const BuildResult build = buildTable(cellTexts(grid.toStdString()), table);
    // These grids must build without a message, so the statistics below run on a complete table.
    QVERIFY(!tableMessage(build));
    const TestResult result = computeStatistics(table, build.total);
    // A missing notice becomes the empty string here, to match the empty notice column.
    QCOMPARE(QString::fromStdString(smallFrequencyNotice(result).value_or("")), notice);

    const ResultLines lines = resultLines(result);
    QCOMPARE(QString::fromStdString(lines.ctext), ctext);
    QCOMPARE(QString::fromStdString(lines.cctext), cctext);
    QCOMPARE(QString::fromStdString(lines.ptext), ptext);
    // ktext is optional, and it is absent for a table that is not square, which the empty expected
    // text stands for.
    QCOMPARE(QString::fromStdString(lines.ktext.value_or("")), ktext);
}

void ReportTest::tableMessages_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing typed") << "" << "There must be at least a 2 x 2 table.";
    // "1,,1" leaves the middle cell of row 3 empty, and the message names that row.
    QTest::newRow("3 x 3 without (3,2)") << "1,1,1;1,1,1;1,,1"
        << "Missing data in row 3. Results will be inaccurate.";
    // The "," row is two empty cells, so all of row 2 is missing.
    QTest::newRow("empty row 2") << "1,1;,;1,1" << "Missing data in row 2. Results will be inaccurate.";
}

void ReportTest::tableMessages()
{
    QFETCH(QString, grid);
    QFETCH(QString, message);
    FrequencyTable table;
    const auto text = tableMessage(buildTable(cellTexts(grid.toStdString()), table));
    // tableMessage gives an optional text, and each of these grids must produce one.
    QVERIFY(text);
    QCOMPARE(QString::fromStdString(*text), message);
}

void ReportTest::undefinedValues()
{
    FrequencyTable table;
    // With every count 0 each statistic has no value and reads "undefined". df is still 1, from
    // the 2 x 2 shape: (2 - 1) * (2 - 1).
    const BuildResult build = buildTable(cellTexts("0,0;0,0"), table);
    const ResultLines lines = resultLines(computeStatistics(table, build.total));
    QCOMPARE(lines.ctext, std::string("Chi-square = undefined  (df = 1, p = undefined)"));
    QCOMPARE(lines.cctext, std::string("Contingency coefficient = undefined"));
    QCOMPARE(lines.ptext, std::string("Phi coefficient = undefined"));
    // A 2 x 2 table is square, so ktext is present and can be dereferenced.
    QCOMPARE(*lines.ktext, std::string("Kappa = undefined"));
}

QTEST_APPLESS_MAIN(ReportTest)
#include "report_test.moc"
