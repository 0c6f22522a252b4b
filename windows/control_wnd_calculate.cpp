// Calculate: read the grid, build and check the table, compute, report.

#include "windows/control_wnd.h"

#include "platform/application.h"
#include "stats/globals.h"
#include "stats/report.h"

namespace {

void showLine(Label& label, const std::string& text)
{
    label.SetVisible(true);
    label.SetText(text);
}

} // namespace

void ControlWnd::CalcBtn_Action()
{
    CellTexts cellText;
    for (int r = 1; r <= 10; ++r)
        for (int c = 1; c <= 10; ++c)
            cellText[r][c] = Cell(r, c).Text();

    FrequencyTable& table = globals::table;
    const BuildResult build = buildTable(cellText, table);
    if (const auto message = tableMessage(build)) {
        MessageDialog::Show(*message);
        // After missing data the focus stays where the user left it.
        if (build.outcome == TableOutcome::tableTooSmall)
            Cell(1, 1).SetFocus();
        return;
    }

    // Hidden cells keep their text; Clear shows them again.
    for (int r = static_cast<int>(table.nr) + 1; r <= 10; ++r)
        for (int c = 1; c <= 10; ++c)
            Cell(r, c).SetVisible(false);
    for (int c = static_cast<int>(table.nc) + 1; c <= 10; ++c)
        for (int r = 1; r <= 10; ++r)
            Cell(r, c).SetVisible(false);

    const TestResult result = computeStatistics(table, build.total);
    if (const auto notice = smallFrequencyNotice(result))
        MessageDialog::Show(*notice);

    const ResultLines lines = resultLines(result);
    showLine(Find<Label>("ctext"), lines.ctext);
    showLine(Find<Label>("cctext"), lines.cctext);
    showLine(Find<Label>("ptext"), lines.ptext);
    // A table that is not square leaves the kappa line as it was.
    if (lines.ktext)
        showLine(Find<Label>("ktext"), *lines.ktext);

    Cell(1, 1).SetFocus();
}
