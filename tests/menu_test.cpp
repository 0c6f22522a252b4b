/*
 * Checks the Menu model and the Qt menu bars that windows build from it. allItems flattens a bar
 * depth first so that one check can reach every item. The other slots look items up by name with
 * Find, read the visible actions of a ControlWnd or DescriptionWnd bar found through topLevel, and
 * confirm that a window's shown bar and the application's default bar hold separate items. main
 * creates a Tabulon from argc and argv before qExec, so every slot runs with it already in place.
 */
#include "app/menu.h"
#include "app/tabulon_app.h"
#include "window_fixture.h"
#include "windows/control_wnd.h"
#include "windows/description_wnd.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include <memory>
#include <vector>

Q_DECLARE_METATYPE(MenuItemKind)

namespace {

// The entries of a bar and every item below them, depth first.
std::vector<MenuItem*> allItems(const std::vector<std::unique_ptr<MenuItem>>& level)
{
    // Each item comes before everything below it. The raw pointers stay owned by the bar's
    // unique_ptrs and are valid only while the Menu lives.
    std::vector<MenuItem*> items;
    for (const auto& item : level) {
        items.push_back(item.get());
        const std::vector<MenuItem*> below = allItems(item->Children());
        items.insert(items.end(), below.begin(), below.end());
    }
    return items;
}

} // namespace

class MenuTest : public QObject {
    Q_OBJECT

private slots:
    void everyItemIsVisibleAndAutoEnabled();
    void findsItemsAnywhereByName();
    void windowShowsCaptionedEntriesOnly();
    void oneAboutItemWithoutAnApplicationMenu();
    void barsAreSeparate();
};

// Every item of the bar, at any depth, is shown where it has a caption and
// is enabled or disabled by the menu update.
void MenuTest::everyItemIsVisibleAndAutoEnabled()
{
    Menu menu;
    const std::vector<MenuItem*> items = allItems(menu.Entries());
    QVERIFY(!items.empty());
    for (MenuItem* item : items) {
        QVERIFY2(item->AutoEnable(), item->Name().c_str());
        QVERIFY2(item->Visible(), item->Name().c_str());
    }
}

void MenuTest::findsItemsAnywhereByName()
{
    Menu menu;
    // Find searches every depth. Entries()[3] is the fourth top-level entry, and an unknown name
    // yields nullptr.
    QCOMPARE(menu.Find("WindowMenu"), menu.Entries()[3].get());
    QCOMPARE(menu.Find("EditPaste")->Text(), std::string("Paste"));
    QCOMPARE(menu.Find("FileQuit")->Kind(), MenuItemKind::Quit);
    QVERIFY(dynamic_cast<QuitMenuItem*>(menu.Find("FileQuit")));
    // Both about items are AppleMenuItem objects, while the item named AboutMenuItem is an
    // ordinary kind, so a name alone does not fix the class.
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
    // Only visible actions count, since entries without a caption are hidden rather than removed.
    for (QAction* entry : window->menuBar()->actions())
        if (entry->isVisible())
            shown << entry->text();
    QCOMPARE(shown, (QStringList{"File", "Edit", "Window"}));

    // Indexing counts hidden actions too. Edit is the second visible entry but sits at index 2, so
    // one hidden entry comes before it.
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
        // Index 3 of the bar's actions is the Window menu in both windows, with hidden entries
        // again counted.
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
    // Each bar owns its own ControlMenuItem. Enabling one item and disabling the other must not
    // leak across, which the two checks after the calls confirm.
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
