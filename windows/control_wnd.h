#pragma once

#include "platform/window.h"
#include "stats/calculation/calculation.h"
#include "stats/calculation/frequency_table.h"
#include "stats/calculation/table_labels.h"
#include "stats/reader/table_reader.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The main window: the grid of kGridRows x kGridColumns cells, Calculate and
// Clear, the result lines, and its own menu bar. It publishes the outcome of
// every Calculate and Clear through the application (TableChanged).
class ControlWnd : public Window {
public:
    static constexpr const char* kRegistryKey = "ControlWnd.ControlWnd";
    // The one main window, created when there is none.
    static ControlWnd& Get();

    ControlWnd();

    // The cell of row 1 to kGridRows (from the top) and column 1 to
    // kGridColumns.
    TextField& Cell(int row, int column) const { return *cells_[row - 1][column - 1]; }

    void Activate() override;
    void Close() override;
    void EnableMenuItems() override;

private:
    void Layout();
    void CreateControls();
    void AddMenuHandlers();

    void ChiTitle_MouseEnter();
    void ChiTitle_MouseExit();
    bool QuestionMark_MouseDown();
    void DescriptionMenuItem_Action();
    void CopyResults_Action();
    void AnalysisMenuItem_Action();

    void CalcBtn_Action();
    void ClearBtn_Action();
    bool Cell_KeyDown(int row, int column, const std::string& key);
    void Cell_Paste(int row, int column, const std::string& text);
    void Cell_Edit();

    // The note under the grid about the last paste: shown until the next
    // edit of any cell (typing, another paste, Clear).
    void showPasteNote(const std::string& text);
    void clearPasteNote();
    // The labels that go with a calculated table: those of the labelled
    // block last pasted, when the table is that block with its counts.
    TableLabels labelsOf(const Calculation& calculation) const;
    // No cell beyond the first `rows` and `columns` holds text, hidden ones included.
    bool gridEmptyOutside(std::size_t rows, std::size_t columns) const;

    CellTexts readGrid() const;
    void hideCellsOutside(std::int64_t rows, std::int64_t columns);
    // Moves the keyboard to a shown cell, its text selected as Tab does;
    // false when there is no such cell.
    bool moveToCell(int row, int column);

    std::array<std::array<TextField*, kGridColumns>, kGridRows> cells_{};
    // Of its own bar.
    MenuItem* controlMenuItem_ = nullptr;
    MenuItem* descriptionMenuItem_ = nullptr;
    MenuItem* aboutMenuItem_ = nullptr;
    MenuItem* aboutTabulonItem_ = nullptr;
    MenuItem* copyResultsItem_ = nullptr;
    Label* copyrightLine_ = nullptr;
    Label* chiSquareLine_ = nullptr;
    Label* contingencyLine_ = nullptr;
    Label* phiLine_ = nullptr;
    Label* kappaLine_ = nullptr;
    std::string resultsText_;  // of the last calculation that showed results
    Label* pasteNote_ = nullptr;
    // A labelled block pasted into the top left cell, forgotten at the next
    // edit of any cell or Clear.
    struct PastedBlock {
        CountRows counts;
        TableLabels labels;
    };
    std::optional<PastedBlock> pastedBlock_;
};

// "data" + row + column: data11 top left, data110 row 1 column 10, data1010.
std::string cellName(int row, int column);

// What typing digits can put into a cell, less its length limit: the digits
// 0 to 9 and nothing else, or nothing at all.
bool isCellText(std::string_view text);
