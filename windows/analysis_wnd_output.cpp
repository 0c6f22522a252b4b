// Copy and Print: the report, the table as it is shown and the plot.

#include "windows/analysis_wnd.h"

#include "platform/application.h"
#include "platform/page_printer.h"
#include "platform/plot_view.h"
#include "platform/table_view.h"
#include "stats/plot/mosaic.h"
#include "stats/analysis/report_text.h"
#include "stats/analysis/summary_sentence.h"
#include "windows/analysis_plot.h"

namespace {

// Twice the plot's own size, so the image stays sharp on a dense screen.
constexpr int kImageWidth = 960;

} // namespace

void AnalysisWnd::EditCopy_Action()
{
    if (!analysis_)
        return;
    const std::string report = shownReport();
    const TableContent cells = shownCells();
    ClipboardContent content;
    content.text = report + "\n" + TableTsv(cells);
    content.html = TableHtml(cells) + "<pre>" + HtmlEscaped(report) + "</pre>\n";
    content.png = DrawingPng(mosaicDrawing(shownPlot()), kImageWidth);
    Application::Instance().SetClipboard(content);
}

// Plain text, and HTML with the Greek chi and italics for a word processor.
void AnalysisWnd::CopySummaryBtn_Action()
{
    if (!analysis_ || analysis_->undefined.cause != UndefinedCause::none)
        return;
    ClipboardContent content;
    content.text = summarySentence(*analysis_, fisher_, SentenceMarkup::plain);
    content.html = summarySentence(*analysis_, fisher_, SentenceMarkup::html);
    Application::Instance().SetClipboard(content);
}

void AnalysisWnd::FilePrint_Action()
{
    if (!analysis_)
        return;
    const auto surface = Application::Instance().ShowPrinterDialog();
    if (!surface)
        return;
    PrintOnOnePage(*surface, {"Tabulon analysis: " + heading(), shownCells(), mosaicDrawing(shownPlot()), shownReport()});
}
