// The main window's events besides data entry: the title's copyright line,
// the question mark, activation, closing and the menus.

#include "windows/control_wnd.h"

#include "platform/application.h"
#include "windows/about_wnd.h"
#include "windows/analysis_wnd.h"
#include "windows/description_wnd.h"
#include "windows/open_data.h"

void ControlWnd::ChiTitle_MouseEnter() { copyrightLine_->SetVisible(true); }

void ControlWnd::ChiTitle_MouseExit() { copyrightLine_->SetVisible(false); }

bool ControlWnd::QuestionMark_MouseDown()
{
    DescriptionWnd::Get().Show();
    return false;
}

// Bringing the main window forward hides the About window.
void ControlWnd::Activate() { AboutWnd::Get().Hide(); }

// Closing the main window quits the whole application.
void ControlWnd::Close() { Application::Instance().Quit(); }

void ControlWnd::EnableMenuItems()
{
    controlMenuItem_->SetEnabled(false);  // this is the window it would bring forward
    descriptionMenuItem_->SetEnabled(true);
    aboutMenuItem_->SetEnabled(true);
    aboutTabulonItem_->SetEnabled(true);
    // Copy Results is enabled only while results show: every successful Calculate shows the
    // chi-square line, and Clear hides it.
    copyResultsItem_->SetEnabled(chiSquareLine_->Visible());
}

void ControlWnd::AddMenuHandlers()
{
    AddMenuHandler("DescriptionMenuItem", [this] { DescriptionMenuItem_Action(); });
    AddMenuHandler("AnalysisMenuItem", [this] { AnalysisMenuItem_Action(); });
    // Both About items run the same shared action.
    AddMenuHandler("AboutMenuItem", showAboutAction);
    AddMenuHandler("AboutTabulon", showAboutAction);
    AddMenuHandler("EditCopyResults", [this] { CopyResults_Action(); });
    // File Open asks for a file, then opens it over this window.
    AddMenuHandler("FileOpen", [this] { ChooseAndOpenDataFile(*this); });
}

void ControlWnd::DescriptionMenuItem_Action() { DescriptionWnd::Get().Show(); }

void ControlWnd::AnalysisMenuItem_Action() { AnalysisWnd::Get().Show(); }
