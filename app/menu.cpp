#include "app/menu.h"

namespace {

struct MenuEntry {
    const char* parent;  // nullptr for an entry of the bar itself
    const char* name;
    MenuItemKind kind;    // the edit items are the toolkit's standard commands
    const char* caption;  // "-" is a separator; empty entries are placeholders
    const char* shortcut;
};

using enum MenuItemKind;

// In display order, each entry of the bar before its own items. An item added
// later goes after the first items of its menu, which keep their places.
constexpr MenuEntry kMenuTree[] = {
    {nullptr, "UntitledMenu3", Ordinary, "", ""},
    {nullptr, "UntitledMenu2", Ordinary, "File", ""},
    {"UntitledMenu2", "FilePrint", Ordinary, "Print", ""},
    {"UntitledMenu2", "FileQuit", Quit, "Quit", "Ctrl+Q"},
    {"UntitledMenu2", "UntitledMenu8", Ordinary, "", ""},
    {"UntitledMenu2", "FileOpen", Ordinary, "Open...", "Ctrl+O"},
    {nullptr, "UntitledMenu0", Ordinary, "Edit", ""},
    {"UntitledMenu0", "EditUndo", EditUndo, "Undo", "Ctrl+Z"},
    {"UntitledMenu0", "UntitledMenu1", Ordinary, "-", ""},
    {"UntitledMenu0", "EditCut", EditCut, "Cut", "Ctrl+X"},
    {"UntitledMenu0", "EditCopy", EditCopy, "Copy", "Ctrl+C"},
    {"UntitledMenu0", "EditPaste", EditPaste, "Paste", "Ctrl+V"},
    {"UntitledMenu0", "EditClear", EditClear, "", ""},
    {"UntitledMenu0", "UntitledMenu7", Ordinary, "", ""},
    {"UntitledMenu0", "EditCopyResults", Ordinary, "Copy Results", "Ctrl+Shift+C"},
    {nullptr, "WindowMenu", Ordinary, "Window", ""},
    {"WindowMenu", "ControlMenuItem", Ordinary, "Control", ""},
    {"WindowMenu", "DescriptionMenuItem", Ordinary, "Description", ""},
    {"WindowMenu", "AnalysisMenuItem", Ordinary, "Analysis", "Ctrl+R"},
    {"WindowMenu", "AboutMenuItem", Ordinary, "About Tabulon", ""},
    {"WindowMenu", "UntitledMenu6", Ordinary, "", ""},
    {"WindowMenu", "AboutTabulon", ApplicationMenu, "About Tabulon", ""},
    {"WindowMenu", "UntitledMenu5", ApplicationMenu, "", ""},
    {nullptr, "UntitledMenu4", Ordinary, "", ""},
};

std::unique_ptr<MenuItem> makeItem(MenuItemKind kind)
{
    switch (kind) {
    case Quit:
        return std::make_unique<QuitMenuItem>();
    case ApplicationMenu:
        return std::make_unique<AppleMenuItem>();
    case Ordinary:
    case EditUndo:
    case EditCut:
    case EditCopy:
    case EditPaste:
    case EditClear:
        break;
    }
    return std::make_unique<MenuItem>(kind);
}

}  // namespace

Menu::Menu()
{
    for (const MenuEntry& entry : kMenuTree) {
        auto item = makeItem(entry.kind);
        item->SetName(entry.name);
        item->SetAutoEnable(true);
        item->SetText(entry.caption);
        item->SetVisible(true);
        if (item->Text() != "-")
            item->SetCommandKey(entry.shortcut);
        if (entry.parent)
            Find(entry.parent)->Append(std::move(item));
        else
            Append(std::move(item));
    }
}
