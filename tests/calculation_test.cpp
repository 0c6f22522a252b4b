/*
 * Checks calculate against reference tables. Each grid text is split into cells and counted into a
 * FrequencyTable, and the result lines must match the stored ones. Grids with too few cells or
 * with missing cells must yield no result but a message.
 */
#include "reference_tables.h"
#include "stats/calculation/calculation.h"
#include "table_text.h"

#include <QtTest>

class CalculationTest : public QObject {
    Q_OBJECT

private slots:
    void calculation_data();
    void calculation();
    void tableMessages_data();
    void tableMessages();
    void undefinedValues();
};

void CalculationTest::calculation_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("notice");  // empty: none
    QTest::addColumn<QStringList>("lines");  // kappa last, square tables only

    // One data row per loaded reference table, named after it.
    for (const ReferenceTable& table : loadReferenceTables())
        QTest::newRow(qPrintable(table.name)) << table.grid << table.notice << table.lines();
}

void CalculationTest::calculation()
{
    QFETCH(QString, grid);
    QFETCH(QString, notice);
    QFETCH(QStringList, lines);

    FrequencyTable table;
    // calculate fills table as it goes, so its row and column counts can be compared with those of
    // the result.
    const Calculation calculation = calculate(cellTexts(grid.toStdString()), table);
    QVERIFY(calculation.ready());
    QCOMPARE(calculation.rows, table.nr);
    QCOMPARE(calculation.columns, table.nc);
    QCOMPARE(QString::fromStdString(calculation.notice.value_or("")), notice);

    QStringList shown;
    for (const std::string* line : {&calculation.lines.chiSquare, &calculation.lines.contingency, &calculation.lines.phi})
        shown << QString::fromStdString(*line);
    // Kappa is appended only when present, so the expected list holds it only for square tables.
    if (calculation.lines.kappa)
        shown << QString::fromStdString(*calculation.lines.kappa);
    QCOMPARE(shown, lines);
}

void CalculationTest::tableMessages_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing typed") << "" << "There must be at least a 2 x 2 table.";
    // Grids use ';' between rows and ',' between cells; an empty cell, as at row 3, column 2,
    // counts as missing.
    QTest::newRow("3 x 3 without (3,2)") << "1,1,1;1,1,1;1,,1"
        << "Missing data in row 3. Results will be inaccurate.";
    QTest::newRow("empty row 2") << "1,1;,;1,1" << "Missing data in row 2. Results will be inaccurate.";
}

void CalculationTest::tableMessages()
{
    QFETCH(QString, grid);
    QFETCH(QString, message);
    FrequencyTable table;
    const Calculation calculation = calculate(cellTexts(grid.toStdString()), table);
    QVERIFY(!calculation.ready());
    QCOMPARE(QString::fromStdString(calculation.message), message);
}

void CalculationTest::undefinedValues()
{
    const ReadyTable zeros = readyTable("0,0;0,0");
    // An all-zero 2 x 2 table has a total of 0, so every statistic and p print as undefined while
    // df stays 1.
    const ResultLines lines = resultLines(computeStatistics(zeros.table, zeros.build.total));
    QCOMPARE(lines.chiSquare, std::string("Chi-square = undefined  (df = 1, p = undefined)"));
    QCOMPARE(lines.contingency, std::string("Contingency coefficient = undefined"));
    QCOMPARE(lines.phi, std::string("Phi coefficient = undefined"));
    QCOMPARE(*lines.kappa, std::string("Kappa = undefined"));
}

QTEST_APPLESS_MAIN(CalculationTest)
#include "calculation_test.moc"
