// Data entry: the key filter that every cell shares, and Clear.

#include "windows/control_wnd.h"

#include "platform/application.h"
#include "stats/globals.h"
#include "windows/analysis_wnd.h"

bool ControlWnd::Cell_KeyDown(const std::string& key)
{
    // An empty key (a key without text) counts as code 0.
    const int code = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
    const bool digit = key >= "0" && key <= "9";
    if (digit || code < 32 || code == 127)
        return false;
    Application::Instance().Beep();
    return true;
}

void ControlWnd::ClearBtn_Action()
{
    for (int r = 1; r <= 10; ++r)
        for (int c = 1; c <= 10; ++c)
            Cell(r, c).SetText("");
    for (int r = 1; r <= 10; ++r)
        for (int c = 1; c <= 10; ++c)
            Cell(r, c).SetVisible(true);
    globals::table.clear();
    Cell(1, 1).SetFocus();
    for (Label* line : {chiSquareLine_, contingencyLine_, kappaLine_, phiLine_})
        line->SetVisible(false);
    AnalysisWnd::TableChanged();
}
