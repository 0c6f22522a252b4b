#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Menu items and menu bars. A bar is a model: every window that shows it
// shows the same items, so an item's enabled state is shared among them.

enum class MenuItemKind {
    Ordinary,         // runs the active window's handler for its name
    Quit,             // quits the application
    ApplicationMenu,  // belongs in the application menu where a platform has one
    // The standard edit commands: they act on the focused text control,
    // unless the active window has a handler for the item's name.
    EditUndo,
    EditCut,
    EditCopy,
    EditPaste,
    EditClear,
};

class MenuItem {
public:
    struct View;  // the toolkit's side of the item

    explicit MenuItem(MenuItemKind kind = MenuItemKind::Ordinary);
    virtual ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    MenuItemKind Kind() const { return kind_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Text() const { return text_; }
    void SetText(std::string text);  // "-" makes a separator; empty hides the item
    const std::string& CommandKey() const { return commandKey_; }
    void SetCommandKey(std::string key);  // written as "Ctrl+Q"; empty: none
    bool AutoEnable() const { return autoEnable_; }
    void SetAutoEnable(bool on) { autoEnable_ = on; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);

    void Append(std::unique_ptr<MenuItem> item);
    const std::vector<std::unique_ptr<MenuItem>>& Children() const { return children_; }
    // This item or any item below it with that name, or nothing.
    MenuItem* Find(std::string_view name);

    View& view() { return *view_; }

private:
    MenuItemKind kind_;
    std::string name_;
    std::string text_;
    std::string commandKey_;
    bool autoEnable_ = false;
    bool visible_ = true;
    std::vector<std::unique_ptr<MenuItem>> children_;
    std::unique_ptr<View> view_;
};

class QuitMenuItem : public MenuItem {
public:
    QuitMenuItem() : MenuItem(MenuItemKind::Quit) {}
};

class AppleMenuItem : public MenuItem {
public:
    AppleMenuItem() : MenuItem(MenuItemKind::ApplicationMenu) {}
};

class MenuBar {
public:
    virtual ~MenuBar() = default;

    void Append(std::unique_ptr<MenuItem> item) { entries_.push_back(std::move(item)); }
    const std::vector<std::unique_ptr<MenuItem>>& Entries() const { return entries_; }
    // The entry or item of that name anywhere in the tree, or nothing.
    MenuItem* Find(std::string_view name) const;

private:
    std::vector<std::unique_ptr<MenuItem>> entries_;
};
