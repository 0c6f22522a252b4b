// Copy and Print: the report, the table as it is shown and the plot. While
// Fisher's exact test runs they wait for it, showing its progress.

#include "windows/analysis_wnd.h"

#include "platform/application.h"
#include "platform/page_printer.h"
#include "platform/plot_view.h"
#include "platform/progress_dialog.h"
#include "platform/table_view.h"
#include "stats/plot/mosaic.h"
#include "stats/analysis/report_text.h"
#include "stats/analysis/summary_sentence.h"
#include "windows/analysis_plot.h"

#include <variant>

namespace {

// Twice the plot's own size, so the image stays sharp on a dense screen.
constexpr int kImageWidth = 960;

// Cancel gives up the wait, not the test, which goes on in the window; the
// printout or copy says why it has no figure.
const ProgressDialogLayout kPrintWait{
    "Print", "Printing waits for Fisher's exact test to finish. Cancel prints without it.", "Fisher's exact test"};
constexpr std::string_view kPrintedEarly = "printed before it finished";
const ProgressDialogLayout kCopyWait{
    "Copy", "Copying waits for Fisher's exact test to finish. Cancel copies without it.", "Fisher's exact test"};
constexpr std::string_view kCopiedEarly = "copied before it finished";

}  // namespace

// The test's outcome once it has ended, waited for in a dialog that shows
// its progress; not computed, saying why, when the user would not wait.
FisherOutcome AnalysisWnd::awaitedFisher(const ProgressDialogLayout& dialog, std::string_view notWaited)
{
    const auto* running = std::get_if<FisherInProgress>(&fisher_);
    if (!running)
        return fisher_;
    ProgressDialog wait(*this, dialog);
    wait.SetShare(running->share);
    fisherWait_ = &wait;
    wait.Wait();
    fisherWait_ = nullptr;
    if (std::holds_alternative<FisherInProgress>(fisher_))
        return FisherNotComputed{notWaited};
    return fisher_;
}

void AnalysisWnd::EditCopy_Action()
{
    if (!analysis_)
        return;
    const FisherOutcome fisher = awaitedFisher(kCopyWait, kCopiedEarly);
    if (!analysis_)
        return;
    const std::string report = shownReport(fisher);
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
    const FisherOutcome fisher = summaryNamesFisher(*analysis_) ? awaitedFisher(kCopyWait, kCopiedEarly) : fisher_;
    if (!analysis_)
        return;
    ClipboardContent content;
    content.text = summarySentence(*analysis_, fisher, SentenceMarkup::plain);
    content.html = summarySentence(*analysis_, fisher, SentenceMarkup::html);
    Application::Instance().SetClipboard(content);
}

// The printer is chosen first, so that a long wait needs no one at hand.
void AnalysisWnd::FilePrint_Action()
{
    if (!analysis_)
        return;
    const auto surface = Application::Instance().ShowPrinterDialog();
    if (!surface)
        return;
    const FisherOutcome fisher = awaitedFisher(kPrintWait, kPrintedEarly);
    if (!analysis_)
        return;
    PrintOnOnePage(*surface,
                   {"Tabulon analysis: " + heading(), shownCells(), mosaicDrawing(shownPlot()), shownReport(fisher)});
}
