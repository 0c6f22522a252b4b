/*
 * Checks readRecords and the incremental RecordsReader. Both turn text records, each a column
 * category, a row category and optionally a weight, into a table of counts with row and column
 * labels, a count of cases left out, or one error message. Every data row is read whole by
 * readRecords, and again by a RecordsReader fed pieces of 1, 2, 3 and 7 bytes before finish().
 * Each result must render through readText to the same expected string. The option helpers start
 * from recordsOptions() and change one or a few fields. A last test ties the limits to those of
 * tableFileOptions and fills a table to its maximum.
 */
#include "stats/reader/records_reader.h"

#include <QtTest>

namespace {

// A table read as "rows / row labels|column labels / cases left out", rows
// as "1,2;3,4"; an error as itself.
QString readText(const RecordsRead& read)
{
    // An error is rendered alone, so the expected string is then just the message.
    if (read.error)
        return QString::fromStdString(*read.error);
    QStringList rows, rowLabels, columnLabels;
    for (const auto& row : read.rows) {
        QStringList cells;
        for (const CellCount& cell : row)
            cells.append(cell ? QString::number(*cell) : "_");
        rows.append(cells.join(','));
    }
    for (const auto& label : read.labels.rows)
        rowLabels.append(QString::fromStdString(label));
    for (const auto& label : read.labels.columns)
        columnLabels.append(QString::fromStdString(label));
    // Row labels come before the "|" and column labels after it; each row lists its counts in
    // column order.
    return rows.join(';') + " / " + rowLabels.join(',') + '|' + columnLabels.join(',') + " / "
        + QString::number(read.labels.casesLeftOut.value_or(-1));
}

RecordsOptions withHeader(HeaderLine header)
{
    RecordsOptions options = recordsOptions();
    options.header = header;
    return options;
}

RecordsOptions withColumns(const char* first, const char* second)
{
    RecordsOptions options = recordsOptions();
    // Names two header columns to pick as the column and row variables, in that order.
    options.columnNames = std::array<std::string, 2>{first, second};
    return options;
}

RecordsOptions withWeight(const char* weight, std::optional<std::array<std::string, 2>> columns = std::nullopt)
{
    RecordsOptions options = recordsOptions();
    options.weightName = weight;
    // With no columns given, the two fields other than the weight are the variables.
    options.columnNames = std::move(columns);
    return options;
}

RecordsOptions withOrder(CategoryOrder order)
{
    RecordsOptions options = recordsOptions();
    options.order = order;
    return options;
}

// Record bytes default to 1 << 20, which is 1048576.
RecordsOptions withLimits(std::size_t rows, std::size_t columns, std::size_t recordBytes = std::size_t{1} << 20)
{
    RecordsOptions options = recordsOptions();
    options.maxRows = rows;
    options.maxColumns = columns;
    options.maxRecordBytes = recordBytes;
    return options;
}

} // namespace

// Lets RecordsOptions be a QTest column and be fetched whole.
Q_DECLARE_METATYPE(RecordsOptions)

class RecordsReaderTest : public QObject {
    Q_OBJECT

private slots:
    void records_data();
    void records();
    void limitsOfTableFile();
};

// What each text reads as, with the table's limits unless the row says
// otherwise: the first field is the column category, the second the row's.
void RecordsReaderTest::records_data()
{
    QTest::addColumn<RecordsOptions>("options");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("read");

    const auto row = [](const char* name, const RecordsOptions& options, QByteArray text, const char* read) {
        QTest::newRow(name) << options << text << QString::fromUtf8(read);
    };
    const RecordsOptions plain = recordsOptions();
    const QByteArray cases = "Smoker,Yes\nNever,No\nSmoker,No\nNever,No\n";
    // Traced from the cases: row Yes gets Smoker 1 and Never 0, and row No gets Smoker 1 and Never
    // 2, so the result is "1,0;1,2" with rows Yes,No and columns Smoker,Never.
    const char* counted = "1,0;1,2 / Yes,No|Smoker,Never / 0";

    row("two fields", plain, cases, counted);
    row("tabs, blanks around", plain, "Smoker\tYes\n Never \t No \nSmoker\tNo\nNever\t No\n", counted);
    row("semicolons, blanks around", plain, " Smoker ; Yes\nNever;No \nSmoker;No\nNever ;No\n", counted);
    // One separator, as the first line that is not empty has it; the others are text.
    row("semicolons: a decimal comma is text", plain, "dose;outcome\n0,5;yes\n1,5;no\n0,5;no\n1,5;yes\n",
        "1,1;1,1 / yes,no|0,5,1,5 / 0");
    row("tabs: a comma is text", plain, "a\tb\nYes, often\tno\nNever\tyes\nYes, often\tyes\nNever\tno\n",
        "1,1;1,1 / no,yes|Yes, often,Never / 0");
    row("a quoted tab decides nothing", plain, "\n\"Smoker\tdaily\";Yes\nNever;No\n\"Smoker\tdaily\";No\nNever;Yes\n",
        "1,1;1,1 / Yes,No|Smoker\tdaily,Never / 0");
    // The first line alone decides, read whole or in pieces, though a quote
    // in it would run on to a tab on the next.
    row("a quote in the first line decides nothing beyond it", plain, "a\",b\n\"x\ty\",z\nc,d\n", "1,0;0,1 / z,d|x\ty,c / 0");
    // A fault before the first line's end is judged by that whole line's separator.
    row("text after a quote, the separator later on its line", plain, "\",Yes,\"N, c;d\n",
        "Line 1, field 1: \"N,\" follows the closing quote; a quote inside a quoted field is written as two.");
    // The first line set the separator to ';', so "c,d" is a single field.
    row("a comma after semicolons", plain, "a;b\nc,d\n",
        "Line 2 holds 1 field, not 2: a case is its column category (Variable #1) and its row category (Variable #2).");
    // A byte order mark, CR LF line ends, empty lines and a missing last line end must all read
    // like the plain cases.
    row("CR LF, byte order mark, empty lines", plain, "\xEF\xBB\xBFSmoker,Yes\r\n\r\nNever,No\r\nSmoker,No\n\nNever,No", counted);
    row("CR alone, as old Mac exports end lines", plain, "Smoker,Yes\rNever,No\rSmoker,No\rNever,No\r", counted);
    row("CR alone, a header and no last line end", plain, "smoking,cough\rSmoker,Yes\rNever,No\rSmoker,No\rNever,No", counted);
    row("header recognised", plain, "smoking,cough\n" + cases, counted);
    // "Smoker" comes again, so the first line is a case, and "Maybe" becomes the first row.
    row("no header: its column category comes again", plain, "Smoker,Maybe\n" + cases, "1,0;1,0;1,2 / Maybe,Yes,No|Smoker,Never / 0");
    row("no header: its row category comes again", plain, "Other,Yes\n" + cases, "1,1,0;0,1,2 / Yes,No|Other,Smoker,Never / 0");
    row("--header", withHeader(HeaderLine::present), "Never,Yes\n" + cases, counted);
    // Forced absent, the header line is counted as a case, which adds "smoking" and "cough" as
    // categories.
    row("--no-header", withHeader(HeaderLine::absent), "smoking,cough\n" + cases,
        "1,0,0;0,1,0;0,1,2 / cough,Yes,No|smoking,Smoker,Never / 0");
    row("blanks inside a category", plain, "Never smoked,Yes\nSmoker,No\nNever smoked,No\nSmoker,Yes\n",
        "1,1;1,1 / Yes,No|Never smoked,Smoker / 0");
    row("quoted, with commas and quotes", plain,
        "\"Smoker, daily\",Yes\nNever,\"No, \"\"never\"\"\"\n\"Smoker, daily\" , \"No, \"\"never\"\"\"\nNever,Yes\n",
        "1,1;1,1 / Yes,No, \"never\"|Smoker, daily,Never / 0");
    row("a line end inside quotes", plain, "\"Two\nlines\",Yes\nOther,No\n\"Two\nlines\",No\nOther,Yes\n",
        "1,1;1,1 / Yes,No|Two\nlines,Other / 0");
    row("--columns picks 2 of 4", withColumns("smoking", "cough"),
        "id,cough,age,smoking\n1,Yes,30,Smoker\n2,No,41,Never\n3,No,25,Smoker\n4,No,50,Never\n", counted);
    row("--columns, a quoted header name", withColumns("smoking, daily", "cough"),
        "\"smoking, daily\",cough\nSmoker,Yes\nNever,No\nSmoker,No\nNever,No\n", counted);
    // Counts made elsewhere, one line a cell: the weight's column picked by name.
    const char* aggregated = "12,3;5,20 / Yes,No|Smoker,Never / 0";
    row("--weight, the two others the variables", withWeight("n"),
        "smoking,cough,n\nSmoker,Yes,12\nNever,No,20\nSmoker,No,5\nNever,Yes,3\n", aggregated);
    row("--weight first", withWeight("n"), "n,smoking,cough\n12,Smoker,Yes\n20,Never,No\n5,Smoker,No\n3,Never,Yes\n",
        aggregated);
    row("--weight and --columns", withWeight("n", std::array<std::string, 2>{"smoking", "cough"}),
        "cough,id,n,smoking\nYes,1,12,Smoker\nNo,2,20,Never\nNo,3,5,Smoker\nYes,4,3,Never\nNo,5,,Never\n",
        "12,3;5,20 / Yes,No|Smoker,Never / 1");
    row("--weight, weights left out and a missing category", withWeight("n"),
        "smoking,cough,n\nSmoker,Yes,12\nNever,No,20\nSmoker,No,5\nNever,Yes,3\nNever,No,-1\nNever,No,x\n,No,7\n",
        "12,3;5,20 / Yes,No|Smoker,Never / 9");
    row("--weight, a header of 4 and no variables named", withWeight("n"), "a,b,c,n\n",
        "Line 1: the header has 4 columns: with the weight \"n\" and no variables named, it has 3, the two variables and the weight.");
    row("--weight, a name missing", withWeight("weight"), "a,b,n\nx,y,1\n", "Line 1: the header has no column \"weight\".");
    row("--weight names a variable", withWeight("a", std::array<std::string, 2>{"a", "b"}), "a,b,n\nx,y,1\n",
        "Line 1: the column \"a\" cannot be both a variable and the weight.");
    // 3e9 is past 2147483647, and the result is an error even though the row's name says left out.
    row("--weight, a weight past a table's, left out", withWeight("n"), "a,n,b\nx,1,y\n,3e9,y\n",
        "Line 3, field 2: a weight of more than 2147483647 cases is more than a table counts.");
    row("--weight, fields unlike the header", withWeight("n"), "a,b,n\nx,y,1\nx,y\n",
        "Line 3 holds 2 fields, not 3 as the header does.");
    row("missing categories left out", plain,
        "Smoker,Yes\n,No\nNever,   \nSmoker,No\n\"\",Yes\n\" \",No\nNever,No\nSmoker,\nNever,No\n",
        "1,0;1,2 / Yes,No|Smoker,Never / 5");
    // The missing field keeps the first line from being a header, so it becomes the one case left
    // out.
    row("missing in the first line: no header", plain, ",cough\n" + cases, "1,0;1,2 / Yes,No|Smoker,Never / 1");
    // Names start as no number or range does.
    row("a range and a number first: no header", plain, "18-29,1\n30-39,2\n40-49,2\n",
        "1,0,0;0,1,1 / 1,2|18-29,30-39,40-49 / 0");
    row("order first", plain, "b,y\na,x\nB,x\nb,x\n", "1,0,0;1,1,1 / y,x|b,a,B / 0");
    // Bytes compare as 'B' (0x42) < 'a' (0x61) < 'b', so the columns are B,a,b, and x comes before
    // y.
    row("order sorted, byte by byte", withOrder(CategoryOrder::sorted), "b,y\na,x\nB,x\nb,x\n", "1,1,1;0,0,1 / x,y|B,a,b / 0");
    // Equal values ("10", "1.0e1") in the byte order of their text.
    row("order numeric", withOrder(CategoryOrder::numeric), "10,2\n9,1\n10,1\n9.5,2\n-1e1,1\n1.0e1,2\n",
        "1,1,0,0,1;0,0,1,1,1 / 1,2|-1e1,9,9.5,1.0e1,10 / 0");
    // The header line is recognised and left out even under numeric order.
    row("order numeric, a header left out", withOrder(CategoryOrder::numeric), "age,group\n30,1\n20,2\n30,2\n20,1\n",
        "1,1;1,1 / 1,2|20,30 / 0");

    row("order numeric, not a number", withOrder(CategoryOrder::numeric), "10,2\n9,1\n10,1\nnine,2\n",
        "Line 4, field 1: \"nine\" is not a number, which the numeric order needs.");
    row("order numeric, the first not a number", withOrder(CategoryOrder::numeric), "1,2\n2,x\ny,1\n",
        "Line 2, field 2: \"x\" is not a number, which the numeric order needs.");
    row("one column too many", withLimits(10, 3), "a,x\nb,y\nc,x\nd,y\n",
        "Line 4, field 1: \"d\" is one column category too many: a table has at most 3 columns.");
    row("one row too many", withLimits(2, 10), "a,x\nb,y\nc,x\nd,z\n",
        "Line 4, field 2: \"z\" is one row category too many: a table has at most 2 rows.");
    row("one too many beside a header", withLimits(10, 3), "h1,h2\na,x\nb,y\nc,x\nd,y\n",
        "Line 5, field 1: \"d\" is one column category too many: a table has at most 3 columns.");
    row("as many as fit beside a header", withLimits(10, 3), "h1,h2\na,x\nb,y\nc,x\n", "1,0,1;0,1,0 / x,y|a,b,c / 0");
    row("one too many once the first line is a case", withLimits(10, 3), "a,x\nb,y\nc,z\nd,w\na,y\n",
        "Line 4, field 1: \"d\" is one column category too many: a table has at most 3 columns.");
    RecordsOptions fewCases = recordsOptions();
    fewCases.maxCount = 2;
    // Cell (a,x) reaches 2, which is allowed; one more a,x on the next row makes it an error.
    row("a cell counts up to the most", fewCases, "a,x\nb,y\na,x\nb,x\n", "2,1;0,1 / x,y|a,b / 0");
    row("a cell past the most", fewCases, "a,x\nb,y\na,x\nb,x\na,x\n",
        "Line 5: the cell of column \"a\" and row \"x\" would count more than 2 cases.");
    RecordsOptions fewWeighted = withWeight("n");
    fewWeighted.maxCount = 2;
    row("a weighted cell past the most", fewWeighted, "a,b,n\na,x,1\nb,y,1\na,x,1.5\n",
        "Line 4: the cell of column \"a\" and row \"x\" would count more than 2 cases.");
    row("three fields", plain, "a,b\nc,d,e\n",
        "Line 2 holds 3 fields, not 2: a case is its column category (Variable #1) and its row category (Variable #2).");
    row("one field", plain, "a,b\nc\n",
        "Line 2 holds 1 field, not 2: a case is its column category (Variable #1) and its row category (Variable #2).");
    row("a final separator is an empty field", plain, "a,b\nc,d,\n",
        "Line 2 holds 3 fields, not 2: a case is its column category (Variable #1) and its row category (Variable #2).");
    row("the line after a quoted line end", plain, "\"a\nb\",x\nc,y\nd\n",
        "Line 4 holds 1 field, not 2: a case is its column category (Variable #1) and its row category (Variable #2).");
    row("--columns, fields unlike the header", withColumns("b", "c"), "a,b,c\n1,2,3\n1,2\n",
        "Line 3 holds 2 fields, not 3 as the header does.");
    row("--columns, a name missing", withColumns("smoking", "weight"), "smoking,cough\nSmoker,Yes\n",
        "Line 1: the header has no column \"weight\".");
    // A name that appears twice in the header cannot be picked.
    row("--columns, a name twice", withColumns("a", "b"), "a,b,a\n1,2,3\n",
        "Line 1: the header has 2 columns \"a\"; a column must be named once to be picked.");
    row("one column category", plain, "a,x\na,y\na,x\n",
        "The cases give only 1 column category, \"a\": a table has at least 2 columns.");
    row("one row category", plain, "a,x\nb,x\na,x\n",
        "The cases give only 1 row category, \"x\": a table has at least 2 rows.");
    row("no cases", plain, "\n\n", "The input holds no cases.");
    row("only a header", withHeader(HeaderLine::present), "a,b\n", "The input holds no cases.");
    row("every case missing", plain, ",x\ny,\n",
        "The input holds no case with both categories: 2 cases were left out for a missing one.");
    // Bytes in the message are written as escapes, such as "\xFF".
    row("not UTF-8", plain, "a,x\n\xFF,y\n",
        "Line 2, field 1: \"\\xFF\" is no category: it holds control characters or bytes that are not UTF-8.");
    row("a control character in a missing case", plain, "a,x\n\x01,\n",
        "Line 2, field 1: \"\\x01\" is no category: it holds control characters or bytes that are not UTF-8.");
    row("a quote left open", plain, "a,x\nb,\"y\nc,z\n", "Line 2, field 2: the quote opened here is never closed.");
    // Read in pieces, the text after the quote may come in several.
    row("text after a quote", plain, "a,x\n\"b\"cdef,y\n",
        "Line 2, field 1: \"cdef\" follows the closing quote; a quote inside a quoted field is written as two.");
    row("a record too long", withLimits(10, 10, 16), "a,x\nbbbbbbbbbbbbbbbbbbbb,y\nc,x\n",
        "Line 2 goes on past 16 bytes, more than a record can need.");
    row("a quote never closed, past the limit", withLimits(10, 10, 16), "a,x\nb,\"y\nc,z\nd,w\ne,v\nf,u\n",
        "Line 2, field 2: the quote opened here is not closed within 16 bytes, more than a record can need.");
    // A text that ends its lines with CR alone reads fine, but a lone CR among CR LF ends is an
    // error.
    row("a lone CR in a CR LF text", plain, "age,group\r\n18-29,a\r30-39,b\r\n40-49,b\r\n",
        "Line 2, field 2 holds a carriage return (CR) without its line feed: the text mixes line ends; save it with one kind (LF or CR LF) and read it again.");
    row("NUL bytes, as /dev/zero gives", plain, QByteArray(40, '\0'),
        "Line 1 holds a NUL byte, which no text does: the input is not a text file of counts or records.");
    // The NUL message takes the place of the 16-byte record limit.
    row("NUL bytes past the limit", withLimits(10, 10, 16), QByteArray(40, '\0'),
        "Line 1 holds a NUL byte, which no text does: the input is not a text file of counts or records.");
    // The explicit length of 9 keeps the NUL byte, which a constructor given the bare pointer
    // would stop at.
    row("a NUL later is no category", plain, QByteArray("a,x\nb\0,y\n", 9),
        "Line 2, field 1: \"b\\x00\" is no category: it holds control characters or bytes that are not UTF-8.");
}

void RecordsReaderTest::records()
{
    QFETCH(RecordsOptions, options);
    QFETCH(QByteArray, text);
    QFETCH(QString, read);

    // The explicit size keeps any NUL bytes in the view.
    const std::string_view whole(text.constData(), static_cast<std::size_t>(text.size()));
    const RecordsRead result = readRecords(whole, options);
    QCOMPARE(readText(result), read);
    // An error always comes with no rows.
    QVERIFY(!result.error || result.rows.empty());
    // Read in pieces of any size, as from a file, the text reads the same.
    for (const std::size_t size : {1, 2, 3, 7}) {
        RecordsReader reader(options);
        for (std::size_t at = 0; at < whole.size(); at += size)
            reader.read(whole.substr(at, size));
        QCOMPARE(readText(reader.finish()), read);
    }
}

// The limits are a table file's, whatever they are.
void RecordsReaderTest::limitsOfTableFile()
{
    const TableReadOptions table = tableFileOptions();
    const RecordsOptions records = recordsOptions();
    QCOMPARE(records.maxRows, table.maxRows);
    QCOMPARE(records.maxColumns, table.maxColumns);
    QCOMPARE(records.minRows, table.minRows);
    QCOMPARE(records.minColumns, table.minColumns);

    // As many categories as fit, in a file far beyond a table file's byte limit.
    std::string text;
    for (std::size_t line = 0; text.size() <= table.maxBytes; ++line)
        text += "c" + std::to_string(line % table.maxColumns) + ",r" + std::to_string(line / table.maxColumns % table.maxRows) + "\n";
    const RecordsRead read = readRecords(text, records);
    QVERIFY2(!read.error, read.error ? read.error->c_str() : "");
    QCOMPARE(read.labels.columns.size(), table.maxColumns);
    QCOMPARE(read.labels.rows.size(), table.maxRows);
    std::int64_t total = 0;
    for (const auto& row : read.rows)
        for (const CellCount& cell : row)
            total += cell.value_or(0);
    // The total equals the number of lines, so every line, the first included, counts as one case.
    QCOMPARE(total, static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n')));
}

// QTEST_APPLESS_MAIN creates no application object.
QTEST_APPLESS_MAIN(RecordsReaderTest)
#include "records_reader_test.moc"
