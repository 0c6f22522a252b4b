/*
 * Opens a data file that was chosen in a dialog or dropped on a window. The file's name and first
 * bytes decide whether it is a known format of records. Otherwise it is read as a table of counts,
 * and as records when that reading fails and the text has a named header, or when the user says
 * so. For records, the user picks variables in a dialog, and both reading the catalogue and
 * counting the cases run as background tasks with a progress dialog. The resulting table is
 * published as a TableChanged, and the Analysis window is shown.
 */
#include "windows/open_data.h"

#include "datafiles/data_count.h"
#include "datafiles/data_file.h"
#include "datafiles/input_file.h"
#include "datafiles/text_catalogue.h"
#include "platform/application.h"
#include "platform/background_task.h"
#include "platform/progress_dialog.h"
#include "platform/variables_dialog.h"
#include "stats/reader/table_reader.h"
#include "windows/analysis_wnd.h"
#include "windows/table_changed.h"

#include <filesystem>

namespace {

// The kinds of file the dialog offers.
const std::vector<std::string> kFileKinds{
    "Data files (*.csv *.tsv *.txt *.sav *.zsav *.por *.dta *.sas7bdat *.xpt *.xlsx *.ods)",
    "All files (*)",
};

// How much of a text tells whether it is records under a header.
constexpr std::size_t kCatalogueLook = 65536;

// Messages name only the last component of the path.
std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

void sayCannot(const std::string& path, const std::string& why)
{
    Application::Instance().ShowMessage(fileNameOf(path) + ": " + why, MessageKind::Warning);
}

// Runs `work` off the interface thread; a dialog shows its progress, with
// Cancel, once it takes longer than a blink. Nothing when cancelled.
template <class Result>
std::optional<Result>
withProgress(Window& over, const std::string& text,
             std::function<Result(const std::atomic<bool>&, const BackgroundTask::Progress&)> work)
{
    std::optional<Result> result;
    std::unique_ptr<ProgressDialog> dialog;
    BackgroundTask task;
    task.Start(
        [&work, &result, &dialog](const std::atomic<bool>& cancelled,
                                  const BackgroundTask::Progress& progress) -> std::function<void()> {
            // The result is held through a shared pointer so that the returned completion function
            // stays copyable, as std::function requires; that function stores the result and ends
            // any dialog.
            auto done = std::make_shared<Result>(work(cancelled, progress));
            return [done, &result, &dialog] {
                result = std::move(*done);
                if (dialog)
                    dialog->End();
            };
        },
        [&dialog](double share) {
            if (dialog)
                dialog->SetShare(share);
        });
    // When the work ends within Finish's short wait, no dialog is ever created.
    if (task.Finish(100))
        return result;
    dialog = std::make_unique<ProgressDialog>(over, ProgressDialogLayout{"Tabulon", text, "Reading the file"});
    // Cancel stops waiting and tells the task through the flag the work receives; no result is
    // returned.
    if (dialog->Wait() == ProgressDialog::Outcome::Cancelled) {
        task.Cancel();
        return std::nullopt;
    }
    return result;
}

void show(const TableRead& read, TableSource source)
{
    // The read rows become a frequency table, which is analysed and published together with the
    // labels and the source before the Analysis window shows.
    auto analysis = std::make_shared<const Analysis>(analyseTable(frequencyTableOfRows(read.rows)));
    Application::Instance().Publish(TableChanged{std::move(analysis), read.labels, std::move(source)});
    AnalysisWnd::Get().Show();
}

// A variable as the dialog lists it.
VariableEntry entryOf(const DataVariable& variable)
{
    VariableEntry entry;
    entry.name = variable.name;
    entry.label = variable.label;
    entry.kind = variable.kind == VariableKind::number ? "number" : "text";
    // A variable with more than kDistinctCounted categories cannot take part in the table, and its
    // entry says why. Only numeric variables may serve as a weight.
    const bool many = variable.distinctValues > kDistinctCounted;
    entry.categories = many ? "more than " + std::to_string(kDistinctCounted) : std::to_string(variable.distinctValues);
    entry.tableVariable = !many;
    if (many)
        entry.whyNot = "More than " + std::to_string(kDistinctCounted) + " categories: a table has at most "
            + std::to_string(kDistinctCounted) + " rows and " + std::to_string(kDistinctCounted) + " columns.";
    entry.weight = variable.kind == VariableKind::number;
    return entry;
}

// The variables chosen in the dialog, another sheet read as the user asks;
// nothing when cancelled.
std::optional<DataChoice> chooseVariables(Window& over, const std::string& path, DataFormat format)
{
    // Starts empty and changes only when the user picks another sheet; each pass of the loop
    // rereads the catalogue for it.
    std::string sheet;
    for (;;) {
        const auto catalogue = withProgress<DataOutcome<DataCatalogue>>(
            over, "Reading the variables of " + fileNameOf(path) + "...",
            [&](const std::atomic<bool>&, const BackgroundTask::Progress&) {
                return readDataCatalogue(path, format, sheet);
            });
        if (!catalogue)
            return std::nullopt;
        if (!catalogue->value) {
            sayCannot(path, catalogue->error);
            return std::nullopt;
        }
        const DataCatalogue& found = *catalogue->value;
        VariablesDialogLayout layout;
        layout.title = "Choose Variables";
        layout.text = fileNameOf(path) + " holds " + std::to_string(found.cases) + " cases of "
            + std::to_string(found.variables.size())
            + " variables. Choose the variable whose categories run across the table (Variable #1) and the one"
              " down its side (Variable #2), and a weight if each case stands for several.";
        layout.sheets = found.sheets;
        // Preselects the sheet the catalogue came from; with no matching name, layout.sheet keeps
        // its default.
        for (std::size_t k = 0; k < found.sheets.size(); ++k)
            if (found.sheets[k] == found.sheet)
                layout.sheet = static_cast<int>(k);
        for (const DataVariable& variable : found.variables)
            layout.variables.push_back(entryOf(variable));
        VariablesDialog dialog(over, layout);
        switch (dialog.Ask()) {
        case VariablesDialog::Outcome::cancelled:
            return std::nullopt;
        case VariablesDialog::Outcome::otherSheet:
            // For another sheet, the loop reads that sheet's catalogue and asks again.
            sheet = found.sheets[static_cast<std::size_t>(dialog.Sheet())];
            continue;
        case VariablesDialog::Outcome::chosen:
            break;
        }
        const VariablesChoice choice = dialog.Choice();
        const auto name = [&found](int k) { return found.variables[static_cast<std::size_t>(k)].name; };
        // The variable chosen for columns becomes Variable #1 across the table, and the one chosen
        // for rows becomes Variable #2 down its side.
        DataChoice chosen{found.sheet, name(choice.columns), name(choice.rows), std::nullopt};
        if (choice.weight)
            chosen.weight = name(*choice.weight);
        return chosen;
    }
}

void openRecords(Window& over, const std::string& path, DataFormat format)
{
    const std::optional<DataChoice> choice = chooseVariables(over, path, format);
    if (!choice)
        return;
    const auto read = withProgress<TableRead>(
        over, "Counting the cases of " + fileNameOf(path) + "...",
        [&](const std::atomic<bool>& cancelled, const BackgroundTask::Progress& progress) {
            return countDataFile(path, format, *choice, {progress, &cancelled});
        });
    // A cancel, or a read with neither an error nor any rows, ends silently; only an error is
    // reported.
    if (!read || (!read->error && read->rows.empty()))
        return;
    if (read->error) {
        sayCannot(path, *read->error);
        return;
    }
    // The source names the file and the two chosen variables.
    show(*read, {fileNameOf(path), choice->columns, choice->rows});
}

// A text that reads as a table of counts with column labels alone may as
// well be records of coded categories under their variables' names.
bool mayBeRecords(const TableRead& table) { return table.labels.rows.empty() && !table.labels.columns.empty(); }

}  // namespace

void OpenDataFile(Window& over, const std::string& path)
{
    // Only a prefix of the file is read first, enough for dataFormatOf to recognise a format of
    // records.
    const InputText first = readInput(path, kFormatBytes - 1);
    if (first.error) {
        Application::Instance().ShowMessage(*first.error, MessageKind::Warning);
        return;
    }
    if (const auto format = dataFormatOf(path, first.text)) {
        openRecords(over, path, *format);
        return;
    }
    // Any other file is read whole, up to the options' byte limit, as a table of counts.
    const TableReadOptions options = tableFileOptions();
    const InputText input = readInput(path, options.maxBytes);
    const TableRead table = readTable(input.text, options);
    if (!table.error) {
        // Only a table with column labels and no row labels is ambiguous, so only then is the user
        // asked. Answer 0 means counts, and a dismissed question opens nothing.
        const auto answer = !mayBeRecords(table)
            ? std::optional<std::size_t>(0)
            : Application::Instance().Ask(fileNameOf(path)
                                              + " reads as a table of counts under column labels, and"
                                                " as one record per case under the variables' names."
                                                " Which is it?",
                                          {"Table of counts", "Records"});
        if (!answer)
            return;
        if (*answer == 0) {
            show(table, {fileNameOf(path), "", ""});
            return;
        }
    } else {
        // Not a table of counts: records under a header of names, or the
        // table's fault is the file's.
        const std::string_view start = std::string_view(input.text).substr(0, kCatalogueLook);
        // The catalogue judges the first 64 KiB, cut back to its last full line so that no partial
        // record counts. With no line end in that span, npos + 1 wraps to 0 and the catalogue gets
        // empty text.
        const auto catalogue = textCatalogue(start.substr(0, start.find_last_of('\n') + 1));
        // Without a named header of at least two variables, the table reader's error is what gets
        // reported.
        if (!catalogue.value || !catalogue.value->named || catalogue.value->variables.size() < 2) {
            sayCannot(path, *table.error);
            return;
        }
    }
    // Reached when the user chose Records or when the header made the text read as records.
    openRecords(over, path, DataFormat::textRecords);
}

void ChooseAndOpenDataFile(Window& over)
{
    // Nothing happens when the file dialog is cancelled.
    if (const auto path = Application::Instance().ChooseFileToOpen("Open", kFileKinds))
        OpenDataFile(over, *path);
}
