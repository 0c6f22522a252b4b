/*
 * Runs the whole program through a seeded, weighted random sequence of user actions and checks its
 * invariants after every step. The actions are keys, input-method commits, pastes, menu choices,
 * button and canvas clicks, and window closing, activation and creation. randomSession draws each
 * step from actions() by weight, runs it, flushes posted events and deferred deletions, then calls
 * check(). During a step, the button signals and choosePaste set calculated_, cleared_ and
 * pasted_. check() then calls checkCalculation or checkCleared, which update a model (shownTable_,
 * hidden_, lines_) that the window's cells and result labels must match.
 */
#include "app/tabulon_app.h"
#include "stats/calculation/globals.h"
#include "stats/calculation/result_lines.h"
#include "stats/calculation/undefined_reason.h"
#include "window_fixture.h"
#include "windows/about_wnd.h"
#include "windows/control_wnd.h"
#include "windows/description_wnd.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <random>

// Thousands of seeded random user actions over the whole program, from the
// splash on, with the program's invariants checked after every one.
namespace {

// Used unless TABULON_SEED is set; randomSession prints the seed so a failing sequence can be run
// again.
constexpr unsigned kDefaultSeed = 20260317;
// Each step is one action followed by a full check, so this count sets both run time and coverage.
constexpr int kSteps = 4000;
// The three window classes check() holds to one window each and to agreement with the registry;
// activateRandomWindow draws from the same list.
const char* const kWindowKeys[] = {AboutWnd::kRegistryKey, ControlWnd::kRegistryKey, DescriptionWnd::kRegistryKey};
// Object names of the result labels, in the order of lines_: chi-square, contingency, phi and
// kappa, as checkCalculation fills them.
const char* const kResultLabels[] = {"ctext", "cctext", "ptext", "ktext"};

// Keys with no Qt code of their own use Key_unknown and carry their character only in the text.
struct Key {
    Qt::Key key;
    const char* text;  // UTF-8, as the platform would attach it
};

// Digits are drawn two times in three besides these.
constexpr Key kKeys[] = {
    {Qt::Key_A, "a"}, {Qt::Key_E, "E"}, {Qt::Key_Space, " "}, {Qt::Key_Minus, "-"}, {Qt::Key_Plus, "+"},
    {Qt::Key_Period, "."}, {Qt::Key_Comma, ","}, {Qt::Key_Slash, "/"}, {Qt::Key_Colon, ":"},
    {Qt::Key_Eacute, "é"}, {Qt::Key_unknown, "€"}, {Qt::Key_unknown, "中"}, {Qt::Key_unknown, "😀"},
    {Qt::Key_Backspace, "\b"}, {Qt::Key_Delete, "\x7f"}, {Qt::Key_Left, ""}, {Qt::Key_Right, ""},
    {Qt::Key_Up, ""}, {Qt::Key_Down, ""}, {Qt::Key_Home, ""}, {Qt::Key_End, ""}, {Qt::Key_Tab, "\t"},
    {Qt::Key_Backtab, ""}, {Qt::Key_Return, "\r"}, {Qt::Key_Enter, "\r"}, {Qt::Key_Escape, "\x1b"},
    {Qt::Key_F5, ""},
};

// Clipboard texts for paste(): numbers a cell cannot hold, blanks, tab, comma and semicolon
// blocks, CR LF lines, over-long rows and non-ASCII characters.
const QString kPastes[] = {
    "-3.7", "9e99", "1e308", "   ", "12", "7", "0", "12345", "-0", ".5", "+5", "1e-5", "nan", "inf", "0x1F",
    "1\n2", "\t3", QString::fromUtf8("é9"), QString(5000, '9'), QString(300, 'x') + "\n" + QString(300, '1'),
    "1\t2\n3\t4\n", "10,20\r\n30,40\r\n", "5;;7\n;8", "1 2 3 4 5 6 7 8 9 10 11", "0\n0\n0", " 42\n",
    QString::fromUtf8("\u00A07"), "1\t2\n3\t-4",
};

// What input methods, dead keys and Compose commit.
const QString kCommits[] = {
    "7", "12", "12345", QString::fromUtf8("é"), QString::fromUtf8("¹"), QString::fromUtf8("½"), "~", "1\n2", " ",
};

// The offscreen platform says at every Show that it cannot raise a window.
QtMessageHandler testLog = nullptr;
// Forwards every message to the handler installed before it, except the offscreen plugin's notes,
// so the log stays readable over thousands of Show calls.
void withoutOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!message.startsWith(QLatin1String("This plugin does not support")))
        testLog(type, context, message);
}

// True only when size, the outOfRange flag and the data, row and col members all equal a default
// FrequencyTable's; checkCleared applies it to globals::table.
bool isCleared(const FrequencyTable& table)
{
    return table.nr == 0 && table.nc == 0 && !table.outOfRange && table.data == FrequencyTable{}.data
        && table.row == FrequencyTable{}.row && table.col == FrequencyTable{}.col;
}

} // namespace

class RandomEventsTest : public QObject {
    Q_OBJECT

public:
    explicit RandomEventsTest(Tabulon& app) : app_(app) {}

private slots:
    void initTestCase();
    void randomSession();
    void closingTheMainWindowEndsTheRun();

private:
    // The name appears in a failing step's message; the weight goes into the discrete
    // distribution, relative to all the others.
    struct Action {
        const char* name;
        int weight;
        std::function<void()> run;
    };

    // Uniform over 0 to count - 1. Every caller passes at least 1: the array sizes are nonzero,
    // enabled is checked non-empty, and pick(pick(4) + 1) passes 1 to 4.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng_); }
    QWidget* mainWindow();
    // Rows and columns count from 1; valid only once mainWindow() has filled cells_.
    QLineEdit* cell(int row, int column) { return cells_[row - 1][column - 1]; }
    QLineEdit* randomVisibleCell();
    void sendKey(QWidget* target);
    void typeKey(QWidget* target, Qt::Key key, const QString& text);
    void fillTable();
    bool selectCell(QLineEdit* target);
    void chooseRandomMenuItem();
    void paste();
    void choosePaste(MenuItem& item);
    void commit();
    void closeRandomWindow();
    void activateRandomWindow();
    void fireSplashTimer();
    std::vector<Action> actions();

    QString check();
    QString checkCalculation();
    QString checkCleared();

    Tabulon& app_;
    std::mt19937 rng_;
    QPointer<QWidget> connectedMain_;
    // Refilled by mainWindow() whenever a different main window appears, so other members reach
    // cells through mainWindow() first.
    std::array<std::array<QLineEdit*, 10>, 10> cells_{};  // of the connected main window
    // Before the splash hands over there is no main window and that is no fault; once one has been
    // seen, its absence is.
    bool mainSeen_ = false;
    // These three flags are set within one step by the Calculate and Clear buttons' clicked
    // signals and by choosePaste, and reset by randomSession before the next step.
    bool calculated_ = false;
    bool cleared_ = false;
    bool pasted_ = false;
    // Filled by the message seam; emptied before each step and after check() has accepted a
    // paste's message.
    QStringList messages_;
    // The model of what the main window shows: the last table calculated,
    // the hidden cells (outside that table, less those a pasted block has
    // filled since) and each result line, empty when hidden.
    std::optional<std::pair<int, int>> shownTable_;
    std::array<std::array<bool, 10>, 10> hidden_{};
    // Indexed like kResultLabels; nullopt means the label must be hidden.
    std::array<std::optional<QString>, 4> lines_;
};

// Looks the window up on every call. The QPointer turns null if the old window is deleted, so a
// window recreated by get-or-create is wired afresh.
QWidget* RandomEventsTest::mainWindow()
{
    QWidget* main = topLevel(ControlWnd::kRegistryKey);
    if (main && main != connectedMain_) {
        // Space on a focused button clicks it too: every click counts.
        connectedMain_ = main;
        for (int r = 1; r <= 10; ++r)
            for (int c = 1; c <= 10; ++c)
                cells_[r - 1][c - 1] = cellWidget(main, r, c);
        connect(child<QPushButton>(main, "CalcBtn"), &QPushButton::clicked, this, [this] { calculated_ = true; });
        connect(child<QPushButton>(main, "ClearBtn"), &QPushButton::clicked, this, [this] { cleared_ = true; });
    }
    return main;
}

// Null when there is no main window or the drawn cell is hidden, which is outside the last
// calculated table; callers then skip the action rather than draw again.
QLineEdit* RandomEventsTest::randomVisibleCell()
{
    if (!mainWindow())
        return nullptr;
    QLineEdit* target = cell(1 + pick(10), 1 + pick(10));
    return target->isHidden() ? nullptr : target;
}

void RandomEventsTest::sendKey(QWidget* target)
{
    if (pick(3)) {
        const int digit = pick(10);
        typeKey(target, Qt::Key(Qt::Key_0 + digit), QString::number(digit));
    } else {
        const Key& key = kKeys[pick(std::size(kKeys))];
        typeKey(target, key.key, QString::fromUtf8(key.text));
    }
}

void RandomEventsTest::typeKey(QWidget* target, Qt::Key key, const QString& text)
{
    // The press may destroy the target; the QPointer then turns null and the release is not sent
    // to a deleted widget.
    QPointer<QWidget> receiver = target;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(receiver, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    if (receiver)
        QApplication::sendEvent(receiver, &release);
}

// Selecting all the text makes the next key replace or delete it; a null cell gives false, so
// callers skip the key.
bool RandomEventsTest::selectCell(QLineEdit* target)
{
    if (!target)
        return false;
    target->setFocus();
    target->selectAll();
    return true;
}

void RandomEventsTest::fillTable()
{
    // Types a count into every empty, visible cell of a block that takes in
    // the filled cells of the first row and column.
    if (!mainWindow())
        return;
    // The block starts at 2 to 4 rows and columns, then grows to reach the lowest filled cell of
    // column 1 and the rightmost of row 1. For example, text in cell (7,1) makes rows 7.
    int rows = 2 + pick(3);
    int columns = 2 + pick(3);
    for (int k = 1; k <= 10; ++k) {
        if (!cell(k, 1)->text().isEmpty())
            rows = std::max(rows, k);
        if (!cell(1, k)->text().isEmpty())
            columns = std::max(columns, k);
    }
    // pick(4) + 1 is 1 to 4, and picking below that gives 0 to 3, so each cell gets 1 to 4 digits
    // with shorter counts more likely.
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c)
            if (cell(r, c)->text().isEmpty() && !cell(r, c)->isHidden())
                for (int digits = 1 + pick(pick(4) + 1); digits > 0; --digits) {
                    const int digit = pick(10);
                    typeKey(cell(r, c), Qt::Key(Qt::Key_0 + digit), QString::number(digit));
                }
}

void RandomEventsTest::chooseRandomMenuItem()
{
    // Refreshing first makes the collected set exactly the items enabled now; the std::function
    // lets the lambda call itself for submenus.
    app_.UpdateMenus();
    Window* active = app_.ActiveWindow();
    if (!active)
        return;
    std::vector<MenuItem*> enabled;
    std::function<void(const std::vector<std::unique_ptr<MenuItem>>&)> collect = [&](const auto& items) {
        for (const auto& item : items) {
            if (item->Enabled())
                enabled.push_back(item.get());
            collect(item->Children());
        }
    };
    collect(active->ShownMenuBar().Entries());
    // Quit asks the running event loop to end; with none running (as here)
    // it does nothing, and the session goes on.
    if (enabled.empty())
        return;
    MenuItem& chosen = *enabled[pick(static_cast<int>(enabled.size()))];
    // Paste goes through choosePaste so the model of hidden cells follows the pasted block.
    if (chosen.Name() == "EditPaste")
        choosePaste(chosen);
    else
        app_.Choose(chosen);
}

void RandomEventsTest::paste()
{
    // With no visible cell drawn, the focus stays where it was, so the paste may go to a widget
    // outside the grid.
    QApplication::clipboard()->setText(kPastes[pick(std::size(kPastes))]);
    if (QLineEdit* target = randomVisibleCell())
        target->setFocus();
    app_.UpdateMenus();
    Window* active = app_.ActiveWindow();
    // The paste happens only when the active window's bar holds an enabled EditPaste.
    if (MenuItem* item = active ? active->ShownMenuBar().Find("EditPaste") : nullptr; item && item->Enabled())
        choosePaste(*item);
}

void RandomEventsTest::choosePaste(MenuItem& item)
{
    pasted_ = true;
    // A block shows the hidden cells it fills, right of and below the cell.
    QWidget* into = QApplication::focusWidget();
    // Both stay 0 when the focus is not a grid cell, and then no hidden cell leaves the model.
    int intoRow = 0;
    int intoColumn = 0;
    for (int r = 1; r <= 10 && mainWindow(); ++r)
        for (int c = 1; c <= 10; ++c)
            if (cell(r, c) == into)
                intoRow = r, intoColumn = c;
    app_.Choose(item);
    // Only cells at or beyond intoRow and intoColumn leave the model's hidden set; any other cell
    // the paste showed stays marked hidden, and check() reports it. The loops stop once no main
    // window exists, since cells_ would be stale.
    for (int r = 1; r <= 10 && mainWindow(); ++r)
        for (int c = 1; c <= 10; ++c)
            if (hidden_[r - 1][c - 1] && !cell(r, c)->isHidden() && intoRow && r >= intoRow && c >= intoColumn)
                hidden_[r - 1][c - 1] = false;
}

void RandomEventsTest::commit()
{
    QLineEdit* target = randomVisibleCell();
    if (!target)
        return;
    target->setFocus();
    // A commit with no preedit, as an input method, dead key or Compose sends; it may hold several
    // characters or a newline.
    QInputMethodEvent event;
    event.setCommitString(kCommits[pick(std::size(kCommits))]);
    QApplication::sendEvent(target, &event);
}

void RandomEventsTest::closeRandomWindow()
{
    // The main window's close ends the program: it closes only at the end.
    const char* key = pick(2) ? AboutWnd::kRegistryKey : DescriptionWnd::kRegistryKey;
    if (QWidget* window = topLevel(key); window && window->isVisible())
        window->close();
}

void RandomEventsTest::activateRandomWindow()
{
    // Only a visible window is raised and activated; a hidden or absent one leaves the step
    // without effect.
    QWidget* window = topLevel(kWindowKeys[pick(std::size(kWindowKeys))]);
    if (window && window->isVisible()) {
        window->raise();
        window->activateWindow();
    }
}

void RandomEventsTest::fireSplashTimer()
{
    // Fires the splash's hand-over timer now, if it has not fired yet.
    if (QWidget* about = topLevel(AboutWnd::kRegistryKey))
        for (QTimer* timer : about->findChildren<QTimer*>())
            if (timer->isActive() && timer->isSingleShot() && timer->timerType() == Qt::PreciseTimer)
                timer->start(0);
}

std::vector<RandomEventsTest::Action> RandomEventsTest::actions()
{
    // Clicks the named child only while its window exists and is visible; used by the button and
    // canvas actions.
    auto click = [this](const char* window, const char* name) {
        if (QWidget* found = topLevel(window); found && found->isVisible())
            QTest::mouseClick(child<QWidget>(found, name), Qt::LeftButton);
    };
    // Weights are relative and total 110, so typing into a cell, weight 30, is drawn about 27% of
    // the time.
    return {
        {"key into a cell", 30, [this] { if (QLineEdit* target = randomVisibleCell()) sendKey(target); }},
        {"key into the focused widget", 12, [this] {
             // With no focus, the key goes to the active window, so it may land on a button or a
             // window other than the grid.
             QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
             if (target)
                 sendKey(target);
         }},
        {"select a cell's text", 3, [this] { selectCell(randomVisibleCell()); }},
        {"empty a cell", 4, [this] {
             // Often at the table's edge, where it reshapes the table.
             const int rows = shownTable_ ? shownTable_->first : 10;
             // Without a calculated table, the whole 10 by 10 grid is the range. The target is a
             // random visible cell half the time, and a cell of row 1 or of column 1 a quarter of
             // the time each.
             const int columns = shownTable_ ? shownTable_->second : 10;
             QLineEdit* target = !mainWindow() ? nullptr
                 : pick(2)                    ? randomVisibleCell()
                 : pick(2)                    ? cell(1, 1 + pick(columns))
                                              : cell(1 + pick(rows), 1);
             if (selectCell(target))
                 pick(2) ? typeKey(target, Qt::Key_Delete, "\x7f") : typeKey(target, Qt::Key_Backspace, "\b");
         }},
        {"fill the table", 4, [this] { fillTable(); }},
        {"Calculate", 10, [click] { click(ControlWnd::kRegistryKey, "CalcBtn"); }},
        {"Clear", 2, [click] { click(ControlWnd::kRegistryKey, "ClearBtn"); }},
        {"menu item", 10, [this] { chooseRandomMenuItem(); }},
        {"paste", 8, [this] { paste(); }},
        {"input-method commit", 4, [this] { commit(); }},
        {"question mark", 3, [click] { click(ControlWnd::kRegistryKey, "Canvas1"); }},
        {"click in the About window", 2, [click] { click(AboutWnd::kRegistryKey, "Canvas1"); }},
        {"About", 2, [] { showAboutAction(); }},
        {"close a window", 4, [this] { closeRandomWindow(); }},
        {"get-or-create", 4, [this] {
             // A call may bring back a closed window or create a new main window, which
             // mainWindow() then wires.
             const std::function<void()> accessors[] = {[] { AboutWnd::Get(); }, [] { ControlWnd::Get(); },
                                                        [] { DescriptionWnd::Get(); }};
             accessors[pick(std::size(accessors))]();
         }},
        {"activate a window", 6, [this] { activateRandomWindow(); }},
        {"splash timer", 2, [this] { fireSplashTimer(); }},
    };
}

QString RandomEventsTest::check()
{
    // Once the application is closing, no other check means anything.
    if (!QCoreApplication::instance() || QCoreApplication::closingDown())
        return "the program is gone";

    // One window at most per class, and the registry agrees with the screen.
    for (const char* key : kWindowKeys) {
        // More than one window of a class is a fault, and so is a registry entry without a window,
        // a window without an entry, or differing visibility.
        QWidget* shown = nullptr;
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String(key)) {
                shown = widget;
                ++count;
            }
        if (count > 1)
            return QString("%1 windows of %2").arg(count).arg(key);
        Window* registered = app_.FindWindow(key);
        // Negating both sides compares only whether each is present, not which pointer it is.
        if (!registered != !shown || (registered && registered->IsVisible() != shown->isVisible()))
            return QString("the registry disagrees about %1").arg(key);
    }

    QWidget* main = mainWindow();
    mainSeen_ = mainSeen_ || main;
    if (!main)
        return mainSeen_ ? "the main window is gone" : QString();

    // After a paste, at most one message is allowed and it must begin with "Row " or "The ". It is
    // then dropped, so the message check below applies only to Calculate.
    if (pasted_) {
        // A refused block is told in one sentence naming its place.
        if (messages_.size() > 1 || (messages_.size() == 1 && !messages_[0].startsWith("Row ")
                                     && !messages_[0].startsWith("The ")))
            return "paste messages: " + messages_.join(" | ");
        messages_.clear();
    }
    // Any remaining message needs a Calculate in this step to explain it.
    if (!messages_.isEmpty() && !calculated_)
        return "a message without a calculation: " + messages_.join(" | ");
    if (calculated_)
        if (QString fault = checkCalculation(); !fault.isEmpty())
            return fault;
    if (cleared_)
        if (QString fault = checkCleared(); !fault.isEmpty())
            return fault;

    for (int r = 1; r <= 10; ++r) {
        for (int c = 1; c <= 10; ++c) {
            const bool hidden = hidden_[r - 1][c - 1];
            if (cell(r, c)->isHidden() != hidden)
                return QString("cell %1,%2 is %3").arg(r).arg(c).arg(hidden ? "shown" : "hidden");
            // What a cell shows is what typing digits can give it.
            const QString text = cell(r, c)->text();
            // At most four ASCII digits are allowed, so a cell left holding "12345" or "-0" from a
            // paste fails here.
            if (text.size() > 4 || std::any_of(text.begin(), text.end(), [](QChar ch) { return ch < '0' || ch > '9'; }))
                return QString("cell %1,%2 holds \"%3\"").arg(r).arg(c).arg(text);
        }
    }
    // A label must be hidden exactly when its model line is nullopt, and otherwise show that
    // line's text.
    for (std::size_t i = 0; i < std::size(kResultLabels); ++i) {
        const QLabel* label = child<QLabel>(main, kResultLabels[i]);
        if (label->isHidden() != !lines_[i] || (lines_[i] && label->text() != *lines_[i]))
            return QString("%1 shows \"%2\" (hidden: %3), expected \"%4\"")
                .arg(kResultLabels[i], label->text()).arg(label->isHidden()).arg(lines_[i].value_or("hidden"));
    }
    return {};
}

// Calculates the grid as it stands now, independently of the window, and
// updates the model; the caller compares the window with the model.
QString RandomEventsTest::checkCalculation()
{
    CellTexts texts;
    for (int r = 1; r <= 10; ++r)
        for (int c = 1; c <= 10; ++c)
            texts[r][c] = cell(r, c)->text().toStdString();
    FrequencyTable table;
    const BuildResult build = buildTable(texts, table);
    QStringList expected;
    // With a table message, the model is left as it was: the last shown table, its hidden cells
    // and its result lines still apply.
    if (const auto message = tableMessage(build)) {
        expected << QString::fromStdString(*message);
    } else {
        const TestResult result = computeStatistics(table, build.total);
        // Why the results are undefined comes in place of the notice about
        // small expected frequencies.
        if (const auto undefined = undefinedSentence(undefinedReason(table)))
            expected << QString::fromStdString(*undefined);
        else if (const auto notice = smallFrequencyNotice(result))
            expected << QString::fromStdString(*notice);
        const ResultLines lines = resultLines(result);
        // Cells outside nr by nc become hidden, and nothing here clears hidden_. For example, a 2
        // by 3 table hides rows 3 to 10 and columns 4 to 10.
        shownTable_ = {static_cast<int>(table.nr), static_cast<int>(table.nc)};
        for (int r = 1; r <= 10; ++r)
            for (int c = 1; c <= 10; ++c)
                if (r > table.nr || c > table.nc)
                    hidden_[r - 1][c - 1] = true;
        lines_[0] = QString::fromStdString(lines.chiSquare);
        lines_[1] = QString::fromStdString(lines.contingency);
        lines_[2] = QString::fromStdString(lines.phi);
        if (lines.kappa)
            lines_[3] = QString::fromStdString(*lines.kappa);
    }
    // The seam's texts must equal the expected single sentence, or none, exactly.
    if (messages_ != expected)
        return "messages \"" + messages_.join(" | ") + "\", expected \"" + expected.join(" | ") + "\"";
    // After every outcome but missing data, Calculate must leave the focus in the top-left cell.
    if (build.outcome != TableOutcome::tableMissingData && mainWindow()->focusWidget() != cell(1, 1))
        return "the focus is not in the top-left cell after Calculate";
    return {};
}

QString RandomEventsTest::checkCleared()
{
    // Clear resets the model to no table, no hidden cells and every result line hidden before the
    // window is checked against it.
    shownTable_.reset();
    hidden_ = {};
    lines_ = {};
    for (int r = 1; r <= 10; ++r)
        for (int c = 1; c <= 10; ++c)
            if (!cell(r, c)->text().isEmpty())
                return QString("cell %1,%2 not empty after Clear").arg(r).arg(c);
    if (!isCleared(globals::table))
        return "the table is not zero after Clear";
    if (mainWindow()->focusWidget() != cell(1, 1))
        return "the focus is not in the top-left cell after Clear";
    return {};
}

void RandomEventsTest::initTestCase()
{
    // The previous handler is kept in testLog so withoutOffscreenNotes can forward to it.
    testLog = qInstallMessageHandler(withoutOffscreenNotes);
    // Messages are collected into messages_ for check() instead of being shown; beeps do nothing
    // and the printer seam returns no printer.
    app_.SetMessageSeam([this](const std::string& text) { messages_ << QString::fromStdString(text); });
    app_.SetBeepSeam([] {});
    app_.SetPrinterSeam([] { return std::nullopt; });
    AboutWnd::Get();  // what start-up does
}

void RandomEventsTest::randomSession()
{
    // qEnvironmentVariableIntValue gives 0 for a value it cannot parse, and 0 is then the seed.
    const unsigned seed = qEnvironmentVariableIsSet("TABULON_SEED") ? qEnvironmentVariableIntValue("TABULON_SEED")
                                                                     : kDefaultSeed;
    rng_.seed(seed);
    qInfo("seed %u, %d steps (TABULON_SEED=%u repeats this run)", seed, kSteps, seed);

    const std::vector<Action> table = actions();
    std::vector<int> weights;
    for (const Action& action : table)
        weights.push_back(action.weight);
    std::discrete_distribution<int> choose(weights.begin(), weights.end());

    for (int step = 1; step <= kSteps; ++step) {
        const Action& action = table[choose(rng_)];
        // Per-step state is reset before the action so check() judges only what this action
        // caused.
        messages_.clear();
        calculated_ = cleared_ = pasted_ = false;
        action.run();
        // Posted events and then deferred deletions run before the check, so deleted windows no
        // longer appear among the top-level widgets.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QString fault = check();
        QVERIFY2(fault.isEmpty(),
                 qPrintable(QString("step %1 (%2), seed %3: %4").arg(step).arg(action.name).arg(seed).arg(fault)));
    }
}

void RandomEventsTest::closingTheMainWindowEndsTheRun()
{
    ControlWnd::Get();
    // The close is queued to run inside app_.Run(). If closing the main window does not end the
    // loop, the guard exits with -1 after 5 seconds and the comparison fails instead of hanging.
    QTimer::singleShot(0, [] { topLevel(ControlWnd::kRegistryKey)->close(); });
    QTimer guard;
    guard.callOnTimeout([] { QCoreApplication::exit(-1); });
    guard.start(5000);
    QCOMPARE(app_.Run(), 0);
}

int main(int argc, char** argv)
{
    Tabulon app(argc, argv);
    RandomEventsTest test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "random_events_test.moc"
