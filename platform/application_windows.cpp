// The registry of open windows and the window the user works in.

#include "platform/qt_views.h"

#include <algorithm>

Window* Application::FindWindow(std::string_view key) const
{
    const auto found = std::find_if(windows_.begin(), windows_.end(),
                                    [key](const auto& window) { return window->RegistryKey() == key; });
    return found == windows_.end() ? nullptr : found->get();
}

// The window joins the registry before its menu bar is shown and Open runs, so FindWindow and
// ActiveWindow can find it from inside Open; it is shown only when it asks to be visible on
// creation.
void Application::adopt(std::unique_ptr<Window> window)
{
    Window& adopted = *window;
    windows_.push_back(std::move(window));
    adopted.view().showMenuBar(adopted.ShownMenuBar());
    adopted.Open();
    if (adopted.visibleWhenCreated_)
        adopted.Show();
}

// A window not in the registry, such as one already closed, is ignored. Its subscriptions end so
// that publish no longer calls into it. It is kept alive, not destroyed, because this runs inside
// its close event; the queued clear runs once control is back in the event loop and frees every
// window closed so far.
void Application::windowClosed(Window& window)
{
    const auto found = std::find_if(windows_.begin(), windows_.end(),
                                    [&window](const auto& kept) { return kept.get() == &window; });
    if (found == windows_.end())
        return;
    std::erase_if(subscriptions_, [&window](const Subscription& kept) { return kept.subscriber == &window; });
    // Gone from the registry at once; destroyed once its close event is over.
    closedWindows_.push_back(std::move(*found));
    windows_.erase(found);
    QMetaObject::invokeMethod(
        &toolkit_->app, [this] { closedWindows_.clear(); }, Qt::QueuedConnection);
}

Window* Application::ActiveWindow() const
{
    // Matched against each window's own view, so null when the active window is a dialog or not
    // one of these windows.
    QWidget* active = QApplication::activeWindow();
    for (const auto& window : windows_)
        if (window->view_.get() == active)
            return window.get();
    return nullptr;
}
