#pragma once

#include "platform/drawing.h"
#include "platform/printing.h"
#include "platform/table_view.h"

#include <string>

// One printed page: a heading, a table with a drawing beside it (or below,
// where the table is wide), and a fixed-pitch text under them; the whole is
// scaled down where the page is too small for it.
struct PrintedPage {
    std::string heading;
    TableContent table;
    Drawing drawing;
    std::string text;  // lines ended by '\n'
};

void PrintOnOnePage(PrintSurface& surface, const PrintedPage& page);
