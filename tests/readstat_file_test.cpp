/*
 * Reads one survey fixture, saved in six formats, through readStatCatalogue and readStatCases, and
 * checks what comes back. readStatCases calls a callback with one span of values per case, and it
 * stops when the callback returns false. readCases turns each case into one string of
 * "text#number" tokens, so a whole expected case list is checked by a single QCOMPARE. Tests whose
 * rows differ only by file and format share addFixtures. Files cut short are written into the
 * class's temporary directory. The last tests call printFormatDecimals and numberText directly.
 */
#include "datafiles/readstat_file.h"
#include "datafiles/readstat_value_text.h"

#include <QtTest>

// The survey of tests/data/make_readstat_fixtures.R in each format read
// through ReadStat: its catalogue, its values case by case, and files that
// are cut short, of another format, missing, or stopped while read.

namespace {

// The trailing slash matters because names are appended with no separator. missingFile also passes
// this directory itself as a path, and expects it to fail to open.
const QString kFixtures = QStringLiteral(TABULON_SOURCE_DIR "/tests/data/datafiles/");

std::string fixture(const QString& name)
{
    // For example, "survey.sav" becomes ".../tests/data/datafiles/survey.sav".
    // "../make_readstat_fixtures.R" reaches up into tests/data.
    return (kFixtures + name).toStdString();
}

// A portable file's names are upper case.
std::vector<std::string> named(const QString& file, std::initializer_list<const char*> names)
{
    // Order and repeats are kept as given, so the result lines up position by position with the
    // values the callback receives.
    std::vector<std::string> variables;
    for (const char* name : names)
        variables.push_back(file.endsWith(".por") ? QString(name).toUpper().toStdString() : name);
    return variables;
}

// A value as "text#number", "text" without a number, "-" when missing.
QString valueText(const DataValue& value)
{
    if (value.missing)
        return "-";
    const QString text = QString::fromStdString(value.text);
    // For example, a labelled code gives "East#3", a number shown through its format gives
    // "3.50#3.5", and a text with no number gives "Ash".
    return value.number ? text + '#' + QString::number(*value.number) : text;
}

// An error that is set means the reader returned a message, whether or not some cases came before
// it.
struct Taken {
    QStringList cases;  // each as its values joined by ' '
    std::optional<std::string> error;
};

// The first `limit` cases of the variables named, then stops.
Taken readCases(const std::string& path, DataFormat format, std::vector<std::string> variables, int limit = 1000)
{
    DataReadOptions options;
    options.variables = std::move(variables);
    Taken taken;
    // The callback returns false once `limit` cases are stored, so at most `limit` cases are
    // taken. The stopping test shows that stopping this way returns no error.
    taken.error = readStatCases(path, format, options, [&](std::span<const DataValue> values) {
        QStringList texts;
        for (const DataValue& value : values)
            texts.append(valueText(value));
        taken.cases.append(texts.join(' '));
        // With limit 3: after the first case 1 < 3, after the second 2 < 3, and after the third 3
        // < 3 fails, so reading stops with exactly three cases.
        return taken.cases.size() < limit;
    });
    return taken;
}

// Checks the form of a message: it is not empty, it starts with a capital, it ends with a full
// stop and it has one line. The cast to unsigned char is needed because std::isupper is undefined
// for negative char values.
bool isSentence(const std::string& text)
{
    return !text.empty() && std::isupper(static_cast<unsigned char>(text.front())) && text.back() == '.'
        && text.find('\n') == std::string::npos;
}

QByteArray fixtureBytes(const QString& file)
{
    QFile in(kFixtures + file);
    // Returns an empty array when the file cannot be opened; truncated checks for this before
    // cutting.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

}  // namespace

// Registers DataFormat with the meta-type system so it can be a QTest column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(DataFormat)

class ReadStatFileTest : public QObject {
    Q_OBJECT

private:
    // Every fixture with its format, for the tests that treat them alike.
    static void addFixtures()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<DataFormat>("format");
        QTest::newRow("SPSS") << "survey.sav" << DataFormat::spssSystem;
        // The compressed .zsav file is read with the same spssSystem format as .sav.
        QTest::newRow("SPSS compressed") << "survey.zsav" << DataFormat::spssSystem;
        QTest::newRow("SPSS portable") << "survey.por" << DataFormat::spssPortable;
        QTest::newRow("Stata") << "survey.dta" << DataFormat::stata;
        QTest::newRow("SAS") << "survey.sas7bdat" << DataFormat::sas;
        QTest::newRow("SAS transport") << "survey.xpt" << DataFormat::sasTransport;
    }

    QTemporaryDir dir_;

private slots:
    // SPSS labels text and keeps 9 as user-missing; SAS keeps its labels in
    // a catalogue of its own, which these files lack.
    void catalogue_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<DataFormat>("format");
        QTest::addColumn<bool>("regionLabelled");
        QTest::addColumn<int>("regionValues");
        QTest::addColumn<bool>("gradeLabelled");
        // SPSS counts 4 distinct region values and the other formats count 5. In the values test,
        // SPSS shows the code 9 as missing ("-"), while Stata shows it as "No answer#9".
        QTest::newRow("SPSS") << "survey.sav" << DataFormat::spssSystem << true << 4 << true;
        QTest::newRow("SPSS compressed") << "survey.zsav" << DataFormat::spssSystem << true << 4 << true;
        QTest::newRow("SPSS portable") << "survey.por" << DataFormat::spssPortable << true << 4 << true;
        QTest::newRow("Stata") << "survey.dta" << DataFormat::stata << true << 5 << false;
        QTest::newRow("SAS") << "survey.sas7bdat" << DataFormat::sas << false << 5 << false;
        QTest::newRow("SAS transport") << "survey.xpt" << DataFormat::sasTransport << false << 5 << false;
    }

    void catalogue()
    {
        QFETCH(QString, file);
        QFETCH(DataFormat, format);
        QFETCH(bool, regionLabelled);
        QFETCH(int, regionValues);
        QFETCH(bool, gradeLabelled);
        // QVERIFY2 prints the reader's own message if the catalogue fails.
        const DataOutcome<DataCatalogue> read = readStatCatalogue(fixture(file), format);
        QVERIFY2(read.value, read.error.c_str());
        const DataCatalogue& catalogue = *read.value;
        QCOMPARE(catalogue.format, format);
        QCOMPARE(catalogue.cases, 60);
        // These formats hold a single table, so no sheets are listed.
        QVERIFY(catalogue.sheets.empty());

        QStringList variables;
        // Each variable becomes "name:label:kind:labelled:distinct". The name is lower-cased so
        // that the portable file's upper-case names match. The first arg call fills %1 to %4 and
        // the second fills %5.
        for (const DataVariable& variable : catalogue.variables)
            variables.append(QString("%1:%2:%3:%4:%5")
                                 .arg(QString::fromStdString(variable.name).toLower(),
                                      QString::fromStdString(variable.label),
                                      variable.kind == VariableKind::text ? "text" : "number",
                                      variable.hasValueLabels ? "labelled" : "")
                                 .arg(variable.distinctValues));
        // An empty field means no label, or no value labels. For example, "id::number::51" has no
        // label, is not labelled, and has 51 distinct values among its 60 cases.
        const QStringList expected{
            "id::number::51",
            QString("region:Region of residence:number:%1:%2").arg(regionLabelled ? "labelled" : "").arg(regionValues),
            "town:Town:text::3",
            QString("grade:Grade:text:%1:3").arg(gradeLabelled ? "labelled" : ""),
            "score::number::11",
            "wholew:Whole weight:number::4",
            "fracw:Fractional weight:number::51",
            "negw::number::2",
            "many:Sixty categories:number::51",
        };
        QCOMPARE(variables, expected);
    }

    // The first six cases: a label with its code, an unlabelled code as its
    // format shows it, user-missing 9 (SPSS), system-missing and tagged
    // missing values, an empty text, decimals from F8.2 / %9.2f / 8.2.
    void values_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<DataFormat>("format");
        QTest::addColumn<QString>("cases");
        // Case 4 shows region 4, which has no label, as "4.00#4" through its format. Case 5 has
        // the user-missing 9 as "-". Score keeps two decimals, as in "5.00#5".
        const QString spss = "East#3 Ash Good 3.50#3.5 0.25#0.25; North#1 Birch b 1.50#1.5 0.50#0.5; "
                             "South#2 - c 5.00#5 0.75#0.75; 4.00#4 Cedar Good - 1.00#1; "
                             "- Ash b 1.00#1 1.25#1.25; - Ash c 4.50#4.5 1.50#1.5";
        const QString stata = "East#3 Ash a 3.5#3.5 0.25#0.25; North#1 Birch b 1.5#1.5 0.50#0.5; "
                              "South#2 - c 5#5 0.75#0.75; 4#4 Cedar a - 1.00#1; "
                              "No answer#9 Ash b 1#1 1.25#1.25; - Ash c 4.5#4.5 1.50#1.5";
        QString sas = stata;
        // SAS files here have no label catalogue, so each labelled region shows its bare code. For
        // example, "East#3" becomes "3#3" and "No answer#9" becomes "9#9".
        sas.replace("East#", "3#").replace("North#", "1#").replace("South#", "2#").replace("No answer#", "9#");
        QTest::newRow("SPSS") << "survey.sav" << DataFormat::spssSystem << spss;
        QTest::newRow("SPSS compressed") << "survey.zsav" << DataFormat::spssSystem << spss;
        QTest::newRow("SPSS portable") << "survey.por" << DataFormat::spssPortable << spss;
        QTest::newRow("Stata") << "survey.dta" << DataFormat::stata << stata;
        QTest::newRow("SAS") << "survey.sas7bdat" << DataFormat::sas << sas;
        QTest::newRow("SAS transport") << "survey.xpt" << DataFormat::sasTransport << sas;
    }

    void values()
    {
        QFETCH(QString, file);
        QFETCH(DataFormat, format);
        QFETCH(QString, cases);
        // Each case string holds five tokens joined by spaces. A token such as "No answer#9" holds
        // a space itself, so the string is compared whole and never split.
        const Taken taken = readCases(fixture(file), format, named(file, {"region", "town", "grade", "score", "fracw"}));
        QVERIFY2(!taken.error, taken.error->c_str());
        QCOMPARE(taken.cases.size(), 60);
        // All 60 cases must arrive, but only the first six are compared, joined by "; ".
        QCOMPARE(taken.cases.mid(0, 6).join("; "), cases);
    }

    // Variables in the order asked, one of them twice; whole numbers as "1".
    void orderAsked()
    {
        // "id" is asked for twice and is delivered twice. The limit of 5 stops the read after case
        // 5, where negw shows "-1.00#-1".
        const Taken taken = readCases(fixture("survey.sav"), DataFormat::spssSystem, {"id", "region", "id", "negw"}, 5);
        QVERIFY(!taken.error);
        QCOMPARE(taken.cases.join("; "), "1#1 East#3 1#1 1.00#1; 2#2 North#1 2#2 1.00#1; 3#3 South#2 3#3 1.00#1; "
                                         "4#4 4.00#4 4#4 1.00#1; 5#5 - 5#5 -1.00#-1");
    }

    void unknownVariable_data() { addFixtures(); }

    void unknownVariable()
    {
        QFETCH(QString, file);
        QFETCH(DataFormat, format);
        const std::vector<std::string> variables = named(file, {"region", "nosuch", "other"});
        const Taken taken = readCases(fixture(file), format, variables);
        // The message names the first unknown name, "nosuch", not "other". variables[1] is used so
        // that the upper-case name from the portable file is the one expected.
        QCOMPARE(taken.error.value_or(""), "There is no variable named \"" + variables[1] + "\".");
        // The unknown name is reported before any case is delivered.
        QVERIFY(taken.cases.isEmpty());
    }

    // Cut in half (a transport file just short of its half, off its 80-byte
    // records): an error from both the catalogue and the cases.
    void truncated_data() { addFixtures(); }

    void truncated()
    {
        QFETCH(QString, file);
        QFETCH(DataFormat, format);
        const QByteArray bytes = fixtureBytes(file);
        QVERIFY(!bytes.isEmpty());
        const QString path = dir_.filePath("half-" + file);
        QFile half(path);
        QVERIFY(half.open(QIODevice::WriteOnly));
        // Half the size less 10 bytes. For example, a 1600-byte file keeps 790 bytes, which is 9
        // records of 80 bytes plus 70, whereas halving alone would give 800, a whole number of
        // records.
        half.write(bytes.left(bytes.size() / 2 - 10));
        half.close();

        const DataOutcome<DataCatalogue> catalogue = readStatCatalogue(path.toStdString(), format);
        QVERIFY(!catalogue.value);
        QVERIFY2(isSentence(catalogue.error), catalogue.error.c_str());
        const Taken taken = readCases(path.toStdString(), format, named(file, {"region", "many"}));
        QVERIFY(taken.error);
        QVERIFY2(isSentence(*taken.error), taken.error->c_str());
        // Some cases may be delivered before the error, but never all 60.
        QVERIFY(taken.cases.size() < 60);
    }

    void truncatedNamesCase()
    {
        const QByteArray bytes = fixtureBytes("survey.sav");
        const QString path = dir_.filePath("cut.sav");
        QFile cut(path);
        QVERIFY(cut.open(QIODevice::WriteOnly));
        // Exactly half, so the cut falls inside the case data.
        cut.write(bytes.left(bytes.size() / 2));
        cut.close();
        const Taken taken = readCases(path.toStdString(), DataFormat::spssSystem, {"region"});
        // The message names the case after the last one delivered. For example, 25 cases delivered
        // before the cut gives "at case 26."
        QCOMPARE(taken.error.value_or(""), "The file ends early, at case " + std::to_string(taken.cases.size() + 1) + ".");
    }

    void notItsFormat_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<DataFormat>("format");
        QTest::addColumn<QString>("error");
        QTest::newRow("Stata as SPSS") << "survey.dta" << DataFormat::spssSystem << "The file cannot be read as SPSS data";
        QTest::newRow("SPSS as Stata") << "survey.sav" << DataFormat::stata << "The file cannot be read as Stata data";
        QTest::newRow("SPSS as SAS") << "survey.sav" << DataFormat::sas << "The file cannot be read as SAS data";
        QTest::newRow("SAS as portable")
            << "survey.sas7bdat" << DataFormat::spssPortable << "The file cannot be read as SPSS portable data";
        QTest::newRow("Stata as transport")
            << "survey.dta" << DataFormat::sasTransport << "The file cannot be read as SAS transport data";
        QTest::newRow("the script as SPSS")
            << "../make_readstat_fixtures.R" << DataFormat::spssSystem << "The file cannot be read as SPSS data";
    }

    void notItsFormat()
    {
        QFETCH(QString, file);
        QFETCH(DataFormat, format);
        QFETCH(QString, error);
        const DataOutcome<DataCatalogue> catalogue = readStatCatalogue(fixture(file), format);
        QVERIFY(!catalogue.value);
        // The message starts with a fixed phrase for each format, followed by ": " and a detail
        // that is only checked for its form.
        QVERIFY2(QString::fromStdString(catalogue.error).startsWith(error + ": "), catalogue.error.c_str());
        QVERIFY(isSentence(catalogue.error));
        const Taken taken = readCases(fixture(file), format, {"region"});
        // Reading cases must fail with exactly the catalogue's message.
        QCOMPARE(taken.error.value_or(""), catalogue.error);
    }

    void missingFile()
    {
        // A file that does not exist and a directory both give the same message, from both entry
        // points.
        for (const std::string& path : {fixture("nosuch.sav"), kFixtures.toStdString()}) {
            QCOMPARE(readStatCatalogue(path, DataFormat::spssSystem).error, "The file cannot be opened.");
            QCOMPARE(readCases(path, DataFormat::spssSystem, {"region"}).error.value_or(""),
                     "The file cannot be opened.");
        }
    }

    // `take` answering false stops at once; so does raising the flag, from
    // the start or between cases; none of them is an error.
    void stopping_data() { addFixtures(); }

    void stopping()
    {
        QFETCH(QString, file);
        QFETCH(DataFormat, format);
        const std::string path = fixture(file);
        // Stopping through the callback's false return leaves no error.
        const Taken three = readCases(path, format, named(file, {"region"}), 3);
        QVERIFY(!three.error);
        QCOMPARE(three.cases.size(), 3);

        std::atomic<bool> cancelled = false;
        DataReadOptions options;
        options.variables = named(file, {"many"});
        options.cancelled = &cancelled;
        int taken = 0;
        const auto cancelAfterTwo = [&](std::span<const DataValue>) {
            // The flag is raised as the second case is taken, yet the callback keeps returning
            // true, so only the flag can stop the read at 2.
            cancelled = ++taken == 2;
            return true;
        };
        // A read stopped by the flag returns no error.
        QVERIFY(!readStatCases(path, format, options, cancelAfterTwo));
        QCOMPARE(taken, 2);

        // The flag is never lowered, so it is already set when this read starts, and no case is
        // delivered.
        taken = 0;
        QVERIFY(!readStatCases(path, format, options, cancelAfterTwo));
        QCOMPARE(taken, 0);
    }

    void progress_data() { addFixtures(); }

    void progress()
    {
        QFETCH(QString, file);
        QFETCH(DataFormat, format);
        std::vector<double> shares;
        DataReadOptions options;
        options.variables = named(file, {"id"});
        options.progress = [&](double share) { shares.push_back(share); };
        QVERIFY(!readStatCases(fixture(file), format, options, [](std::span<const DataValue>) { return true; }));
        QVERIFY(!shares.empty());
        // Shares must never go down, must start at or above 0, and must end at exactly 1.0.
        QVERIFY(std::is_sorted(shares.begin(), shares.end()));
        QCOMPARE(shares.front() >= 0, true);
        QCOMPARE(shares.back(), 1.0);
    }

    // The same bytes read from memory as from the file.
    void fromMemory_data() { addFixtures(); }

    void fromMemory()
    {
        QFETCH(QString, file);
        QFETCH(DataFormat, format);
        const QByteArray bytes = fixtureBytes(file);
        // The span views the QByteArray's storage, so bytes must outlive every use of span below.
        const std::span<const char> span(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        const DataOutcome<DataCatalogue> fromFile = readStatCatalogue(fixture(file), format);
        const DataOutcome<DataCatalogue> fromMemory = readStatCatalogueOfBytes(span, format);
        QVERIFY(fromFile.value && fromMemory.value);
        QCOMPARE(fromMemory.value->variables.size(), fromFile.value->variables.size());
        QCOMPARE(fromMemory.value->cases, fromFile.value->cases);

        QStringList cases;
        DataReadOptions options;
        options.variables = named(file, {"region", "town"});
        QVERIFY(!readStatCasesOfBytes(span, format, options, [&](std::span<const DataValue> values) {
            cases.append(valueText(values[0]) + ' ' + valueText(values[1]));
            return true;
        }));
        // options.variables already holds the names as named() produced them, upper case for the
        // portable file, so both reads ask for the same names.
        QCOMPARE(cases, readCases(fixture(file), format, options.variables).cases);
    }

    void printFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("decimals");  // -1: none, the shortest text
        QTest::newRow("SPSS F8.2") << "F8.2" << 2;
        QTest::newRow("SPSS F8") << "F8" << 0;
        QTest::newRow("SPSS COMMA9.1") << "COMMA9.1" << 1;
        QTest::newRow("SPSS date") << "DATE11" << -1;
        QTest::newRow("SPSS scientific") << "E10.3" << -1;
        // Thirty decimals are asked for, but the result is capped at 16.
        QTest::newRow("SPSS decimals past a double's") << "F40.30" << 16;
        QTest::newRow("SAS w.d") << "8.2" << 2;
        QTest::newRow("SAS w") << "8" << 0;
        QTest::newRow("SAS BEST") << "BEST12" << -1;
        QTest::newRow("SAS text") << "$8" << -1;
        QTest::newRow("Stata fixed") << "%9.2f" << 2;
        QTest::newRow("Stata fixed with commas, left") << "%-9.3fc" << 3;
        QTest::newRow("Stata European") << "%9,2f" << 2;
        QTest::newRow("Stata general") << "%9.0g" << -1;
        QTest::newRow("Stata date") << "%td" << -1;
        QTest::newRow("none") << "" << -1;
        // Any text after the decimals makes the whole format give no decimals.
        QTest::newRow("junk after") << "F8.2x" << -1;
    }

    void printFormats()
    {
        QFETCH(QString, format);
        QFETCH(int, decimals);
        QCOMPARE(printFormatDecimals(format.toStdString()).value_or(-1), decimals);
    }

    void numberTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");  // -1: none
        QTest::addColumn<bool>("storedAsFloat");
        QTest::addColumn<QString>("text");
        QTest::newRow("a whole number bare") << 1.0 << -1 << false << "1";
        QTest::newRow("the shortest that reads back") << 0.1 << -1 << false << "0.1";
        QTest::newRow("large") << 1e20 << -1 << false << "1e+20";
        // double(0.1f) is not the double 0.1, yet with storedAsFloat set the expected text is
        // still "0.1".
        QTest::newRow("a float as the float") << double(0.1f) << -1 << true << "0.1";
        QTest::newRow("decimals kept") << 3.0 << 2 << false << "3.00";
        QTest::newRow("rounded") << 0.126 << 2 << false << "0.13";
        // -0.001 rounds to "0.00" with no minus sign, and negative zero below gives "0".
        QTest::newRow("a negative rounded to zero") << -0.001 << 2 << false << "0.00";
        QTest::newRow("negative zero") << -0.0 << -1 << false << "0";
    }

    void numberTexts()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(bool, storedAsFloat);
        QFETCH(QString, text);
        // A negative value in the data table maps to no places at all.
        const auto places = decimals < 0 ? std::nullopt : std::optional(decimals);
        QCOMPARE(QString::fromStdString(numberText(value, places, storedAsFloat)), text);
    }

    void largestNumberWithDecimals()
    {
        // The largest double, about 1.7976931348623157e308, has 309 integer digits. With "." and
        // 16 decimals the text is 326 characters long, and it begins with its 17 significant
        // digits.
        const std::string text = numberText(std::numeric_limits<double>::max(), 16);
        QCOMPARE(text.size(), std::size_t{309 + 1 + 16});
        QVERIFY(text.starts_with("17976931348623157") && text.ends_with(".0000000000000000"));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(ReadStatFileTest)
#include "readstat_file_test.moc"
