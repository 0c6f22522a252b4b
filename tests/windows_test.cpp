/*
 * Drives one Tabulon session through its windows with Qt Test, checking which windows are visible,
 * which one is active and which menu items are enabled. The private slots run in declaration order
 * against the single application built in main, so each test starts from whatever windows the
 * previous one left: the first needs the splash still up, the third needs the splash's timer not
 * yet fired, and the last closes the main window to end the session. Windows are found by registry
 * key through the fixture's topLevel and through the app's FindWindow. They are driven through
 * Window::Show, Tabulon::UpdateMenus and Choose, and QTest key and mouse events.
 */
#include "app/tabulon_app.h"
#include "window_fixture.h"
#include "windows/about_wnd.h"
#include "windows/control_wnd.h"
#include "windows/description_wnd.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QtTest>

// One program session, step by step: start-up through the splash, the
// hand-over, the About and Description windows, menus, and the end.
class WindowsTest : public QObject {
    Q_OBJECT

public:
    explicit WindowsTest(Tabulon& app) : app_(app) {}

private slots:
    void initTestCase();
    void startsWithTheSplashOnly();
    void keyHandsOverAtOnce();
    void timerBringsTheMainWindowForwardAgain();
    void aboutFromEveryWindow_data();
    void aboutFromEveryWindow();
    void mousePressHandsOver();
    void closedAboutWindowIsCreatedAnew();
    void menuStatePerActiveWindow_data();
    void menuStatePerActiveWindow();
    void oneDescriptionWindow();
    void controlBringsTheMainWindowForward();
    void minimizedWindowsComeBack_data();
    void minimizedWindowsComeBack();
    void titleHoverShowsTheCopyright();
    void closingOtherWindowsKeepsTheProgram();
    void closingTheMainWindowQuits();

private:
    // Brings a window to the front as a click would, and waits for it.
    void activate(Window& window);
    // The first topLevel call guards against a window that does not exist; only then is isVisible
    // asked of it.
    bool visible(const char* key) { return topLevel(key) && topLevel(key)->isVisible(); }
    QWidget* active() { return QApplication::activeWindow(); }
    // Runs the event loop until Quit ends it or `ms` pass; Quit gives 0.
    int runUntilQuitOr(int ms);

    // The one application for the whole run, owned by main and outliving the test object.
    Tabulon& app_;
    // Started in initTestCase, right after the splash is created, so the timer tests can measure
    // against the splash's own four-second hand-over.
    QElapsedTimer sinceStart_;
};

void WindowsTest::activate(Window& window)
{
    window.Show();
    // Activation is asynchronous with the window manager, so Show alone is not enough; this waits
    // until the widget with that registry key is really active.
    QVERIFY(QTest::qWaitForWindowActive(topLevel(window.RegistryKey().c_str())));
}

int WindowsTest::runUntilQuitOr(int ms)
{
    QEventLoop loop;
    // The loop is the timer's context, so the callback is dropped if the loop has already ended
    // through Quit; otherwise it ends the loop with -1.
    QTimer::singleShot(ms, &loop, [&loop] { loop.exit(-1); });
    return loop.exec();
}

void WindowsTest::initTestCase()
{
    sinceStart_.start();
    AboutWnd::Get();  // what start-up does
}

void WindowsTest::startsWithTheSplashOnly()
{
    QVERIFY(QTest::qWaitForWindowExposed(topLevel(AboutWnd::kRegistryKey)));
    QVERIFY(!app_.FindWindow(ControlWnd::kRegistryKey));
    QVERIFY(!app_.FindWindow(DescriptionWnd::kRegistryKey));
    // isVisible yields 0 or 1, so the sum counts the shown top-level windows; only the splash may
    // be among them.
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        shown += widget->isVisible();
    QCOMPARE(shown, 1);
}

void WindowsTest::keyHandsOverAtOnce()
{
    // A key on the splash hides it at once, without waiting for its timer, so visibility can be
    // checked immediately.
    QTest::keyClick(topLevel(AboutWnd::kRegistryKey), Qt::Key_Space);
    QVERIFY(!visible(AboutWnd::kRegistryKey));
    QVERIFY(visible(ControlWnd::kRegistryKey));
    // The main window's activation still has to arrive from the window system, hence the retrying
    // compare.
    QTRY_COMPARE(active(), topLevel(ControlWnd::kRegistryKey));
}

void WindowsTest::timerBringsTheMainWindowForwardAgain()
{
    activate(DescriptionWnd::Get());
    // Description is made active well before the splash's timer fires, so the later switch back to
    // the main window can only come from that timer.
    QVERIFY(sinceStart_.elapsed() < 3500);  // the splash's timer is still to fire  // the splash's timer is still to fire
    QTRY_COMPARE_WITH_TIMEOUT(active(), topLevel(ControlWnd::kRegistryKey), 6000);
    // With the timer at 4 s after start-up, 3900 ms leaves a small margin; an earlier switch would
    // mean something other than the timer brought the main window forward.
    QVERIFY(sinceStart_.elapsed() >= 3900);
    QVERIFY(visible(DescriptionWnd::kRegistryKey));
    QVERIFY(!visible(AboutWnd::kRegistryKey));
}

void WindowsTest::aboutFromEveryWindow_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("item");
    QTest::newRow("main window") << ControlWnd::kRegistryKey << "AboutMenuItem";
    QTest::newRow("Description window") << DescriptionWnd::kRegistryKey << "AboutMenuItem";
    QTest::newRow("About window itself") << AboutWnd::kRegistryKey << "AboutMenuItem";
}

void WindowsTest::aboutFromEveryWindow()
{
    QFETCH(QString, from);
    QFETCH(QString, item);

    // By now the About window has been hidden, so it is shown again before FindWindow and activate
    // can use it as the starting window.
    if (from == AboutWnd::kRegistryKey)
        showAboutAction();
    activate(*app_.FindWindow(from.toStdString()));
    app_.UpdateMenus();
    MenuItem* about = app_.ActiveWindow()->ShownMenuBar().Find(item.toStdString());
    // The item must be enabled in every starting row, including from the About window itself.
    QVERIFY(about->Enabled());
    app_.Choose(*about);
    QVERIFY(visible(AboutWnd::kRegistryKey));
    QTRY_COMPARE(active(), topLevel(AboutWnd::kRegistryKey));

    // The main window's activation hides it again.
    activate(ControlWnd::Get());
    QVERIFY(!visible(AboutWnd::kRegistryKey));
}

void WindowsTest::mousePressHandsOver()
{
    showAboutAction();
    QWidget* about = topLevel(AboutWnd::kRegistryKey);
    QVERIFY(QTest::qWaitForWindowActive(about));
    // On the picture, which passes the press on to the window.
    QTest::mouseClick(about->findChild<QWidget*>("Canvas1"), Qt::LeftButton);
    // The press hides the splash immediately, within the click, with no need to wait.
    QVERIFY(!about->isVisible());
    QTRY_COMPARE(active(), topLevel(ControlWnd::kRegistryKey));
}

void WindowsTest::closedAboutWindowIsCreatedAnew()
{
    showAboutAction();
    // QPointer turns null when the widget is destroyed, which is how the next lines detect that
    // closing destroyed the window rather than hiding it.
    QPointer<QWidget> first = topLevel(AboutWnd::kRegistryKey);
    first->close();
    QCoreApplication::processEvents();  // the closed window is destroyed
    QVERIFY(!first);
    // Closing the About window must not end the session; the main window is still registered.
    QVERIFY(app_.FindWindow(ControlWnd::kRegistryKey));  // the program goes on

    // Any About item now shows a new About window, whose own timer hands
    // over again 4 seconds after it was created.
    showAboutAction();
    QVERIFY(visible(AboutWnd::kRegistryKey));
    // Allows up to 6 s for the new window's 4 s timer to hide it.
    QTRY_VERIFY_WITH_TIMEOUT(!visible(AboutWnd::kRegistryKey), 6000);
    QTRY_COMPARE(active(), topLevel(ControlWnd::kRegistryKey));
}

void WindowsTest::menuStatePerActiveWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("disabled");

    // The application-menu About item is not shown, nor enabled, where there
    // is no application menu (Linux); the Window menu's is enabled everywhere.
    QTest::newRow("main window") << ControlWnd::kRegistryKey
        << QStringList{"DescriptionMenuItem", "AnalysisMenuItem", "AboutMenuItem", "FileQuit"}
        << QStringList{"ControlMenuItem", "FilePrint", "AboutTabulon"};
    QTest::newRow("Description window") << DescriptionWnd::kRegistryKey
        << QStringList{"ControlMenuItem", "AboutMenuItem", "FilePrint", "FileQuit"}
        << QStringList{"DescriptionMenuItem", "AnalysisMenuItem", "AboutTabulon", "EditCopyResults"};
    QTest::newRow("About window") << AboutWnd::kRegistryKey << QStringList{"AboutMenuItem", "FileQuit"}
        << QStringList{"ControlMenuItem", "DescriptionMenuItem", "AnalysisMenuItem", "FilePrint"};
}

void WindowsTest::menuStatePerActiveWindow()
{
    QFETCH(QString, window);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, disabled);

    // Both windows may be hidden or closed by earlier tests, so they are brought back before
    // FindWindow looks them up.
    if (window == AboutWnd::kRegistryKey)
        showAboutAction();
    if (window == DescriptionWnd::kRegistryKey)
        DescriptionWnd::Get();
    activate(*app_.FindWindow(window.toStdString()));
    app_.UpdateMenus();
    MenuBar& bar = app_.ActiveWindow()->ShownMenuBar();
    for (const QString& name : enabled)
        QVERIFY2(bar.Find(name.toStdString())->Enabled(), qPrintable(name));
    for (const QString& name : disabled)
        QVERIFY2(!bar.Find(name.toStdString())->Enabled(), qPrintable(name));
    // Leaves the main window active, which the following tests take as their starting state.
    activate(ControlWnd::Get());
}

void WindowsTest::oneDescriptionWindow()
{
    activate(ControlWnd::Get());
    QWidget* questionMark = topLevel(ControlWnd::kRegistryKey)->findChild<QWidget*>("Canvas1");
    QTest::mouseClick(questionMark, Qt::LeftButton);
    // Kept after the first click so that the two later ways of asking for Description can be
    // checked to return this same window.
    Window* description = app_.FindWindow(DescriptionWnd::kRegistryKey);
    activate(ControlWnd::Get());
    QTest::mouseClick(questionMark, Qt::LeftButton);
    activate(ControlWnd::Get());
    app_.Choose(*ControlWnd::Get().ShownMenuBar().Find("DescriptionMenuItem"));

    QCOMPARE(app_.FindWindow(DescriptionWnd::kRegistryKey), description);
    QTRY_COMPARE(active(), topLevel(DescriptionWnd::kRegistryKey));
    int descriptionWindows = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        descriptionWindows += widget->isVisible() && widget->objectName() == DescriptionWnd::kRegistryKey;
    QCOMPARE(descriptionWindows, 1);
}

void WindowsTest::controlBringsTheMainWindowForward()
{
    activate(DescriptionWnd::Get());
    app_.UpdateMenus();
    // The item comes from the app's default menu rather than the active window's bar.
    app_.Choose(app_.DefaultMenuItem("ControlMenuItem"));
    QTRY_COMPARE(active(), topLevel(ControlWnd::kRegistryKey));
    QVERIFY(visible(DescriptionWnd::kRegistryKey));
}

void WindowsTest::minimizedWindowsComeBack_data()
{
    QTest::addColumn<QString>("minimized");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("how");  // a menu item's name, or the question mark

    QTest::newRow("Description, by the question mark") << DescriptionWnd::kRegistryKey << ControlWnd::kRegistryKey
                                                       << "Canvas1";
    QTest::newRow("Description, by Window > Description") << DescriptionWnd::kRegistryKey << ControlWnd::kRegistryKey
                                                          << "DescriptionMenuItem";
    QTest::newRow("main window, by Window > Control") << ControlWnd::kRegistryKey << DescriptionWnd::kRegistryKey
                                                      << "ControlMenuItem";
}

void WindowsTest::minimizedWindowsComeBack()
{
    QFETCH(QString, minimized);
    QFETCH(QString, from);
    QFETCH(QString, how);

    // Makes sure a Description window exists, whichever window is minimized in this row.
    DescriptionWnd::Get();
    QWidget* target = topLevel(qPrintable(minimized));
    target->showMinimized();
    QVERIFY(target->isMinimized());
    activate(*app_.FindWindow(from.toStdString()));

    // The question mark is on the main window, which is why that row starts from the main window.
    if (how == "Canvas1") {
        QTest::mouseClick(topLevel(ControlWnd::kRegistryKey)->findChild<QWidget*>("Canvas1"), Qt::LeftButton);
    } else {
        app_.UpdateMenus();
        MenuItem& item = *app_.ActiveWindow()->ShownMenuBar().Find(how.toStdString());
        QVERIFY(item.Enabled());
        app_.Choose(item);
    }
    // Whichever way the window is asked for, it must come back un-minimized at once, not only be
    // raised.
    QVERIFY(!target->isMinimized());
    QVERIFY(target->isVisible());
    QTRY_COMPARE(active(), target);
}

void WindowsTest::titleHoverShowsTheCopyright()
{
    QWidget* main = topLevel(ControlWnd::kRegistryKey);
    QWidget* title = main->findChild<QWidget*>("ChiTitle");
    QWidget* copyright = main->findChild<QWidget*>("copyright");
    // Local and window positions are the same point inside the title; the global one is mapped so
    // the event is consistent with the screen.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), title->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(title, &enter);
    QVERIFY(!copyright->isHidden());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(title, &leave);
    QVERIFY(copyright->isHidden());
}

void WindowsTest::closingOtherWindowsKeepsTheProgram()
{
    DescriptionWnd::Get();
    // Zero-delay timer: the closes happen only once runUntilQuitOr's loop is running, so a Quit
    // they triggered would be caught.
    QTimer::singleShot(0, [] {
        topLevel(DescriptionWnd::kRegistryKey)->close();
        showAboutAction();
        topLevel(AboutWnd::kRegistryKey)->close();
    });
    // -1 means the 300 ms ran out with no Quit, so closing Description and About left the program
    // running.
    QCOMPARE(runUntilQuitOr(300), -1);
    QVERIFY(!app_.FindWindow(DescriptionWnd::kRegistryKey));
    QVERIFY(!app_.FindWindow(AboutWnd::kRegistryKey));
    // With Description gone, the print item of the default menu must be disabled.
    QVERIFY(!Application::Instance().DefaultMenuItem("FilePrint").Enabled());
}

void WindowsTest::closingTheMainWindowQuits()
{
    DescriptionWnd::Get();  // open or not, the program ends
    QTimer::singleShot(0, [] { topLevel(ControlWnd::kRegistryKey)->close(); });
    // 0 means Quit ended the loop within 3 s of the main window closing.
    QCOMPARE(runUntilQuitOr(3000), 0);
}

int main(int argc, char** argv)
{
    // The application is built first so the test object can hold a reference to it; qExec then
    // runs the slots in their declared order.
    Tabulon app(argc, argv);
    WindowsTest test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "windows_test.moc"
