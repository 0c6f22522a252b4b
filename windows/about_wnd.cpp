#include "windows/about_wnd.h"

#include "platform/application.h"
#include "tabulon/version.h"
#include "windows/control_wnd.h"
#include "windows/pictures.h"

namespace {

const WindowLayout kWindow{
    .content = {506, 200},
    .resizable = true,
    .title = "",
    .kind = WindowKind::Dialog,
    .background = 0xFFFFFF,
};

constexpr LabelLayout kCopyright{"StaticText5",
                                 {20, 121, 472, 21},
                                 product::kCopyright,
                                 {FontFamily::Times, 12, true},
                                 0x803F02,
                                 true,
                                 true,
                                 true,
                                 0,
                                 true};
constexpr CanvasLayout kTitle{"Canvas1", {20, 39, 472, 55}, "Tabulon title", true};
constexpr TimerSettings kSplashTimer{"Timer1", 4000, true};

// Hides the splash and brings the main window to the front, creating it the
// first time.
void handOver()
{
    // Hides this window and then shows the main window, which ControlWnd::Get may build on this
    // call.
    AboutWnd::Get().Hide();
    ControlWnd::Get().Show();
}

}  // namespace

AboutWnd& AboutWnd::Get() { return Application::Instance().GetOrCreate<AboutWnd>(); }

AboutWnd::AboutWnd() : Window(kRegistryKey)
{
    ApplyProperties(kWindow);
    AddLabel(kCopyright);
    AddCanvas(kTitle).SetBackdrop(titlePicture());
    // Binds the timer to SplashTimer_Action, so the splash hands over by itself when no key or
    // press comes first.
    AddTimer(kSplashTimer).OnAction([this] { SplashTimer_Action(); });
    AddMenuHandler("AboutMenuItem", showAboutAction);
}

void AboutWnd::SplashTimer_Action() { handOver(); }

bool AboutWnd::KeyDown(const std::string&)
{
    // Any key dismisses the splash; which key it was is ignored.
    handOver();
    return false;
}

bool AboutWnd::MouseDown(std::int64_t, std::int64_t)
{
    // A press anywhere in the window dismisses it; the coordinates are ignored.
    handOver();
    return false;
}

void showAboutAction() { AboutWnd::Get().Show(); }
