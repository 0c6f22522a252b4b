#pragma once

#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/style.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class WindowKind { Document, Dialog };

struct WindowLayout {
    Size content{};  // the area below the menu bar
    bool resizable = true;
    Size minimum{64, 64};
    Size maximum{32000, 32000};
    std::string title{};
    WindowKind kind = WindowKind::Document;
    bool minimiseButton = true;
    bool maximiseButton = true;
    std::optional<Rgb> background{};  // painted by the window, or not at all
    bool visible = true;              // shown as soon as it is created
};

// A window of the program. Subclasses build themselves in their constructor
// and answer the window's events by overriding them; they are created and
// found again through the application's registry (GetOrCreate below).
class Window {
public:
    struct View;  // the toolkit's side of the window

    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Shows the window and brings it to the front with the keyboard,
    // restored if it was minimized.
    void Show();
    void Hide();  // keeps the window, its controls and timers alive
    bool IsVisible() const;
    const std::string& RegistryKey() const { return key_; }

    // Events. The Boolean ones answer true when they consumed the event.
    virtual void Open() {}
    virtual void Close() {}
    virtual void Activate() {}
    virtual void EnableMenuItems() {}
    virtual bool KeyDown(const std::string& key)
    {
        (void)key;
        return false;
    }
    virtual bool MouseDown(std::int64_t x, std::int64_t y)
    {
        (void)x;
        (void)y;
        return false;
    }

    // The handler this window registered for a menu item's name, or nothing.
    const std::function<void()>* MenuHandler(std::string_view itemName) const;
    // The bar this window shows: its own, or the application's.
    MenuBar& ShownMenuBar();

    // Controls by name, typed; the control must exist.
    template <class T> T& Find(std::string_view name) const { return dynamic_cast<T&>(control(name)); }

    View& view() { return *view_; }

protected:
    explicit Window(std::string registryKey);

    void ApplyProperties(const WindowLayout& layout);
    void SetMenuBar(std::unique_ptr<MenuBar> bar);
    MenuBar* OwnMenuBar() const { return menuBar_.get(); }
    void AddMenuHandler(std::string itemName, std::function<void()> handler);

    Label& AddLabel(const LabelLayout& layout);
    PushButton& AddPushButton(const PushButtonLayout& layout);
    Canvas& AddCanvas(const CanvasLayout& layout);
    RoundRectangle& AddRoundRectangle(const RoundRectangleLayout& layout);
    TextField& AddField(const FieldLayout& layout);
    TextArea& AddTextArea(const TextAreaLayout& layout);
    Timer& AddTimer(const TimerSettings& settings);
    // A local file dropped on the window, anywhere in it, goes to `handler`
    // by its path; other drops are the controls' as before.
    void AcceptFileDrops(std::function<void(const std::string& path)> handler);
    // Keyboard focus moves through these controls in this order, then wraps.
    void SetTabOrder(const std::vector<std::string>& names);
    // Return or Enter in a one-line field of this window presses the button.
    void SetDefaultButton(PushButton& button) { defaultButton_ = &button; }

private:
    friend class Application;
    friend class LayoutBox;  // keeps the controls it lays out
    Control& control(std::string_view name) const;
    template <class T> T& keep(std::unique_ptr<T> control);

    std::string key_;
    bool visibleWhenCreated_ = true;
    std::unique_ptr<MenuBar> menuBar_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<std::pair<std::string, std::function<void()>>> menuHandlers_;
    PushButton* defaultButton_ = nullptr;
    std::unique_ptr<View> view_;
};
