// Calculate: read the grid, let the engine calculate, show what it returns.

#include "windows/control_wnd.h"

#include "platform/application.h"
#include "stats/calculation/calculation.h"
#include "stats/calculation/globals.h"
#include "windows/table_changed.h"

namespace {

void showLine(Label& label, const std::string& text)
{
    label.SetVisible(true);
    label.SetText(text);
}

}  // namespace

CellTexts ControlWnd::readGrid() const
{
    CellTexts cellText;
    for (int r = 1; r <= kGridRows; ++r)
        for (int c = 1; c <= kGridColumns; ++c)
            cellText[r][c] = Cell(r, c).Text();
    return cellText;
}

// Hidden cells keep their text; Clear shows them again.
void ControlWnd::hideCellsOutside(std::int64_t rows, std::int64_t columns)
{
    for (int r = static_cast<int>(rows) + 1; r <= kGridRows; ++r)
        for (int c = 1; c <= kGridColumns; ++c)
            Cell(r, c).SetVisible(false);
    for (int c = static_cast<int>(columns) + 1; c <= kGridColumns; ++c)
        for (int r = 1; r <= kGridRows; ++r)
            Cell(r, c).SetVisible(false);
}

void ControlWnd::CalcBtn_Action()
{
    const Calculation calculation = calculate(readGrid(), globals::table);
    Application::Instance().Publish(TableChanged{calculation.analysis, labelsOf(calculation), TableSource{}});
    if (!calculation.ready()) {
        MessageDialog::Show(calculation.message, MessageKind::Warning);
        // After missing data the focus stays where the user left it.
        if (calculation.outcome == TableOutcome::tableTooSmall)
            Cell(1, 1).SetFocus();
        return;
    }

    hideCellsOutside(calculation.rows, calculation.columns);
    if (calculation.notice)
        MessageDialog::Show(*calculation.notice, MessageKind::Warning);

    resultsText_ = calculation.resultsText;
    const ResultLines& lines = calculation.lines;
    showLine(*chiSquareLine_, lines.chiSquare);
    showLine(*contingencyLine_, lines.contingency);
    showLine(*phiLine_, lines.phi);
    // A table that is not square leaves the kappa line as it was.
    if (lines.kappa)
        showLine(*kappaLine_, *lines.kappa);

    Cell(1, 1).SetFocus();
}
