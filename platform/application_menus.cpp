// The menus: the bar design, the items' enabled state, choosing an item, the Edit commands.

#include "platform/qt_views.h"
#include "platform/rule_line_edit.h"

#include <QClipboard>
#include <QLineEdit>
#include <QTextEdit>

#include <array>

namespace {

// The Edit items act on the focused text control and are available when it
// can do what they say.
struct EditCommand {
    MenuItemKind kind;
    // One action and one availability test per kind of control: the line pair for QLineEdit, the
    // text pair for QTextEdit.
    void (*onLine)(QLineEdit&);
    bool (*lineCan)(const QLineEdit&);
    void (*onText)(QTextEdit&);
    bool (*textCan)(const QTextEdit&);
};

// Only plain text counts: a clipboard holding just an image or other data leaves Paste off for
// line edits.
bool canPaste() { return !QApplication::clipboard()->text().isEmpty(); }
bool lineSelected(const QLineEdit& e) { return e.hasSelectedText(); }
bool lineSelectedEditable(const QLineEdit& e) { return e.hasSelectedText() && !e.isReadOnly(); }
bool textSelected(const QTextEdit& e) { return e.textCursor().hasSelection(); }
bool textSelectedEditable(const QTextEdit& e) { return e.textCursor().hasSelection() && !e.isReadOnly(); }

// One row per Edit kind, searched in order by editCommand. Paste into a line edit goes through
// pasteInto rather than the widget's own paste.
constexpr std::array<EditCommand, 5> kEditCommands{{
    {MenuItemKind::EditUndo, [](QLineEdit& e) { e.undo(); }, [](const QLineEdit& e) { return e.isUndoAvailable(); },
     [](QTextEdit& e) { e.undo(); }, [](const QTextEdit& e) { return e.document()->isUndoAvailable(); }},
    {MenuItemKind::EditCut, [](QLineEdit& e) { e.cut(); }, lineSelectedEditable, [](QTextEdit& e) { e.cut(); },
     textSelectedEditable},
    {MenuItemKind::EditCopy, [](QLineEdit& e) { e.copy(); }, lineSelected, [](QTextEdit& e) { e.copy(); },
     textSelected},
    {MenuItemKind::EditPaste, [](QLineEdit& e) { pasteInto(e); },
     [](const QLineEdit& e) { return !e.isReadOnly() && canPaste(); }, [](QTextEdit& e) { e.paste(); },
     [](const QTextEdit& e) { return e.canPaste(); }},
    {MenuItemKind::EditClear, [](QLineEdit& e) { e.del(); }, lineSelectedEditable,
     [](QTextEdit& e) { e.textCursor().removeSelectedText(); }, textSelectedEditable},
}};

// Null for any kind outside the five Edit rows, which tells callers the item is not an Edit
// command.
const EditCommand* editCommand(MenuItemKind kind)
{
    for (const auto& command : kEditCommands)
        if (kind == command.kind)
            return &command;
    return nullptr;
}

// Only the focused widget counts, tried as a line edit first; qobject_cast also matches subclasses
// such as RuleLineEdit. No focus, or focus on any other widget, makes the command unavailable.
bool editAvailable(const EditCommand& command)
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        return command.lineCan(*line);
    if (auto* text = qobject_cast<QTextEdit*>(focus))
        return command.textCan(*text);
    return false;
}

// Does nothing when the focus is on neither kind of text control.
void runEdit(const EditCommand& command)
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        command.onLine(*line);
    else if (auto* text = qobject_cast<QTextEdit*>(focus))
        command.onText(*text);
}

// Depth first: each item is visited before its children, through the whole tree.
template <class Visit> void forEachItem(const std::vector<std::unique_ptr<MenuItem>>& items, const Visit& visit)
{
    for (const auto& item : items) {
        visit(*item);
        forEachItem(item->Children(), visit);
    }
}

}  // namespace

// ShortcutOverride comes before Qt acts on a key shortcut, so the items' enabled states are
// current when a shortcut tries to trigger one. The event itself is passed on, never swallowed.
bool ShortcutWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride)
        application_.UpdateMenus();
    return QObject::eventFilter(watched, event);
}

void Application::SetMenuBarDesign(MenuBarDesign design)
{
    menuBarDesign_ = std::move(design);
    // The bar is rebuilt from the new design at once, so the design must be set before windows
    // take their bars.
    menuBar_ = NewMenuBar();
}

std::unique_ptr<MenuBar> Application::NewMenuBar() const
{
    return menuBarDesign_ ? menuBarDesign_() : std::make_unique<MenuBar>();
}

// A missing name ends the program through qFatal. The "%.*s" form with the size is needed because
// a string_view need not end in a null character.
MenuItem& Application::DefaultMenuItem(std::string_view name) const
{
    MenuItem* item = menuBar_->Find(name);
    if (!item)
        qFatal("the menu bar has no item named %.*s", int(name.size()), name.data());
    return *item;
}

// Only items marked AutoEnable change. One is enabled when it is Quit, opens a submenu, has a
// handler in the active window under its name, or is an Edit command the focused control can do.
// EnableMenuItems runs after this pass.
void Application::UpdateMenus()
{
    Window* window = ActiveWindow();
    if (!window)
        return;
    forEachItem(window->ShownMenuBar().Entries(), [window](MenuItem& item) {
        if (!item.AutoEnable())
            return;
        const EditCommand* edit = editCommand(item.Kind());
        item.SetEnabled(item.Kind() == MenuItemKind::Quit || !item.Children().empty()
                        || window->MenuHandler(item.Name()) || (edit && editAvailable(*edit)));
    });
    window->EnableMenuItems();
}

void Application::Choose(MenuItem& item)
{
    // Quit never reaches a window handler, even one registered under its name.
    if (item.Kind() == MenuItemKind::Quit) {
        Quit();
        return;
    }
    // A window's own handler wins over the toolkit's Edit commands.
    if (Window* window = ActiveWindow()) {
        if (const auto* handler = window->MenuHandler(item.Name())) {
            (*handler)();
            return;
        }
    }
    if (const EditCommand* edit = editCommand(item.Kind()))
        runEdit(*edit);
}
