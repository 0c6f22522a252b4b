/*
 * Tests the data-file layer. It recognises a file's format from its name and first bytes,
 * catalogues the variables of delimited text, and counts a data file's cases into a frequency
 * table by chosen column, row and weight variables. Two local helpers flatten a catalogue or a
 * table read into one line of text. Each data row can then state its whole expected result, or the
 * exact error message, as one string. Fixtures come from tests/data/datafiles under
 * TABULON_SOURCE_DIR, which the build must define as a string literal.
 */
#include "datafiles/data_count.h"
#include "datafiles/data_file.h"
#include "datafiles/text_catalogue.h"

#include <QTemporaryDir>
#include <QtTest>

// Declared so a std::optional<DataFormat> can be a QtTest column and be compared with QCOMPARE.
Q_DECLARE_METATYPE(std::optional<DataFormat>)

namespace {

// A catalogue as one line: the cases, then each variable's name, kind
// (n or t) and distinct values; or the error.
QString catalogueText(const DataOutcome<DataCatalogue>& outcome)
{
    // An outcome without a value prints only its error message, so a row that expects an error
    // compares the message itself.
    if (!outcome.value)
        return QString::fromStdString(outcome.error);
    // The case count comes first, then one entry per variable in order. For example "age:n2" is
    // the name, "n" for the number kind (any other kind prints "t") and the count of distinct
    // values.
    QStringList parts{QString::number(outcome.value->cases)};
    for (const DataVariable& variable : outcome.value->variables)
        parts << QString::fromStdString(variable.name) + ":" + (variable.kind == VariableKind::number ? "n" : "t")
                + QString::number(variable.distinctValues);
    return parts.join(' ');
}

// A table read as one line: rows of counts, the labels of rows and columns,
// the cases left out; or the error.
QString tableText(const TableRead& read)
{
    // An error, when present, is the whole line; the counts are not looked at.
    if (read.error)
        return QString::fromStdString(*read.error);
    QStringList rows;
    for (const auto& row : read.rows) {
        QStringList cells;
        // A cell without a count prints -1, and so does an absent count of cases left out. For
        // example "2,0;1,3 / a,b|x,y / -1" is two rows of counts, the row labels, the column
        // labels and no left-out count.
        for (const CellCount& cell : row)
            cells << QString::number(cell.value_or(-1));
        rows << cells.join(',');
    }
    const auto joined = [](const std::vector<std::string>& labels) {
        QStringList list;
        for (const std::string& label : labels)
            list << QString::fromStdString(label);
        return list.join(',');
    };
    return rows.join(';') + " / " + joined(read.labels.rows) + "|" + joined(read.labels.columns) + " / "
        + QString::number(read.labels.casesLeftOut.value_or(-1));
}

// The macro and the literal are joined by string-literal concatenation, so the macro must expand
// to a quoted path.
QString fixture(const char* name) { return QString(TABULON_SOURCE_DIR "/tests/data/datafiles/") + name; }

} // namespace

class DataFilesTest : public QObject {
    Q_OBJECT

private slots:
    void formatByNameAndFirstBytes_data();
    void formatByNameAndFirstBytes();
    void textCatalogue_data();
    void textCatalogue();
    void casesCounted_data();
    void casesCounted();
};

void DataFilesTest::formatByNameAndFirstBytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<std::optional<DataFormat>>("format");
    // Pairs each file name with the file's first bytes and the format expected. The second row
    // shows the bytes decide even when the name is ".dat". Plain text must give no format at all.
    QTest::newRow("a .sav") << "survey.sav" << QByteArray("$FL2@(#)") << std::optional(DataFormat::spssSystem);
    QTest::newRow("a .sav by its bytes alone") << "survey.dat" << QByteArray("$FL2@(#)") << std::optional(DataFormat::spssSystem);
    QTest::newRow("upper case") << "SURVEY.DTA" << QByteArray("<stata_d") << std::optional(DataFormat::stata);
    QTest::newRow("zsav, por, xpt, sas7bdat") << "a.ZSAV" << QByteArray("$FL3") << std::optional(DataFormat::spssSystem);
    QTest::newRow("portable") << "a.por" << QByteArray("ASCII SP") << std::optional(DataFormat::spssPortable);
    QTest::newRow("transport") << "a.xpt" << QByteArray("HEADER R") << std::optional(DataFormat::sasTransport);
    QTest::newRow("SAS") << "a.sas7bdat" << QByteArray("\0\0\0\0", 4) << std::optional(DataFormat::sas);
    QTest::newRow("a zip named .ods") << "a.ods" << QByteArray("PK\x03\x04") << std::optional(DataFormat::ods);
    // The same first bytes give ods under a ".ods" name and xlsx under any other name.
    QTest::newRow("a zip by any other name is a workbook") << "a.zip" << QByteArray("PK\x03\x04") << std::optional(DataFormat::xlsx);
    QTest::newRow("text") << "counts.csv" << QByteArray("1,2\n3,4\n") << std::optional<DataFormat>();
}

void DataFilesTest::formatByNameAndFirstBytes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, first);
    QFETCH(std::optional<DataFormat>, format);
    QCOMPARE(dataFormatOf(name.toStdString(), std::string_view(first.constData(), first.size())), format);
}

void DataFilesTest::textCatalogue_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("catalogue");
    // Three records follow the header. The empty cough field leaves cough at two distinct values,
    // and age, with 30 twice, has two.
    QTest::newRow("a header, text and numbers") << QByteArray("smoking,cough,age\nSmoker,Yes,30\nNever,No,41\nSmoker,,30\n")
                                                << "3 smoking:t2 cough:t2 age:n2";
    // No header is taken here: both lines count as cases, the variables get numbered names, and
    // ";" serves as the delimiter.
    QTest::newRow("no header: columns numbered") << QByteArray("Smoker;1\nNever;2\n") << "2 Column 1:t2 Column 2:n2";
    // A quoted line break stays inside its field, so the record with "x\ny" counts as one case.
    QTest::newRow("a quoted line end, CR LF") << QByteArray("a,b\r\n\"x\ny\",1\r\nz,2\r\n") << "2 a:t2 b:n2";
    QTest::newRow("CR alone") << QByteArray("a\tb\rx\t1\ry\t2\r") << "2 a:t2 b:n2";
    QByteArray many = "id,group\n";
    // 70 records: id takes 70 values, group takes 3 (k % 3). The expected "id:n51" requires
    // distinct values to stop being counted at 51.
    for (int k = 0; k < 70; ++k)
        many += QByteArray::number(k) + "," + QByteArray::number(k % 3) + "\n";
    QTest::newRow("distinct values counted up to 51") << many << "70 id:n51 group:n3";
    // The expected error texts name the line and field at fault and must match word for word.
    QTest::newRow("a line of other length") << QByteArray("a,b\n1,2\n3\n") << "Line 3 holds 1 field, not 2 as the first line does.";
    QTest::newRow("a quote never closed") << QByteArray("a,b\n1,\"2\n3,4\n") << "Line 2, field 2: the quote opened here is never closed.";
    QTest::newRow("UTF-16") << QByteArray("a\0,\0b\0", 6) << "The text looks like UTF-16: save it as UTF-8 (a spreadsheet's \"CSV UTF-8\") and read it again.";
    QTest::newRow("NUL bytes") << QByteArray(10, '\0') << "Line 1 holds a NUL byte, which no text does: the input is not a text file of counts or records.";
    QTest::newRow("nothing") << QByteArray("\n\n") << "The input holds no records.";
}

// Read whole and in pieces of any size, a text gives one catalogue.
void DataFilesTest::textCatalogue()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, catalogue);
    // A view over the QByteArray's bytes, valid only while text lives; the size is cast since
    // QByteArray sizes are signed.
    const std::string_view whole(text.constData(), static_cast<std::size_t>(text.size()));
    QCOMPARE(catalogueText(::textCatalogue(whole)), catalogue);
    // Feeding pieces of 1, 2 and 5 bytes splits records, quotes and CR LF pairs across calls.
    // substr shortens the last piece: 7 bytes in pieces of 5 go in as 5 then 2. finish() is called
    // only after every piece has been read.
    for (const std::size_t size : {1, 2, 5}) {
        TextCatalogueReader reader;
        for (std::size_t at = 0; at < whole.size(); at += size)
            reader.read(whole.substr(at, size));
        QCOMPARE(catalogueText(reader.finish()), catalogue);
    }
}

void DataFilesTest::casesCounted_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("choice");  // sheet, columns, rows, weight (or empty)
    QTest::addColumn<QString>("table");
    // Values computed in R: xtabs(wholew ~ grade + region) with region's
    // user-missing 9 and NA left out, 20 cases of weight 50; the unlabelled
    // code as its format F8.2 shows it.
    const QString survey = "2,0,28,20;17,3,0,0;0,30,0,0 / Good,b,c|North,South,East,4.00 / 50";
    // The trailing number after the last slash is the reported count of cases left out. The
    // unlabelled code appears among the column labels as "4.00".
    QTest::newRow("SPSS, labelled codes in their order, weighted") << fixture("survey.sav") << int(DataFormat::spssSystem)
        << QStringList{"", "region", "grade", "wholew"} << survey;
    // Stata has no user-missing values: 9 is a category, and only NA is
    // left out (R, read_dta: the same xtabs).
    QTest::newRow("Stata") << fixture("survey.dta") << int(DataFormat::stata)
        << QStringList{"", "region", "grade", "wholew"}
        << "2,0,28,20,0;17,3,0,0,30;0,30,0,0,0 / a,b,c|North,South,East,4,No answer / 20";
    // As the fixture script's cases give them: Region by Smoker, weighted.
    const QString sheet = "21,23,0,0;0,0,22,24 / 1,2|East,North,South,West / 30";
    // The xlsx and ods fixtures must give the same table from their sheet named Survey.
    QTest::newRow("Excel, a sheet chosen") << fixture("survey.xlsx") << int(DataFormat::xlsx)
        << QStringList{"Survey", "Region", "Smoker", "Weight"} << sheet;
    QTest::newRow("OpenDocument") << fixture("survey.ods") << int(DataFormat::ods)
        << QStringList{"Survey", "Region", "Smoker", "Weight"} << sheet;
    // Choosing "many" as the column variable must fail at case 51 with the limit of 50 columns in
    // the message.
    QTest::newRow("60 categories") << fixture("survey.sav") << int(DataFormat::spssSystem)
        << QStringList{"", "many", "grade", ""}
        << "Case 51, variable \"many\": \"51\" is one column category too many: a table has at most 50 columns.";
    // A misspelt variable name: the empty expected table sends casesCounted to check the error
    // instead.
    QTest::newRow("no such variable") << fixture("survey.sav") << int(DataFormat::spssSystem)
        << QStringList{"", "regoin", "grade", ""} << "";
}

// A data file's cases counted by the variables chosen, as text records are.
void DataFilesTest::casesCounted()
{
    QFETCH(QString, file);
    QFETCH(int, format);
    QFETCH(QStringList, choice);
    QFETCH(QString, table);
    // The weight starts absent and is set only when the fourth entry is non-empty, so the last two
    // rows count unweighted.
    DataChoice chosen{choice[0].toStdString(), choice[1].toStdString(), choice[2].toStdString(), std::nullopt};
    if (!choice[3].isEmpty())
        chosen.weight = choice[3].toStdString();
    // The format travels through the table as an int and is cast back, so DataFormat itself needs
    // no metatype.
    const TableRead read = countDataFile(file.toStdString(), static_cast<DataFormat>(format), chosen);
    // The error must name the misspelt variable. value_or("") gives QVERIFY2 a message even when
    // no error came back.
    if (table.isEmpty())
        QVERIFY2(read.error && read.error->find("regoin") != std::string::npos, read.error.value_or("").c_str());
    else
        QCOMPARE(tableText(read), table);
}

// No QApplication is created; reading files needs no widgets.
QTEST_APPLESS_MAIN(DataFilesTest)

#include "data_files_test.moc"
