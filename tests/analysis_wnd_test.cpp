#include "app/tabulon_app.h"
#include "heavy_grid.h"
#include "stats/plot/mosaic.h"
#include "stats/analysis/report_text.h"
#include "stats/analysis/summary_sentence.h"
#include "stats/reader/table_reader.h"
#include "table_text.h"
#include "window_fixture.h"
#include "windows/analysis_wnd.h"
#include "windows/control_wnd.h"
#include "windows/open_data.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLayout>
#include <QMainWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// Expected counts of 20 everywhere: every cell's adjusted residual is 4.47
// in size, so every cell is marked.
const QString kDiagonal = "30,10;10,30";
// 2 of 4 cells expect fewer than 5: the main window gives a Warning.
const QString kSmall = "3,1;1,3";
// Long enough for Fisher's test to take more than a blink: beyond the exact
// work limit, and with p near .003 its estimate draws some 300,000 tables
// before it is precise.
const QString kLongTest = "10,9,5,4,12,7,11,4,15,6;4,7,17,9,5,8,17,6,10,6;10,8,4,3,11,3,8,9,5,16;13,9,5,4,7,11,9,6,8,11;7,9,14,6,10,5,5,9,13,5;15,3,7,13,5,10,4,8,10,11;8,7,18,7,8,12,11,13,10,13;6,10,6,13,7,6,13,11,19,11;10,13,8,6,5,7,7,7,8,9;18,7,11,12,17,9,9,10,10,7";
// Longer still: the test is cancelled long before it ends.
const QString kTenByTen = heavyGrid();
// Counts of 1 to 4: every expected count is below 5, and the test takes seconds.
const QString kSparse = [] {
    QStringList rows;
    for (int r = 1; r <= 10; ++r) {
        QStringList cells;
        for (int c = 1; c <= 10; ++c)
            cells << QString::number(r * c % 4 + 1);
        rows << cells.join(',');
    }
    return rows.join(';');
}();

QString report(const char* key = AnalysisWnd::kRegistryKey)
{
    return child<QPlainTextEdit>(topLevel(key), "report")->toPlainText();
}

QTableWidget* cellTable()
{
    return child<QTableWidget>(topLevel(AnalysisWnd::kRegistryKey), "cells");
}

// A row of the cell table as shown, heading first.
QStringList shownRow(int row)
{
    QTableWidget* table = cellTable();
    QStringList texts{table->verticalHeaderItem(row)->text()};
    for (int c = 0; c < table->columnCount(); ++c)
        texts << table->item(row, c)->text();
    return texts;
}

// The report's Fisher line, its blanks run together as a PDF's text gives them.
QString fisherLine(const QString& text)
{
    const QRegularExpressionMatch line = QRegularExpression("(^|\n)(Fisher's exact test [^\n]*)").match(text);
    return line.captured(2).simplified();
}

// What a test sees of a progress dialog while it shows.
struct SeenProgress {
    QString title;
    QString text;
    QString barName;
    QString cancel;   // the button's caption
    bool modal = false;
    bool followsReport = true;  // the bar showed the window's percentage each time
};

// Watches for the modal progress dialog while it lives, and notes what the
// dialog shows; presses its Cancel when told to. Nothing seen: it never showed.
class ProgressWatch {
public:
    explicit ProgressWatch(bool cancel)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, cancel] { look(cancel); });
        timer_.start(20);
    }
    const std::optional<SeenProgress>& seen() const { return seen_; }

private:
    void look(bool cancel)
    {
        auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* bar = dialog->findChild<QProgressBar*>();
        auto* button = dialog->findChild<QPushButton*>();
        if (!seen_)
            seen_ = SeenProgress{dialog->windowTitle(), dialog->labelText(), bar->accessibleName(), button->text(),
                                 dialog->windowModality() == Qt::ApplicationModal};
        // The bar shows the share the report gives, rounded either way.
        const QRegularExpressionMatch shown = QRegularExpression("being computed \\((\\d+) %\\)").match(report());
        seen_->followsReport = seen_->followsReport && shown.hasMatch()
            && std::abs(shown.captured(1).toInt() - bar->value()) <= 1;
        if (cancel)
            QTest::mouseClick(button, Qt::LeftButton);
    }

    std::optional<SeenProgress> seen_;
    QTimer timer_;
};

// The report without its Fisher line and summary, which depend on the
// test's progress.
QString withoutFisher(const QString& text)
{
    QStringList lines = text.split('\n');
    lines.removeIf([](const QString& line) { return line.startsWith("Fisher's exact test") || line.startsWith("Summary: "); });
    return lines.join('\n');
}

} // namespace

class AnalysisWndTest : public QObject {
    Q_OBJECT

public:
    explicit AnalysisWndTest(Tabulon& app) : app_(app) {}

private slots:
    void initTestCase();
    void init();

    void opensOnceWithAHintBeforeAnyCalculate();
    void followsTheMainWindow_data();
    void followsTheMainWindow();
    void cellViews_data();
    void cellViews();
    void marksFollowTheChosenAdjustment();
    void summaryCopiesAsTextAndHtml();
    void reportIsTheEngines_data();
    void reportIsTheEngines();
    void orderedMeasuresFollowTheTick();
    void plotShowsTheTableAndSaysSoInWords();
    void namedForScreenReadersAndReachedByTab();
    void menuState_data();
    void menuState();
    void copyPutsEveryFormatInOneEntry();
    void mainWindowCopyStaysTheToolkits();
    void printsOnOnePage();
    void defaultSizeShowsATenByTenTableWhole();
    void everythingReadsAtTheMinimumSize_data();
    void everythingReadsAtTheMinimumSize();
    void longFisherTestRunsOffTheInterfaceThread();
    void closingWhileTheTestRunsIsSafe();
    void runningTestCanBeCancelledOrEstimated();
    void printAndCopyWaitForTheTest_data();
    void printAndCopyWaitForTheTest();
    void showsTheLabelsOfThePastedTable_data();
    void showsTheLabelsOfThePastedTable();
    void opensDataFiles();
    void dropsAFileOnAWindow();

private:
    void calculate(const QString& grid);
    void pasteAndCalculate(const QString& text);
    void clear() { QTest::mouseClick(child<QPushButton>(main_, "ClearBtn"), Qt::LeftButton); }
    QWidget* analysis() { return topLevel(AnalysisWnd::kRegistryKey); }
    void openAnalysis();

    Tabulon& app_;
    QWidget* main_ = nullptr;
    QStringList messages_;
    QTemporaryDir dir_;
};

void AnalysisWndTest::initTestCase()
{
    app_.SetMessageSeam([this](const std::string& text) { messages_ << QString::fromStdString(text); });
    app_.SetBeepSeam([] {});
    ControlWnd::Get();
    main_ = topLevel(ControlWnd::kRegistryKey);
    QVERIFY(QTest::qWaitForWindowActive(main_));
}

void AnalysisWndTest::init()
{
    clear();
    messages_.clear();
}

void AnalysisWndTest::calculate(const QString& grid)
{
    clear();
    typeGrid(main_, grid);
    QTest::mouseClick(child<QPushButton>(main_, "CalcBtn"), Qt::LeftButton);
}

void AnalysisWndTest::pasteAndCalculate(const QString& text)
{
    clear();
    QApplication::clipboard()->setText(text);
    QLineEdit* cell = cellWidget(main_, 1, 1);
    cell->setFocus();
    QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
    QTest::mouseClick(child<QPushButton>(main_, "CalcBtn"), Qt::LeftButton);
}

void AnalysisWndTest::openAnalysis()
{
    ControlWnd::Get().Show();
    QVERIFY(QTest::qWaitForWindowActive(main_));
    chooseFromBar(app_, "AnalysisMenuItem");
    QVERIFY(QTest::qWaitForWindowActive(analysis()));
}

void AnalysisWndTest::opensOnceWithAHintBeforeAnyCalculate()
{
    QVERIFY(!app_.FindWindow(AnalysisWnd::kRegistryKey));
    openAnalysis();
    openAnalysis();
    int windows = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        windows += widget->objectName() == AnalysisWnd::kRegistryKey;
    QCOMPARE(windows, 1);
    QCOMPARE(analysis()->windowTitle(), QString("Analysis"));
    QLabel* hint = child<QLabel>(analysis(), "hint");
    QVERIFY(hint->isVisible());
    QVERIFY(hint->text().contains("press Calculate"));
    QVERIFY(!child<QWidget>(analysis(), "results")->isVisible());

    // Window > Control brings the main window forward and leaves this one open.
    chooseFromBar(app_, "ControlMenuItem");
    QTRY_COMPARE(QApplication::activeWindow(), main_);
    QVERIFY(analysis()->isVisible());
}

void AnalysisWndTest::followsTheMainWindow_data()
{
    // Steps done in turn on the open window: a grid to calculate, or
    // "clear"; then the heading it shows, or nothing for the hint.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("headings");
    QTest::newRow("each later Calculate") << QStringList{kDiagonal, "1,2,3;4,5,6"}
        << QStringList{"2 x 2 table of 80 cases from the main window: Variable #1 across, Variable #2 down",
                       "2 x 3 table of 21 cases from the main window: Variable #1 across, Variable #2 down"};
    QTest::newRow("Clear") << QStringList{kDiagonal, "clear"}
        << QStringList{"2 x 2 table of 80 cases from the main window: Variable #1 across, Variable #2 down", ""};
    // The shared table then holds no calculated table, as after Clear.
    QTest::newRow("a Calculate that fails") << QStringList{kDiagonal, "1,2;3,"}
        << QStringList{"2 x 2 table of 80 cases from the main window: Variable #1 across, Variable #2 down", ""};
}

void AnalysisWndTest::followsTheMainWindow()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, headings);
    openAnalysis();
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (steps[i] == "clear")
            clear();
        else
            calculate(steps[i]);
        const bool shown = !headings[i].isEmpty();
        QCOMPARE(child<QWidget>(analysis(), "results")->isVisible(), shown);
        QCOMPARE(child<QLabel>(analysis(), "hint")->isVisible(), !shown);
        if (shown)
            QCOMPARE(child<QLabel>(analysis(), "tableHeading")->text(), headings[i]);
    }
}

void AnalysisWndTest::cellViews_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<QStringList>("firstRow");
    QTest::addColumn<QStringList>("totalRow");
    QTest::newRow("counts") << 0 << QStringList{"1", "30 \u25B2", "10 \u25BC", "40"}
                            << QStringList{"Total", "40", "40", "80"};
    QTest::newRow("expected counts") << 1 << QStringList{"1", "20.00 \u25B2", "20.00 \u25BC", "40"}
                                     << QStringList{"Total", "40", "40", "80"};
    QTest::newRow("row %") << 2 << QStringList{"1", "75.0 \u25B2", "25.0 \u25BC", "100.0"}
                           << QStringList{"Total", "50.0", "50.0", "100.0"};
    QTest::newRow("column %") << 3 << QStringList{"1", "75.0 \u25B2", "25.0 \u25BC", "50.0"}
                              << QStringList{"Total", "100.0", "100.0", "100.0"};
    QTest::newRow("total %") << 4 << QStringList{"1", "37.5 \u25B2", "12.5 \u25BC", "50.0"}
                             << QStringList{"Total", "50.0", "50.0", "100.0"};
    QTest::newRow("contribution") << 5 << QStringList{"1", "5.000 \u25B2", "5.000 \u25BC", "10.000"}
                                  << QStringList{"Total", "10.000", "10.000", "20.000"};
    QTest::newRow("adjusted residual") << 6 << QStringList{"1", "4.47 \u25B2", "-4.47 \u25BC", ""}
                                       << QStringList{"Total", "", "", ""};
    QTest::newRow("residual p") << 7 << QStringList{"1", "7.7e-06 \u25B2", "7.7e-06 \u25BC", ""}
                                << QStringList{"Total", "", "", ""};
    QTest::newRow("residual p, Holm") << 8 << QStringList{"1", "3.1e-05 \u25B2", "3.1e-05 \u25BC", ""}
                                      << QStringList{"Total", "", "", ""};
    // Row 1 holds 75% of column 1 and 25% of column 2: they differ.
    QTest::newRow("compare columns") << 9 << QStringList{"1", "75.0 a \u25B2", "25.0 b \u25BC", "50.0"}
                                     << QStringList{"Total", "100.0", "100.0", "100.0"};
}

void AnalysisWndTest::cellViews()
{
    QFETCH(int, view);
    QFETCH(QStringList, firstRow);
    QFETCH(QStringList, totalRow);
    calculate(kDiagonal);
    openAnalysis();
    auto* selector = child<QComboBox>(analysis(), "cellView");
    selector->setCurrentIndex(view);
    QCOMPARE(shownRow(0), firstRow);
    QCOMPARE(shownRow(2), totalRow);

    // The mark rests on a sign and a colour, and is read out in words.
    QTableWidgetItem* more = cellTable()->item(0, 0);
    QTableWidgetItem* fewer = cellTable()->item(0, 1);
    QCOMPARE(more->background().color(), QColor(0xD1E5F0));
    QCOMPARE(fewer->background().color(), QColor(0xFDDBC7));
    QCOMPARE(more->data(Qt::AccessibleTextRole).toString(), QString("Row 1, column 1"));
    QVERIFY(more->data(Qt::AccessibleDescriptionRole).toString().endsWith(", more cases than expected"));
    QVERIFY(fewer->data(Qt::AccessibleDescriptionRole).toString().endsWith(", fewer cases than expected"));
    QCOMPARE(cellTable()->item(2, 2)->data(Qt::AccessibleTextRole).toString(), QString("Grand total"));
    selector->setCurrentIndex(0);
}

// Row 1's cells in columns 2 and 3 have residual p of .018 and .010 on
// their own, but not after Holm's adjustment over the nine cells.
void AnalysisWndTest::marksFollowTheChosenAdjustment()
{
    calculate("30,10,5;10,25,15;12,12,12");
    openAnalysis();
    auto* marks = child<QComboBox>(analysis(), "cellMarks");
    auto* legend = child<QLabel>(analysis(), "legend");
    QCOMPARE(marks->currentText(), QString("Holm-adjusted p < .05"));
    QCOMPARE(shownRow(0), (QStringList{"1", "30 \u25B2", "10", "5", "45"}));
    QVERIFY(legend->text().endsWith("its p below .05 after Holm's adjustment over all cells)."));
    marks->setCurrentIndex(1);
    QCOMPARE(shownRow(0), (QStringList{"1", "30 \u25B2", "10 \u25BC", "5 \u25BC", "45"}));
    QVERIFY(legend->text().endsWith("its own p below .05, not adjusted for the number of cells)."));
    marks->setCurrentIndex(0);
}

// The sentence for a paper stands above the table, and copies as plain
// text and as HTML with the Greek chi and italics; a table without
// statistics has none.
void AnalysisWndTest::summaryCopiesAsTextAndHtml()
{
    calculate(kDiagonal);
    openAnalysis();
    const Analysis engine = analysisOf(kDiagonal.toStdString());
    auto* shown = child<QLabel>(analysis(), "summary");
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->text(), QString::fromStdString(summarySentence(engine, FisherNotComputed{}, SentenceMarkup::html)));
    QVERIFY(shown->text().startsWith("\u03C7<sup>2</sup>(1, <i>N</i> = 80) = 20.00, <i>p</i> &lt; .001, "));
    QTest::mouseClick(child<QPushButton>(analysis(), "copySummary"), Qt::LeftButton);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QCOMPARE(copied->text(), QString::fromStdString(summarySentence(engine, FisherNotComputed{}, SentenceMarkup::plain)));
    QVERIFY(copied->text().startsWith("chi-square(1, N = 80) = 20.00, p < .001, Cramer's V = .50, adjusted V = .49 ["));
    QCOMPARE(copied->html(), shown->text());

    calculate("5,5;0,0");
    QVERIFY(!shown->isVisible());
    QVERIFY(!child<QPushButton>(analysis(), "copySummary")->isVisible());
}

void AnalysisWndTest::reportIsTheEngines_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("line");  // a pattern of a line the report holds
    QTest::addColumn<bool>("fisher");   // the test has a p-value in the end
    QTest::newRow("p below .0001") << "50,0;0,50"
        << "Pearson chi-square +100\\.000 +df = 1 +p < \\.0001 \\(1\\.5e-23\\)" << true;
    QTest::newRow("Warning points to Fisher's exact test") << kSmall
        << "Warning: Invalid results\\. 100% of cells with expected frequency less than 5\\.\n"
           "Fisher's exact test does not depend on expected frequencies\\." << true;
    QTest::newRow("undefined table") << "5,5;0,0"
        << "Row 2 has no counts, so chi-square is undefined\\. Fill in or remove that row\\." << false;
}

// The report's words are the engine's, whatever the state of Fisher's test.
void AnalysisWndTest::reportIsTheEngines()
{
    QFETCH(QString, grid);
    QFETCH(QString, line);
    QFETCH(bool, fisher);
    calculate(grid);
    openAnalysis();
    // Until the user says both variables are ordered, the window leaves out
    // the measures that assume it.
    const QString engine = QString::fromStdString(
        reportText(analysisOf(grid.toStdString()), FisherNotComputed{}, {.orderedCategories = false}));
    QCOMPARE(withoutFisher(report()), withoutFisher(engine));
    QVERIFY2(report().contains(QRegularExpression("(^|\n)" + line + "\n")), qPrintable(line));
    if (fisher)
        QTRY_VERIFY(report().contains(QRegularExpression("\nFisher's exact test +p (=|<) \\.\\d{4}")));
}

// The measures for ordered categories come and go with the tick, and the
// report stays the engine's either way.
void AnalysisWndTest::orderedMeasuresFollowTheTick()
{
    calculate("30,10,5;10,25,15;12,12,12");
    openAnalysis();
    auto* ordered = child<QCheckBox>(analysis(), "ordered");
    QVERIFY(!ordered->isChecked());
    QVERIFY(!report().contains("\nOrdered categories\n"));
    ordered->click();
    QVERIFY(report().contains("\nOrdered categories\nGamma "));
    const QString engine = QString::fromStdString(
        reportText(analysisOf("30,10,5;10,25,15;12,12,12"), FisherNotComputed{}, {.orderedCategories = true}));
    QCOMPARE(withoutFisher(report()), withoutFisher(engine));
    ordered->click();
    QVERIFY(!report().contains("\nOrdered categories\n"));
}

void AnalysisWndTest::plotShowsTheTableAndSaysSoInWords()
{
    calculate(kDiagonal);
    openAnalysis();
    QWidget* plot = child<QWidget>(analysis(), "plot");
    const MosaicPlot engine = mosaicPlot(analysisOf(kDiagonal.toStdString()));
    QCOMPARE(plot->accessibleDescription(), QString::fromStdString(engine.description));
    QVERIFY(plot->accessibleDescription().contains("More than expected: row 1, column 1"));

    // Drawn: dark and light blue and light red tiles of the shading.
    const QImage image = plot->grab().toImage();
    bool lightBlue = false;
    bool lightRed = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            lightBlue = lightBlue || image.pixel(x, y) == QColor(0x92C5DE).rgb();
            lightRed = lightRed || image.pixel(x, y) == QColor(0xF4A582).rgb();
        }
    QVERIFY(lightBlue && lightRed);
}

void AnalysisWndTest::namedForScreenReadersAndReachedByTab()
{
    calculate(kDiagonal);
    openAnalysis();
    const QStringList order{"copySummary", "cellView", "cellMarks", "cells", "ordered", "plot", "report"};
    child<QWidget>(analysis(), order.first())->setFocus();
    for (qsizetype i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), order[i % order.size()]);
    }

    const auto name = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    // The list is read as its choice, labelled by its caption.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(child<QWidget>(analysis(), "cellView"));
    QCOMPARE(list->text(QAccessible::Name), QString("Counts"));
    const auto labels = list->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->text(QAccessible::Name), QString("Show in cells:"));
    QCOMPARE(name(child<QWidget>(analysis(), "report")), QString("Report"));
    QAccessibleInterface* plot = QAccessible::queryAccessibleInterface(child<QWidget>(analysis(), "plot"));
    QCOMPARE(plot->text(QAccessible::Name), QString("Mosaic plot"));
    QCOMPARE(plot->role(), QAccessible::Graphic);
    QVERIFY(plot->text(QAccessible::Description).startsWith("Mosaic plot of the 2 x 2 table."));
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(cellTable())->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->cellAt(1, 0)->text(QAccessible::Name), QString("Row 2, column 1"));
    QCOMPARE(table->cellAt(0, 2)->text(QAccessible::Name), QString("Row 1, total"));
    QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Description), QString("30, more cases than expected"));
}

void AnalysisWndTest::menuState_data()
{
    QTest::addColumn<bool>("calculated");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("disabled");
    QTest::newRow("a table shown") << true
        << QStringList{"ControlMenuItem", "AnalysisMenuItem", "AboutMenuItem", "FilePrint", "EditCopy", "FileQuit"}
        << QStringList{"DescriptionMenuItem"};
    QTest::newRow("no table yet") << false
        << QStringList{"ControlMenuItem", "AnalysisMenuItem", "AboutMenuItem", "FileQuit"}
        << QStringList{"FilePrint", "EditCopy"};
}

void AnalysisWndTest::menuState()
{
    QFETCH(bool, calculated);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, disabled);
    if (calculated)
        calculate(kDiagonal);
    openAnalysis();
    app_.UpdateMenus();
    MenuBar& bar = app_.ActiveWindow()->ShownMenuBar();
    QCOMPARE(&bar, &app_.DefaultMenuBar());
    for (const QString& item : enabled)
        QVERIFY2(bar.Find(item.toStdString())->Enabled(), qPrintable(item));
    for (const QString& item : disabled)
        QVERIFY2(!bar.Find(item.toStdString())->Enabled(), qPrintable(item));
}

void AnalysisWndTest::copyPutsEveryFormatInOneEntry()
{
    calculate(kDiagonal);
    openAnalysis();
    child<QComboBox>(analysis(), "cellView")->setCurrentIndex(2);
    // Even with the report focused and part of it selected, Copy takes all.
    auto* text = child<QPlainTextEdit>(analysis(), "report");
    text->setFocus();
    text->selectAll();
    chooseFromBar(app_, "EditCopy");

    const QMimeData* copied = QApplication::clipboard()->mimeData();
    const QString plain = copied->text();
    QVERIFY(plain.startsWith(report() + "\n"));
    QVERIFY(plain.endsWith("Row %\n\t1\t2\tTotal\n1\t75.0\t25.0\t100.0\n2\t25.0\t75.0\t100.0\nTotal\t50.0\t50.0\t100.0\n"));

    const QString html = copied->html();
    QVERIFY(html.contains("<b>Row %</b>"));
    QVERIFY(html.contains("<td align=\"right\" bgcolor=\"#D1E5F0\">75.0 \u25B2</td>"));
    QVERIFY(html.contains("<td align=\"right\" bgcolor=\"#EEEEEE\"><b>100.0</b></td>"));
    QVERIFY(html.contains("<pre>Summary: chi-square(1, N = 80) = 20.00, p &lt; .001, "));
    QVERIFY(html.contains("\n\nObserved counts\n"));

    QImage image;
    QVERIFY(image.loadFromData(copied->data("image/png"), "PNG"));
    QCOMPARE(image.width(), 960);
    QCOMPARE(image.height(), 672);
    QVERIFY(image.pixelColor(image.width() / 2, image.height() / 2).isValid());
    bool blue = false;
    for (int y = 0; y < image.height() && !blue; ++y)
        for (int x = 0; x < image.width() && !blue; ++x)
            blue = image.pixel(x, y) == QColor(0x92C5DE).rgb();
    QVERIFY(blue);
    child<QComboBox>(analysis(), "cellView")->setCurrentIndex(0);
}

// The main window keeps the toolkit's Copy of the focused cell.
void AnalysisWndTest::mainWindowCopyStaysTheToolkits()
{
    ControlWnd::Get().Show();
    QVERIFY(QTest::qWaitForWindowActive(main_));
    QLineEdit* cell = cellWidget(main_, 1, 1);
    cell->setText("1234");
    cell->setFocus();
    cell->setSelection(1, 2);
    chooseFromBar(app_, "EditCopy");
    QCOMPARE(QApplication::clipboard()->text(), QString("23"));
}

void AnalysisWndTest::printsOnOnePage()
{
    for (const char* tool : {"pdftotext", "pdfinfo"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP("pdftotext and pdfinfo (poppler-utils) are needed to read the printout");
    calculate(kDiagonal);
    openAnalysis();
    const QString pdf = dir_.filePath("analysis.pdf");
    app_.SetPrinterSeam([pdf] { return pdf.toStdString(); });
    chooseFromBar(app_, "FilePrint");
    app_.SetPrinterSeam(nullptr);

    QVERIFY(toolOutput("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+1\n")));
    const QString words = toolOutput("pdftotext", {"-layout", pdf, "-"});
    for (const char* expected : {"Tabulon analysis: 2 x 2 table of 80 cases", "Counts", "Pearson chi-square",
                                    "Adjusted standardized residuals", "Variable #1", "Variable #2",
                                    "Pearson residual", "above 4"})
        QVERIFY2(words.contains(expected), qPrintable(expected));
    QVERIFY(words.contains(QRegularExpression("30 \u25B2\\s+10 \u25BC\\s+40")));
}

// The window opens at its size hint, within two thirds of a 1920 x 1080
// screen; there the largest table shows every cell, also with the widest
// figures most views give.
void AnalysisWndTest::defaultSizeShowsATenByTenTableWhole()
{
    calculate(kTenByTen);
    openAnalysis();
    QWidget* window = analysis();
    const QSize hint = window->sizeHint();
    QVERIFY2(hint.width() <= 1280 && hint.height() <= 720,
             qPrintable(QString("%1 x %2").arg(hint.width()).arg(hint.height())));
    window->resize(hint);
    QTest::qWait(0);
    QTableWidget* table = cellTable();
    for (int view : {0, 1}) {
        child<QComboBox>(window, "cellView")->setCurrentIndex(view);
        QApplication::processEvents();
        QCOMPARE(table->rowCount(), 11);
        QCOMPARE(table->columnCount(), 11);
        QVERIFY(!table->horizontalScrollBar()->isVisible() && !table->verticalScrollBar()->isVisible());
        const QRect viewport = table->viewport()->rect();
        QVERIFY(viewport.contains(table->visualItemRect(table->item(10, 10))));
        for (int c = 0; c < 11; ++c) {
            QTableWidgetItem* item = table->item(0, c);
            QVERIFY2(table->fontMetrics().horizontalAdvance(item->text()) < table->columnWidth(c), qPrintable(item->text()));
        }
    }
    // Layouts, not fixed pixels: more room goes to the report and the plot.
    QWidget* report = child<QWidget>(window, "report");
    const QSize before = report->size();
    window->resize(hint + QSize(200, 150));
    QTRY_VERIFY(report->width() > before.width() && report->height() > before.height());
    child<QComboBox>(window, "cellView")->setCurrentIndex(0);
    window->resize(hint);
}

void AnalysisWndTest::everythingReadsAtTheMinimumSize_data()
{
    QTest::addColumn<QString>("table");  // a grid typed, or a block with labels pasted
    QTest::addColumn<bool>("tableWhole");  // every cell of the cell table shows, with no scroll bars
    QTest::newRow("long labels") << "\tStrongly agree\tDisagree\nNever smoked\t12\t30\nSmoker\t25\t8" << true;
    // Cut to 20 characters, the longest the plot widens for.
    QTest::newRow("longest row labels")
        << "\tYes\tNo\nFormer smoker, stopped within the year\t12\t30\nNever smoked at all, not once\t25\t8"
        << true;
    QTest::newRow("3 x 3") << "12,5,3;4,18,6;2,3,20" << true;
    QTest::newRow("3 x 3 of large counts") << "1234567,5,3;4,1234567,6;2,3,1234567" << true;
    // A larger table may scroll.
    QTest::newRow("the largest table") << kTenByTen << false;
    // Its summary names Fisher's test, being computed: the longest.
    QTest::newRow("a long summary") << kSparse << false;
}

// At its minimum size the window gives every part the room it needs, so
// that everything reads: the heading whole, wrapped as need be, the choices
// uncut, and the mosaic plot's text, 12 units high, at 9 pixels at least.
void AnalysisWndTest::everythingReadsAtTheMinimumSize()
{
    QFETCH(QString, table);
    QFETCH(bool, tableWhole);
    const bool pasted = table.contains('\t');
    if (pasted)
        pasteAndCalculate(table);
    else
        calculate(table);
    openAnalysis();
    auto* window = qobject_cast<QMainWindow*>(analysis());
    const QSize before = window->size();
    window->resize(1, 1);
    QTRY_COMPARE(window->size(), window->minimumSize());
    QApplication::processEvents();

    // Not squeezed below what the layout's parts need, wrapped lines included.
    QWidget* content = window->centralWidget();
    QVERIFY(content->layout()->minimumSize().width() <= content->width());
    QVERIFY(content->layout()->minimumHeightForWidth(content->width()) <= content->height());
    auto* heading = child<QLabel>(window, "tableHeading");
    QVERIFY(heading->text().endsWith("Variable #2 down"));
    QVERIFY(heading->height() >= heading->heightForWidth(heading->width()));
    for (const char* name : {"copySummary", "cellView", "cellMarks"}) {
        QWidget* control = child<QWidget>(window, name);
        QVERIFY2(control->width() >= control->sizeHint().width(), name);
    }
    // Drawn with its legend beside the tiles, or larger with it below them.
    const TableLabels labels = pasted ? readTable(table.toStdString(), pastedBlockOptions(10, 10)).labels : TableLabels{};
    const std::string grid = pasted ? "12,30;25,8" : table.toStdString();
    const MosaicPlot figure = mosaicPlot(analysisOf(grid), labels);
    QWidget* plot = child<QWidget>(window, "plot");
    const double scale = std::min((plot->width() - 12) / figure.width, (plot->height() - 12) / figure.height);
    QVERIFY2(12.0 * scale >= 9.0, qPrintable(QString::number(scale)));
    // A 3 x 3 table whole, its totals row and column too.
    if (tableWhole) {
        QTableWidget* cells = cellTable();
        QVERIFY(!cells->horizontalScrollBar()->isVisible());
        QVERIFY(!cells->verticalScrollBar()->isVisible());
        const QRect last = cells->visualItemRect(cells->item(cells->rowCount() - 1, cells->columnCount() - 1));
        QVERIFY2(cells->viewport()->rect().contains(last),
                 qPrintable(QString("%1 x %2 cells, the last at %3,%4 %5 x %6, in %7 x %8")
                                .arg(cells->rowCount())
                                .arg(cells->columnCount())
                                .arg(last.x())
                                .arg(last.y())
                                .arg(last.width())
                                .arg(last.height())
                                .arg(cells->viewport()->width())
                                .arg(cells->viewport()->height())));
    }

    // Below the size it opens at.
    QVERIFY(window->minimumSize().width() < window->sizeHint().width());
    QVERIFY(window->minimumSize().height() < window->sizeHint().height());
    window->resize(before);
}

// A test that takes more than a blink shows that it is being computed and
// fills in when done; a new Calculate or Clear stops it.
void AnalysisWndTest::longFisherTestRunsOffTheInterfaceThread()
{
    const QRegularExpression running("\nFisher's exact test +being computed \\(\\d+ %\\)\n");
    const QRegularExpression done("\nFisher's exact test +(p (=|<) |no table of )");
    calculate(kLongTest);
    openAnalysis();
    QVERIFY2(report().contains(running), qPrintable(report()));
    // The window answers meanwhile.
    auto* selector = child<QComboBox>(analysis(), "cellView");
    selector->setCurrentIndex(1);
    QVERIFY(cellTable()->item(0, 0)->text().startsWith("9.31"));
    selector->setCurrentIndex(0);
    QTRY_VERIFY_WITH_TIMEOUT(report().contains(done), 300000);

    calculate(kTenByTen);
    QVERIFY(report().contains(running));
    calculate(kDiagonal);
    QTRY_VERIFY(report().contains(done));
    calculate(kTenByTen);
    QVERIFY(report().contains(running));
    clear();
    QVERIFY(!child<QWidget>(analysis(), "results")->isVisible());
    QTest::qWait(200);
    QCOMPARE(report(), QString());
}

void AnalysisWndTest::closingWhileTheTestRunsIsSafe()
{
    calculate(kTenByTen);
    openAnalysis();
    QVERIFY(report().contains("being computed"));
    analysis()->close();
    QTRY_VERIFY(!app_.FindWindow(AnalysisWnd::kRegistryKey));
    QTest::qWait(100);
    QVERIFY(!topLevel(AnalysisWnd::kRegistryKey));
    // Opened again, it starts afresh from the shared table.
    openAnalysis();
    QVERIFY(report().contains("Observed counts"));
    analysis()->close();
}

// While the test runs, Cancel stops it for good and Estimate instead trades
// the exact p for a Monte Carlo estimate; neither shows once it has ended.
void AnalysisWndTest::runningTestCanBeCancelledOrEstimated()
{
    const QRegularExpression notComputed("\nFisher's exact test +not computed\n");
    calculate(kTenByTen);
    openAnalysis();
    QWidget* window = analysis();
    auto* cancel = child<QPushButton>(window, "cancelFisher");
    auto* estimate = child<QPushButton>(window, "estimateFisher");
    QVERIFY(report().contains("being computed"));
    // They show once the test outlasts a blink.
    QTRY_VERIFY(cancel->isVisible() && estimate->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!cancel->isVisible() && !estimate->isVisible());
    QVERIFY2(report().contains(notComputed), qPrintable(report()));
    QTest::qWait(300);  // the cancelled run's end, were it to come, would show by now
    QVERIFY(report().contains(notComputed));

    // Beyond the work limit, the exact enumeration would run its second first.
    calculate(kLongTest);
    QVERIFY(report().contains("being computed"));
    QTRY_VERIFY(estimate->isVisible());
    QTest::mouseClick(estimate, Qt::LeftButton);
    QVERIFY(!estimate->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(report().contains(QRegularExpression("  Monte Carlo estimate from [0-9,]+ random tables; 99% CI ")), 300000);
    QVERIFY(!cancel->isVisible() && !estimate->isVisible());

    // A quick table never shows them.
    calculate(kDiagonal);
    QTRY_VERIFY(report().contains(QRegularExpression("\nFisher's exact test +(p (=|<) |no table of )")));
    QVERIFY(!cancel->isVisible() && !estimate->isVisible());
    analysis()->close();
}

void AnalysisWndTest::printAndCopyWaitForTheTest_data()
{
    QTest::addColumn<QString>("action");     // a menu item, or the Copy summary button
    QTest::addColumn<QString>("grid");
    QTest::addColumn<bool>("cancel");        // pressed in the progress dialog
    QTest::addColumn<QString>("notWaited");  // what the output says of the test after Cancel
    // A Monte Carlo estimate that takes seconds; tests cancelled long before they end.
    QTest::newRow("Print waits") << "FilePrint" << kLongTest << false << "";
    QTest::newRow("Print cancelled") << "FilePrint" << kTenByTen << true
                                     << "Fisher's exact test not computed (printed before it finished)";
    QTest::newRow("Copy waits") << "EditCopy" << kLongTest << false << "";
    QTest::newRow("Copy cancelled") << "EditCopy" << kTenByTen << true
                                    << "Fisher's exact test not computed (copied before it finished)";
    // Its counts are all small, so the sentence names Fisher's test.
    QTest::newRow("Copy summary cancelled") << "copySummary" << kSparse << true
                                            << "(100 of 100 expected counts below 5; Fisher's exact test not computed),";
}

// Chosen while the test runs, Print and Copy wait for it in a modal dialog
// that shows its progress, then print or copy its result; Cancel there
// prints or copies without it, says so, and leaves the test running.
void AnalysisWndTest::printAndCopyWaitForTheTest()
{
    QFETCH(QString, action);
    QFETCH(QString, grid);
    QFETCH(bool, cancel);
    QFETCH(QString, notWaited);
    const bool print = action == "FilePrint";
    if (print && QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is needed to read the printout");
    const QString pdf = dir_.filePath("waited.pdf");
    app_.SetPrinterSeam([pdf] { return pdf.toStdString(); });
    const auto act = [&] {
        if (action == "copySummary")
            QTest::mouseClick(child<QPushButton>(analysis(), action), Qt::LeftButton);
        else
            chooseFromBar(app_, qPrintable(action));
    };
    // What was printed or copied: the printout's words, or the clipboard's text.
    const auto output = [&] {
        return print ? toolOutput("pdftotext", {"-layout", pdf, "-"}) : QApplication::clipboard()->text();
    };

    calculate(grid);
    openAnalysis();
    QVERIFY(report().contains("being computed"));
    QFile::remove(pdf);
    QApplication::clipboard()->clear();
    std::optional<SeenProgress> seen;
    {
        const ProgressWatch watch(cancel);
        act();
        seen = watch.seen();
    }
    QVERIFY(seen);
    QCOMPARE(seen->title, QString(print ? "Print" : "Copy"));
    QCOMPARE(seen->text, print ? QString("Printing waits for Fisher's exact test to finish. Cancel prints without it.")
                               : QString("Copying waits for Fisher's exact test to finish. Cancel copies without it."));
    QCOMPARE(seen->barName, QString("Fisher's exact test"));
    QCOMPARE(seen->cancel, QString("Cancel"));
    QVERIFY(seen->modal);
    QVERIFY(seen->followsReport);
    // The keyboard goes back to the window.
    QTRY_COMPARE(QApplication::activeWindow(), analysis());
    if (cancel) {
        QVERIFY2(output().simplified().contains(notWaited), qPrintable(output()));
        // The test goes on in the window.
        QVERIFY(report().contains("being computed"));
        QTRY_VERIFY(child<QPushButton>(analysis(), "cancelFisher")->isVisible());
    } else {
        const QString finished = fisherLine(report());
        QVERIFY2(finished.contains(QRegularExpression("^Fisher's exact test (p (=|<) |no table of )")),
                 qPrintable(finished));
        QCOMPARE(fisherLine(output()), finished);
        // Once the test has ended, no dialog.
        QFile::remove(pdf);
        const ProgressWatch again(true);
        act();
        QVERIFY(!again.seen());
        QCOMPARE(fisherLine(output()), finished);
    }
    app_.SetPrinterSeam(nullptr);
    clear();
}

namespace {

QStringList columnHeadings()
{
    QStringList texts;
    for (int c = 0; c < cellTable()->columnCount(); ++c)
        texts << cellTable()->horizontalHeaderItem(c)->text();
    return texts;
}

} // namespace

// Where the window names rows and columns, it names them by the labels of
// the table pasted, as long as the main window's table is that table.
void AnalysisWndTest::showsTheLabelsOfThePastedTable_data()
{
    QTest::addColumn<QString>("clipboard");    // pasted into the main window's top left cell, then calculated
    QTest::addColumn<QString>("edit");         // then typed over row 2, column 2, and calculated; or empty
    QTest::addColumn<QStringList>("rows");     // the row headings shown
    QTest::addColumn<QStringList>("columns");  // and the column headings, Total left out
    QTest::addColumn<QString>("spoken");       // the name a screen reader gives the top left cell
    QTest::addColumn<QString>("described");    // that cell as the plot's description names it

    const QString diagonal = ",Yes,No\nSmoker,30,10\nNever,10,30\n";
    QTest::newRow("labels") << diagonal << "" << QStringList{"Smoker", "Never"} << QStringList{"Yes", "No"}
                            << "Smoker, Yes" << "Smoker, Yes (residual 2.2)";
    QTest::newRow("column labels alone") << "Yes,No\n30,10\n10,30\n" << "" << QStringList{"1", "2"}
                                         << QStringList{"Yes", "No"} << "Row 1, Yes" << "row 1, Yes (residual 2.2)";
    QTest::newRow("a long label cut as the report cuts it")
        << ",Yes,No\n\"Former smoker, stopped within the year\",30,10\nNever,10,30\n" << ""
        << QStringList{"Former smoker, st...", "Never"} << QStringList{"Yes", "No"}
        << "Former smoker, stopped within the year, Yes"
        << "Former smoker, stopped within the year, Yes (residual 2.2)";
    // An edit, even one that types the same count again, drops the labels.
    QTest::newRow("a count typed again: numbers") << diagonal << "30" << QStringList{"1", "2"}
        << QStringList{"1", "2"} << "Row 1, column 1" << "row 1, column 1 (residual 2.2)";
}

void AnalysisWndTest::showsTheLabelsOfThePastedTable()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, edit);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, columns);
    QFETCH(QString, spoken);
    QFETCH(QString, described);
    pasteAndCalculate(clipboard);
    if (!edit.isEmpty()) {
        QLineEdit* cell = cellWidget(main_, 2, 2);
        cell->setFocus();
        cell->selectAll();
        QTest::keyClicks(cell, edit);
        QTest::mouseClick(child<QPushButton>(main_, "CalcBtn"), Qt::LeftButton);
    }
    openAnalysis();

    QCOMPARE((QStringList{shownRow(0).first(), shownRow(1).first()}), rows);
    QCOMPARE(columnHeadings(), columns + QStringList{"Total"});
    QCOMPARE(cellTable()->item(0, 0)->data(Qt::AccessibleTextRole).toString(), spoken);
    // A heading cut short shows its whole label on hovering and tells it to screen readers.
    const QTableWidgetItem* heading = cellTable()->verticalHeaderItem(0);
    QCOMPARE(heading->toolTip(), rows[0].endsWith("...") ? spoken.section(", ", 0, -2) : QString());
    QCOMPARE(heading->data(Qt::AccessibleTextRole).toString(), heading->toolTip());
    const QString description = child<QWidget>(analysis(), "plot")->accessibleDescription();
    QVERIFY2(description.contains("More than expected: " + described), qPrintable(description));

    // The report is the engine's with the same labels, and the copy heads
    // the table as the window does.
    const TableLabels labels = edit.isEmpty() ? readTable(clipboard.toStdString(), pastedBlockOptions(10, 10)).labels
                                              : TableLabels{};
    const Analysis engine = analysisOf("30,10;10,30");
    QCOMPARE(withoutFisher(report()), withoutFisher(QString::fromStdString(
                                          reportText(engine, FisherNotComputed{}, {.orderedCategories = false}, labels))));
    chooseFromBar(app_, "EditCopy");
    QVERIFY(QApplication::clipboard()->text().contains("\n\t" + columns.join('\t') + "\tTotal\n" + rows[0] + "\t30\t"));
}

namespace {

QString dataFile(const char* name) { return QString(TABULON_SOURCE_DIR "/tests/data/datafiles/") + name; }

// Answers the variables dialog once it shows (another than `before`): the
// sheet, or the columns', rows' and weight's variables by name, then OK.
void answerVariablesDialog(const QString& sheet, const QStringList& chosen, QWidget* before = nullptr)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, sheet, chosen, before] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog == before || dialog->objectName() != "VariablesDialog")
            return;
        timer->stop();
        timer->deleteLater();
        if (!sheet.isEmpty()) {
            auto* sheets = dialog->findChild<QComboBox*>("sheet");
            sheets->setCurrentIndex(sheets->findText(sheet));
            answerVariablesDialog("", chosen, dialog);
            emit sheets->activated(sheets->currentIndex());
            return;
        }
        const char* names[] = {"columns", "rows", "weight"};
        for (int k = 0; k < chosen.size(); ++k) {
            auto* choice = dialog->findChild<QComboBox*>(names[k]);
            choice->setCurrentIndex(choice->findText(chosen[k]));
        }
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    timer->start(20);
}

} // namespace

// File > Open reads a data file of records: the variables chosen in a
// dialog make the table the Analysis window shows, named in its heading; a
// spreadsheet's sheet is chosen in the same dialog; the main window's Clear
// leaves the file's table; a damaged file is said in a message.
void AnalysisWndTest::opensDataFiles()
{
    calculate(kDiagonal);
    openAnalysis();
    const auto open = [this](const QString& path) {
        analysis()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(analysis()));
        app_.SetOpenFileSeam([path] { return path.toStdString(); });
        chooseFromBar(app_, "FileOpen");
        app_.SetOpenFileSeam(nullptr);
    };
    answerVariablesDialog("", {"region", "grade", "wholew"});
    open(dataFile("survey.sav"));
    const auto heading = [this] { return child<QLabel>(analysis(), "tableHeading")->text(); };
    QTRY_COMPARE(heading(), QString("3 x 4 table of 100 cases from survey.sav: region across, grade down"));
    QCOMPARE(shownRow(0).first(), QString("Good"));
    QVERIFY(child<QWidget>(analysis(), "plot")->accessibleDescription().contains(
        "The columns of region are as wide as their totals and each is split into the rows of grade"));
    QVERIFY(report().contains("Cases left out for a missing category: 50"));

    clear();
    QCOMPARE(heading(), QString("3 x 4 table of 100 cases from survey.sav: region across, grade down"));

    // The first sheet holds a note; the Survey sheet is chosen in the dialog.
    answerVariablesDialog("Survey", {"Region", "Smoker", "Weight"});
    open(dataFile("survey.xlsx"));
    QTRY_COMPARE(heading(), QString("2 x 4 table of 90 cases from survey.xlsx: Region across, Smoker down"));

    QFile::copy(dataFile("survey.sav"), dir_.filePath("cut.sav"));
    QFile cut(dir_.filePath("cut.sav"));
    QVERIFY(cut.open(QIODevice::ReadWrite) && cut.resize(3000));
    cut.close();
    messages_.clear();
    open(dir_.filePath("cut.sav"));
    QCOMPARE(messages_, QStringList{"cut.sav: The file cannot be read as SPSS data: it ends early or is damaged."});
}

// A file dropped anywhere on a window, a cell of the grid among it, opens;
// the grid keeps its counts.
void AnalysisWndTest::dropsAFileOnAWindow()
{
    calculate(kDiagonal);
    const QString path = dir_.filePath("counts.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(",Yes,No\nSmoker,12,5\nNever,3,20\n");
    file.close();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    data.setText(path);
    QLineEdit* cell = cellWidget(main_, 1, 1);
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &drop);
    QTRY_VERIFY(app_.FindWindow(AnalysisWnd::kRegistryKey));
    QTRY_COMPARE(child<QLabel>(analysis(), "tableHeading")->text(),
                 QString("2 x 2 table of 40 cases from counts.csv: Variable #1 across, Variable #2 down"));
    QCOMPARE(cell->text(), QString("30"));

    // Codes under two names read as a table and as records: the user says which.
    QFile codes(dir_.filePath("codes.csv"));
    QVERIFY(codes.open(QIODevice::WriteOnly));
    codes.write("smoking,cough\n1,2\n2,1\n1,1\n");
    codes.close();
    QStringList asked;
    for (const std::size_t answer : {0u, 1u}) {
        app_.SetAskSeam([&asked, answer](const std::string& question) {
            asked << QString::fromStdString(question);
            return std::optional<std::size_t>(answer);
        });
        if (answer == 1)
            answerVariablesDialog("", {"smoking", "cough"});
        OpenDataFile(AnalysisWnd::Get(), codes.fileName().toStdString());
        app_.SetAskSeam(nullptr);
        QTRY_COMPARE(child<QLabel>(analysis(), "tableHeading")->text(),
                     answer == 0 ? QString("3 x 2 table of 8 cases from codes.csv: Variable #1 across, Variable #2 down")
                                 : QString("2 x 2 table of 3 cases from codes.csv: smoking across, cough down"));
    }
    QCOMPARE(asked.size(), 2);
    QVERIFY(asked[0].startsWith("codes.csv reads as a table of counts under column labels, and as one record per case"));
}

int main(int argc, char** argv)
{
    Tabulon app(argc, argv);
    AnalysisWndTest test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "analysis_wnd_test.moc"
