/*
 * Tests `readTable` on raw bytes, read either as a whole table file (`tableFileOptions`) or as a
 * block pasted into a grid (`pastedBlockOptions`, sized to the room left to the grid's edges). A
 * `Room` picks between the two and carries the grid row and column the block lands on, and the
 * expected messages name places by those. The cases are table-driven. They cover plain texts (rows
 * or the exact error message), labelled and quoted texts, reading back the program's own reports
 * and copies, round trips of record counts, a byte limit, and conversion to a `FrequencyTable`.
 * `rowsText` and `labelsText` flatten each result into one short string, so every row compares a
 * single value.
 */
#include "stats/analysis/report_text.h"
#include "stats/reader/table_reader.h"

#include <QtTest>

namespace {

// Rows as "1,2;3,4", an empty cell as "_".
QString rowsText(const CountRows& rows)
{
    // A cell without a count, as pasted blocks allow, shows as "_", so "1,_;_,4" stands for two
    // counts and two empty cells.
    QStringList lines;
    for (const auto& row : rows) {
        QStringList cells;
        for (const CellCount& cell : row)
            cells.append(cell ? QString::number(*cell) : "_");
        lines.append(cells.join(','));
    }
    return lines.join(';');
}

// Labels as "row labels|column labels", each list joined by ','.
QString labelsText(const TableLabels& labels)
{
    // A side without labels joins to an empty string, so "|" means no labels at all and "A,|"
    // means row labels "A" and "" and no column labels.
    QStringList rows, columns;
    for (const auto& label : labels.rows)
        rows.append(QString::fromStdString(label));
    for (const auto& label : labels.columns)
        columns.append(QString::fromStdString(label));
    return rows.join(',') + '|' + columns.join(',');
}

// A pasted block's room, and the grid's row and column it is pasted into.
struct Room {
    std::size_t rows;
    std::size_t columns;
    std::size_t firstRow = 1;
    std::size_t firstColumn = 1;
};
constexpr Room kFile{0, 0};  // a table file, not a pasted block

// Pasted into the grid's cell of that row and column: the room to its edges.
Room at(std::size_t row, std::size_t column)
{
    // The room runs from the given cell to the grid's far edges. The expected messages imply a 10
    // x 10 grid: `at(9, 9)` leaves room for 2 columns, and `at(10, 1)` leaves room for 1 row.
    return {kGridRows + 1 - row, kGridColumns + 1 - column, row, column};
}

TableReadOptions optionsFor(Room room)
{
    // Only `rows` decides, so any `Room` with zero rows reads as a file.
    if (room.rows == 0)
        return tableFileOptions();
    // `firstRow` and `firstColumn` only shift the places that messages name. With `at(5, 5)`, the
    // block's row 2, column 2 is reported as row 6, column 6.
    TableReadOptions options = pastedBlockOptions(room.rows, room.columns);
    options.firstRow = room.firstRow;
    options.firstColumn = room.firstColumn;
    return options;
}

} // namespace

// Needed so that `Room` can be a QTest data column.
Q_DECLARE_METATYPE(Room)

class TableReaderTest : public QObject {
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void labelled_data();
    void labelled();
    void copies_data();
    void copies();
    void recordsReportsReadAgain_data();
    void recordsReportsReadAgain();
    void byteLimit_data();
    void byteLimit();
    void frequencyTable();
};

// What each text reads as: its rows, or the error.
void TableReaderTest::texts_data()
{
    // The read column holds either the rows, in `rowsText` form, or the exact error text;
    // `texts()` decides which by whether reading failed.
    QTest::addColumn<Room>("room");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("read");

    // The expected text is decoded as UTF-8, because some messages quote bytes such as a
    // superscript digit unchanged.
    const auto file = [](const char* name, QByteArray text, const char* read) {
        QTest::newRow(name) << kFile << text << QString::fromUtf8(read);
    };
    file("tabs", "1\t2\n3\t4\n", "1,2;3,4");
    file("commas, no final line end", "1,2\n3,4", "1,2;3,4");
    file("semicolons", "1;2\n3;4\n", "1,2;3,4");
    file("runs of blanks", "1   2\n3 4\n", "1,2;3,4");
    file("CR LF", "1,2\r\n3,4\r\n", "1,2;3,4");
    // The first line fixes the separator for the whole text. That is why a comma in the
    // tab-separated cases below becomes part of a cell.
    file("one separator, decided by the first line", "1;2;3\n4;5;6\n", "1,2,3;4,5,6");
    file("a comma in tab-separated counts", "1,500\t2\n3,250\t4\n",
         "Line 1, cell 1: \"1,500\" is not a count: counts are written without thousands separators or decimals.");
    file("a decimal comma", "3,5\t1\n2\t2\n",
         "Line 1, cell 1: \"3,5\" is not a count: counts are written without thousands separators or decimals.");
    file("thousands in semicolon-separated counts", "1.000;2\n3;4\n",
         "Line 1, cell 1: \"1.000\" is not a count: counts are written without thousands separators or decimals.");
    // Once tabs separate the cells, a blank inside a cell stays in it.
    file("blanks are no separator beside tabs", "1\t2 3\n4\t5\n", "Line 1, cell 2: \"2 3\" is not a count of 0 to 2147483647.");
    file("blanks around separators", "1 , 2\n3 ,  4\n", "1,2;3,4");
    file("blanks at both ends", "  1 2   \n 3 4 \n", "1,2;3,4");
    // A separator at the end of a line adds no empty cell.
    file("a trailing separator", "1,2,\n3,4,\n5,6 ,\n", "1,2;3,4;5,6");
    // Comments and blank lines are skipped, but they still count towards line numbers; see "lines
    // counted with comments".
    file("comments and blank lines", "# counts\n\n1 2\n \t \n  # more\n3 4\n\n", "1,2;3,4");
    file("leading zeros", "0007 0\n0 0010\n", "7,0;0,10");
    file("the largest count", "2147483647 0\n0 1\n", "2147483647,0;0,1");
    file("a count of 123456", "123456 0\n0 1\n", "123456,0;0,1");
    file("byte order mark", "\xEF\xBB\xBF" "1 2\n3 4\n", "1,2;3,4");
    // `chopped(1)` drops the ';' that repeating leaves after the last row.
    file("10 x 10", QByteArray("1 2 3 4 5 6 7 8 9 10\n").repeated(10), qPrintable(QString("1,2,3,4,5,6,7,8,9,10;").repeated(10).chopped(1)));

    // Files take counts from 0 to 2147483647; pasted blocks take 0 to 9999.
    file("text", "1,2\n3,x\n", "Line 2, cell 2: \"x\" is not a count of 0 to 2147483647.");
    file("negative", "1 -4\n3 4\n", "Line 1, cell 2: \"-4\" is not a count of 0 to 2147483647.");
    // Values that look like a decimal or a thousands grouping get a message of their own; any
    // other non-count gets the range message.
    file("fraction", "1 1.5\n3 4\n", "Line 1, cell 2: \"1.5\" is not a count: counts are written without thousands separators or decimals.");
    file("beyond 2^31 - 1", "2 2147483648\n3 4\n", "Line 1, cell 2: \"2147483648\" is not a count of 0 to 2147483647.");
    file("twenty digits", "2 99999999999999999999\n3 4\n", "Line 1, cell 2: \"99999999999999999999\" is not a count of 0 to 2147483647.");
    // Leading zeros count for nothing, so a long run of zeros before 7 is still the count 7.
    file("leading zeros take no room", "1 000000000007\n3 4\n", "1,7;3,4");
    file("sign", "2 +7\n3 4\n", "Line 1, cell 2: \"+7\" is not a count of 0 to 2147483647.");
    file("exponent", "2 1e3\n3 4\n", "Line 1, cell 2: \"1e3\" is not a count of 0 to 2147483647.");
    file("empty field", "1,,2\n3,4,5\n", "Line 1, cell 2 is empty: every cell needs a count of 0 to 2147483647.");
    file("lines counted with comments", "# c\n1 2\n\n3 x\n", "Line 4, cell 2: \"x\" is not a count of 0 to 2147483647.");
    // '#' starts a comment only at the start of a line; after counts it is a cell.
    file("comment after counts", "1 2 # pairs\n3 4\n", "Line 1, cell 3: \"#\" is not a count of 0 to 2147483647.");
    file("row too short", "1 2 3\n4 5\n", "Line 2, cell 3 is missing: the first row has 3 cells.");
    file("row too long", "1 2\n3 4 5\n", "Line 2, cell 3 is one too many: the first row has 2 cells.");
    // 11 x 11 reads as a file, so the limits for files are the 50 columns and 50 rows of the next
    // cases.
    file("11 x 11", QByteArray("1 2 3 4 5 6 7 8 9 10 11\n").repeated(11), qPrintable(QString("1,2,3,4,5,6,7,8,9,10,11;").repeated(11).chopped(1)));
    file("51 columns", QByteArray("1 ").repeated(51) + "\n", "Line 1, cell 51 is one too many: a table has at most 50 columns.");
    file("51 rows", QByteArray("1 2\n").repeated(51), "Line 51 is one row too many: a table has at most 50 rows.");
    file("one column", "1\n2\n", "Line 1, cell 2 is missing: a table has at least 2 columns.");
    file("one row", "# c\n1 2\n\n", "Line 2 holds the only row: a table has at least 2 rows.");
    file("empty input", "", "The input holds no counts.");
    file("only comments", "# nothing\n\n", "The input holds no counts.");
    // The explicit length keeps the trailing NUL, which a C string literal would end before.
    file("NUL byte", QByteArray("1 2\n3 4\0", 8), "Line 2 holds a NUL byte, which no text does: the input is not a text file of counts or records.");
    file("zeros, as /dev/zero gives", QByteArray(64, '\0'), "Line 1 holds a NUL byte, which no text does: the input is not a text file of counts or records.");
    file("UTF-16, big-endian", QByteArray("\0" "1\0 \0" "2", 6), "The text looks like UTF-16: save it as UTF-8 (a spreadsheet's \"CSV UTF-8\") and read it again.");
    // Bytes that cannot be shown are quoted in messages as \x escapes.
    file("binary", "\x7F" "ELF\x02\x01\x01\n", "Line 1, cell 1: \"\\x7FELF\\x02\\x01\\x01\" is not a count of 0 to 2147483647.");
    // A first column mixing counts and text is no label column.
    file("a typo in a column of counts", "1 2 3\n4 5 6\nx 7 8\n", "Line 3, cell 1: \"x\" is not a count of 0 to 2147483647.");
    // Text in the first column next to count-like cells is read as a count, not as a label.
    file("a year beside a label", "1990,1,2\nLater,3,4\n", "Line 2, cell 1: \"Later\" is not a count of 0 to 2147483647.");
    file("a range over counts", "18-29,1\n3,4\n5,6\n", "Line 1, cell 1: \"18-29\" is not a count of 0 to 2147483647.");
    file("bytes that are not UTF-8", "\xFF\xFF 1\n", "Line 1, cell 1: \"\\xFF\\xFF\" is not a count of 0 to 2147483647.");
    file("a control of text direction", "A 1 2\n\xE2\x80\xAE" "B 3 4\n", "Line 2, cell 1: \"\\xE2\\x80\\xAEB\" is neither a count nor a label.");
    file("UTF-16 with its mark", QByteArray("\xFF\xFE" "1\0 \0" "2\0\n\0", 10), "The text looks like UTF-16: save it as UTF-8 (a spreadsheet's \"CSV UTF-8\") and read it again.");
    file("UTF-16 without a mark", QByteArray("1\0,\0" "2\0\n\0", 8), "The text looks like UTF-16: save it as UTF-8 (a spreadsheet's \"CSV UTF-8\") and read it again.");
    // Lines ended by CR alone read when every line ends that way. A lone CR among other line ends
    // is an error, as in the "lone CR" cases.
    file("lines ended by CR alone", "1 2\r3 4\r", "1,2;3,4");
    file("a row label not UTF-8", "A 1 2\n\xFF\xFE 4 5\n", "Line 2, cell 1: \"\\xFF\\xFE\" is neither a count nor a label.");
    file("a column label with a control character", ",A,\"B\x01\"\nx,1,2\ny,3,4\n", "Line 1, cell 3: \"B\\x01\" is neither a count nor a label.");
    file("lone CR", "1 2\r\r\n3 4\n", "Line 1, cell 2 holds a carriage return (CR) without its line feed: the text mixes line ends; save it with one kind (LF or CR LF) and read it again.");
    file("lone CR in a CR LF text", "1,2\r\n3,4\r5,6\r\n", "Line 2, cell 2 holds a carriage return (CR) without its line feed: the text mixes line ends; save it with one kind (LF or CR LF) and read it again.");
    file("superscript digit", "1 \xC2\xB9\n3 4\n", "Line 1, cell 2: \"\xC2\xB9\" is not a count of 0 to 2147483647.");
    file("full-width digits", "1 2\n3 \xEF\xBC\x91\xEF\xBC\x92\n", "Line 2, cell 2: \"\xEF\xBC\x91\xEF\xBC\x92\" is not a count of 0 to 2147483647.");
    // A 40-character value is quoted cut short and followed by "...".
    file("long value cut short", "1 2\n3 " + QByteArray(40, 'x') + "\n", "Line 2, cell 2: \"xxxxxxxxxxxxxxxxxxxxxxxx...\" is not a count of 0 to 2147483647.");

    const auto paste = [](const char* name, Room room, QByteArray text, const char* read) {
        QTest::newRow(name) << room << text << QString::fromUtf8(read);
    };
    // Pasted blocks take empty cells and lines without complaint. They treat a blank line inside
    // the block as a row of empty cells, but ignore blank lines before and after the block.
    paste("block: lines ended by CR alone", {10, 10}, "1\t2\r3\t4", "1,2;3,4");
    paste("block", {10, 10}, "1\t2\n3\t4\n", "1,2;3,4");
    paste("block: blank lines before and after", {2, 10}, "\n  \r\n1\t2\n3\t4\r\n\r\n  \n\n", "1,2;3,4");
    paste("block: empty fields", {10, 10}, "1\t\t3\n\t5\t\n", "1,_,3;_,5,_");
    paste("block: empty line in one column", {10, 10}, "1\n\n3\n", "1;_;3");
    paste("block: an empty line is a row of empty cells", {10, 10}, "1\t2\n\n3\t4\n", "1,2;_,_;3,4");
    paste("block: a spreadsheet's empty last cell", {10, 10}, "1\t2\t\n4\t5\t6\n", "1,2,_;4,5,6");
    paste("block: a separator ending some lines", {10, 10}, "1,2,3,\n4,5,6\n", "1,2,3;4,5,6");
    paste("block: a separator ending every line", {10, 10}, "1;2;\n3;4;\n", "1,2;3,4");
    paste("block: a short row", {10, 10}, "1\t2\t3\n4\t5\t6\n7\t8\n", "Row 3 has 2 cells where row 1 has 3.");
    // When lengths differ, the message names the row with fewer cells, whichever row comes first.
    paste("block: a long row names the short one", {10, 10}, "1 2\n3 4 5\n", "Row 1 has 2 cells where row 2 has 3.");
    paste("block: a short row, empty fields counted", {10, 10}, "1\t\t3\n\t5\n", "Row 2 has 2 cells where row 1 has 3.");
    // A label with no counts after it counts as a row of no cells.
    paste("block: a label alone", {10, 10}, "A\t1\t2\nB\nC\t3\t4\n", "Row 2 has no cells where row 1 has 2.");
    paste("block: one cell short of one", {10, 10}, "A\t1\t2\nB\t3\n", "Row 2 has 1 cell where row 1 has 2.");
    paste("block: one cell", {1, 1}, "7", "7");
    // The room is {rows, columns}: here 3 rows and 2 columns, so a third column overflows.
    paste("block: too wide", {3, 2}, "1 2 3\n", "Row 1, column 3 is one too many: there is room for 2 columns.");
    paste("block: too long", {2, 5}, "1\n2\n3\n", "Row 3 is one row too many: there is room for 2 rows.");
    paste("block: not a count", {10, 10}, "1\t2\n1\tx\n", "Row 2, column 2: \"x\" is not a count of 0 to 9999.");
    // Pasted blocks have no comments, so '#' is read as a cell.
    paste("block: no comments", {10, 10}, "1 2 3\n1 # 1\n", "Row 2, column 2: \"#\" is not a count of 0 to 9999.");
    // Places named in the grid the block is pasted into.
    paste("grid: a bad count", at(5, 5), "1\t2\n3\tx\n", "Row 6, column 6: \"x\" is not a count of 0 to 9999.");
    paste("grid: a short row", at(6, 6), "1\t2\t3\n4\t5\n", "Row 7 has 2 cells where row 6 has 3.");
    // A NUL in a pasted block gives a message without a place, worded differently from the file's
    // message.
    paste("grid: a NUL byte", {10, 10}, QByteArray("1\t2\0\n", 5), "The text holds a NUL byte, which no text does: it is not a table of counts.");
    paste("grid: text under a count", {10, 10}, "1\t2\nx\t4\n", "Row 2, column 1: \"x\" is not a count of 0 to 9999.");
    paste("grid: below a header, right of labels", at(5, 5), ",A,B\nX,1,2\nY,3,-4\n",
          "Row 6, column 6: \"-4\" is not a count of 0 to 9999.");
    // Pasted at row 3, the block's second line is grid row 4, and its first cell is read as that
    // row's label.
    paste("grid: a row's label", at(3, 2), "A\t1\t2\n\x01" "B\t3\t4\n", "The label of row 4: \"\\x01B\" is neither a count nor a label.");
    // The counts start at column 4, so the second column label, "B", belongs to column 5.
    paste("grid: a column's label", at(1, 4), "\tA\t\"B\x01\"\nx\t1\t2\n", "The label of column 5: \"B\\x01\" is neither a count nor a label.");
    // The third count lands at column 11, one past the grid's edge.
    paste("grid: past the right edge", at(9, 9), "1 2 3\n", "Row 9, column 11 is one too many: there is room for 2 columns.");
    paste("grid: past the bottom edge", at(10, 1), "1\n2\n", "Row 11 is one row too many: there is room for 1 row.");
    paste("grid: a quote left open", at(4, 4), "1\t\"2\n", "Row 4, column 5: the quote opened here is never closed.");
    paste("grid: text after a quote", at(2, 3), ",A,B\nX,1,\"2\"3\n", "Row 2, column 4: \"3\" follows the closing quote; a quote inside a quoted field is written as two.");
    paste("block: empty", {10, 10}, "", "The text holds no counts.");

    // Quotes around every field tell nothing: the counts stay counts.
    file("quoted counts", "\"1\",\"2\"\n \"3\" , \"4\"\n", "1,2;3,4");
    file("a quote left open", "1,2\n3,\"4\n5,6\n", "Line 2, cell 2: the quote opened here is never closed.");
    file("text after a closing quote", "\"1\"x,2\n3,4\n", "Line 1, cell 1: \"x\" follows the closing quote; a quote inside a quoted field is written as two.");
    // A quoted empty field in a file is an empty cell, which a file does not allow.
    file("an empty quoted count", "1,\"\"\n3,4\n", "Line 1, cell 2 is empty: every cell needs a count of 0 to 2147483647.");
    // A first cell that parses as a number but not as a count is reported as a count, not taken
    // for a label.
    file("a number first is no label", "-4 1 2\n3 4 5\n", "Line 1, cell 1: \"-4\" is not a count of 0 to 2147483647.");
    paste("block: a fraction first is no label", {10, 10}, "1.5\t2\n", "Row 1, column 1: \"1.5\" is not a count: counts are written without thousands separators or decimals.");
    // Five digits exceed the 9999 that a pasted block allows.
    paste("block: five digits first", {10, 10}, "12345 1\n", "Row 1, column 1: \"12345\" is not a count of 0 to 9999.");
    // A lone line that reads as one number with thousands separators may be
    // one count or several; other lines of commas are counts.
    paste("grid: a copied cell showing 1,500", at(2, 3), "1,500\r\n",
          "Row 2, column 3: \"1,500\" is not a count: counts are written without thousands separators or decimals;"
          " counts side by side take a tab between them.");
    // The same hint about tabs appears for a file.
    file("a lone line of thousands", "12,345,678\n",
         "Line 1, cell 1: \"12,345,678\" is not a count: counts are written without thousands separators or decimals;"
         " counts side by side take a tab between them.");
    // "12,3,5" does not group its digits in threes, so it reads as three counts.
    paste("block: a lone line of three counts", {10, 10}, "12,3,5\n", "12,3,5");
    paste("block: a lone 3,5 is two counts", {10, 10}, "3,5", "3,5");
    // When more than one line is given, "1,500" is two counts.
    paste("block: 1,500 among other lines", {10, 10}, "1,500\n2,300\n", "1,500;2,300");
    file("a first line of counts and labels", "1,x\n3,4\n", "Line 1, cell 2: \"x\" is not a count of 0 to 2147483647.");
    file("a label among counts", "A,B\nx,1,2\ny,z,3\n", "Line 3, cell 2: \"z\" is not a count of 0 to 2147483647.");

    file("header too long", "A,B,C\n1,2\n3,4\n", "Line 1 holds 3 column labels for 2 columns of counts.");
    // The message names the label count as a plain number, even when it is 1.
    file("header too short", ",A\nx,1,2,3\ny,3,4,5\n", "Line 1 holds 1 column labels for 3 columns of counts.");
    file("labels, no counts", "Yes,No\n", "The input holds no counts.");
    file("a label alone", "x,1,2\ny\n", "Line 2, cell 2 is missing: the first row has 3 cells.");
    file("51 labelled columns", "x " + QByteArray("1 ").repeated(51) + "\n", "Line 1, cell 52 is one too many: a table has at most 50 columns.");
    file("51 rows below a header", "A B\n" + QByteArray("1 2\n").repeated(51), "Line 52 is one row too many: a table has at most 50 rows.");
    paste("block: labels, no counts", {10, 10}, "Yes\nNo\n", "The text holds no counts.");
    // The header's three labels meet two columns of counts, which the room's width also limits to
    // 2.
    paste("block: header too wide", {10, 2}, "A\tB\tC\n1\t2\n", "The header holds 3 column labels for 2 columns of counts.");
    paste("block: header too short", {10, 10}, "\tA\nx\t1\t2\t3\ny\t4\t5\t6\n", "The header holds 1 column labels for 3 columns of counts.");
    paste("block: labels over no counts", {10, 10}, "A\tB\n\nC\n", "The text holds no counts.");
    paste("block: a quote left open", {10, 10}, "1\t\"2\n", "Row 1, column 2: the quote opened here is never closed.");
}

// Checks the error text when reading fails, and the rows otherwise.
void TableReaderTest::texts()
{
    QFETCH(Room, room);
    QFETCH(QByteArray, text);
    QFETCH(QString, read);

    const TableReadOptions options = optionsFor(room);
    const TableRead result = readTable(std::string_view(text.constData(), text.size()), options);
    if (result.error) {
        // A failed read must return no rows along with its message.
        QVERIFY(result.rows.empty());
        QCOMPARE(QString::fromStdString(*result.error), read);
    } else {
        QCOMPARE(rowsText(result.rows), read);
    }
}

// Labelled and quoted texts: the counts and the labels read.
void TableReaderTest::labelled_data()
{
    // In the labels column, row labels come before '|' and column labels after it.
    QTest::addColumn<Room>("room");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("labels");

    const auto file = [](const char* name, QByteArray text, const char* rows, const char* labels) {
        QTest::newRow(name) << kFile << text << QString(rows) << QString::fromUtf8(labels);
    };
    file("both, empty top-left", ",Yes,No\nSmoker,12,5\nNon-smoker,3,20\n", "12,5;3,20", "Smoker,Non-smoker|Yes,No");
    file("both, named top-left", "Smoking\tYes\tNo\nSmoker\t12\t5\nNon-smoker\t3\t20\n", "12,5;3,20", "Smoker,Non-smoker|Yes,No");
    // A header one field shorter than the rows has no corner cell, so its labels align with the
    // count columns.
    file("header one field shorter", "Yes No\nSmoker 12 5\nNon-smoker 3 20\n", "12,5;3,20", "Smoker,Non-smoker|Yes,No");
    file("quoted empty top-left, blanks", "\"\" Yes No\nA 1 2\nB 3 4\n", "1,2;3,4", "A,B|Yes,No");
    file("column labels only", "Yes;No\n1;2\n3;4\n", "1,2;3,4", "|Yes,No");
    file("row labels only", "A,1,2\nB,3,4\n", "1,2;3,4", "A,B|");
    // An empty corner makes the first line and column labels, whatever they look like.
    file("quoted years over counts", "\"2019\",\"2020\"\n1,2\n3,4\n", "1,2;3,4", "|2019,2020");
    // Quoting makes the years labels, although unquoted they would read as counts.
    file("quoted years beside counts", "\"2019\";1;2\n\"2020\";3;4\n", "1,2;3,4", "2019,2020|");
    file("a quoted number among row labels", "\"18\",1,2\nOlder,3,4\n", "1,2;3,4", "18,Older|");
    file("a corner over year labels", ",Yes,No\n2019,12,5\n2020,3,20\n", "12,5;3,20", "2019,2020|Yes,No");
    file("a corner beside year labels", ",2019,2020\nA,1,2\nB,3,4\n", "1,2;3,4", "A,B|2019,2020");
    file("a row label that is a count, under a corner", ",A,B\n1990,1,2\nLater,3,4\n", "1,2;3,4", "1990,Later|A,B");
    // An empty row label is kept as an empty string.
    file("an empty row label", "A,1,2\n,3,4\n", "1,2;3,4", "A,|");
    file("header labels that look like counts, quoted", ",\"Under 18\",18+\nA,1,2\nB,3,4\n", "1,2;3,4", "A,B|Under 18,18+");
    // Doubled quotes stand for one quote, and separators inside quotes belong to the label. CR LF
    // line ends are read too.
    file("RFC 4180 quotes", "\"\",\"Yes, often\",\"Say \"\"no\"\"\"\n\"A; B\",\"12\",\"5\"\r\n\"C\",3,4\r\n", "12,5;3,4", "A; B,C|Yes, often,Say \"no\"");
    // A quoted label may span a line end, and a comment line after the header is still skipped.
    file("a line end in a quoted label", ",\"Yes,\nsure\",No\n# c\nA,1,2\nB,3,4\n", "1,2;3,4", "A,B|Yes,\nsure,No");
    // "1e" and "E" are read as labels even though "1e3" is no count in a file.
    file("ranges are labels", ",18-29,30+\n1e,1,2\nE,3,4\n", "1,2;3,4", "1e,E|18-29,30+");
    file("UTF-8 labels", ",J\xC3\xA1,N\xC3\xA9\nA,1,2\nB,3,4\n", "1,2;3,4", "A,B|J\xC3\xA1,N\xC3\xA9");

    const auto paste = [](const char* name, Room room, QByteArray text, const char* rows, const char* labels) {
        QTest::newRow(name) << room << text << QString(rows) << QString::fromUtf8(labels);
    };
    paste("block: a corner over year labels", {10, 10}, "\t2019\t2020\nA\t1\t2\nB\t3\t4\n", "1,2;3,4", "A,B|2019,2020");
    // The labels take no room, so a header and two rows fit a room of {2, 2}. The rows come out as
    // "1,_;_,4", so the extra empty cells on A's line leave no trace.
    paste("block: labelled", {2, 2}, "\tYes\tNo\nA\t1\t\t\nB\t\t4\n", "1,_;_,4", "A,B|Yes,No");
    paste("block: a quoted line end before the tabs", {10, 10}, "\"Non\nsmoker\"\t1\t10\nB\t2\t3\n", "1,10;2,3", "Non\nsmoker,B|");
    paste("block: spreadsheet labels with blanks", {10, 10}, "\tStrongly agree\tDisagree\nNever smoked\t1\t2\nSmoker\t3\t4\n",
          "1,2;3,4", "Never smoked,Smoker|Strongly agree,Disagree");
    // A label with only empty cells after it keeps its row of empty cells.
    paste("block: a label over empty cells", {3, 2}, "A\t1\t2\nB\t\t\nC\t3\t\n", "1,2;_,_;3,_", "A,B,C|");
    paste("block: a spreadsheet's empty last label", {10, 10}, "\tYes\t\nA\t1\t2\nB\t3\t4\n", "1,2;3,4", "A,B|Yes,");
    // A quoted empty field in a pasted block reads as an empty cell.
    paste("block: quoted cells", {1, 3}, "\"1\"\t\"\"\t\"3\"\n", "1,_,3", "|");
}

void TableReaderTest::labelled()
{
    QFETCH(Room, room);
    QFETCH(QByteArray, text);
    QFETCH(QString, rows);
    QFETCH(QString, labels);

    const TableReadOptions options = optionsFor(room);
    const TableRead result = readTable(std::string_view(text.constData(), text.size()), options);
    // `value_or("")` turns "no error" into an empty string, so the comparison fails with the
    // message whenever reading fails.
    QCOMPARE(QString::fromStdString(result.error.value_or("")), QString());
    QCOMPARE(rowsText(result.rows), rows);
    QCOMPARE(labelsText(result.labels), labels);
}

namespace {

// The readable report of a table read from `text`, with its labels or
// those given, as the Analysis window's Copy starts and tabulon-report
// writes it.
QByteArray reportOf(const char* text, const TableLabels& labels = {})
{
    // The text is read as a file. The report is written without a Fisher test and with the labels
    // given, or with the labels read when none are given.
    const TableRead read = readTable(text, tableFileOptions());
    const Analysis analysis = analyseTable(frequencyTableOfRows(read.rows));
    // Records with counts left out or weights reach the report only through the `TableLabels`
    // passed in, as `recordsReportsReadAgain` does.
    return QByteArray::fromStdString(reportText(analysis, FisherNotComputed{}, {}, labels.empty() ? read.labels : labels));
}

// These lines are fixed and do not depend on the counts, so "Copy Results, not square" shows that
// the reader accepts them next to any table.
const QByteArray kResultLines = "Chi-square = .794  (df = 1, p = .3730)\nContingency coefficient = .089\n"
                                "Phi coefficient = .089\n";

} // namespace

// Tabulon's own copies read back: the table, the rest left out; a text
// only like them reads as any text.
void TableReaderTest::copies_data()
{
    // As in `texts`, the rows column holds either the rows or the exact error.
    QTest::addColumn<Room>("room");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("rows");    // or the error
    QTest::addColumn<QString>("labels");

    // Labels default to "|", meaning neither side has labels.
    const auto row = [](const char* name, Room room, QByteArray text, const char* rows, const char* labels = "|") {
        QTest::newRow(name) << room << text << QString::fromUtf8(rows) << QString::fromUtf8(labels);
    };
    const QByteArray kappa = "Kappa = -.087\n";
    // A copy is the counts, a blank line and the result lines. The result lines are dropped and
    // only the table is kept.
    row("Copy Results", kFile, "10\t20\n30\t40\n\n" + kResultLines + kappa, "10,20;30,40");
    row("Copy Results pasted", {10, 10}, "10\t20\n30\t40\n\n" + kResultLines + kappa, "10,20;30,40");
    row("Copy Results, not square", kFile, "1\t2\t3\n4\t5\t6\n\n" + kResultLines, "1,2,3;4,5,6");
    row("Copy Results, CR LF and a blank line after", {10, 10},
        QByteArray("10\t20\n30\t40\n\n" + kResultLines + kappa + "\n").replace("\n", "\r\n"), "10,20;30,40");
    // Line numbers still count the copy's own lines.
    row("Copy Results, its lines counted", kFile, "10\t20\n30\tx\n\n" + kResultLines,
        "Line 2, cell 2: \"x\" is not a count of 0 to 2147483647.");
    row("Copy Results pasted past the edge", at(10, 1), "10\t20\n30\t40\n\n" + kResultLines,
        "Row 11 is one row too many: there is room for 1 row.");
    // Result lines out of their order are not recognised, so they are read as ordinary text and
    // fail as a count.
    row("result lines out of order", kFile, "10\t20\n30\t40\n\nPhi coefficient = .089\n" + kResultLines,
        "Line 4, cell 1: \"Phi coefficient = .089\" is not a count of 0 to 2147483647.");
    // One line after the result lines makes the whole text ordinary. Being pasted, it fails
    // against the 9999 limit at the first result line.
    row("more after the result lines", {10, 10}, "10\t20\n30\t40\n\n" + kResultLines + "Thanks\n",
        "Row 4, column 1: \"Chi-square = .794  (df =...\" is not a count of 0 to 9999.");

    row("a report", kFile, reportOf("10 20\n30 40\n"), "10,20;30,40");
    // The counts grid with totals, which the Analysis window's Copy adds after the report, does
    // not stop the table being read back.
    row("the Analysis window's Copy", {10, 10},
        reportOf("10 20\n30 40\n") + "\nCounts\n\t1\t2\tTotal\n1\t10\t20\t30\n2\t30\t40\t70\nTotal\t40\t60\t100\n",
        "10,20;30,40");
    row("a report with labels", {10, 10}, reportOf(",Yes,\"No, \"\"never\"\"\"\nSmoker,12,5\nNever smoked,3,20\n"),
        "12,5;3,20", "Smoker,Never smoked|Yes,No, \"never\"");
    // Labels cut short in the report are read back in their cut form.
    row("a report of long labels, cut short", kFile,
        reportOf("\tStrongly agree with the whole statement\tDisagree\nA\t1\t2\nB\t3\t4\n"),
        "1,2;3,4", "A,B|Strongly agree wi...,Disagree");
    // Empty labels on either side survive the round trip as empty strings.
    row("a report with some labels", kFile, reportOf(",,No\nA,1,2\n,3,4\n"), "1,2;3,4", "A,|,No");
    row("a report with labels of columns only", kFile, reportOf("Yes No\n1 2\n3 4\n"), "1,2;3,4", "|Yes,No");
    // As records of numbered categories give them: read back as labels still.
    row("a report with numbers for labels", kFile, reportOf("1 2\n3 4\n", {{"18", "30"}, {"1", "2"}}), "1,2;3,4", "18,30|1,2");
    row("a report with a number among labels", kFile, reportOf("1 2\n3 4\n", {{"18", "Older"}, {"1", "Other"}}),
        "1,2;3,4", "18,Older|1,Other");
    row("a report with numbered columns only", kFile, reportOf("1 2\n3 4\n", {{}, {"1", "2"}}), "1,2;3,4", "|1,2");
    // The first column has no labels, so the first line gives the column labels "" and "0", and
    // each row's label is empty.
    row("a report whose first column has no label", kFile, reportOf(";0\n;123152;10\n;0;25\n"), "123152,10;0,25", ",|,0");
    row("a report with UTF-8 labels", kFile, reportOf(",J\xC3\xA1,N\xC3\xA9\n\xC3\x85,1,2\nB,3,4\n"), "1,2;3,4",
        "\xC3\x85,B|J\xC3\xA1,N\xC3\xA9");
    row("a report of a 3 x 4 table", kFile, reportOf("1 2 3 4\n5 6 7 8\n9 10 11 1200\n"), "1,2,3,4;5,6,7,8;9,10,11,1200");
    // A table whose statistics are undefined still reads back from its report.
    row("a report of an undefined table", kFile, reportOf("5 5\n0 0\n"), "5,5;0,0");
    // Pasted at column 9, the report's three columns need columns 9 to 11.
    row("a report pasted past the edge", at(2, 9), reportOf("1 2 3\n4 5 6\n"),
        "Row 2, column 11 is one too many: there is room for 2 columns.");
    // The observed-counts grid is read back on its own, without the rest of the report.
    row("the grid alone", kFile,
        "Observed counts\n         Col 1   Col 2   Total\nRow 1       10      20      30\nRow 2       30      40      70\n"
        "Total       40      60     100\n",
        "10,20;30,40");
    // Totals are checked against the counts they sum. A mismatch is reported by the row's or
    // column's label and the line of the report.
    row("a count edited, the totals then wrong", kFile,
        "Observed counts\n         Col 1   Col 2   Total\nRow 1       10      21      30\nRow 2       30      40      70\n"
        "Total       40      60     100\n",
        "The counts of row \"Row 1\" add up to 31, not to its total 30, on line 3 of the report: a report edited since must keep its totals in step with its counts.");
    row("a total edited", kFile,
        "Observed counts\n         Col 1   Col 2   Total\nRow 1       10      20      30\nRow 2       30      40      70\n"
        "Total       40      61     100\n",
        "The counts of column \"Col 2\" add up to 60, not to its total 61, on line 5 of the report: a report edited since must keep its totals in step with its counts.");
    // The grid must keep the report's column alignment. One row shifted by a blank makes the whole
    // grid unreadable as a report grid.
    row("columns that do not line up", kFile,
        "Observed counts\n         Col 1   Col 2   Total\nRow 1      10      20      30\nRow 2       30      40      70\n"
        "Total       40      60     100\n",
        "The grid of observed counts on line 2 is not as a report writes it (its columns line up under their headings, a Total row last), so no table can be read from it.");
    // The title is recognised only where it begins the text; after another line the text reads as
    // ordinary text.
    row("a title inside a paragraph", kFile,
        "Notes\nObserved counts\n         Col 1   Col 2   Total\nRow 1       10      20      30\nRow 2       30      40      70\n"
        "Total       40      60     100\n",
        "Line 1, cell 2 is missing: a table has at least 2 columns.");
}

void TableReaderTest::copies()
{
    QFETCH(Room, room);
    QFETCH(QByteArray, text);
    QFETCH(QString, rows);
    QFETCH(QString, labels);
    const TableRead result = readTable(std::string_view(text.constData(), text.size()), optionsFor(room));
    QCOMPARE(result.error ? QString::fromStdString(*result.error) : rowsText(result.rows), rows);
    QCOMPARE(labelsText(result.labels), labels);
}

// Needed so that `TableLabels` can be a QTest data column.
Q_DECLARE_METATYPE(TableLabels)

// A report of counted records, read again, gives its cases left out, by
// reason, and its weighted total, and so the same report.
void TableReaderTest::recordsReportsReadAgain_data()
{
    // Each row sets the counts left out, the counts left out for weight and the weighted total, on
    // top of fixed category labels.
    QTest::addColumn<TableLabels>("labels");
    const TableLabels categories{{"Yes", "No"}, {"Smoker", "Never"}};
    const auto with = [&categories](std::int64_t leftOut, std::optional<std::int64_t> forWeight,
                                    std::optional<double> total) {
        TableLabels labels = categories;
        labels.casesLeftOut = leftOut;
        labels.casesLeftOutForWeight = forWeight;
        labels.weightedTotal = total;
        return labels;
    };
    QTest::newRow("unweighted") << with(3, std::nullopt, std::nullopt);
    QTest::newRow("whole weights, both reasons") << with(9, 2, std::nullopt);
    QTest::newRow("fractions, nothing left out") << with(0, 0, 39.5);
    QTest::newRow("a total of whole count") << with(4, 4, 40.0);
    QTest::newRow("a total of many decimals") << with(7, 1, 39.123456);
}

void TableReaderTest::recordsReportsReadAgain()
{
    QFETCH(TableLabels, labels);
    // The report is written from these labels and then read back as a file.
    const QByteArray report = reportOf("12 5\n3 20\n", labels);
    const TableRead again = readTable(std::string_view(report.constData(), report.size()), tableFileOptions());
    QVERIFY(!again.error);
    QCOMPARE(again.labels.casesLeftOut, labels.casesLeftOut);
    QCOMPARE(again.labels.casesLeftOutForWeight, labels.casesLeftOutForWeight);
    // Only whether a weighted total was given is compared directly. Its value is checked by the
    // next line, since rewriting the report from the labels read must give the same bytes.
    QCOMPARE(again.labels.weightedTotal.has_value(), labels.weightedTotal.has_value());
    QCOMPARE(reportOf("12 5\n3 20\n", again.labels), report);
}

// Only lines whole within the limit are read: an error before it wins, a
// line cut by it gives none of its own.
void TableReaderTest::byteLimit_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("comment beyond") << QByteArray("1 2\n3 4\n# a long comment") << "Line 3: the input goes on past 12 bytes, more than a table can need.";
    QTest::newRow("line cut by the limit") << QByteArray("1 2\n3 4 5 6 7 8\n") << "Line 2: the input goes on past 12 bytes, more than a table can need.";
    QTest::newRow("error before the limit") << QByteArray("1 x\n3 4\n5 6\n7 8\n") << "Line 1, cell 2: \"x\" is not a count of 0 to 2147483647.";
    QTest::newRow("exactly at the limit") << QByteArray("1 2\n3 4\n5 6\n") << "";
    QTest::newRow("quoted label cut by the limit") << QByteArray("1 2\n3 4\n\"a\nb\" 5 6\n") << "Line 3, cell 1: the quote opened here is not closed within 12 bytes, more than a table can need.";
}

void TableReaderTest::byteLimit()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    TableReadOptions options = tableFileOptions();
    // This limit replaces whatever limit `tableFileOptions` sets.
    options.maxBytes = 12;
    const TableRead result = readTable(std::string_view(text.constData(), text.size()), options);
    // An empty expected error means the read must succeed.
    QCOMPARE(QString::fromStdString(result.error.value_or("")), error);
}

void TableReaderTest::frequencyTable()
{
    // `FrequencyTable` is indexed from 1. Row 1 totals 1+2+3 = 6 and row 2 totals 15, while column
    // 1 totals 1+4 = 5 and column 3 totals 3+6 = 9.
    const TableRead read = readTable("1 2 3\n4 5 6\n", tableFileOptions());
    const FrequencyTable table = frequencyTableOfRows(read.rows);
    QCOMPARE(table.nr, 2);
    QCOMPARE(table.nc, 3);
    QCOMPARE(table.data[2][3], 6);
    QCOMPARE(table.row[1], 6);
    QCOMPARE(table.row[2], 15);
    QCOMPARE(table.col[1], 5);
    QCOMPARE(table.col[3], 9);
    // Sized to its counts, not to the grid.
    QCOMPARE(table.rowsRoom(), 2);
    QCOMPARE(table.columnsRoom(), 3);
}

// The test binary creates no QApplication, since none of the cases needs one.
QTEST_APPLESS_MAIN(TableReaderTest)
#include "table_reader_test.moc"
