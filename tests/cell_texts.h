#pragma once

#include "stats/calculation/frequency_table.h"

#include <string_view>

// A grid written row by row: rows separated by ';', cells by ','; an empty
// field is an empty cell, and every cell not written is empty too.
// "10,20;30,40" is a 2 x 2 table in the top-left corner.
inline CellTexts cellTexts(std::string_view rows)
{
    CellTexts cells;
    std::size_t r = 1;
    std::size_t c = 1;
    std::string text;
    for (std::size_t i = 0; i <= rows.size(); ++i) {
        const char ch = i < rows.size() ? rows[i] : ';';
        if (ch == ',' || ch == ';') {
            cells[r][c] = text;
            text.clear();
            if (ch == ',') {
                ++c;
            } else {
                ++r;
                c = 1;
            }
        } else {
            text += ch;
        }
    }
    return cells;
}
