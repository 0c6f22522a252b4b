/*
 * Drives the application's main window through real Qt events and checks what it shows, says and
 * publishes: typing, pasting by three routes, input method commits, drops, accessibility edits,
 * arrow keys, Calculate and Clear. initTestCase routes the application's message and beep seams
 * into messages_ and beeps_ and records the labels of each TableChanged in published_, so every
 * test reads those fields rather than watching a dialog or listening for a sound. init runs before
 * every test function and every data row; it closes popups, clicks Clear and zeroes the counters,
 * so each case starts from the empty grid. Each *_data slot fills a table whose columns the test
 * of the same name fetches in order.
 */
#include "app/tabulon_app.h"
#include "reference_tables.h"
#include "stats/calculation/globals.h"
#include "window_fixture.h"
#include "windows/control_wnd.h"
#include "windows/table_changed.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QtTest>

// Qt Test runs the private slots in the order they are declared; each name ending in _data
// supplies the rows for the slot of the same name without it.
class ControlWndTest : public QObject {
    Q_OBJECT

public:
    // Holds the application by reference, so the Tabulon must outlive this object; main builds it
    // first.
    explicit ControlWndTest(Tabulon& app) : app_(app) {}

private slots:
    // Runs once, before the first test.
    void initTestCase();
    // Runs before each test function, and again before each of its data rows.
    void init();

    void opensEmptyWithResultsHidden();
    void layout_data();
    void layout();
    void focusOrderAndStacking();
    void calculation_data();
    void calculation();
    void tableTooSmall();
    void missingData();
    void kappaLineSurvivesANonSquareTable();
    void keyFilter_data();
    void keyFilter();
    void editingKeysStillWork();
    void fourCharactersAtMost();
    void paste_data();
    void paste();
    void pasteThroughTheContextMenu();
    void blockShowsTheCellsItFills();
    void labelsGoWithThePastedTable_data();
    void labelsGoWithThePastedTable();
    void pasteNoteGoesAtTheNextEdit_data();
    void pasteNoteGoesAtTheNextEdit();
    void refusedValueSaysWhy_data();
    void refusedValueSaysWhy();
    void inputMethodCommits_data();
    void inputMethodCommits();
    void drops_data();
    void drops();
    void textSetFromOutsideObeysTheRule();
    void undoAndRedoStayWithinTheRule();
    void clearRestoresTheStartState();
    void returnAndEnterCalculate();
    void escapeAndReturnOnButtonsPressNothing();
    void arrowKeys_data();
    void arrowKeys();
    void copyResults();
    void resultLinesSelectable();

private:
    QLabel* label(const char* name) { return child<QLabel>(window_, name); }
    QPushButton* button(const char* name) { return child<QPushButton>(window_, name); }
    // Rows and columns count from 1 to 10, row first; the data tables store positions as
    // QPoint(column, row), so callers pass at.y() before at.x().
    QLineEdit* cell(int row, int column) { return cellWidget(window_, row, column); }
    // The texts of the result labels that are not hidden, in the order ctext, cctext, ptext,
    // ktext.
    QStringList visibleResultLines();
    // Casts the top-level to QMainWindow; the layout frames and the 500 x 475 size are all
    // measured in its central widget.
    QWidget* content() { return static_cast<QMainWindow*>(window_)->centralWidget(); }
    // The grid's texts as "r1c1,r1c2;r2c1": rows up to the last with text,
    // each up to its last text.
    QString gridTexts() { return gridTextsOf(window_); }
    // Takes the same "r1c1,r1c2;r2c1" form that gridTexts() returns, so a data row's "before" can
    // be written back unchanged.
    void setGrid(const QString& grid) { setGridOf(window_, grid); }
    // Row first, then column, as with cell().
    void pasteAt(int row, int column, const QString& text) { pasteInto(window_, row, column, text); }
    // The labels of the last TableChanged, as "rows|columns", each joined by
    // commas.
    QString publishedLabels() const { return joinedLabels(published_); }
    // Looks the item up by name in the menu bar the main window shows; the name must be one that
    // bar holds.
    MenuItem& menuItem(const char* name) { return *ControlWnd::Get().ShownMenuBar().Find(name); }

    Tabulon& app_;
    QWidget* window_ = nullptr;
    // Each text the application sent through its message seam since the last reset, in order.
    QStringList messages_;
    // How many times the beep seam fired since the last reset.
    int beeps_ = 0;
    // Replaced by each TableChanged; init does not reset it, so tests read it only after their own
    // Calculate or Clear.
    TableLabels published_;
};

// Hidden labels are skipped, so two calculations that show different lines give lists of different
// lengths; kappa, when shown, is always last.
QStringList ControlWndTest::visibleResultLines()
{
    QStringList lines;
    for (const char* name : {"ctext", "cctext", "ptext", "ktext"})
        if (!label(name)->isHidden())
            lines << label(name)->text();
    return lines;
}

void ControlWndTest::initTestCase()
{
    // Every message the application shows is collected here, so a test compares the exact texts
    // against its expected list.
    app_.SetMessageSeam([this](const std::string& text) { messages_ << QString::fromStdString(text); });
    // Beeps are counted rather than heard; data rows give the count they expect.
    app_.SetBeepSeam([this] { ++beeps_; });
    ControlWnd& main = ControlWnd::Get();
    // Only the labels are kept; the tests compare them through publishedLabels() as
    // "rows|columns".
    app_.Subscribe<TableChanged>(main, [this](const TableChanged& change) { published_ = change.labels; });
    window_ = topLevel(ControlWnd::kRegistryKey);
    QVERIFY(window_);
    // Key clicks and focus checks need the window active, so the suite waits for it once before
    // any test.
    QVERIFY(QTest::qWaitForWindowActive(window_));
}

void ControlWndTest::init()
{
    // A popup left open, such as the context menu of pasteThroughTheContextMenu, would take the
    // mouse click below; closing each in turn empties the popup stack.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // Clear is the reset: it empties every cell, shows them all, hides the results and zeroes the
    // table, as clearRestoresTheStartState checks.
    QTest::mouseClick(button("ClearBtn"), Qt::LeftButton);
    // Reset after the Clear so that whatever the Clear itself says or sounds is not counted
    // against the test.
    messages_.clear();
    beeps_ = 0;
}

void ControlWndTest::opensEmptyWithResultsHidden()
{
    for (int r = 1; r <= 10; ++r)
        for (int c = 1; c <= 10; ++c)
            QVERIFY(cell(r, c)->text().isEmpty() && !cell(r, c)->isHidden());
    QVERIFY(visibleResultLines().isEmpty());
    QVERIFY(label("copyright")->isHidden());
    for (const char* name : {"ChiTitle", "var1Text", "var2Text", "RoundRectangle1", "CalcBtn", "ClearBtn", "Canvas1"})
        QVERIFY2(!child<QWidget>(window_, name)->isHidden(), name);
    QCOMPARE(window_->windowTitle(), QString("Tabulon"));
    // The layout frames below assume this exact content size.
    QCOMPARE(content()->size(), QSize(500, 475));
    // Focus starts in the top-left cell so typing goes straight into the table.
    QVERIFY(cell(1, 1)->hasFocus());
}

void ControlWndTest::layout_data()
{
    // Each row names a child widget and gives its frame, its font size in pixels and whether it is
    // bold.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("frame");  // in window content coordinates
    // 0 skips the font check, for widgets whose font is not measured here.
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");

    // Cell names join "data", the row and the column with no separator: "data110" is row 1, column
    // 10 and "data101" is row 10, column 1.
    QTest::newRow("title") << "ChiTitle" << QRect(18, 6, 462, 48) << 0 << false;
    QTest::newRow("Calculate") << "CalcBtn" << QRect(21, 435, 80, 30) << 12 << false;
    QTest::newRow("copyright") << "copyright" << QRect(174, 49, 294, 16) << 10 << false;
    QTest::newRow("variable 1") << "var1Text" << QRect(152, 92, 225, 17) << 12 << true;
    QTest::newRow("variable 2") << "var2Text" << QRect(22, 149, 17, 179) << 12 << true;
    QTest::newRow("kappa line") << "ktext" << QRect(343, 403, 125, 18) << 12 << false;
    QTest::newRow("panel") << "RoundRectangle1" << QRect(48, 111, 424, 256) << 0 << false;
    QTest::newRow("top left cell") << "data11" << QRect(61, 122, 32, 20) << 10 << false;
    QTest::newRow("row 1, column 10") << "data110" << QRect(426, 122, 32, 20) << 10 << false;
    QTest::newRow("row 10, column 1") << "data101" << QRect(61, 337, 32, 20) << 10 << false;
    QTest::newRow("bottom right cell") << "data1010" << QRect(426, 337, 32, 20) << 10 << false;
    QTest::newRow("question mark") << "Canvas1" << QRect(242, 436, 27, 32) << 0 << false;
    QTest::newRow("paste note") << "pasteNote" << QRect(50, 421, 422, 14) << 11 << false;
}

void ControlWndTest::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, frame);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);

    QWidget* widget = child<QWidget>(window_, name);
    // mapTo goes through every parent up to the central widget, so a cell inside the panel is
    // still measured from the content's corner.
    const QPoint origin = widget->mapTo(content(), QPoint(0, 0));
    QCOMPARE(QRect(origin, widget->size()), frame);
    if (pixelSize) {
        QCOMPARE(widget->font().pixelSize(), pixelSize);
        QCOMPARE(widget->font().bold(), bold);
    }
}

void ControlWndTest::focusOrderAndStacking()
{
    // Tab runs row by row, then to Calculate, Clear and back to the first cell.
    QWidget* expectedNext[][2] = {
        {cell(1, 10), cell(2, 1)},
        {cell(9, 10), cell(10, 1)},
        {cell(10, 10), button("CalcBtn")},
        {button("CalcBtn"), button("ClearBtn")},
        {button("ClearBtn"), cell(1, 1)},
    };
    // Each pair sets focus on the first widget and expects one Tab to land on the second, covering
    // row ends, the last cell and the wrap from Clear back to the first cell.
    for (auto [from, to] : expectedNext) {
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), to);
    }

    // A later control is drawn above an earlier one.
    const QObjectList children = content()->children();
    QVERIFY(children.indexOf(label("cctext")) > children.indexOf(label("ctext")));
    QVERIFY(children.indexOf(label("copyright")) > children.indexOf(child<QWidget>(window_, "ChiTitle")));
    QCOMPARE(children.last(), child<QWidget>(window_, "Canvas1"));
}

void ControlWndTest::calculation_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<QStringList>("lines");  // visible result lines, kappa last

    // One data row per reference table; an empty notice becomes an empty list, so no message is
    // expected.
    for (const ReferenceTable& table : loadReferenceTables())
        QTest::newRow(qPrintable(table.name))
            << table.grid << (table.notice.isEmpty() ? QStringList{} : QStringList{table.notice}) << table.lines();
}

void ControlWndTest::calculation()
{
    QFETCH(QString, grid);
    QFETCH(QStringList, notices);
    QFETCH(QStringList, lines);

    typeGrid(window_, grid);
    // The text set here must survive the calculation even though the cell is hidden by it.
    cell(3, 7)->setText("9");  // outside the table: ignored, hidden, kept
    QTest::mouseClick(button("CalcBtn"), Qt::LeftButton);

    QCOMPARE(messages_, notices);
    QCOMPARE(visibleResultLines(), lines);
    // A Calculate started by a mouse click leaves the keyboard in the first cell.
    QVERIFY(cell(1, 1)->hasFocus());

    // The table's size comes from the grid string: "10,20;30,40" gives nr = 2 and nc = 2, the
    // column count read from the first row only.
    const QStringList rows = grid.split(';');
    const int nr = rows.size();
    const int nc = rows[0].split(',').size();
    // After a calculation, exactly the cells outside the nr x nc table are hidden.
    for (int r = 1; r <= 10; ++r)
        for (int c = 1; c <= 10; ++c)
            QCOMPARE(cell(r, c)->isHidden(), r > nr || c > nc);
    QCOMPARE(cell(3, 7)->text(), QString("9"));

    // Every line fits inside the window.
    for (const char* name : {"ctext", "cctext", "ptext"}) {
        QLabel* line = label(name);
        // A width at least the size hint means the text is not cut off, and a right edge below 500
        // keeps it inside the content.
        QVERIFY(line->width() >= line->sizeHint().width());
        QVERIFY(line->geometry().right() < 500);
    }
}

void ControlWndTest::tableTooSmall()
{
    // Focus starts away from the first cell to show that a refused calculation moves it back
    // there.
    cell(5, 5)->setFocus();
    QTest::mouseClick(button("CalcBtn"), Qt::LeftButton);
    // With an empty grid the only effect is this one message: no results, and no cells hidden.
    QCOMPARE(messages_, QStringList{"There must be at least a 2 x 2 table."});
    QVERIFY(cell(1, 1)->hasFocus());
    QVERIFY(visibleResultLines().isEmpty());
    QVERIFY(!cell(10, 10)->isHidden());
}

void ControlWndTest::missingData()
{
    // Row 3, column 2 is empty; the message names the row with the gap.
    typeGrid(window_, "1,1,1;1,1,1;1,,1");
    cell(2, 2)->setFocus();
    button("CalcBtn")->click();  // as by the keyboard: the click itself moves no focus
    QCOMPARE(messages_, QStringList{"Missing data in row 3. Results will be inaccurate."});
    QVERIFY(cell(2, 2)->hasFocus());  // the calculation does not move it either
    QVERIFY(visibleResultLines().isEmpty());
    // Nothing is hidden, because the calculation did not go on to show results.
    QVERIFY(!cell(10, 10)->isHidden());
}

void ControlWndTest::kappaLineSurvivesANonSquareTable()
{
    // The kappa of this 3 x 3 table: agreement (12 + 18 + 20) / 73 = .685, chance (20*18 + 28*26 +
    // 25*29) / 73^2 = 1813 / 5329 = .340, kappa = (.685 - .340) / (1 - .340) = .522.
    typeGrid(window_, "12,5,3;4,18,6;2,3,20");
    QTest::mouseClick(button("CalcBtn"), Qt::LeftButton);
    // Clearing this cell leaves the table that the second Calculate reads as 2 x 3, so its df is
    // (2 - 1) x (3 - 1) = 2; the kappa line of the first calculation stays as it was.
    cell(3, 1)->clear();
    QTest::mouseClick(button("CalcBtn"), Qt::LeftButton);

    QVERIFY(cell(3, 1)->isHidden());
    QVERIFY(!label("ktext")->isHidden());
    QCOMPARE(label("ktext")->text(), QString("Kappa = .522"));
    QVERIFY(label("ctext")->text().contains("(df = 2,"));
    QCOMPARE(globals::table.nr, 2);
    QCOMPARE(globals::table.nc, 3);
}

void ControlWndTest::keyFilter_data()
{
    // key and text make up the key press; cellText is what the empty cell holds afterwards.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cellText");
    QTest::addColumn<int>("beeps");

    // Only the digits 0 to 9 go in; every other key that carries text is refused with one beep.
    QTest::newRow("digit") << int(Qt::Key_7) << "7" << "7" << 0;
    QTest::newRow("zero") << int(Qt::Key_0) << "0" << "0" << 0;
    QTest::newRow("space") << int(Qt::Key_Space) << " " << "" << 1;
    QTest::newRow("minus") << int(Qt::Key_Minus) << "-" << "" << 1;
    QTest::newRow("plus") << int(Qt::Key_Plus) << "+" << "" << 1;
    QTest::newRow("point") << int(Qt::Key_Period) << "." << "" << 1;
    QTest::newRow("comma") << int(Qt::Key_Comma) << "," << "" << 1;
    // '/' and ':' sit just below and just above the digits in ASCII, so they test both ends of the
    // accepted range.
    QTest::newRow("slash, just before 0") << int(Qt::Key_Slash) << "/" << "" << 1;
    QTest::newRow("colon, just after 9") << int(Qt::Key_Colon) << ":" << "" << 1;
    QTest::newRow("letter e") << int(Qt::Key_E) << "e" << "" << 1;
    QTest::newRow("tilde") << int(Qt::Key_AsciiTilde) << "~" << "" << 1;
    QTest::newRow("beyond ASCII") << int(Qt::Key_Eacute) << QString::fromUtf8("é") << "" << 1;
    // A key with no text, such as F5, is neither inserted nor refused: no beep.
    QTest::newRow("key without text") << int(Qt::Key_F5) << "" << "" << 0;
}

void ControlWndTest::keyFilter()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, cellText);
    QFETCH(int, beeps);

    QLineEdit* target = cell(2, 3);
    // Sent straight to the cell, so it takes effect without the cell having focus; init has left
    // the cell empty.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QCOMPARE(target->text(), cellText);
    QCOMPARE(beeps_, beeps);
}

void ControlWndTest::editingKeysStillWork()
{
    QLineEdit* target = cell(4, 4);
    target->setFocus();
    // "12", then Left puts the cursor between 1 and 2, so "3" makes "132"; Home and Delete remove
    // the 1; End and Backspace remove the 2.
    QTest::keyClicks(target, "12");
    QTest::keyClick(target, Qt::Key_Left);
    QTest::keyClicks(target, "3");
    QCOMPARE(target->text(), QString("132"));
    QTest::keyClick(target, Qt::Key_Home);
    QTest::keyClick(target, Qt::Key_Delete);
    QCOMPARE(target->text(), QString("32"));
    QTest::keyClick(target, Qt::Key_End);
    QTest::keyClick(target, Qt::Key_Backspace);
    QCOMPARE(target->text(), QString("3"));
    // Tab still moves on, here to the next cell of the same row.
    QTest::keyClick(target, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), cell(4, 5));
    // None of these editing and moving keys is refused.
    QCOMPARE(beeps_, 0);
}

void ControlWndTest::fourCharactersAtMost()
{
    // The fifth typed digit is dropped without a beep, unlike a fifth digit pasted (which beeps
    // and gives a note).
    QTest::keyClicks(cell(1, 1), "12345");
    QCOMPARE(cell(1, 1)->text(), QString("1234"));
    QCOMPARE(beeps_, 0);
}

namespace {

// How a paste reaches a cell.
enum class PasteRoute { editMenu, ctrlV, shiftInsert };
// Each paste row runs through all three routes; a failure message names the route by its index: 0
// the Edit menu, 1 Ctrl+V, 2 Shift+Insert.
const PasteRoute kPasteRoutes[] = {PasteRoute::editMenu, PasteRoute::ctrlV, PasteRoute::shiftInsert};

} // namespace

void ControlWndTest::paste_data()
{
    QTest::addColumn<QString>("before");     // the grid before, as gridTexts() gives it
    // QPoint(column, row); QPoint(3, 2) is column 3, row 2.
    QTest::addColumn<QPoint>("at");          // column, row of the cell pasted into
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("after");
    // A block that is refused leaves the grid as it was and gives one message with no beep; a
    // single value that is refused beeps instead.
    QTest::addColumn<QString>("message");    // empty: none
    QTest::addColumn<int>("beeps");

    const QPoint topLeft(1, 1);
    // Tabs, commas, semicolons and runs of blanks all split a line into cells; line breaks split
    // rows.
    QTest::newRow("tabs") << "" << topLeft << "1\t2\n3\t4" << "1,2;3,4" << "" << 0;
    QTest::newRow("commas") << "" << topLeft << "1,2\n3,4" << "1,2;3,4" << "" << 0;
    QTest::newRow("semicolons") << "" << topLeft << "1;2\n3;4" << "1,2;3,4" << "" << 0;
    QTest::newRow("blanks") << "" << topLeft << "1 2\n3   4" << "1,2;3,4" << "" << 0;
    QTest::newRow("CR LF") << "" << topLeft << "10\t20\r\n30\t40\r\n" << "10,20;30,40" << "" << 0;
    QTest::newRow("trailing separators") << "" << topLeft << "1\t2\t\n3\t4\t\n" << "1,2;3,4" << "" << 0;
    // With tabs present the comma is not a separator, so "1,000" is one field and is refused as a
    // count, and the whole block with it.
    QTest::newRow("one separator: a thousands comma beside tabs") << "" << topLeft << "1,000\t2\n3\t4\n" << ""
        << "Row 1, column 1: \"1,000\" is not a count: counts are written without thousands separators or decimals." << 0;
    // An empty field empties its cell, and the block replaces the rows it covers: the third "9" of
    // row 2 goes as well.
    QTest::newRow("empty field empties its cell") << "9,9,9;9,9,9" << topLeft << "1\t\t3\n\t5\t" << "1,,3;,5" << "" << 0;
    // Rows of unequal length are refused: nothing of the block is written.
    QTest::newRow("a short row") << "9,9,9;9,9,9" << topLeft << "1\t\t3\n\t5" << "9,9,9;9,9,9"
        << "Row 2 has 2 cells where row 1 has 3." << 0;
    QTest::newRow("from the cell rightwards and downwards") << "" << QPoint(3, 2) << "5\t6\n7\t8"
        << ";,,5,6;,,7,8" << "" << 0;
    // From column 9, row 9 a 2 x 2 block fills exactly up to row 10, column 10.
    QTest::newRow("up to the grid's corner") << "" << QPoint(9, 9) << "1\t2\n3\t4"
        << ";;;;;;;;,,,,,,,,1,2;,,,,,,,,3,4" << "" << 0;
    // A header row and a first column that are not counts are dropped, and a quoted field may hold
    // a comma; only the counts reach the grid.
    QTest::newRow("a labelled block: the counts, not the labels") << "" << topLeft
        << ",Yes,\"No, never\"\nSmoker,12,5\n\"Non-smoker\",3,20\n" << "12,5;3,20" << "" << 0;
    // The leading line break makes the text a block, so the 7 replaces the 9 instead of joining it
    // at the cursor.
    QTest::newRow("a blank line first is no row") << "9" << topLeft << "\n7" << "7" << "" << 0;
    QTest::newRow("a full grid with the blank line a spreadsheet adds")
        << "" << topLeft << QString("1\t2\t3\t4\t5\t6\t7\t8\t9\t10\n").repeated(10) + "\n"
        << QString("1,2,3,4,5,6,7,8,9,10;").repeated(10).chopped(1) << "" << 0;
    // From column 9, three values would need columns 9, 10 and 11, so the message names column 11
    // and says there is room for 2.
    QTest::newRow("past the right edge") << "1" << QPoint(9, 1) << "1\t2\t3" << "1"
        << "Row 1, column 11 is one too many: there is room for 2 columns." << 0;
    QTest::newRow("past the bottom edge") << "" << QPoint(1, 10) << "1\n2" << ""
        << "Row 11 is one row too many: there is room for 1 row." << 0;
    QTest::newRow("a negative count") << "9,9;9,9" << topLeft << "1\t2\n3\t-4" << "9,9;9,9"
        << "Row 2, column 2: \"-4\" is not a count of 0 to 9999." << 0;
    QTest::newRow("a fraction") << "" << topLeft << "1.5\t2" << ""
        << "Row 1, column 1: \"1.5\" is not a count: counts are written without thousands separators or decimals." << 0;
    QTest::newRow("five digits") << "" << topLeft << "12345 1" << ""
        << "Row 1, column 1: \"12345\" is not a count of 0 to 9999." << 0;
    // A single value is checked as the cell's own text would be.
    QTest::newRow("one good value") << "" << topLeft << "7" << "7" << "" << 0;
    QTest::newRow("a copied spreadsheet cell") << "" << topLeft << " 42\r\n" << "42" << "" << 0;
    // The cursor is at the end of "12", so "3" goes in after it.
    QTest::newRow("a value goes in at the cursor") << "12" << topLeft << "3" << "123" << "" << 0;
    // A single value that is not a count beeps and leaves the cell as it was, with no message.
    QTest::newRow("one bad value") << "12" << topLeft << "-3.7" << "12" << "" << 1;
    QTest::newRow("a no-break space") << "" << topLeft << QString::fromUtf8("\u00A07") << "" << "" << 1;
    // "1234" plus "5" would be five digits, so this paste beeps.
    QTest::newRow("a fifth digit") << "1234" << topLeft << "5" << "1234" << "" << 1;
}

void ControlWndTest::paste()
{
    QFETCH(QString, before);
    QFETCH(QPoint, at);
    QFETCH(QString, clipboard);
    QFETCH(QString, after);
    QFETCH(QString, message);
    QFETCH(int, beeps);

    for (const PasteRoute route : kPasteRoutes) {
        // init runs once per data row, but each route must start from the same grid, so the reset
        // is repeated here.
        QTest::mouseClick(button("ClearBtn"), Qt::LeftButton);
        messages_.clear();
        beeps_ = 0;
        setGrid(before);
        QApplication::clipboard()->setText(clipboard);
        QLineEdit* target = cell(at.y(), at.x());
        target->setFocus();
        // Cursor at the end and nothing selected, so a single value is added after the existing
        // text.
        target->end(false);
        switch (route) {
        case PasteRoute::editMenu:
            // Menu items are enabled by UpdateMenus, so it is called before checking that Paste is
            // available.
            app_.UpdateMenus();
            QVERIFY(menuItem("EditPaste").Enabled());
            app_.Choose(menuItem("EditPaste"));
            break;
        case PasteRoute::ctrlV:
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
            break;
        case PasteRoute::shiftInsert:
            QTest::keyClick(target, Qt::Key_Insert, Qt::ShiftModifier);
            break;
        }
        const QString routeName = QString::number(int(route));
        // The failure message shows the route number and the grid it left.
        QVERIFY2(gridTexts() == after, qPrintable(routeName + ": " + gridTexts()));
        QCOMPARE(messages_, message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(beeps_, beeps);
    }
}

void ControlWndTest::pasteThroughTheContextMenu()
{
    QApplication::clipboard()->setText("1\t2\n3\t4");
    QLineEdit* target = cell(1, 1);
    target->setFocus();
    // A keyboard context menu event opens the menu as the menu key would, at a point inside the
    // cell.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2), target->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(target, &event);
    // The popup may appear only after events are processed, so this polls until it does.
    QTRY_VERIFY(QApplication::activePopupWidget());
    QWidget* menu = QApplication::activePopupWidget();
    // The menu's own Paste, found by its caption.
    QAction* paste = nullptr;
    // Matched by the translated caption of the line edit's own Paste; startsWith allows any
    // shortcut text after it.
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QLineEdit::tr("&Paste")))
            paste = action;
    QVERIFY(paste && paste->isEnabled());
    paste->trigger();
    // Closed and waited for so that no popup remains to take the next test's input.
    menu->close();
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(gridTexts(), QString("1,2;3,4"));
}

void ControlWndTest::blockShowsTheCellsItFills()
{
    // After this 2 x 2 calculation every cell outside the 2 x 2 is hidden.
    typeGrid(window_, "10,20;30,40");
    QTest::mouseClick(button("CalcBtn"), Qt::LeftButton);
    QVERIFY(cell(3, 3)->isHidden());

    QApplication::clipboard()->setText("12\t5\t3\n4\t18\t6\n2\t3\t20\n");
    cell(1, 1)->setFocus();
    QTest::keyClick(cell(1, 1), Qt::Key_V, Qt::ControlModifier);
    // The pasted 3 x 3 block shows each cell it fills, and only those: (4, 4) stays hidden.
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            QVERIFY(!cell(r, c)->isHidden());
    QVERIFY(cell(4, 4)->isHidden());

    messages_.clear();
    QTest::mouseClick(button("CalcBtn"), Qt::LeftButton);
    // df = (3 - 1) x (3 - 1) = 4 for the 3 x 3 table now in the grid.
    QCOMPARE(label("ctext")->text(), QString("Chi-square = 40.821  (df = 4, p = .0000)"));
}

namespace {

// A header row with an empty corner, two row labels, and the counts 10, 20; 30, 5; published as
// "Smoker,Never|Yes,No".
const QString kLabelled = ",Yes,No\nSmoker,10,20\nNever,30,5\n";
// Shown when a labelled block goes into the top-left cell and becomes the table.
const QString kLabelsShown = "Labels left out of the grid; the Analysis window shows them.";
// Shown when the labels cannot go with the table, because the block is not pasted at the top left
// or older counts lie beyond it.
const QString kLabelsLeftOut = "Labels left out: the grid holds counts only.";

} // namespace

// The labels of a block pasted into the top left cell go with the table
// while it is that block with its counts; the note says where they went.
void ControlWndTest::labelsGoWithThePastedTable_data()
{
    // The grid before the paste, in the form setGrid takes.
    QTest::addColumn<QString>("before");     // the grid before, as gridTexts() gives it
    QTest::addColumn<QPoint>("at");          // column, row of the cell pasted into
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("note");       // after the paste; empty: none shown
    // Then, in turn: "calculate", "clear", or "type R,C,TEXT" (into row R,
    // column C, at the end of its text); a Calculate ends them.
    QTest::addColumn<QStringList>("steps");
    // "|" means no row and no column labels.
    QTest::addColumn<QString>("labels");     // published by that Calculate

    const QPoint topLeft(1, 1);
    const QString both = "Smoker,Never|Yes,No";
    QTest::newRow("labelled paste") << "" << topLeft << kLabelled << kLabelsShown << QStringList{} << both;
    QTest::newRow("another Calculate keeps them") << "" << topLeft << kLabelled << kLabelsShown
        << QStringList{"calculate"} << both;
    // A header row with no row labels gives empty row labels and "Yes,No" for the columns.
    QTest::newRow("column labels only") << "" << topLeft << "Yes,No\n10,20\n30,5" << kLabelsShown << QStringList{}
        << "|Yes,No";
    // "type 2,2,1" appends 1 to the 5 in row 2, column 2, making 51; the table is no longer the
    // pasted block, so the labels go.
    QTest::newRow("an edit of one count drops them") << "" << topLeft << kLabelled << kLabelsShown
        << QStringList{"calculate", "type 2,2,1"} << "|";
    // Two counts typed into column 3 widen the table to 2 x 3, so it is no longer the pasted
    // block.
    QTest::newRow("a count typed beside the block") << "" << topLeft << kLabelled << kLabelsShown
        << QStringList{"type 1,3,4", "type 2,3,4"} << "|";
    // After Clear the same counts typed back by hand do not bring the labels back.
    QTest::newRow("Clear drops them") << "" << topLeft << kLabelled << kLabelsShown
        << QStringList{"calculate", "clear", "type 1,1,10", "type 1,2,20", "type 2,1,30", "type 2,2,5"} << "|";
    // The 2 x 2 block leaves the old third row and column in the grid, so the table is not the
    // pasted block.
    QTest::newRow("counts of an older table beyond the block") << "1,2,3;4,5,6;7,8,9" << topLeft << kLabelled
        << kLabelsLeftOut << QStringList{} << "|";
    // The block lands at column 2, row 1; two counts typed into column 1 make the table start at
    // column 1, so it is not the block.
    QTest::newRow("pasted into another cell") << "" << QPoint(2, 1) << kLabelled << kLabelsLeftOut << QStringList{"type 1,1,1", "type 2,1,1"} << "|";
    QTest::newRow("no labels") << "" << topLeft << "10,20\n30,5" << "" << QStringList{} << "|";
}

void ControlWndTest::labelsGoWithThePastedTable()
{
    QFETCH(QString, before);
    QFETCH(QPoint, at);
    QFETCH(QString, clipboard);
    QFETCH(QString, note);
    QFETCH(QStringList, steps);
    QFETCH(QString, labels);

    // An empty "before" leaves the grid as init's Clear left it.
    setGrid(before);
    pasteAt(at.y(), at.x(), clipboard);
    QLabel* shownNote = label("pasteNote");
    QCOMPARE(shownNote->isVisible(), !note.isEmpty());
    if (!note.isEmpty())
        QCOMPARE(shownNote->text(), note);
    for (const QString& step : steps) {
        if (step == "calculate") {
            QTest::mouseClick(button("CalcBtn"), Qt::LeftButton);
        } else if (step == "clear") {
            QTest::mouseClick(button("ClearBtn"), Qt::LeftButton);
        } else {
            // mid(5) drops "type " and leaves "R,C,TEXT".
            const QStringList where = step.mid(5).split(',');
            QLineEdit* target = cell(where[0].toInt(), where[1].toInt());
            target->setFocus();
            target->end(false);
            QTest::keyClicks(target, where[2]);
        }
    }
    // Every row ends with this Calculate, whose TableChanged gives the labels compared below.
    QTest::mouseClick(button("CalcBtn"), Qt::LeftButton);
    QVERIFY(!label("ctext")->isHidden());
    QCOMPARE(publishedLabels(), labels);
    // Clear publishes a TableChanged of its own with no labels.
    QTest::mouseClick(button("ClearBtn"), Qt::LeftButton);
    QCOMPARE(publishedLabels(), QString("|"));
}

// The note stays through a Calculate and goes with whatever edit comes
// next; a screen reader reads it as it stands.
void ControlWndTest::pasteNoteGoesAtTheNextEdit_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("typing") << "type";
    QTest::newRow("a key that deletes") << "backspace";
    QTest::newRow("Clear") << "clear";
    QTest::newRow("a pasted value") << "value";
    QTest::newRow("a pasted block without labels") << "block";
    QTest::newRow("a paste that is refused") << "refused";
}

void ControlWndTest::pasteNoteGoesAtTheNextEdit()
{
    QFETCH(QString, edit);
    // Pasting kLabelled at the top left shows kLabelsShown; the Calculate after it must not remove
    // the note.
    pasteAt(1, 1, kLabelled);
    QTest::mouseClick(button("CalcBtn"), Qt::LeftButton);
    QLabel* note = label("pasteNote");
    QVERIFY(note->isVisible());
    // The note's accessible name is its text and its description is fixed, so a screen reader
    // hears the note as shown.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(note);
    QCOMPARE(spoken->text(QAccessible::Name), kLabelsShown);
    QCOMPARE(spoken->text(QAccessible::Description), QString("Note on the last paste"));

    // Cell (2, 2) holds the 5 of the pasted block; the cursor goes to its end before the edit.
    QLineEdit* target = cell(2, 2);
    target->setFocus();
    target->end(false);
    if (edit == "type")
        QTest::keyClick(target, Qt::Key_7);
    else if (edit == "backspace")
        QTest::keyClick(target, Qt::Key_Backspace);
    else if (edit == "clear")
        QTest::mouseClick(button("ClearBtn"), Qt::LeftButton);
    else if (edit == "value")
        pasteAt(2, 2, "7");
    else if (edit == "block")
        pasteAt(1, 1, "1,2\n3,4");
    else
        pasteAt(1, 1, "1,-2");
    // Hidden, and the accessible name is emptied too, so a screen reader no longer reads the old
    // note.
    QVERIFY(!note->isVisible());
    QCOMPARE(spoken->text(QAccessible::Name), QString());
}

// A single value the cell refuses is said under the grid besides the
// beep, which many desktops do not sound.
void ControlWndTest::refusedValueSaysWhy_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("note");  // empty: none shown

    // A value the cell takes gives no note and no beep.
    QTest::newRow("a count") << "" << "7" << "";
    QTest::newRow("a sign") << "" << "+3" << "\"+3\" was not pasted: a cell takes the digits 0 to 9 only.";
    QTest::newRow("a letter") << "" << "x" << "\"x\" was not pasted: a cell takes the digits 0 to 9 only.";
    // A single value longer than 4 digits is refused with this note, not just the beep.
    QTest::newRow("five digits") << "" << "12345" << "\"12345\" was not pasted: a cell holds at most 4 digits.";
    QTest::newRow("a fifth digit") << "1234" << "5" << "\"5\" was not pasted: a cell holds at most 4 digits.";
    // The quoted text is cut to its first 12 characters, "abcdefghijkl", followed by "...".
    QTest::newRow("a long text cut") << "" << "abcdefghijklmnop" << "\"abcdefghijkl...\" was not pasted: a cell takes the digits 0 to 9 only.";
    // An empty clipboard is refused too, and also beeps.
    QTest::newRow("an empty clipboard") << "" << "" << "The clipboard holds no text to paste.";
}

void ControlWndTest::refusedValueSaysWhy()
{
    QFETCH(QString, before);
    QFETCH(QString, clipboard);
    QFETCH(QString, note);
    // Cursor at the end of the old text, so the pasted value would go after it: "1234" and "5"
    // would make five digits.
    cell(4, 4)->setText(before);
    cell(4, 4)->setCursorPosition(static_cast<int>(before.size()));
    pasteAt(4, 4, clipboard);
    QLabel* shown = label("pasteNote");
    QCOMPARE(shown->isVisible(), !note.isEmpty());
    QCOMPARE(shown->isVisible() ? shown->text() : QString(), note);
    // One beep for each refused paste, alongside its note.
    QCOMPARE(beeps_, note.isEmpty() ? 0 : 1);
    if (note.isEmpty())
        return;
    // The next edit takes it away.
    QTest::keyClick(cell(4, 4), before.isEmpty() ? Qt::Key_1 : Qt::Key_Backspace);
    QVERIFY(!shown->isVisible());
}

void ControlWndTest::inputMethodCommits_data()
{
    QTest::addColumn<QString>("before");
    // The whole commit string is checked at once, as the cell would receive it.
    QTest::addColumn<QString>("commit");  // as dead keys, Compose or an input method commit it
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("beeps");

    // Characters outside 0 to 9 are refused whole with one beep, whatever produced them.
    QTest::newRow("dead acute, e") << "" << QString::fromUtf8("é") << "" << 1;
    QTest::newRow("dead circumflex, 1") << "12" << QString::fromUtf8("¹") << "12" << 1;
    QTest::newRow("dead tilde, space") << "" << "~" << "" << 1;
    QTest::newRow("Compose 1 2") << "" << QString::fromUtf8("½") << "" << 1;
    QTest::newRow("Compose + -") << "" << QString::fromUtf8("±") << "" << 1;
    QTest::newRow("Compose o c") << "" << QString::fromUtf8("©") << "" << 1;
    // Only ASCII digits count; a digit of another script is refused.
    QTest::newRow("an Arabic-Indic digit") << "" << QString::fromUtf8("٣") << "" << 1;
    QTest::newRow("a digit") << "12" << "7" << "127" << 0;
    QTest::newRow("two digits") << "" << "12" << "12" << 0;
    // A one-digit commit into a full cell is dropped silently, as a typed key is; a five-digit
    // commit is refused with a beep.
    QTest::newRow("a fifth digit, as typed") << "1234" << "5" << "1234" << 0;
    QTest::newRow("five digits") << "" << "12345" << "" << 1;
    QTest::newRow("a line break inside") << "" << "1\n2" << "" << 1;
    // A tab or NUL in a commit is refused and leaves the earlier text.
    QTest::newRow("a tab") << "3" << "\t" << "3" << 1;
    QTest::newRow("NUL") << "3" << QString(QChar(0)) << "3" << 1;
}

void ControlWndTest::inputMethodCommits()
{
    QFETCH(QString, before);
    QFETCH(QString, commit);
    QFETCH(QString, after);
    QFETCH(int, beeps);

    QLineEdit* target = cell(2, 2);
    // The text is set before focus, so the commit goes in after the existing digits at the cursor.
    target->setText(before);
    target->setFocus();
    // The event carries only a commit string, with no preedit text.
    QInputMethodEvent event;
    event.setCommitString(commit);
    QApplication::sendEvent(target, &event);
    QCOMPARE(target->text(), after);
    QCOMPARE(beeps_, beeps);
}

void ControlWndTest::drops_data()
{
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("after");  // dropped into "1"
    QTest::addColumn<int>("beeps");

    // Dropped at the end of "1": "7" gives "17".
    QTest::newRow("a digit") << "7" << "17" << 0;
    QTest::newRow("a letter") << "x" << "1" << 1;
    QTest::newRow("an accented letter") << QString::fromUtf8("é") << "1" << 1;
    QTest::newRow("a no-break space and a digit") << QString::fromUtf8("\u00A07") << "1" << 1;
    QTest::newRow("two rows") << "1\n2" << "1" << 1;
    QTest::newRow("a fraction") << "-3.7" << "1" << 1;
    // "1" plus "2345" would be five digits, so the drop is refused.
    QTest::newRow("too many digits") << "2345" << "1" << 1;
}

void ControlWndTest::drops()
{
    QFETCH(QString, dropped);
    QFETCH(QString, after);
    QFETCH(int, beeps);

    QLineEdit* target = cell(5, 5);
    target->setText("1");
    QMimeData data;
    data.setText(dropped);
    // Two pixels inside the right edge, halfway down, so the drop lands after the existing text.
    const QPointF end(target->width() - 2, target->height() / 2);
    // Sent first, as a real drag would be, before the drop itself.
    QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCOMPARE(target->text(), after);
    QCOMPARE(beeps_, beeps);
}

// Code and accessibility tools set a cell's text directly.
void ControlWndTest::textSetFromOutsideObeysTheRule()
{
    // Setting "-3.7" over "12" is refused with a beep and keeps "12".
    QLineEdit* target = cell(3, 3);
    target->setText("12");
    target->setText("-3.7");
    QCOMPARE(target->text(), QString("12"));
    QCOMPARE(beeps_, 1);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(target);
    QVERIFY(accessible && accessible->editableTextInterface());
    // The accessibility interface edits through the same rule: replacing "12" with a no-break
    // space and 7 is refused.
    accessible->editableTextInterface()->replaceText(0, 2, QString::fromUtf8("\u00A07"));
    QCOMPARE(target->text(), QString("12"));
    // Inserting at 2 gives "1234"; inserting a fifth digit at 4 is refused. Three beeps in all:
    // the setText, the replace and the fifth digit.
    accessible->editableTextInterface()->insertText(2, "34");
    QCOMPARE(target->text(), QString("1234"));
    accessible->editableTextInterface()->insertText(4, "5");
    QCOMPARE(target->text(), QString("1234"));
    QCOMPARE(beeps_, 3);

    // The application's own cell setter obeys the rule as well: "1\n2" is refused.
    ControlWnd::Get().Cell(3, 3).SetText("1\n2");
    QCOMPARE(target->text(), QString("1234"));
}

void ControlWndTest::undoAndRedoStayWithinTheRule()
{
    QLineEdit* target = cell(4, 2);
    target->setFocus();
    // "12" is typed, then "é" is committed and refused with one beep.
    QTest::keyClicks(target, "12");
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("é"));
    QApplication::sendEvent(target, &commit);
    // Undo empties the cell and redo returns "12": the refused commit left no step of its own to
    // undo or redo.
    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(target->text(), QString());
    target->redo();
    QCOMPARE(target->text(), QString("12"));
    // Undo and redo are not refused, so the one beep is still the refused commit's.
    QCOMPARE(beeps_, 1);
}

void ControlWndTest::clearRestoresTheStartState()
{
    typeGrid(window_, "10,20;30,40");
    QTest::mouseClick(button("CalcBtn"), Qt::LeftButton);
    QVERIFY(cell(5, 5)->isHidden());
    // Focus starts on the Clear button to show that Clear moves it to the first cell.
    button("ClearBtn")->setFocus();

    QTest::mouseClick(button("ClearBtn"), Qt::LeftButton);
    for (int r = 1; r <= 10; ++r)
        for (int c = 1; c <= 10; ++c)
            QVERIFY(cell(r, c)->text().isEmpty() && !cell(r, c)->isHidden());
    QVERIFY(visibleResultLines().isEmpty());
    QVERIFY(cell(1, 1)->hasFocus());
    // Clear also zeroes the shared table the calculation fills: sizes, row and column totals, and
    // every count at indices 0 to 10.
    const FrequencyTable& table = globals::table;
    QCOMPARE(table.nr, 0);
    QCOMPARE(table.nc, 0);
    for (int i = 0; i <= 10; ++i) {
        QCOMPARE(table.row[i], 0);
        QCOMPARE(table.col[i], 0);
        for (int j = 0; j <= 10; ++j)
            QCOMPARE(table.data[i][j], 0);
    }
    // Clear says nothing.
    QVERIFY(messages_.isEmpty());
}

void ControlWndTest::returnAndEnterCalculate()
{
    // Both Return and Enter calculate from any cell.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::mouseClick(button("ClearBtn"), Qt::LeftButton);
        typeGrid(window_, "10,20;30,40");
        cell(2, 1)->setFocus();
        QTest::keyClick(cell(2, 1), key);
        // The grid is the one the first reference table holds, so its result lines must appear.
        QCOMPARE(visibleResultLines(), loadReferenceTables().first().lines());
        QVERIFY(cell(1, 1)->hasFocus());
        // The key does not change the cell's text; the calculation moves the focus to (1, 1).
        QCOMPARE(cell(2, 1)->text(), QString("30"));
    }
}

void ControlWndTest::escapeAndReturnOnButtonsPressNothing()
{
    typeGrid(window_, "10,20;30,40");
    // Escape in a cell, and Return, Enter or Escape on a focused button, neither calculate nor
    // clear: the results stay hidden and the text stays.
    QTest::keyClick(cell(1, 1), Qt::Key_Escape);
    for (QPushButton* from : {button("ClearBtn"), button("CalcBtn")}) {
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Return);
        QTest::keyClick(from, Qt::Key_Enter);
        QTest::keyClick(from, Qt::Key_Escape);
    }
    QVERIFY(visibleResultLines().isEmpty());
    QCOMPARE(cell(1, 1)->text(), QString("10"));
}

void ControlWndTest::arrowKeys_data()
{
    // QPoint(column, row).
    QTest::addColumn<QPoint>("from");    // column, row
    QTest::addColumn<QString>("text");
    // A cursor position in the starting cell's text, or -1 for the whole text selected.
    QTest::addColumn<int>("cursor");     // -1: the whole text selected, as Tab leaves it
    QTest::addColumn<int>("key");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("textAfter");

    const QPoint middle(5, 5);
    // Up and Down move a row whatever the cursor's position; at the top or bottom row the focus
    // stays.
    QTest::newRow("up") << middle << "12" << 1 << int(Qt::Key_Up) << QPoint(5, 4) << "12";
    QTest::newRow("down") << middle << "12" << 1 << int(Qt::Key_Down) << QPoint(5, 6) << "12";
    QTest::newRow("up at the top") << QPoint(5, 1) << "" << 0 << int(Qt::Key_Up) << QPoint(5, 1) << "";
    QTest::newRow("down at the bottom") << QPoint(5, 10) << "" << 0 << int(Qt::Key_Down) << QPoint(5, 10) << "";
    // Left and Right leave the cell only when the cursor is at that end of the text, or the whole
    // text is selected; inside the text they move the cursor.
    QTest::newRow("left at the start") << middle << "12" << 0 << int(Qt::Key_Left) << QPoint(4, 5) << "12";
    QTest::newRow("left inside the text") << middle << "12" << 1 << int(Qt::Key_Left) << middle << "12";
    QTest::newRow("left over a selected text") << middle << "12" << -1 << int(Qt::Key_Left) << QPoint(4, 5) << "12";
    // At the left or right edge of the grid the focus stays in the cell.
    QTest::newRow("left at the left edge") << QPoint(1, 5) << "" << 0 << int(Qt::Key_Left) << QPoint(1, 5) << "";
    QTest::newRow("right at the end") << middle << "12" << 2 << int(Qt::Key_Right) << QPoint(6, 5) << "12";
    QTest::newRow("right inside the text") << middle << "12" << 1 << int(Qt::Key_Right) << middle << "12";
    QTest::newRow("right over a selected text") << middle << "12" << -1 << int(Qt::Key_Right) << QPoint(6, 5) << "12";
    QTest::newRow("right at the right edge") << QPoint(10, 5) << "" << 0 << int(Qt::Key_Right) << QPoint(10, 5) << "";
}

void ControlWndTest::arrowKeys()
{
    QFETCH(QPoint, from);
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(int, key);
    QFETCH(QPoint, to);
    QFETCH(QString, textAfter);

    QLineEdit* start = cell(from.y(), from.x());
    QLineEdit* neighbour = cell(to.y(), to.x());
    start->setText(text);
    // The neighbour gets a text so the test can check that arriving by arrow selects it.
    if (neighbour != start)
        neighbour->setText("77");
    start->setFocus();
    if (cursor < 0)
        start->selectAll();
    else
        start->setCursorPosition(cursor);
    QTest::keyClick(start, Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), neighbour);
    QCOMPARE(start->text(), textAfter);
    if (neighbour != start)
        QCOMPARE(neighbour->selectedText(), QString("77"));  // as Tab leaves it, typing replaces it
    QCOMPARE(beeps_, 0);
}

namespace {

const ReferenceTable& referenceTable(const QString& name)
{
    // Loaded once per process and kept for every later lookup.
    static const QList<ReferenceTable> tables = loadReferenceTables();
    for (const ReferenceTable& table : tables)
        if (table.name == name)
            return table;
    // qFatal does not return, so every path that ends the loop without a match stops here.
    qFatal("no reference table %s", qPrintable(name));
}

// What Copy Results gives for a reference table: its counts by tabs, an
// empty line, its result lines.
QString copiedResults(const ReferenceTable& table)
{
    // "10,20;30,40" becomes "10\t20\n30\t40", then an empty line, each result line, and a final
    // line break.
    QString text = table.grid;
    text.replace(',', '\t').replace(';', '\n');
    return text + "\n\n" + table.lines().join('\n') + "\n";
}

} // namespace

void ControlWndTest::copyResults()
{
    app_.UpdateMenus();
    // Copy Results is disabled while no results are shown.
    QVERIFY(!menuItem("EditCopyResults").Enabled());

    const ReferenceTable& square = referenceTable("3 x 3, one small cell");
    typeGrid(window_, square.grid);
    // Return in the last cell calculates, and the menu then offers Copy Results.
    QTest::keyClick(cell(3, 3), Qt::Key_Return);
    app_.UpdateMenus();
    QVERIFY(menuItem("EditCopyResults").Enabled());
    app_.Choose(menuItem("EditCopyResults"));
    QCOMPARE(QApplication::clipboard()->text(), copiedResults(square));

    // The kappa line of the square table still shows; it is not copied with
    // the results of a table that is not square. The shortcut follows the
    // results at once, with the keyboard still in the same cell.
    const ReferenceTable& notSquare = referenceTable("2 x 3");
    QTest::mouseClick(button("ClearBtn"), Qt::LeftButton);
    typeGrid(window_, square.grid);
    // Calculates the square table first so that its kappa line is on screen.
    QTest::keyClick(cell(1, 1), Qt::Key_Return);
    // The 2 x 3 grid plus a row of empty fields empties the square table's bottom row, leaving the
    // 2 x 3 table.
    setGrid(notSquare.grid + ";,,");
    // Cleared so that only the shortcut below can put text on the clipboard.
    QApplication::clipboard()->clear();
    QTest::keyClick(cell(1, 1), Qt::Key_Return);
    // Ctrl+Shift+C copies the new results at once, from the same cell, with no menu update in
    // between.
    QTest::keyClick(cell(1, 1), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!label("ktext")->isHidden());
    // The copied text is the 2 x 3 table's own lines; the kappa still shown from the square table
    // is not among them.
    QCOMPARE(QApplication::clipboard()->text(), copiedResults(notSquare));

    QTest::mouseClick(button("ClearBtn"), Qt::LeftButton);
    app_.UpdateMenus();
    // After Clear the results are gone and Copy Results is disabled again.
    QVERIFY(!menuItem("EditCopyResults").Enabled());
}

void ControlWndTest::resultLinesSelectable()
{
    typeGrid(window_, "10,20;30,40");
    QTest::mouseClick(button("CalcBtn"), Qt::LeftButton);
    // Each line can be selected with the mouse but takes no Tab focus, so the Tab order checked in
    // focusOrderAndStacking is unchanged.
    for (const char* name : {"ctext", "cctext", "ptext", "ktext"}) {
        QLabel* line = label(name);
        QVERIFY(line->textInteractionFlags() & Qt::TextSelectableByMouse);
        QCOMPARE(line->focusPolicy() & Qt::TabFocus, 0);
    }
    QLabel* line = label("ctext");
    // Press at the left end, move with the button held, release at the right end: a mouse
    // selection across the line.
    const QPoint from(1, line->height() / 2);
    const QPoint to(line->width() - 1, line->height() / 2);
    QTest::mousePress(line, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent drag(QEvent::MouseMove, to, line->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(line, &drag);
    QTest::mouseRelease(line, Qt::LeftButton, Qt::NoModifier, to);
    // For 10, 20; 30, 40 the expected counts are 12, 18, 28, 42, and 4/12 + 4/18 + 4/28 + 4/42 =
    // .794.
    QVERIFY(line->selectedText().startsWith("Chi-square = .794"));
}

int main(int argc, char** argv)
{
    // The application is built before the test object, which keeps a reference to it for the whole
    // run.
    Tabulon app(argc, argv);
    ControlWndTest test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "control_wnd_test.moc"
