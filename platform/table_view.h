#pragma once

#include "platform/controls.h"

#include <optional>
#include <string>
#include <vector>

// A grid of figures under column headings and beside row headings, which the
// user moves through with the arrow keys; it is not edited.

struct TableCell {
    std::string text;                   // the figure
    std::string mark;                   // shown after the figure; empty: none
    std::optional<Rgb> background;      // the view's own when not given
    bool total = false;                 // set apart from the counts
    std::string accessibleName;         // what a screen reader calls the cell
    std::string accessibleDescription;  // and what it reads out about it
};

struct TableContent {
    std::string caption;  // what the figures are
    std::vector<std::string> columnHeadings;
    std::vector<std::string> rowHeadings;
    // The whole label a heading stands for, shown in its tooltip and read
    // by screen readers where the heading cuts it; empty or missing: the
    // heading is whole.
    std::vector<std::string> columnHeadingsWhole;
    std::vector<std::string> rowHeadingsWhole;
    std::vector<std::vector<TableCell>> rows;  // each as long as the column headings
};

// Totals stand on this background, on screen and in copies.
inline constexpr Rgb kTotalBackground = 0xEEEEEE;

class TableView : public VisibleControl {
public:
    virtual void SetContent(const TableContent& content) = 0;
};

// The caption, then the headings and figures a row a line, cells separated by
// tabs, as a spreadsheet pastes them; marks are left out so that figures stay
// numbers.
std::string TableTsv(const TableContent& content);

// Text with the characters that HTML gives a meaning written as entities.
std::string HtmlEscaped(const std::string& text);

// The caption and an HTML table with the headings, figures, marks and
// backgrounds, as a word processor pastes it.
std::string TableHtml(const TableContent& content);
