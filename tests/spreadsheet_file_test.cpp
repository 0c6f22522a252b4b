/*
 * Checks the spreadsheet reader for Excel and OpenDocument files against fixtures in the source
 * tree. It covers a sheet's catalogue (sheets, variables with kind and distinct count, number of
 * cases), cases streamed through a callback, stopping early, cancelling, and the exact text of
 * each refusal or error. The helpers below turn each outcome into one string, so a data row can
 * state a whole expected result at once. Broken and tampered inputs are made in memory or in a
 * temporary directory from a fixture's bytes, so the fixtures are never changed. It also pins the
 * text that numberText gives for numbers.
 */
#include "datafiles/spreadsheet_cells.h"
#include "datafiles/spreadsheet_file.h"

#include <QtTest>

#include <fstream>
#include <iterator>

namespace {

// TABULON_SOURCE_DIR is a string literal joined at compile time, so the fixtures are found from
// any working directory.
QString fixture(const QString& name) { return QStringLiteral(TABULON_SOURCE_DIR "/tests/data/datafiles/") + name; }

// Any name not ending in ".ods" is read as Excel, so both "survey.xlsx" and "openpyxl.xlsx" give
// xlsx.
DataFormat formatOf(const QString& name) { return name.endsWith(".ods") ? DataFormat::ods : DataFormat::xlsx; }

std::string bytesOf(const QString& path)
{
    // Binary mode keeps the zip bytes exactly as stored; a file that cannot be opened gives an
    // empty string, not an error.
    std::ifstream file(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// "sheet read [sheets] / name:kind:distinct, ... / cases"; an error as itself.
QString catalogueText(const DataOutcome<DataCatalogue>& outcome)
{
    // An outcome without a value is shown as its error text, so a row can expect either a
    // catalogue or a message in the same column.
    if (!outcome.value)
        return QString::fromStdString(outcome.error);
    const DataCatalogue& catalogue = *outcome.value;
    QStringList sheets, variables;
    for (const std::string& sheet : catalogue.sheets)
        sheets.append(QString::fromStdString(sheet));
    // Each variable becomes "name:kind:distinct", for example "Region:text:4"; every kind but
    // number prints as text.
    for (const DataVariable& variable : catalogue.variables)
        variables.append(QString::fromStdString(variable.name) + ':'
                         + (variable.kind == VariableKind::number ? "number" : "text") + ':'
                         + QString::number(variable.distinctValues));
    return QString::fromStdString(catalogue.sheet) + " [" + sheets.join(',') + "] / " + variables.join(", ") + " / "
        + QString::number(catalogue.cases);
}

// One read's result: a string per case in the order streamed, and the error text, empty when there
// is none.
struct CasesRead {
    QStringList cases;  // values joined by "|", "_" for missing
    QString error;
};

// Every number read must be its text read back.
CasesRead readCases(const std::string& bytes, DataFormat format, const DataReadOptions& options,
                    std::size_t stopAfter = SIZE_MAX)
{
    CasesRead read;
    // The callback gets one case at a time, its values in the order of options.variables.
    const auto error = spreadsheetCasesOfBytes(bytes, format, options, [&](std::span<const DataValue> values) {
        QStringList texts;
        for (const DataValue& value : values) {
            // A value that carries a number must have a text that std::stod turns back into the
            // same double; otherwise the case holds "mismatch <text>" and fails any comparison.
            if (value.number && std::stod(value.text) != *value.number)
                texts.append("mismatch " + QString::fromStdString(value.text));
            else
                texts.append(value.missing ? "_" : QString::fromStdString(value.text));
        }
        read.cases.append(texts.join('|'));
        // Returning false stops the reading: with stopAfter 3 the third case gives 3 < 3, false,
        // so exactly three cases are kept; SIZE_MAX never stops.
        return static_cast<std::size_t>(read.cases.size()) < stopAfter;
    });
    // No error becomes "", which the tests compare against.
    read.error = QString::fromStdString(error.value_or(""));
    return read;
}

// Options for the "Survey" sheet, with the variables read in the order given.
DataReadOptions survey(std::vector<std::string> variables)
{
    DataReadOptions options;
    options.sheet = "Survey";
    options.variables = std::move(variables);
    return options;
}

// The central directory's record of `name`, where a broken archive is made.
std::size_t directoryRecord(const std::string& bytes, const std::string& name)
{
    // The zip central directory's record signature, given with its length so the string keeps all
    // four bytes.
    const std::string signature("PK\x01\x02", 4);
    // A record's fixed part is 46 bytes long, with the file name right after it; the first record
    // whose bytes there match `name` is returned.
    for (std::size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 1))
        if (bytes.compare(at + 46, name.size(), name) == 0)
            return at;
    return std::string::npos;
}

// Writes `value` little-endian over the four bytes at `at`, as zip fields are stored; 99 becomes
// 0x63, 0, 0, 0. At offset 10 this covers the two-byte method and also zeroes the time that
// follows it.
void setField(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

}  // namespace

// Each slot with a _data partner runs once for every row that partner adds.
class SpreadsheetFileTest : public QObject {
    Q_OBJECT

private slots:
    void catalogue_data();
    void catalogue();
    void unnamedColumnSaysSoInItsLabel();
    void casesStreamed_data();
    void casesStreamed();
    void takeStopsTheReading();
    void cancelledReadingGivesNothing();
    void faults_data();
    void faults();
    void valuesOrcusDrops_data();
    void valuesOrcusDrops();
    void refusedRatherThanReadWrongly_data();
    void refusedRatherThanReadWrongly();
    void brokenFiles_data();
    void brokenFiles();
    void hostileDirectories_data();
    void hostileDirectories();
    void numberTexts_data();
    void numberTexts();
};

void SpreadsheetFileTest::catalogue_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("expected");
    // The first sheet, Notes, holds only a sentence in its header row: one variable with no
    // values, catalogued as a number with 0 distinct values and 0 cases.
    const QString note = "Notes [Notes,Survey] / Survey of 60 cases; the data are on the next sheet.:number:0 / 0";
    // "Column G" is the name given to the column whose header cell is empty; the Excel fixtures
    // add a Consent column that the OpenDocument one lacks.
    const QString survey = "Survey [Notes,Survey] / Region:text:4, Smoker:number:2, Weight:number:3, Share:number:3, "
                           "Change:number:4, Code:number:51, Column G:number:5, Doubled:number:2";
    // An empty sheet name takes the first sheet.
    QTest::newRow("Excel: the first sheet by default") << "survey.xlsx" << "" << note;
    QTest::newRow("Excel: the sheet named") << "survey.xlsx" << "Survey" << survey + ", Consent:text:2 / 60";
    QTest::newRow("OpenDocument: the first sheet by default") << "survey.ods" << "" << note;
    QTest::newRow("OpenDocument: the sheet named") << "survey.ods" << "Survey" << survey + " / 60";
    // Inline strings, and sheets named by paths from the archive's root.
    QTest::newRow("openpyxl: as Excel's") << "openpyxl.xlsx" << "Survey" << survey + ", Consent:text:2 / 60";
}

void SpreadsheetFileTest::catalogue()
{
    QFETCH(QString, file);
    QFETCH(QString, sheet);
    QFETCH(QString, expected);
    // The catalogue is read from a path, while the case tests read bytes.
    QCOMPARE(catalogueText(spreadsheetCatalogue(fixture(file).toStdString(), formatOf(file), sheet.toStdString())),
             expected);
}

void SpreadsheetFileTest::unnamedColumnSaysSoInItsLabel()
{
    // Both formats must give the same labels.
    for (const QString file : {"survey.xlsx", "survey.ods"}) {
        const auto outcome = spreadsheetCatalogue(fixture(file).toStdString(), formatOf(file), "Survey");
        QVERIFY2(outcome.value, outcome.error.c_str());
        // Index 6 is the seventh column, G; its label says why it has a made-up name, while a
        // named column such as Region has an empty label.
        QCOMPARE(outcome.value->variables[6].label, "The header cell G1 is empty.");
        QCOMPARE(outcome.value->variables[0].label, "");
    }
}

void SpreadsheetFileTest::casesStreamed_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QStringList>("firstCases");
    QTest::addColumn<QString>("case21");
    // Case 4 has no region, case 5 no smoker and so no formula; an empty row
    // lies between cases 20 and 21.
    const QStringList variables{"Region", "Smoker", "Share", "Change", "Doubled"};
    // "_" marks a missing value: case 4 lacks a region, and case 5 lacks both Smoker and Doubled,
    // which is computed from it.
    const QStringList first{"North|1|0.25|-1|2", "South|2|1.5|-0.5|4", "East|1|2.75|2|2", "_|2|0.25|0|4",
                            "North|_|1.5|-1|_"};
    // Case 21 comes right after the empty row, so that row yields no case.
    QTest::newRow("Excel") << "survey.xlsx" << variables << first << "North|1|2.75|-1|2";
    QTest::newRow("OpenDocument") << "survey.ods" << variables << first << "North|1|2.75|-1|2";
    QTest::newRow("openpyxl") << "openpyxl.xlsx" << variables << first << "North|1|2.75|-1|2";
    // The values come in the order asked, not in column order, and booleans read as TRUE and
    // FALSE.
    QTest::newRow("Excel: booleans and an unnamed column, in the order asked")
        << "survey.xlsx" << QStringList{"Column G", "Consent", "Code"}
        << QStringList{"0|TRUE|1", "1|FALSE|2", "2|TRUE|3", "3|FALSE|4", "4|TRUE|5"} << "0|TRUE|21";
}

void SpreadsheetFileTest::casesStreamed()
{
    QFETCH(QString, file);
    QFETCH(QStringList, variables);
    QFETCH(QStringList, firstCases);
    QFETCH(QString, case21);
    std::vector<std::string> names;
    for (const QString& name : variables)
        names.push_back(name.toStdString());
    std::vector<double> progress;
    DataReadOptions options = survey(names);
    // Every share reported is recorded, so the test can check that the last one is exactly 1.0.
    options.progress = [&progress](double share) { progress.push_back(share); };

    const CasesRead read = readCases(bytesOf(fixture(file)), formatOf(file), options);
    QCOMPARE(read.error, "");
    // 60 cases even with the empty row among them.
    QCOMPARE(read.cases.size(), 60);
    QCOMPARE(read.cases.mid(0, 5), firstCases);
    QCOMPARE(read.cases[20], case21);
    QVERIFY(!progress.empty());
    QCOMPARE(progress.back(), 1.0);
}

void SpreadsheetFileTest::takeStopsTheReading()
{
    // Only the first three Code values, 1, 2 and 3, are taken, and stopping is not an error.
    const CasesRead read = readCases(bytesOf(fixture("survey.xlsx")), DataFormat::xlsx, survey({"Code"}), 3);
    QCOMPARE(read.error, "");
    QCOMPARE(read.cases, (QStringList{"1", "2", "3"}));
}

void SpreadsheetFileTest::cancelledReadingGivesNothing()
{
    // Cancelled before reading starts: the expected result is no cases and no error, so cancelling
    // does not count as a failure.
    const std::atomic<bool> cancelled{true};
    DataReadOptions options = survey({"Code"});
    options.cancelled = &cancelled;
    const CasesRead read = readCases(bytesOf(fixture("survey.ods")), DataFormat::ods, options);
    QCOMPARE(read.error, "");
    QCOMPARE(read.cases, QStringList());
}

void SpreadsheetFileTest::faults_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("error");
    // The same three faults are checked for both formats.
    for (const QString file : {"survey.xlsx", "survey.ods"}) {
        QTest::addRow("%s: unknown sheet", qPrintable(file))
            << file << "Nope" << "Code" << "The file has no sheet \"Nope\"; its sheets are \"Notes\", \"Survey\".";
        QTest::addRow("%s: unknown variable", qPrintable(file))
            << file << "Survey" << "Age" << "The sheet \"Survey\" has no variable \"Age\" in its header row (row 1).";
        // "Column A" is only the name for a column with an empty header; column A's header is
        // "Region", so the made-up name is refused.
        QTest::addRow("%s: a letter's name where the header has one", qPrintable(file))
            << file << "Survey" << "Column A"
            << "The sheet \"Survey\" has no variable \"Column A\" in its header row (row 1).";
     }
}

void SpreadsheetFileTest::faults()
{
    QFETCH(QString, file);
    QFETCH(QString, sheet);
    QFETCH(QString, variable);
    QFETCH(QString, error);
    DataReadOptions options = survey({variable.toStdString()});
    options.sheet = sheet.toStdString();
    QCOMPARE(readCases(bytesOf(fixture(file)), formatOf(file), options).error, error);
    // Only an unknown sheet also fails the catalogue, with the same message; the catalogue does
    // not ask for a variable.
    if (sheet == "Nope")
        QCOMPARE(catalogueText(spreadsheetCatalogue(fixture(file).toStdString(), formatOf(file), "Nope")), error);
}

void SpreadsheetFileTest::valuesOrcusDrops_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QStringList>("cases");
    // Rows 2 and 5 are each stored once for three and two rows.
    const QString north = "North|1|TRUE|yes|0.25|9.5|08:30:00|2024-05-01|plain|_";
    const QString east = "East|1|TRUE|yes|0.25|9.5|08:30:00|2024-05-01|plain|0.5";
    // Six cases come from four stored rows: North three times, South once, East twice; the
    // catalogue must count them the same way.
    QTest::newRow("OpenDocument: repeated rows, booleans, percentages, currencies, times, formula texts and dates, "
                  "untyped text, errors missing")
        << "lost_values.ods"
        << QStringList{"Region", "Smoker", "Agree", "Label", "Share", "Price", "Time", "When", "Note", "Ratio"}
        << QStringList{north, north, north, "South|2|FALSE|no|0.5|10|12:00:00|2024-05-02|other|_", east, east};
    // East has no Label and no When in the Excel fixture; the second When keeps its time of day.
    QTest::newRow("Excel: inline strings, formula booleans, texts and dates")
        << "lost_values.xlsx" << QStringList{"Region", "Agree", "Label", "When", "Code"}
        << QStringList{"North|TRUE|yes|2024-05-01|1", "South|FALSE|no|2024-05-02 13:45:00|2", "East|TRUE|_|_|3"};
}

void SpreadsheetFileTest::valuesOrcusDrops()
{
    QFETCH(QString, file);
    QFETCH(QStringList, variables);
    QFETCH(QStringList, cases);
    const auto catalogue = spreadsheetCatalogue(fixture(file).toStdString(), formatOf(file), "Data");
    QVERIFY2(catalogue.value, catalogue.error.c_str());
    // The catalogue's case count must agree with the number of cases streamed.
    QCOMPARE(catalogue.value->cases, cases.size());
    std::vector<std::string> names;
    for (const QString& name : variables)
        names.push_back(name.toStdString());
    DataReadOptions options;
    options.sheet = "Data";
    options.variables = names;
    const CasesRead read = readCases(bytesOf(fixture(file)), formatOf(file), options);
    QCOMPARE(read.error, "");
    QCOMPARE(read.cases, cases);
}

void SpreadsheetFileTest::refusedRatherThanReadWrongly_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    // In each row, the catalogue and the case read must refuse with the same message, which names
    // the sheet where the fault lies.
    QTest::newRow("an empty cell repeated two billion times, on another sheet")
        << "refused_wide.ods" << "The sheet \"Wide\" has a cell beyond its last column, XFD, in row 1.";
    QTest::newRow("merged cells that move the cells after them")
        << "refused_merged.ods"
        << "The sheet \"Data\" has merged cells before C1, which this reader cannot place; unmerge them and save the "
           "file again.";
    QTest::newRow("a row repeated no times")
        << "refused_zero_rows.ods" << "The sheet \"Data\" is broken: row 2 is repeated \"0\" times.";
    QTest::newRow("an array formula")
        << "refused_array.xlsx"
        << "The sheet \"Data\" has an array formula in B2, whose results this reader cannot read; copy its cells and "
           "paste them as values, then save the file again.";
    QTest::newRow("an array formula over a whole sheet, on another sheet")
        << "refused_array_range.xlsx"
        << "The sheet \"Other\" has an array formula in A1 over \"A1:XFD1048576\", a range this reader does not "
           "take.";
    QTest::newRow("a part cut inside a quoted value")
        << "refused_cut_markup.ods"
        << "The OpenDocument spreadsheet file is broken: its part \"content.xml\" ends inside its markup.";
    QTest::newRow("a sheet cut after a row")
        << "refused_cut_rows.xlsx" << "The Excel file is broken: its part \"xl/worksheets/sheet1.xml\" ends early.";
    QTest::newRow("a text that is none of the shared strings")
        << "refused_shared_string.xlsx" << "The sheet \"Data\" has a text in A2 that is not among the file's texts.";
    QTest::newRow("a formula without its result")
        << "refused_no_result.xlsx"
        << "The sheet \"Data\" has a formula without a stored result in B2; open the file in a spreadsheet program "
           "and save it again, which stores the results.";
}

void SpreadsheetFileTest::refusedRatherThanReadWrongly()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    // The empty sheet name takes the first sheet, and reading asks only for Region, so the refusal
    // does not depend on which columns are read.
    QCOMPARE(catalogueText(spreadsheetCatalogue(fixture(file).toStdString(), formatOf(file), "")), error);
    DataReadOptions options;
    options.variables = {"Region"};
    QCOMPARE(readCases(bytesOf(fixture(file)), formatOf(file), options).error, error);
}

void SpreadsheetFileTest::brokenFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("cut");  // how the file is made from the fixture
    QTest::addColumn<QString>("error");
    for (const QString file : {"survey.xlsx", "survey.ods"}) {
        // The format's name, as it appears in the messages.
        const QString kind = file.endsWith(".ods") ? "OpenDocument spreadsheet" : "Excel";
        QTest::addRow("%s: truncated", qPrintable(file))
            << file << "half" << "The " + kind + " file is broken: its zip archive's directory cannot be read.";
        QTest::addRow("%s: its end cut off", qPrintable(file))
            << file << "all but 30 bytes" << "The " + kind + " file is broken: its zip archive's directory cannot be read.";
        QTest::addRow("%s: text", qPrintable(file))
            << file << "text" << "This is not an " + kind + " file: it is not a zip archive.";
        // Only the start of each message is compared, so "Cannot open " matches whatever text
        // follows it.
        QTest::addRow("%s: missing", qPrintable(file)) << file << "missing" << "Cannot open ";
    }
    // The OpenDocument bytes are saved under an .xlsx name and read as Excel.
    QTest::newRow("an OpenDocument spreadsheet read as Excel")
        << "survey.ods" << "as Excel" << "This is not an Excel file: its zip archive has no \"[Content_Types].xml\".";
}

void SpreadsheetFileTest::brokenFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, cut);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(cut == "as Excel" ? "survey.xlsx" : file);
    std::string bytes = bytesOf(fixture(file));
    // Each cut changes only the copy in memory.
    if (cut == "half")
        bytes.resize(bytes.size() / 2);
    else if (cut == "all but 30 bytes")
        bytes.resize(bytes.size() - 30);
    else if (cut == "text")
        bytes = "Region\tSmoker\nNorth\t1\n";
    // For "missing" nothing is written, so the path names no file.
    if (cut != "missing")
        std::ofstream(path.toStdString(), std::ios::binary) << bytes;
    const DataFormat format = cut == "as Excel" ? DataFormat::xlsx : formatOf(file);

    const QString catalogueError = catalogueText(spreadsheetCatalogue(path.toStdString(), format, ""));
    QVERIFY2(catalogueError.startsWith(error), qPrintable(catalogueError));
    // Reading cases from the path must fail with the same start of message; the callback accepts
    // every case.
    const auto casesError = spreadsheetCases(path.toStdString(), format, survey({"Code"}),
                                             [](std::span<const DataValue>) { return true; });
    QVERIFY(casesError);
    QVERIFY2(QString::fromStdString(*casesError).startsWith(error), casesError->c_str());
}

void SpreadsheetFileTest::hostileDirectories_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("part");
    // Offsets in the central directory record follow the zip format: 10 is the method, 20 the
    // packed size, 24 the unpacked size, and 42 where the part's local header starts.
    QTest::addColumn<int>("field");  // offset in the directory's record
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QString>("error");
    QTest::newRow("a sheet unpacking beyond the limit")
        << "survey.xlsx" << "xl/worksheets/sheet2.xml" << 24 << quint32{0xfffffff0}
        << "The Excel file's part \"xl/worksheets/sheet2.xml\" unpacks to 4095 MiB, beyond the 1024 MiB read.";
    QTest::newRow("a size deflate cannot reach")
        << "survey.ods" << "content.xml" << 24 << quint32{200'000'000}
        << "The OpenDocument spreadsheet file is broken: its part \"content.xml\" claims to unpack to more than its "
           "packed bytes can hold.";
    QTest::newRow("packed by an unknown method")
        << "survey.ods" << "content.xml" << 10 << quint32{99}
        << "The OpenDocument spreadsheet file's part \"content.xml\" is packed in a way this reader does not know.";
    QTest::newRow("a part's header under another name")
        << "survey.xlsx" << "xl/workbook.xml" << 42 << quint32{0}
        << "The Excel file is broken: its zip archive's directory and its parts disagree.";
    QTest::newRow("packed bytes past the end")
        << "survey.ods" << "content.xml" << 20 << quint32{1'000'000}
        << "The OpenDocument spreadsheet file is broken: its part \"content.xml\" runs past the file's end.";
}

void SpreadsheetFileTest::hostileDirectories()
{
    QFETCH(QString, file);
    QFETCH(QString, part);
    QFETCH(int, field);
    QFETCH(quint32, value);
    QFETCH(QString, error);
    std::string bytes = bytesOf(fixture(file));
    const std::size_t record = directoryRecord(bytes, part.toStdString());
    QVERIFY(record != std::string::npos);
    setField(bytes, record + static_cast<std::size_t>(field), value);
    // The altered bytes are read from memory and never written to a file.
    QCOMPARE(catalogueText(spreadsheetCatalogueOfBytes(bytes, formatOf(file), "")), error);
}

void SpreadsheetFileTest::numberTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Whole values print without a point, and negative zero prints as "0".
    QTest::newRow("whole, without a point") << 3.0 << "3";
    QTest::newRow("negative whole") << -2.0 << "-2";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("large whole in full") << 123456789012.0 << "123456789012";
    // At 1e15 the text switches to exponent form, with the sign written.
    QTest::newRow("beyond exact wholes") << 1e15 << "1e+15";
    QTest::newRow("fraction, shortest") << 0.1 << "0.1";
    // Fractions get the shortest text that reads back as the same double; a third needs sixteen
    // digits.
    QTest::newRow("a third, every digit needed") << 1.0 / 3 << "0.3333333333333333";
    QTest::newRow("small") << 1e-7 << "1e-07";
}

void SpreadsheetFileTest::numberTexts()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(numberText(value)), text);
}

// The tests need no application object; the moc include is needed because the Q_OBJECT class is
// declared in this file.
QTEST_APPLESS_MAIN(SpreadsheetFileTest)
#include "spreadsheet_file_test.moc"
