#pragma once

#include <memory>
#include <string>

class Window;

// What a progress dialog says: its title, the sentence above the bar, and
// the bar's name for screen readers.
struct ProgressDialogLayout {
    std::string title;
    std::string text;
    std::string progressName;
};

// A modal dialog over a window that shows how far a piece of work has got
// while the user waits for it, with a Cancel button. The event loop runs on
// while it shows, so the work's progress and its end arrive as usual; whoever
// receives them passes them on through SetShare and End.
class ProgressDialog {
public:
    enum class Outcome { Ended, Cancelled };

    ProgressDialog(Window& over, const ProgressDialogLayout& layout);
    ~ProgressDialog();
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

    // The share of the work done, 0 to 1.
    void SetShare(double share);
    // The work has ended: the wait ends, or does not begin.
    void End();
    // Shows the dialog until End, or until the user cancels by its button,
    // Escape or its close control.
    Outcome Wait();

private:
    struct Dialog;
    std::unique_ptr<Dialog> dialog_;
    bool ended_ = false;
};
