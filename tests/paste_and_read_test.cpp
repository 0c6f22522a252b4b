// The texts a user brings in, pasted into the main window's grid and read by
// tabulon-report: the same tables, the same faults named in the terms of
// each (the grid's rows and columns, the text's lines and cells); and
// Tabulon's own copies, Copy Results and the Analysis window's Copy, pasted
// back as the table they came from.

#include "app/tabulon_app.h"
#include "stats/analysis/report_text.h"
#include "stats/reader/table_reader.h"
#include "window_fixture.h"
#include "windows/analysis_wnd.h"
#include "windows/control_wnd.h"
#include "windows/table_changed.h"

#include <QClipboard>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// The Analysis window's Copy of a table, as far as the reader goes: the
// report, then the table as shown.
QString analysisCopyOf(const char* table)
{
    const TableRead read = readTable(table, tableFileOptions());
    const Analysis analysis = analyseTable(frequencyTableOfRows(read.rows));
    return QString::fromStdString(reportText(analysis, FisherNotComputed{}, {}, read.labels))
        + "\nCounts\n\tYes\tNo\tTotal\nSmoker\t12\t5\t17\nNever\t3\t20\t23\nTotal\t15\t25\t40\n";
}

const QString kResultLines = "\nChi-square = .794  (df = 1, p = .3730)\nContingency coefficient = .089\n"
                             "Phi coefficient = .089\nKappa = -.087\n";

} // namespace

class PasteAndReadTest : public QObject {
    Q_OBJECT

public:
    explicit PasteAndReadTest(Tabulon& app) : app_(app) {}

private slots:
    void initTestCase();
    void init();
    void pastedAndRead_data();
    void pastedAndRead();
    void copyResultsPastesBack_data();
    void copyResultsPastesBack();
    void analysisCopyPastesBack_data();
    void analysisCopyPastesBack();

private:
    QLineEdit* cell(int row, int column) { return cellWidget(main_, row, column); }
    QPushButton* button(const char* name) { return child<QPushButton>(main_, name); }
    // The grid's texts as "r1c1,r1c2;r2c1": rows up to the last with text,
    // each up to its last text.
    QString gridTexts() { return gridTextsOf(main_); }
    void setGrid(const QString& grid) { setGridOf(main_, grid); }
    void pasteAt(int row, int column, const QString& text) { pasteInto(main_, row, column, text); }
    QString publishedLabels() const { return joinedLabels(published_); }

    Tabulon& app_;
    QWidget* main_ = nullptr;
    QStringList messages_;
    TableLabels published_;
};

void PasteAndReadTest::initTestCase()
{
    app_.SetMessageSeam([this](const std::string& text) { messages_ << QString::fromStdString(text); });
    app_.SetBeepSeam([] {});
    ControlWnd& main = ControlWnd::Get();
    app_.Subscribe<TableChanged>(main, [this](const TableChanged& change) { published_ = change.labels; });
    main_ = topLevel(ControlWnd::kRegistryKey);
    QVERIFY(main_);
    QVERIFY(QTest::qWaitForWindowActive(main_));
}

void PasteAndReadTest::init()
{
    ControlWnd::Get().Show();
    QVERIFY(QTest::qWaitForWindowActive(main_));
    QTest::mouseClick(button("ClearBtn"), Qt::LeftButton);
    messages_.clear();
}

// Each text pasted into a cell of the grid, then read by tabulon-report
// from standard input.
void PasteAndReadTest::pastedAndRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("at");        // column, row of the cell pasted into
    QTest::addColumn<QString>("grid");     // after the paste, as gridTexts() gives it
    QTest::addColumn<QString>("message");  // the paste's; empty: none
    QTest::addColumn<int>("exit");         // tabulon-report's
    QTest::addColumn<QString>("read");     // its counts, or its message

    const QPoint topLeft(1, 1);
    const QString ragged = "1\t2\t3\n4\t5\n";
    QTest::newRow("a short row") << ragged << topLeft << "" << "Row 2 has 2 cells where row 1 has 3."
        << 2 << "Line 2, cell 3 is missing: the first row has 3 cells.";
    QTest::newRow("a short row, pasted at row 6, column 6") << ragged << QPoint(6, 6) << ""
        << "Row 7 has 2 cells where row 6 has 3." << 2 << "Line 2, cell 3 is missing: the first row has 3 cells.";
    QTest::newRow("a long row: the short one named") << "1 2\n3 4 5\n" << topLeft << ""
        << "Row 1 has 2 cells where row 2 has 3." << 2 << "Line 2, cell 3 is one too many: the first row has 2 cells.";
    QTest::newRow("an empty field is a field") << "1\t\t3\n4\t5\t6\n" << topLeft << "1,,3;4,5,6" << ""
        << 2 << "Line 1, cell 2 is empty: every cell needs a count of 0 to 2147483647.";
    QTest::newRow("a spreadsheet's empty last cell") << "1\t2\t\n4\t5\t6\n" << topLeft << "1,2;4,5,6" << ""
        << 2 << "Line 2, cell 3 is one too many: the first row has 2 cells.";
    QTest::newRow("a separator ending every line") << "1,2,\n3,4,\n" << topLeft << "1,2;3,4" << "" << 0 << "1,2;3,4";
    QTest::newRow("a bad count, pasted at row 5, column 5") << "1\t2\n3\tx\n" << QPoint(5, 5) << ""
        << "Row 6, column 6: \"x\" is not a count of 0 to 9999." << 2
        << "Line 2, cell 2: \"x\" is not a count of 0 to 2147483647.";
    QTest::newRow("a labelled table, pasted at row 5, column 5") << ",Yes,No\nSmoker,12,5\nNever,3,-4\n" << QPoint(5, 5)
        << "" << "Row 6, column 6: \"-4\" is not a count of 0 to 9999." << 2
        << "Line 3, cell 3: \"-4\" is not a count of 0 to 2147483647.";
    QTest::newRow("lines ended by CR alone") << "10\t20\r30\t40\r" << topLeft << "10,20;30,40" << "" << 0 << "10,20;30,40";

    const QString copyResults = "10\t20\n30\t40\n" + kResultLines;
    QTest::newRow("Copy Results") << copyResults << topLeft << "10,20;30,40" << "" << 0 << "10,20;30,40";
    QTest::newRow("Copy Results, pasted at row 3, column 2") << copyResults << QPoint(2, 3) << ";;,10,20;,30,40" << ""
        << 0 << "10,20;30,40";
    QTest::newRow("Copy Results, pasted too low") << copyResults << QPoint(1, 10) << ""
        << "Row 11 is one row too many: there is room for 1 row." << 0 << "10,20;30,40";
    const QString analysisCopy = analysisCopyOf(",Yes,No\nSmoker,12,5\nNever,3,20\n");
    QTest::newRow("the Analysis window's Copy") << analysisCopy << topLeft << "12,5;3,20" << "" << 0 << "12,5;3,20";
    QTest::newRow("the Analysis window's Copy, pasted at row 9, column 9") << analysisCopy << QPoint(9, 9)
        << ";;;;;;;;,,,,,,,,12,5;,,,,,,,,3,20" << "" << 0 << "12,5;3,20";
    QTest::newRow("result lines without the table are no copy") << kResultLines.mid(1) << topLeft << ""
        << "The text holds no counts." << 2 << "Line 2, cell 2 is missing: a table has at least 2 columns.";
}

void PasteAndReadTest::pastedAndRead()
{
    QFETCH(QString, text);
    QFETCH(QPoint, at);
    QFETCH(QString, grid);
    QFETCH(QString, message);
    QFETCH(int, exit);
    QFETCH(QString, read);

    pasteAt(at.y(), at.x(), text);
    QCOMPARE(gridTexts(), grid);
    QCOMPARE(messages_, message.isEmpty() ? QStringList{} : QStringList{message});

    QProcess report;
    report.start(TABULON_REPORT, {"--format", "json", "--fisher", "off"});
    report.write(text.toUtf8());
    report.closeWriteChannel();
    QVERIFY(report.waitForFinished(60000));
    QCOMPARE(report.exitCode(), exit);
    if (exit != 0) {
        QCOMPARE(QString::fromUtf8(report.readAllStandardError()), "tabulon-report: " + read + "\n");
        return;
    }
    QStringList rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(report.readAllStandardOutput()).object()["counts"].toArray()) {
        QStringList counts;
        for (const QJsonValue& count : row.toArray())
            counts << QString::number(count.toInteger());
        rows << counts.join(',');
    }
    QCOMPARE(rows.join(';'), read);
}

// Copy Results after Calculate, Clear, then Paste into the cell given: the
// same counts, in that cell's rows and columns.
void PasteAndReadTest::copyResultsPastesBack_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("after");

    QTest::newRow("2 x 2") << "10,20;30,40" << QPoint(1, 1) << "10,20;30,40";
    QTest::newRow("not square, no kappa line") << "30,10,5;10,25,15" << QPoint(1, 1) << "30,10,5;10,25,15";
    QTest::newRow("four digits and a zero") << "9999,0;1234,17" << QPoint(1, 1) << "9999,0;1234,17";
    const QString full = QString("1,2,3,4,5,6,7,8,9,10;").repeated(10).chopped(1);
    QTest::newRow("the full grid") << full << QPoint(1, 1) << full;
    QTest::newRow("into another cell") << "10,20;30,40" << QPoint(4, 2) << ";,,,10,20;,,,30,40";
}

void PasteAndReadTest::copyResultsPastesBack()
{
    QFETCH(QString, grid);
    QFETCH(QPoint, at);
    QFETCH(QString, after);

    setGrid(grid);
    QTest::mouseClick(button("CalcBtn"), Qt::LeftButton);
    chooseFromBar(app_, "EditCopyResults");
    QVERIFY(QApplication::clipboard()->text().contains("\nChi-square = "));
    QTest::mouseClick(button("ClearBtn"), Qt::LeftButton);
    messages_.clear();
    cell(at.y(), at.x())->setFocus();
    chooseFromBar(app_, "EditPaste");
    QCOMPARE(gridTexts(), after);
    QCOMPARE(messages_, QStringList{});
}

// The Analysis window's Copy, whichever view its cells show, then Clear and
// Paste into the top left cell: the same counts, and the labels go with
// them as with any labelled paste.
void PasteAndReadTest::analysisCopyPastesBack_data()
{
    QTest::addColumn<QString>("pasted");  // the table first pasted, or typed when it has no tab
    QTest::addColumn<int>("view");        // of the Analysis window's cells
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("labels");  // published by Calculate after the paste back

    QTest::newRow("counts") << "10,20;30,40" << 0 << "10,20;30,40" << "|";
    QTest::newRow("row percentages shown") << "10,20;30,40" << 2 << "10,20;30,40" << "|";
    QTest::newRow("3 x 4") << "1,2,3,4;5,6,7,8;9,10,11,1200" << 0 << "1,2,3,4;5,6,7,8;9,10,11,1200" << "|";
    QTest::newRow("labelled") << "\tYes\t\"No, never\"\nSmoker\t12\t5\nNever smoked\t3\t20\n" << 1 << "12,5;3,20"
        << "Smoker,Never smoked|Yes,No, never";
    QTest::newRow("a row of zeros, undefined") << "5,5;0,0" << 0 << "5,5;0,0" << "|";
}

void PasteAndReadTest::analysisCopyPastesBack()
{
    QFETCH(QString, pasted);
    QFETCH(int, view);
    QFETCH(QString, grid);
    QFETCH(QString, labels);

    if (pasted.contains('\t'))
        pasteAt(1, 1, pasted);
    else
        setGrid(pasted);
    QTest::mouseClick(button("CalcBtn"), Qt::LeftButton);
    chooseFromBar(app_, "AnalysisMenuItem");
    QWidget* analysis = topLevel(AnalysisWnd::kRegistryKey);
    QVERIFY(QTest::qWaitForWindowActive(analysis));
    child<QComboBox>(analysis, "cellView")->setCurrentIndex(view);
    chooseFromBar(app_, "EditCopy");
    child<QComboBox>(analysis, "cellView")->setCurrentIndex(0);
    const QString copied = QApplication::clipboard()->text();

    ControlWnd::Get().Show();
    QVERIFY(QTest::qWaitForWindowActive(main_));
    QTest::mouseClick(button("ClearBtn"), Qt::LeftButton);
    messages_.clear();
    pasteAt(1, 1, copied);
    QCOMPARE(gridTexts(), grid);
    QCOMPARE(messages_, QStringList{});
    QTest::mouseClick(button("CalcBtn"), Qt::LeftButton);
    QCOMPARE(publishedLabels(), labels);
}

int main(int argc, char** argv)
{
    Tabulon app(argc, argv);
    PasteAndReadTest test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "paste_and_read_test.moc"
