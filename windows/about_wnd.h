#pragma once

#include "platform/window.h"

// The splash window, which is also the About box. After 4 seconds, or at
// once on a key or mouse press, it hides itself and brings up the main window.
class AboutWnd : public Window {
public:
    static constexpr const char* kRegistryKey = "AboutWnd.AboutWnd";
    // The one About window, created (and shown) when there is none.
    static AboutWnd& Get();

    AboutWnd();

    bool KeyDown(const std::string& key) override;
    bool MouseDown(std::int64_t x, std::int64_t y) override;

private:
    void SplashTimer_Action();
};

// What every About item does, in every window: show the About window.
void showAboutAction();
