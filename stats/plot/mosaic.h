#pragma once

#include "stats/analysis/analysis.h"
#include "stats/calculation/table_labels.h"

#include <cstdint>
#include <string>
#include <vector>

// The mosaic plot of a table as geometry, in plot units (x to the right, y
// down) that a drawing surface scales to its size. Columns of Variable #1 are
// as wide as their totals; each column is split top to bottom into the rows
// of Variable #2 by their counts, so every tile's area is proportional to its
// count. Tiles are shaded by the Pearson residual, blue above and red below
// with levels from 2 and from 4, negative ones with dashed outlines, as in
// Friendly's mosaic displays (Friendly 1994, JASA 89:190-200).

struct PlotBox {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// Residual r: strongBelow r < -4, below -4 <= r < -2, near |r| <= 2,
// above 2 < r <= 4, strongAbove r > 4.
enum class ResidualShade { strongBelow, below, near, above, strongAbove };

struct ShadeStyle {
    std::uint32_t fill = 0xFFFFFF;  // 0xRRGGBB
    bool dashed = false;            // the outline, so the sign does not rest on colour alone
    const char* range = "";         // the residuals it stands for, as the legend says
};

ShadeStyle shadeStyle(ResidualShade shade);
ResidualShade shadeOf(double pearsonResidual);

struct MosaicTile {
    std::int64_t row = 0;
    std::int64_t column = 0;
    std::int64_t count = 0;
    PlotBox box;
    double residual = 0.0;  // Pearson
    ResidualShade shade = ResidualShade::near;
    ShadeStyle style() const { return shadeStyle(shade); }
};

enum class TextAnchor { start, middle, end };

// A text centred vertically on y; vertical texts read bottom to top.
struct PlotText {
    std::string text;
    double x = 0.0;
    double y = 0.0;
    TextAnchor anchor = TextAnchor::middle;
    bool heading = false;
    bool vertical = false;
};

struct LegendEntry {
    ResidualShade shade = ResidualShade::near;
    ShadeStyle style() const { return shadeStyle(shade); }
    PlotBox swatch;
    PlotText label;
};

struct MosaicPlot {
    double width = 0.0;  // of the whole figure
    double height = 0.0;
    double tileGap = 0.0;
    PlotBox tileArea;                 // the tiles and the gaps between them
    std::vector<MosaicTile> tiles;    // columns left to right, rows top to bottom in each
    std::vector<PlotText> texts;      // axis titles, category names, or why there is no plot
    std::vector<LegendEntry> legend;  // strongest above first
    std::string description;          // what the plot shows, in words, for screen readers
};

// The plot of an analysed table; one without tiles, saying why, for a table
// whose statistics are undefined. Categories are named by the table's labels
// where it has them, each cut to the room its place gives (an axis where one
// would be cut to a few characters is numbered instead), and the figure
// widens to the left for long row labels; the description names cells by
// their labels too. The legend stands beside the tiles, for a wide room, or
// below them, for a tall one.
enum class LegendPlace { beside, below };
// The axes' titles: the variables' names where the table came with them
// (a data file's), each cut to the room of its axis.
struct MosaicTitles {
    std::string columns = "Variable #1";
    std::string rows = "Variable #2";
};
MosaicPlot mosaicPlot(const Analysis& analysis, const TableLabels& labels = {},
                      LegendPlace legend = LegendPlace::beside, const MosaicTitles& titles = {});
