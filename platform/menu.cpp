/*
 * Binds the MenuItem and MenuBar models to Qt. Each item owns a View holding a QAction, and a
 * QMenu once it gets children. Triggering the action hands the item to Application::Choose, and
 * opening a submenu first calls UpdateMenus so item states are refreshed before they show. SetText
 * and SetVisible both decide the action's visibility, so SetText reapplies the stored flag. Find
 * searches depth-first, an item before its children in order, and returns the first match.
 */
#include "platform/qt_views.h"

MenuItem::MenuItem(MenuItemKind kind) : kind_(kind), view_(std::make_unique<View>())
{
    // The connection ends with the action, which the item's own view_ owns.
    QObject::connect(&view_->action, &QAction::triggered, [this] { Application::Instance().Choose(*this); });
    // QuitRole and ApplicationSpecificRole let Qt move the action into a platform's application
    // menu; NoRole keeps every other item where it was appended, whatever its text.
    if (kind == MenuItemKind::Quit)
        view_->action.setMenuRole(QAction::QuitRole);
    else if (kind == MenuItemKind::ApplicationMenu)
        view_->action.setMenuRole(QAction::ApplicationSpecificRole);
    else
        view_->action.setMenuRole(QAction::NoRole);
}

MenuItem::~MenuItem() = default;

void MenuItem::SetText(std::string text)
{
    text_ = std::move(text);
    // Only the exact text "-" makes a separator.
    const bool separator = text_ == "-";
    view_->action.setSeparator(separator);
    // A separator is a line: it has nothing to read out.
    view_->action.setText(separator ? QString() : QString::fromStdString(text_));
    // Visibility depends on whether the text is empty, so it is worked out again from the stored
    // flag.
    SetVisible(visible_);
}

void MenuItem::SetCommandKey(std::string key)
{
    commandKey_ = std::move(key);
    // PortableText reads the "Ctrl+Q" form; an empty key gives an empty sequence and removes the
    // shortcut.
    view_->action.setShortcut(QKeySequence(QString::fromStdString(commandKey_), QKeySequence::PortableText));
}

void MenuItem::SetVisible(bool visible)
{
    visible_ = visible;
    // An entry without a caption has nothing to show; an application-menu
    // item where there is no application menu would repeat its neighbour.
    view_->action.setVisible(visible_ && !text_.empty()
                             && (kind_ != MenuItemKind::ApplicationMenu || kApplicationMenu));
}

// The state lives on the single QAction, which is what makes it shared by every window showing the
// bar.
bool MenuItem::Enabled() const { return view_->action.isEnabled(); }

void MenuItem::SetEnabled(bool enabled) { view_->action.setEnabled(enabled); }

void MenuItem::Append(std::unique_ptr<MenuItem> item)
{
    // The first child turns the item into a submenu; the aboutToShow connection is therefore made
    // only once.
    if (!view_->menu) {
        view_->menu = std::make_unique<QMenu>();
        view_->action.setMenu(view_->menu.get());
        QObject::connect(view_->menu.get(), &QMenu::aboutToShow, [] { Application::Instance().UpdateMenus(); });
    }
    // The QMenu refers to the child's action, which stays where it is when the unique_ptr moves
    // into children_.
    view_->menu->addAction(&item->view().action);
    children_.push_back(std::move(item));
}

MenuItem* MenuItem::Find(std::string_view name)
{
    // An empty query matches the first unnamed item in the search order.
    if (name_ == name)
        return this;
    for (const auto& child : children_)
        if (MenuItem* found = child->Find(name))
            return found;
    return nullptr;
}

MenuItem* MenuBar::Find(std::string_view name) const
{
    for (const auto& entry : entries_)
        if (MenuItem* found = entry->Find(name))
            return found;
    return nullptr;
}
