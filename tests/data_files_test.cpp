#include "datafiles/data_file.h"
#include "datafiles/text_catalogue.h"

#include <QtTest>

Q_DECLARE_METATYPE(std::optional<DataFormat>)

namespace {

// A catalogue as one line: the cases, then each variable's name, kind
// (n or t) and distinct values; or the error.
QString catalogueText(const DataOutcome<DataCatalogue>& outcome)
{
    if (!outcome.value)
        return QString::fromStdString(outcome.error);
    QStringList parts{QString::number(outcome.value->cases)};
    for (const DataVariable& variable : outcome.value->variables)
        parts << QString::fromStdString(variable.name) + ":" + (variable.kind == VariableKind::number ? "n" : "t")
                + QString::number(variable.distinctValues);
    return parts.join(' ');
}

} // namespace

class DataFilesTest : public QObject {
    Q_OBJECT

private slots:
    void formatByNameAndFirstBytes_data();
    void formatByNameAndFirstBytes();
    void textCatalogue_data();
    void textCatalogue();
};

void DataFilesTest::formatByNameAndFirstBytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<std::optional<DataFormat>>("format");
    QTest::newRow("a .sav") << "survey.sav" << QByteArray("$FL2@(#)") << std::optional(DataFormat::spssSystem);
    QTest::newRow("a .sav by its bytes alone") << "survey.dat" << QByteArray("$FL2@(#)") << std::optional(DataFormat::spssSystem);
    QTest::newRow("upper case") << "SURVEY.DTA" << QByteArray("<stata_d") << std::optional(DataFormat::stata);
    QTest::newRow("zsav, por, xpt, sas7bdat") << "a.ZSAV" << QByteArray("$FL3") << std::optional(DataFormat::spssSystem);
    QTest::newRow("portable") << "a.por" << QByteArray("ASCII SP") << std::optional(DataFormat::spssPortable);
    QTest::newRow("transport") << "a.xpt" << QByteArray("HEADER R") << std::optional(DataFormat::sasTransport);
    QTest::newRow("SAS") << "a.sas7bdat" << QByteArray("\0\0\0\0", 4) << std::optional(DataFormat::sas);
    QTest::newRow("a zip named .ods") << "a.ods" << QByteArray("PK\x03\x04") << std::optional(DataFormat::ods);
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
    QTest::newRow("a header, text and numbers") << QByteArray("smoking,cough,age\nSmoker,Yes,30\nNever,No,41\nSmoker,,30\n")
                                                << "3 smoking:t2 cough:t2 age:n2";
    QTest::newRow("no header: columns numbered") << QByteArray("Smoker;1\nNever;2\n") << "2 Column 1:t2 Column 2:n2";
    QTest::newRow("a quoted line end, CR LF") << QByteArray("a,b\r\n\"x\ny\",1\r\nz,2\r\n") << "2 a:t2 b:n2";
    QTest::newRow("CR alone") << QByteArray("a\tb\rx\t1\ry\t2\r") << "2 a:t2 b:n2";
    QByteArray many = "id,group\n";
    for (int k = 0; k < 70; ++k)
        many += QByteArray::number(k) + "," + QByteArray::number(k % 3) + "\n";
    QTest::newRow("distinct values counted up to 51") << many << "70 id:n51 group:n3";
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
    const std::string_view whole(text.constData(), static_cast<std::size_t>(text.size()));
    QCOMPARE(catalogueText(::textCatalogue(whole)), catalogue);
    for (const std::size_t size : {1, 2, 5}) {
        TextCatalogueReader reader;
        for (std::size_t at = 0; at < whole.size(); at += size)
            reader.read(whole.substr(at, size));
        QCOMPARE(catalogueText(reader.finish()), catalogue);
    }
}

QTEST_APPLESS_MAIN(DataFilesTest)

#include "data_files_test.moc"
