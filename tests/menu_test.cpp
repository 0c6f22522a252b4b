#include "app/menu.h"
#include "app/tabulon_app.h"
#include "window_fixture.h"
#include "windows/control_wnd.h"
#include "windows/description_wnd.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

Q_DECLARE_METATYPE(MenuItemKind)

class MenuTest : public QObject {
    Q_OBJECT

private slots:
    void tree_data();
    void tree();
    void findsItemsAnywhereByName();
    void windowShowsCaptionedEntriesOnly();
    void oneAboutItemWithoutAnApplicationMenu();
    void barsAreSeparate();
};

void MenuTest::tree_data()
{
    QTest::addColumn<QString>("parent");  // empty: an entry of the bar
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("shortcuts");

    QTest::newRow("bar") << ""
        << QStringList{"UntitledMenu3", "UntitledMenu2", "UntitledMenu0", "WindowMenu", "UntitledMenu4"}
        << QStringList{"", "File", "Edit", "Window", ""} << QStringList{"", "", "", "", ""};
    QTest::newRow("File") << "UntitledMenu2" << QStringList{"FilePrint", "FileQuit", "UntitledMenu8"}
        << QStringList{"Print", "Quit", ""} << QStringList{"", "Ctrl+Q", ""};
    QTest::newRow("Edit") << "UntitledMenu0"
        << QStringList{"EditUndo", "UntitledMenu1", "EditCut", "EditCopy", "EditPaste", "EditClear", "UntitledMenu7",
                       "EditCopyResults"}
        << QStringList{"Undo", "-", "Cut", "Copy", "Paste", "", "", "Copy Results"}
        << QStringList{"Ctrl+Z", "", "Ctrl+X", "Ctrl+C", "Ctrl+V", "", "", "Ctrl+Shift+C"};
    QTest::newRow("Window") << "WindowMenu"
        << QStringList{"ControlMenuItem", "DescriptionMenuItem", "AnalysisMenuItem", "AboutMenuItem", "UntitledMenu6",
                       "AboutTabulon", "UntitledMenu5"}
        << QStringList{"Control", "Description", "Analysis", "About Tabulon", "", "About Tabulon", ""}
        << QStringList{"", "", "Ctrl+R", "", "", "", ""};
    QTest::newRow("placeholder 1") << "UntitledMenu3" << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("placeholder 5") << "UntitledMenu4" << QStringList{} << QStringList{} << QStringList{};
}

void MenuTest::tree()
{
    QFETCH(QString, parent);
    QFETCH(QStringList, names);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, shortcuts);

    Menu menu;
    const auto& items = parent.isEmpty() ? menu.Entries() : menu.Find(parent.toStdString())->Children();
    QStringList actualNames, actualCaptions, actualShortcuts;
    for (const auto& item : items) {
        actualNames << QString::fromStdString(item->Name());
        actualCaptions << QString::fromStdString(item->Text());
        actualShortcuts << QString::fromStdString(item->CommandKey());
        QVERIFY(item->AutoEnable());
        QVERIFY(item->Visible());
    }
    QCOMPARE(actualNames, names);
    QCOMPARE(actualCaptions, captions);
    QCOMPARE(actualShortcuts, shortcuts);
}

void MenuTest::findsItemsAnywhereByName()
{
    Menu menu;
    QCOMPARE(menu.Find("WindowMenu"), menu.Entries()[3].get());
    QCOMPARE(menu.Find("EditPaste")->Text(), std::string("Paste"));
    QCOMPARE(menu.Find("FileQuit")->Kind(), MenuItemKind::Quit);
    QVERIFY(dynamic_cast<QuitMenuItem*>(menu.Find("FileQuit")));
    QVERIFY(dynamic_cast<AppleMenuItem*>(menu.Find("AboutTabulon")));
    QVERIFY(dynamic_cast<AppleMenuItem*>(menu.Find("UntitledMenu5")));
    QCOMPARE(menu.Find("AboutMenuItem")->Kind(), MenuItemKind::Ordinary);
    QCOMPARE(menu.Find("NoSuchItem"), nullptr);
}

void MenuTest::windowShowsCaptionedEntriesOnly()
{
    ControlWnd::Get();
    auto* window = qobject_cast<QMainWindow*>(topLevel(ControlWnd::kRegistryKey));
    QStringList shown;
    for (QAction* entry : window->menuBar()->actions())
        if (entry->isVisible())
            shown << entry->text();
    QCOMPARE(shown, (QStringList{"File", "Edit", "Window"}));

    QMenu* edit = window->menuBar()->actions()[2]->menu();
    QStringList editShown;
    for (QAction* item : edit->actions())
        if (item->isVisible())
            editShown << (item->isSeparator() ? "-" : item->text() + " " + item->shortcut().toString());
    QCOMPARE(editShown, (QStringList{"Undo Ctrl+Z", "-", "Cut Ctrl+X", "Copy Ctrl+C", "Paste Ctrl+V",
                                     "Copy Results Ctrl+Shift+C"}));
}

// Linux has no application menu to take the application-menu items, so the
// Window menu of every bar shows one About item.
void MenuTest::oneAboutItemWithoutAnApplicationMenu()
{
    ControlWnd::Get();
    DescriptionWnd::Get();  // shows the application's bar
    for (const char* key : {ControlWnd::kRegistryKey, DescriptionWnd::kRegistryKey}) {
        QMenu* window = qobject_cast<QMainWindow*>(topLevel(key))->menuBar()->actions()[3]->menu();
        QStringList shown;
        for (QAction* item : window->actions())
            if (item->isVisible())
                shown << item->text();
        QCOMPARE(shown, (QStringList{"Control", "Description", "Analysis", "About Tabulon"}));
    }
}

void MenuTest::barsAreSeparate()
{
    MenuItem* own = ControlWnd::Get().ShownMenuBar().Find("ControlMenuItem");
    MenuItem* application = Application::Instance().DefaultMenuBar().Find("ControlMenuItem");
    QVERIFY(own && application && own != application);
    own->SetEnabled(false);
    application->SetEnabled(true);
    QVERIFY(!own->Enabled());
    QVERIFY(application->Enabled());
}

int main(int argc, char** argv)
{
    Tabulon app(argc, argv);
    MenuTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "menu_test.moc"
