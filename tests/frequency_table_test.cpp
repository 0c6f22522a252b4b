/*
 * Checks buildTable, which turns cell texts into a FrequencyTable with row and column totals and
 * reports the result in a BuildResult: an outcome, a grand total and a missing row. Grids are
 * written in the test data with commas between cells and semicolons between rows, and cellTexts
 * from table_text.h hands them over. Data-driven slots pair grids with their expected outcome and
 * extents, while the others check counts and totals, how a cell's text becomes a count, that a
 * second build on the same table keeps nothing of the first, and the outOfRange flag. Whenever the
 * outcome is not tableReady, the table is expected to be entirely zero.
 */
#include "stats/calculation/frequency_table.h"
#include "table_text.h"

#include <QtTest>

// Lets TableOutcome serve as a QTest data column and be read back by QFETCH.
Q_DECLARE_METATYPE(TableOutcome)

namespace {

// Reads indices 0 through 10 inclusive, so the table must hold at least 11 entries along each
// axis. That is enough for a 10 x 10 grid addressed from 1, with index 0 left unused, as row[0] ==
// 0 in countsAndTotals shows.
bool allZero(const FrequencyTable& t)
{
    for (std::size_t i = 0; i <= 10; ++i) {
        if (t.row[i] != 0 || t.col[i] != 0)
            return false;
        for (std::size_t j = 0; j <= 10; ++j)
            if (t.data[i][j] != 0)
                return false;
    }
    return true;
}

} // namespace

class FrequencyTableTest : public QObject {
    Q_OBJECT

private slots:
    void outcomes_data();
    void outcomes();
    void countsAndTotals();
    void conversionTruncatesTowardZero_data();
    void conversionTruncatesTowardZero();
    void rebuildStartsFromScratch();
    void outOfRangeCountsAreFlagged_data();
    void outOfRangeCountsAreFlagged();
};

void FrequencyTableTest::outcomes_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<TableOutcome>("outcome");
    QTest::addColumn<qint64>("nr");
    QTest::addColumn<qint64>("nc");
    QTest::addColumn<qint64>("missingRow");

    using enum TableOutcome;
    // Fewer than two rows or two columns gives tableTooSmall, with the extents still reported. An
    // empty grid gives 0 x 0.
    QTest::newRow("all empty") << "" << tableTooSmall << 0LL << 0LL << 0LL;
    QTest::newRow("first row only") << "1,2,3,4,5" << tableTooSmall << 1LL << 5LL << 0LL;
    QTest::newRow("first column only") << "1;2;3" << tableTooSmall << 3LL << 1LL << 0LL;
    QTest::newRow("2 x 2") << "1,2;3,4" << tableReady << 2LL << 2LL << 0LL;
    // As these rows show, missingRow is the last row that holds a hole: holes at (2,2) and (3,3)
    // give 3, and an empty row 2 followed by a hole at (3,2) also gives 3.
    QTest::newRow("holes at (2,2) and (3,3)") << "1,1,1;1,,1;1,1," << tableMissingData << 3LL << 3LL << 3LL;
    QTest::newRow("hole in the first row") << "1,2,,4;1,2,3,4;1,2,3,4" << tableMissingData << 3LL << 4LL << 1LL;
    // The first row sets nc. The fourth cell of row 2 lies outside it, is ignored, and does not
    // make the table incomplete.
    QTest::newRow("text beyond the first row's extent") << "1,2,3;1,2,3,4" << tableReady << 2LL << 3LL << 0LL;
    QTest::newRow("empty middle row") << "1,2;,;3,4" << tableMissingData << 3LL << 2LL << 2LL;
    QTest::newRow("empty middle row and (3,2)") << "1,2;,;3," << tableMissingData << 3LL << 2LL << 3LL;
    // A cell holding only a space still counts as filled, so it does not become a hole.
    QTest::newRow("a blank counts as text") << "1, ;1,1" << tableReady << 2LL << 2LL << 0LL;
    QTest::newRow("full 10 x 10")
        << "1,1,1,1,1,1,1,1,1,1;1,1,1,1,1,1,1,1,1,1;1,1,1,1,1,1,1,1,1,1;1,1,1,1,1,1,1,1,1,1;"
           "1,1,1,1,1,1,1,1,1,1;1,1,1,1,1,1,1,1,1,1;1,1,1,1,1,1,1,1,1,1;1,1,1,1,1,1,1,1,1,1;"
           "1,1,1,1,1,1,1,1,1,1;1,1,1,1,1,1,1,1,1,1"
        << tableReady << 10LL << 10LL << 0LL;
}

void FrequencyTableTest::outcomes()
{
    QFETCH(QString, grid);
    QFETCH(TableOutcome, outcome);
    QFETCH(qint64, nr);
    QFETCH(qint64, nc);
    QFETCH(qint64, missingRow);

    FrequencyTable table;
    const BuildResult build = buildTable(cellTexts(grid.toStdString()), table);
    QCOMPARE(build.outcome, outcome);
    QCOMPARE(table.nr, nr);
    QCOMPARE(table.nc, nc);
    QCOMPARE(build.missingRow, missingRow);
    // A failed build must leave nothing behind that a later read could take for counts.
    if (outcome != TableOutcome::tableReady)
        QVERIFY(allZero(table));
}

void FrequencyTableTest::countsAndTotals()
{
    FrequencyTable table;
    // Row 1 sums to 12+5+3 = 20 and column 2 to 5+18+3 = 26, giving a grand total of 53. Cells are
    // indexed from 1, so data[2][3] is row 2, column 3, which holds 6.
    const BuildResult build = buildTable(cellTexts("12,5,3;4,18,6;2,3,0"), table);
    QCOMPARE(build.outcome, TableOutcome::tableReady);
    QCOMPARE(build.total, 53);
    QCOMPARE(table.data[2][3], 6);
    QCOMPARE(table.data[3][3], 0);  // a typed 0 is a count of 0
    QCOMPARE(table.row, (std::vector<std::int64_t>{0, 20, 28, 5, 0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(table.col, (std::vector<std::int64_t>{0, 18, 26, 9, 0, 0, 0, 0, 0, 0, 0}));
    QVERIFY(!table.outOfRange);
}

void FrequencyTableTest::conversionTruncatesTowardZero_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("count");
    QTest::newRow("12.7") << "12.7" << 12LL;
    QTest::newRow("-3.7") << "-3.7" << -3LL;
    QTest::newRow("leading zeros") << "0042" << 42LL;
    QTest::newRow("four nines") << "9999" << 9999LL;
    QTest::newRow("not a number") << "ab" << 0LL;
}

// The cell under test sits at (1,1) of a 2 x 2 grid whose other three cells are 1, so the total is
// count + 3. For example, 12.7 is cut toward zero to 12 and gives 15, while "ab" becomes 0 and the
// table is still ready.
void FrequencyTableTest::conversionTruncatesTowardZero()
{
    QFETCH(QString, text);
    QFETCH(qint64, count);
    FrequencyTable table;
    const BuildResult build = buildTable(cellTexts(text.toStdString() + ",1;1,1"), table);
    QCOMPARE(build.outcome, TableOutcome::tableReady);
    QCOMPARE(table.data[1][1], count);
    QCOMPARE(build.total, count + 3);
}

// The 3 x 3 build fills data[3][3] and row[3]. The incomplete 2 x 2 rebuild must clear them, and
// the ready 2 x 2 build after it must leave them at 0.
void FrequencyTableTest::rebuildStartsFromScratch()
{
    FrequencyTable table;
    buildTable(cellTexts("5,5,5;5,5,5;5,5,5"), table);
    const BuildResult build = buildTable(cellTexts("1,1;1,"), table);
    QCOMPARE(build.outcome, TableOutcome::tableMissingData);
    QVERIFY(allZero(table));

    buildTable(cellTexts("1,2;3,4"), table);
    QCOMPARE(table.data[3][3], 0);
    QCOMPARE(table.row[3], 0);
}

// outOfRange is set for a cell beyond the 64-bit range or an infinite one, and for a sum that
// overflows (9e18 + 9e18), while the outcome stays tableReady. When 9e18 and -9e18 share a row, no
// sum leaves the range and no flag is set.
void FrequencyTableTest::outOfRangeCountsAreFlagged_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<bool>("outOfRange");
    QTest::newRow("largest four-digit counts") << "9999,9999;9999,9999" << false;
    QTest::newRow("count beyond 64 bits") << "9e99,1;1,1" << true;
    QTest::newRow("negative beyond 64 bits") << "-1e19,1;1,1" << true;
    QTest::newRow("infinite count") << "1e999,1;1,1" << true;
    QTest::newRow("sum beyond 64 bits") << "9e18,9e18;1,1" << true;
    QTest::newRow("large counts that cancel") << "9e18,-9e18;1,1" << false;
}

void FrequencyTableTest::outOfRangeCountsAreFlagged()
{
    QFETCH(QString, grid);
    QFETCH(bool, outOfRange);
    FrequencyTable table;
    QCOMPARE(buildTable(cellTexts(grid.toStdString()), table).outcome, TableOutcome::tableReady);
    QCOMPARE(table.outOfRange, outOfRange);
}

QTEST_APPLESS_MAIN(FrequencyTableTest)
#include "frequency_table_test.moc"
