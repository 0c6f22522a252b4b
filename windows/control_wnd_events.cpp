// The main window's events besides data entry: the title's copyright line,
// the question mark, activation, closing and the menus.

#include "windows/control_wnd.h"

#include "platform/application.h"
#include "windows/about_wnd.h"
#include "windows/analysis_wnd.h"
#include "windows/description_wnd.h"

void ControlWnd::ChiTitle_MouseEnter()
{
    copyrightLine_->SetVisible(true);
}

void ControlWnd::ChiTitle_MouseExit()
{
    copyrightLine_->SetVisible(false);
}

bool ControlWnd::QuestionMark_MouseDown()
{
    DescriptionWnd::Get().Show();
    return false;
}

void ControlWnd::Activate()
{
    AboutWnd::Get().Hide();
}

void ControlWnd::Close()
{
    Application::Instance().Quit();
}

void ControlWnd::EnableMenuItems()
{
    MenuBar& bar = *OwnMenuBar();
    bar.Find("ControlMenuItem")->SetEnabled(false);  // this is the window it would bring forward
    bar.Find("DescriptionMenuItem")->SetEnabled(true);
    bar.Find("AboutMenuItem")->SetEnabled(true);
    bar.Find("AboutTabulon")->SetEnabled(true);
    bar.Find("EditCopyResults")->SetEnabled(chiSquareLine_->Visible());
}

void ControlWnd::AddMenuHandlers()
{
    AddMenuHandler("DescriptionMenuItem", [this] { return DescriptionMenuItem_Action(); });
    AddMenuHandler("AnalysisMenuItem", [this] { return AnalysisMenuItem_Action(); });
    AddMenuHandler("AboutMenuItem", showAboutAction);
    AddMenuHandler("AboutTabulon", showAboutAction);
    AddMenuHandler("EditCopyResults", [this] { return CopyResults_Action(); });
}

bool ControlWnd::DescriptionMenuItem_Action()
{
    DescriptionWnd::Get().Show();
    return false;
}

bool ControlWnd::AnalysisMenuItem_Action()
{
    AnalysisWnd::Get().Show();
    return false;
}
