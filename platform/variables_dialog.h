#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Window;

// A variable as the dialog lists it.
struct VariableEntry {
    std::string name;
    std::string label;       // the variable's label; may be empty
    std::string kind;        // "number", "text"
    std::string categories;  // how many, as shown: "3", "more than 50"
    // Whether it may head the table's rows or columns; the reason shown where not.
    bool tableVariable = true;
    std::string whyNot;
    bool weight = false;  // may weigh the cases (a number)
};

struct VariablesDialogLayout {
    std::string title;
    std::string text;                 // above the list: the file and what to choose
    std::vector<std::string> sheets;  // a spreadsheet's sheets; none for other files
    int sheet = 0;
    std::vector<VariableEntry> variables;
};

// What the user chose: indexes into the layout's variables, or another sheet
// to list (the caller reads that sheet and asks again).
struct VariablesChoice {
    int columns = -1;  // Variable #1, across the table
    int rows = -1;     // Variable #2, down its side
    std::optional<int> weight;
};

// Asks which two variables make the table, and which weighs the cases: a
// list of the variables (name, label, kind, number of categories), a choice
// of the columns' and the rows' variable among those a table can take, and
// one of the weights (or none). Nothing when cancelled.
class VariablesDialog {
public:
    enum class Outcome { chosen, otherSheet, cancelled };
    VariablesDialog(Window& over, const VariablesDialogLayout& layout);
    ~VariablesDialog();
    VariablesDialog(const VariablesDialog&) = delete;
    VariablesDialog& operator=(const VariablesDialog&) = delete;

    Outcome Ask();
    VariablesChoice Choice() const;
    int Sheet() const;

private:
    struct Dialog;
    std::unique_ptr<Dialog> dialog_;
};
