#pragma once

#include "platform/window.h"

// The explanatory text about the statistics, with its references; it can be
// edited while the window is open and printed.
class DescriptionWnd : public Window {
public:
    static constexpr const char* kRegistryKey = "DescriptionWnd.DescriptionWnd";
    // The one Description window, created and shown when there is none.
    static DescriptionWnd& Get();

    DescriptionWnd();

    void Open() override;
    void Close() override;
    void EnableMenuItems() override;

private:
    void ControlMenuItem_Action();
    void FilePrint_Action();

    TextArea* text_ = nullptr;
    // Of the application's bar, which this window shows.
    MenuItem* controlMenuItem_ = nullptr;
    MenuItem* aboutMenuItem_ = nullptr;
    MenuItem* printItem_ = nullptr;
};
