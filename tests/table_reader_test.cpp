#include "stats/reader/table_reader.h"

#include <QtTest>

namespace {

// Rows as "1,2;3,4", an empty cell as "_".
QString rowsText(const CountRows& rows)
{
    QStringList lines;
    for (const auto& row : rows) {
        QStringList cells;
        for (const CellCount& cell : row)
            cells.append(cell ? QString::number(*cell) : "_");
        lines.append(cells.join(','));
    }
    return lines.join(';');
}

struct Room {
    std::size_t rows;
    std::size_t columns;
};
constexpr Room kFile{0, 0};  // a table file, not a pasted block

} // namespace

Q_DECLARE_METATYPE(Room)

class TableReaderTest : public QObject {
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void byteLimit_data();
    void byteLimit();
    void frequencyTable();
};

// What each text reads as: its rows, or the error.
void TableReaderTest::texts_data()
{
    QTest::addColumn<Room>("room");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("read");

    const auto file = [](const char* name, QByteArray text, const char* read) {
        QTest::newRow(name) << kFile << text << QString::fromUtf8(read);
    };
    file("tabs", "1\t2\n3\t4\n", "1,2;3,4");
    file("commas, no final line end", "1,2\n3,4", "1,2;3,4");
    file("semicolons", "1;2\n3;4\n", "1,2;3,4");
    file("runs of blanks", "1   2\n3 4\n", "1,2;3,4");
    file("CR LF", "1,2\r\n3,4\r\n", "1,2;3,4");
    file("separators mixed", "1,2;3\n4\t5 6\n", "1,2,3;4,5,6");
    file("blanks around separators", "1 , 2\n3 ;  4\n", "1,2;3,4");
    file("blanks at both ends", "  1 2   \n 3 4 \n", "1,2;3,4");
    file("a trailing separator", "1,2,\n3\t4\t\n5;6 ;\n", "1,2;3,4;5,6");
    file("comments and blank lines", "# counts\n\n1 2\n \t \n  # more\n3 4\n\n", "1,2;3,4");
    file("leading zeros", "0007 0\n0 0010\n", "7,0;0,10");
    file("the largest count", "9999 0\n0 1\n", "9999,0;0,1");
    file("byte order mark", "\xEF\xBB\xBF" "1 2\n3 4\n", "1,2;3,4");
    file("10 x 10", QByteArray("1 2 3 4 5 6 7 8 9 10\n").repeated(10), qPrintable(QString("1,2,3,4,5,6,7,8,9,10;").repeated(10).chopped(1)));

    file("text", "1,2\n3,x\n", "Line 2, cell 2: \"x\" is not a count of 0 to 9999.");
    file("negative", "1 -4\n3 4\n", "Line 1, cell 2: \"-4\" is not a count of 0 to 9999.");
    file("fraction", "1.5 2\n3 4\n", "Line 1, cell 1: \"1.5\" is not a count of 0 to 9999.");
    file("five digits", "10000 2\n3 4\n", "Line 1, cell 1: \"10000\" is not a count of 0 to 9999.");
    file("five digits with leading zeros", "1 00007\n3 4\n", "Line 1, cell 2: \"00007\" is not a count of 0 to 9999.");
    file("sign", "+7 2\n3 4\n", "Line 1, cell 1: \"+7\" is not a count of 0 to 9999.");
    file("exponent", "1e3 2\n3 4\n", "Line 1, cell 1: \"1e3\" is not a count of 0 to 9999.");
    file("empty field", "1,,2\n3,4,5\n", "Line 1, cell 2 is empty: every cell needs a count of 0 to 9999.");
    file("lines counted with comments", "# c\n1 2\n\n3 x\n", "Line 4, cell 2: \"x\" is not a count of 0 to 9999.");
    file("comment after counts", "1 2 # pairs\n3 4\n", "Line 1, cell 3: \"#\" is not a count of 0 to 9999.");
    file("row too short", "1 2 3\n4 5\n", "Line 2, cell 3 is missing: the first row has 3 cells.");
    file("row too long", "1 2\n3 4 5\n", "Line 2, cell 3 is one too many: the first row has 2 cells.");
    file("11 columns", "1 2 3 4 5 6 7 8 9 10 11\n", "Line 1, cell 11 is one too many: a table has at most 10 columns.");
    file("11 rows", QByteArray("1 2\n").repeated(11), "Line 11 is one row too many: a table has at most 10 rows.");
    file("one column", "1\n2\n", "Line 1, cell 2 is missing: a table has at least 2 columns.");
    file("one row", "# c\n1 2\n\n", "Line 2 holds the only row: a table has at least 2 rows.");
    file("empty input", "", "The input holds no counts.");
    file("only comments", "# nothing\n\n", "The input holds no counts.");
    file("NUL byte", QByteArray("1 2\n3 4\0", 8), "Line 2, cell 2: \"4\\x00\" is not a count of 0 to 9999.");
    file("binary", "\x7F" "ELF\x02\x01\x01\n", "Line 1, cell 1: \"\\x7FELF\\x02\\x01\\x01\" is not a count of 0 to 9999.");
    file("bytes that are not UTF-8", "\xFF\xFE 1\n", "Line 1, cell 1: \"\\xFF\\xFE\" is not a count of 0 to 9999.");
    file("lone CR", "1 2\r\r\n3 4\n", "Line 1, cell 2: \"2\\x0D\" is not a count of 0 to 9999.");
    file("superscript digit", "\xC2\xB9 2\n3 4\n", "Line 1, cell 1: \"\xC2\xB9\" is not a count of 0 to 9999.");
    file("full-width digits", "\xEF\xBC\x91\xEF\xBC\x92 2\n3 4\n", "Line 1, cell 1: \"\xEF\xBC\x91\xEF\xBC\x92\" is not a count of 0 to 9999.");
    file("long value cut short", QByteArray(40, 'x') + " 1\n", "Line 1, cell 1: \"xxxxxxxxxxxxxxxxxxxxxxxx...\" is not a count of 0 to 9999.");

    const auto paste = [](const char* name, Room room, QByteArray text, const char* read) {
        QTest::newRow(name) << room << text << QString::fromUtf8(read);
    };
    paste("block", {10, 10}, "1\t2\n3\t4\n", "1,2;3,4");
    paste("block: empty fields", {10, 10}, "1\t\t3\n\t5\n", "1,_,3;_,5");
    paste("block: empty line in one column", {10, 10}, "1\n\n3\n", "1;_;3");
    paste("block: rows of any length", {10, 10}, "1\n2 3 4\n", "1;2,3,4");
    paste("block: one cell", {1, 1}, "7", "7");
    paste("block: too wide", {3, 2}, "1 2 3\n", "Row 1, column 3 is one too many: there is room for 2 columns.");
    paste("block: too long", {2, 5}, "1\n2\n3\n", "Row 3 is one row too many: there is room for 2 rows.");
    paste("block: not a count", {10, 10}, "1\tx\n", "Row 1, column 2: \"x\" is not a count of 0 to 9999.");
    paste("block: no comments", {10, 10}, "# 1\n", "Row 1, column 1: \"#\" is not a count of 0 to 9999.");
    paste("block: empty", {10, 10}, "", "The text holds no counts.");
}

void TableReaderTest::texts()
{
    QFETCH(Room, room);
    QFETCH(QByteArray, text);
    QFETCH(QString, read);

    const TableReadOptions options = room.rows == 0 ? tableFileOptions() : pastedBlockOptions(room.rows, room.columns);
    const TableRead result = readTable(std::string_view(text.constData(), text.size()), options);
    if (result.error) {
        QVERIFY(result.rows.empty());
        QCOMPARE(QString::fromStdString(*result.error), read);
    } else {
        QCOMPARE(rowsText(result.rows), read);
    }
}

// Only lines whole within the limit are read: an error before it wins, a
// line cut by it gives none of its own.
void TableReaderTest::byteLimit_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("comment beyond") << QByteArray("1 2\n3 4\n# a long comment") << "Line 3: the input goes on past 12 bytes, more than a table can need.";
    QTest::newRow("line cut by the limit") << QByteArray("1 2\n3 4 5 6 7 8\n") << "Line 2: the input goes on past 12 bytes, more than a table can need.";
    QTest::newRow("error before the limit") << QByteArray("1 x\n3 4\n5 6\n7 8\n") << "Line 1, cell 2: \"x\" is not a count of 0 to 9999.";
    QTest::newRow("exactly at the limit") << QByteArray("1 2\n3 4\n5 6\n") << "";
}

void TableReaderTest::byteLimit()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    TableReadOptions options = tableFileOptions();
    options.maxBytes = 12;
    const TableRead result = readTable(std::string_view(text.constData(), text.size()), options);
    QCOMPARE(QString::fromStdString(result.error.value_or("")), error);
}

void TableReaderTest::frequencyTable()
{
    const TableRead read = readTable("1 2 3\n4 5 6\n", tableFileOptions());
    const FrequencyTable table = frequencyTableOfRows(read.rows);
    QCOMPARE(table.nr, 2);
    QCOMPARE(table.nc, 3);
    QCOMPARE(table.data[2][3], 6);
    QCOMPARE(table.row[1], 6);
    QCOMPARE(table.row[2], 15);
    QCOMPARE(table.col[1], 5);
    QCOMPARE(table.col[3], 9);
    QCOMPARE(table.data[3][1], 0);
    QCOMPARE(table.col[4], 0);
}

QTEST_APPLESS_MAIN(TableReaderTest)
#include "table_reader_test.moc"
