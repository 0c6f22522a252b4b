#include "app/tabulon_app.h"
#include "reference_tables.h"
#include "stats/globals.h"
#include "window_fixture.h"
#include "windows/control_wnd.h"

#include <QClipboard>
#include <QMainWindow>
#include <QtTest>

class ControlWndTest : public QObject {
    Q_OBJECT

public:
    explicit ControlWndTest(Tabulon& app) : app_(app) {}

private slots:
    void initTestCase();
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
    void pasteBypassesTheFilter();
    void clearRestoresTheStartState();
    void enterAndEscapePressNoButton();

private:
    QLabel* label(const char* name) { return child<QLabel>(window_, name); }
    QPushButton* button(const char* name) { return child<QPushButton>(window_, name); }
    QLineEdit* cell(int row, int column) { return cellWidget(window_, row, column); }
    QStringList visibleResultLines();
    QWidget* content() { return static_cast<QMainWindow*>(window_)->centralWidget(); }

    Tabulon& app_;
    QWidget* window_ = nullptr;
    QStringList messages_;
    int beeps_ = 0;
};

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
    app_.SetMessageSeam([this](const std::string& text) { messages_ << QString::fromStdString(text); });
    app_.SetBeepSeam([this] { ++beeps_; });
    ControlWnd::Get();
    window_ = topLevel(ControlWnd::kRegistryKey);
    QVERIFY(window_);
    QVERIFY(QTest::qWaitForWindowActive(window_));
}

void ControlWndTest::init()
{
    QTest::mouseClick(button("ClearBtn"), Qt::LeftButton);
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
    QCOMPARE(content()->size(), QSize(500, 475));
    QVERIFY(cell(1, 1)->hasFocus());
}

void ControlWndTest::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("frame");  // in window content coordinates
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");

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
}

void ControlWndTest::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, frame);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);

    QWidget* widget = child<QWidget>(window_, name);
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
    cell(3, 7)->setText("9");  // outside the table: ignored, hidden, kept
    QTest::mouseClick(button("CalcBtn"), Qt::LeftButton);

    QCOMPARE(messages_, notices);
    QCOMPARE(visibleResultLines(), lines);
    QVERIFY(cell(1, 1)->hasFocus());

    const QStringList rows = grid.split(';');
    const int nr = rows.size();
    const int nc = rows[0].split(',').size();
    for (int r = 1; r <= 10; ++r)
        for (int c = 1; c <= 10; ++c)
            QCOMPARE(cell(r, c)->isHidden(), r > nr || c > nc);
    QCOMPARE(cell(3, 7)->text(), QString("9"));

    // Every line fits inside the window.
    for (const char* name : {"ctext", "cctext", "ptext"}) {
        QLabel* line = label(name);
        QVERIFY(line->width() >= line->sizeHint().width());
        QVERIFY(line->geometry().right() < 500);
    }
}

void ControlWndTest::tableTooSmall()
{
    cell(5, 5)->setFocus();
    QTest::mouseClick(button("CalcBtn"), Qt::LeftButton);
    QCOMPARE(messages_, QStringList{"There must be at least a 2 x 2 table."});
    QVERIFY(cell(1, 1)->hasFocus());
    QVERIFY(visibleResultLines().isEmpty());
    QVERIFY(!cell(10, 10)->isHidden());
}

void ControlWndTest::missingData()
{
    typeGrid(window_, "1,1,1;1,1,1;1,,1");
    cell(2, 2)->setFocus();
    button("CalcBtn")->click();  // as by the keyboard: the click itself moves no focus
    QCOMPARE(messages_, QStringList{"Missing data in row 3. Results will be inaccurate."});
    QVERIFY(cell(2, 2)->hasFocus());  // the calculation does not move it either
    QVERIFY(visibleResultLines().isEmpty());
    QVERIFY(!cell(10, 10)->isHidden());
}

void ControlWndTest::kappaLineSurvivesANonSquareTable()
{
    typeGrid(window_, "12,5,3;4,18,6;2,3,20");
    QTest::mouseClick(button("CalcBtn"), Qt::LeftButton);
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
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cellText");
    QTest::addColumn<int>("beeps");

    QTest::newRow("digit") << int(Qt::Key_7) << "7" << "7" << 0;
    QTest::newRow("zero") << int(Qt::Key_0) << "0" << "0" << 0;
    QTest::newRow("space") << int(Qt::Key_Space) << " " << "" << 1;
    QTest::newRow("minus") << int(Qt::Key_Minus) << "-" << "" << 1;
    QTest::newRow("plus") << int(Qt::Key_Plus) << "+" << "" << 1;
    QTest::newRow("point") << int(Qt::Key_Period) << "." << "" << 1;
    QTest::newRow("comma") << int(Qt::Key_Comma) << "," << "" << 1;
    QTest::newRow("slash, just before 0") << int(Qt::Key_Slash) << "/" << "" << 1;
    QTest::newRow("colon, just after 9") << int(Qt::Key_Colon) << ":" << "" << 1;
    QTest::newRow("letter e") << int(Qt::Key_E) << "e" << "" << 1;
    QTest::newRow("tilde") << int(Qt::Key_AsciiTilde) << "~" << "" << 1;
    QTest::newRow("beyond ASCII") << int(Qt::Key_Eacute) << QString::fromUtf8("é") << "" << 1;
    QTest::newRow("key without text") << int(Qt::Key_F5) << "" << "" << 0;
}

void ControlWndTest::keyFilter()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, cellText);
    QFETCH(int, beeps);

    QLineEdit* target = cell(2, 3);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QCOMPARE(target->text(), cellText);
    QCOMPARE(beeps_, beeps);
}

void ControlWndTest::editingKeysStillWork()
{
    QLineEdit* target = cell(4, 4);
    target->setFocus();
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
    QTest::keyClick(target, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), cell(4, 5));
    QCOMPARE(beeps_, 0);
}

void ControlWndTest::fourCharactersAtMost()
{
    QTest::keyClicks(cell(1, 1), "12345");
    QCOMPARE(cell(1, 1)->text(), QString("1234"));
    QCOMPARE(beeps_, 0);
}

void ControlWndTest::pasteBypassesTheFilter()
{
    QApplication::clipboard()->setText("-3.7");
    cell(1, 1)->setFocus();
    app_.UpdateMenus();
    MenuItem* paste = ControlWnd::Get().ShownMenuBar().Find("EditPaste");
    QVERIFY(paste && paste->Enabled());
    app_.Choose(*paste);
    QCOMPARE(cell(1, 1)->text(), QString("-3.7"));
    QCOMPARE(beeps_, 0);

    typeGrid(window_, ",1;1,1");
    QTest::mouseClick(button("CalcBtn"), Qt::LeftButton);
    QCOMPARE(globals::table.data[1][1], -3);
}

void ControlWndTest::clearRestoresTheStartState()
{
    typeGrid(window_, "10,20;30,40");
    QTest::mouseClick(button("CalcBtn"), Qt::LeftButton);
    QVERIFY(cell(5, 5)->isHidden());
    button("ClearBtn")->setFocus();

    QTest::mouseClick(button("ClearBtn"), Qt::LeftButton);
    for (int r = 1; r <= 10; ++r)
        for (int c = 1; c <= 10; ++c)
            QVERIFY(cell(r, c)->text().isEmpty() && !cell(r, c)->isHidden());
    QVERIFY(visibleResultLines().isEmpty());
    QVERIFY(cell(1, 1)->hasFocus());
    const FrequencyTable& table = globals::table;
    QCOMPARE(table.nr, 0);
    QCOMPARE(table.nc, 0);
    for (int i = 0; i <= 10; ++i) {
        QCOMPARE(table.row[i], 0);
        QCOMPARE(table.col[i], 0);
        for (int j = 0; j <= 10; ++j)
            QCOMPARE(table.data[i][j], 0);
    }
    QVERIFY(messages_.isEmpty());
}

void ControlWndTest::enterAndEscapePressNoButton()
{
    typeGrid(window_, "10,20;30,40");
    for (QWidget* from : {static_cast<QWidget*>(cell(1, 1)), static_cast<QWidget*>(button("ClearBtn"))}) {
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Return);
        QTest::keyClick(from, Qt::Key_Enter);
        QTest::keyClick(from, Qt::Key_Escape);
    }
    QVERIFY(visibleResultLines().isEmpty());
    QCOMPARE(cell(1, 1)->text(), QString("10"));
}

int main(int argc, char** argv)
{
    Tabulon app(argc, argv);
    ControlWndTest test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "control_wnd_test.moc"
