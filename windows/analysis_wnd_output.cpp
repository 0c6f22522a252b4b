// Copy and Print: the report, the table as it is shown and the plot.

#include "windows/analysis_wnd.h"

#include "platform/application.h"
#include "platform/page_printer.h"
#include "platform/plot_view.h"
#include "platform/table_view.h"
#include "stats/plot/mosaic.h"
#include "stats/analysis/report_text.h"
#include "windows/analysis_plot.h"

namespace {

// Twice the plot's own size, so the image stays sharp on a dense screen.
constexpr int kImageWidth = 960;

} // namespace

void AnalysisWnd::EditCopy_Action()
{
    if (!analysis_)
        return;
    const std::string report = reportText(*analysis_, fisher_);
    const TableContent cells = shownCells();
    ClipboardContent content;
    content.text = report + "\n" + TableTsv(cells);
    content.html = TableHtml(cells) + "<pre>" + HtmlEscaped(report) + "</pre>\n";
    content.png = DrawingPng(mosaicDrawing(mosaicPlot(*analysis_)), kImageWidth);
    Application::Instance().SetClipboard(content);
}

void AnalysisWnd::FilePrint_Action()
{
    if (!analysis_)
        return;
    const auto surface = Application::Instance().ShowPrinterDialog();
    if (!surface)
        return;
    PrintOnOnePage(*surface, {"Tabulon analysis: " + heading(), shownCells(), mosaicDrawing(mosaicPlot(*analysis_)),
                              reportText(*analysis_, fisher_)});
}
