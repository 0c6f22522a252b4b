#include "stats/plot/mosaic.h"

#include "stats/analysis/report_format.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The figure: tiles on the left, the legend on the right, category numbers
// and axis titles beside the tiles.
constexpr double kWidth = 480.0;
constexpr double kHeight = 360.0;
constexpr PlotBox kTileArea{60.0, 12.0, 282.0, 288.0};
constexpr double kGap = 3.0;
constexpr double kRowNumbersX = kTileArea.x - 8.0;
constexpr double kColumnNumbersY = kTileArea.y + kTileArea.height + 13.0;
constexpr double kRowTitleX = 16.0;
constexpr double kColumnTitleY = kColumnNumbersY + 24.0;
constexpr double kNumberSpacing = 13.0;  // the least distance between two category numbers
constexpr double kLegendX = kTileArea.x + kTileArea.width + 16.0;
constexpr double kLegendTop = kTileArea.y + 8.0;
constexpr double kSwatchWidth = 18.0;
constexpr double kSwatchHeight = 13.0;
constexpr double kLegendPitch = 22.0;

// Diverging blue-red scheme (ColorBrewer RdBu), white where the residual is small.
constexpr std::array<ShadeStyle, 5> kShades{{
    {0xB2182B, true, "below -4"},
    {0xF4A582, true, "-4 to -2"},
    {0xFFFFFF, false, "-2 to 2"},
    {0x92C5DE, false, "2 to 4"},
    {0x2166AC, false, "above 4"},
}};

// Moves centres apart to at least `spacing`, keeping their order and, where
// room allows, the span from `low` to `high`.
void spreadApart(std::vector<double>& centres, double spacing, double low, double high)
{
    for (std::size_t i = 1; i < centres.size(); ++i)
        centres[i] = std::max(centres[i], centres[i - 1] + spacing);
    if (!centres.empty())
        centres.back() = std::min(centres.back(), high);
    for (std::size_t i = centres.size(); i-- > 1;)
        centres[i - 1] = std::min(centres[i - 1], centres[i] - spacing);
    if (!centres.empty())
        centres.front() = std::max(centres.front(), low);
}

void addTiles(MosaicPlot& plot, const Analysis& a)
{
    const FrequencyTable& t = a.table;
    const double netWidth = kTileArea.width - static_cast<double>(t.nc - 1) * kGap;
    const double netHeight = kTileArea.height - static_cast<double>(t.nr - 1) * kGap;
    const double total = static_cast<double>(a.total);
    double x = kTileArea.x;
    for (std::int64_t c = 1; c <= t.nc; ++c) {
        const double width = netWidth * static_cast<double>(t.col[c]) / total;
        double y = kTileArea.y;
        for (std::int64_t r = 1; r <= t.nr; ++r) {
            const double height = netHeight * static_cast<double>(t.data[r][c]) / static_cast<double>(t.col[c]);
            MosaicTile tile;
            tile.row = r;
            tile.column = c;
            tile.count = t.data[r][c];
            tile.box = {x, y, width, height};
            tile.residual = a.cells[r][c].pearsonResidual;
            tile.shade = shadeOf(tile.residual);
            plot.tiles.push_back(tile);
            y += height + kGap;
        }
        x += width + kGap;
    }
}

// Columns are numbered under their middles; rows beside their tiles in the
// first column, where the eye meets them.
void addNumbers(MosaicPlot& plot, const FrequencyTable& t)
{
    std::vector<double> columnCentres;
    std::vector<double> rowCentres;
    for (const MosaicTile& tile : plot.tiles) {
        if (tile.row == 1)
            columnCentres.push_back(tile.box.x + tile.box.width / 2.0);
        if (tile.column == 1)
            rowCentres.push_back(tile.box.y + tile.box.height / 2.0);
    }
    spreadApart(columnCentres, kNumberSpacing, kTileArea.x, kTileArea.x + kTileArea.width);
    spreadApart(rowCentres, kNumberSpacing, kTileArea.y, kTileArea.y + kTileArea.height);
    for (std::int64_t c = 1; c <= t.nc; ++c)
        plot.texts.push_back({std::to_string(c), columnCentres[static_cast<std::size_t>(c - 1)], kColumnNumbersY});
    for (std::int64_t r = 1; r <= t.nr; ++r)
        plot.texts.push_back(
            {std::to_string(r), kRowNumbersX, rowCentres[static_cast<std::size_t>(r - 1)], TextAnchor::end});
}

void addLegend(MosaicPlot& plot)
{
    plot.texts.push_back({"Pearson residual", kLegendX, kLegendTop, TextAnchor::start, true});
    double y = kLegendTop + kLegendPitch;
    for (std::size_t i = kShades.size(); i-- > 0;) {
        const ShadeStyle& style = kShades[i];
        const PlotBox swatch{kLegendX, y - kSwatchHeight / 2.0, kSwatchWidth, kSwatchHeight};
        plot.legend.push_back({static_cast<ResidualShade>(i), swatch,
                               {style.range, kLegendX + kSwatchWidth + 7.0, y, TextAnchor::start}});
        y += kLegendPitch;
    }
}

std::string cellList(const std::vector<const MosaicTile*>& tiles)
{
    std::string list;
    for (const MosaicTile* tile : tiles) {
        if (!list.empty())
            list += tile == tiles.back() ? " and " : ", ";
        list += "row " + std::to_string(tile->row) + ", column " + std::to_string(tile->column) + " (residual "
            + fixedText(tile->residual, 1) + ")";
    }
    return list;
}

std::string describe(const MosaicPlot& plot, const FrequencyTable& t)
{
    std::vector<const MosaicTile*> above;
    std::vector<const MosaicTile*> below;
    for (const MosaicTile& tile : plot.tiles) {
        if (tile.shade == ResidualShade::above || tile.shade == ResidualShade::strongAbove)
            above.push_back(&tile);
        else if (tile.shade == ResidualShade::below || tile.shade == ResidualShade::strongBelow)
            below.push_back(&tile);
    }
    std::string text = "Mosaic plot of the " + std::to_string(t.nr) + " x " + std::to_string(t.nc)
        + " table. The columns of Variable #1 are as wide as their totals and each is split into the rows of "
          "Variable #2, so that every tile's area is proportional to its count. Tiles are shaded by the "
          "Pearson residual: blue where a cell holds more cases than expected, red where it holds fewer, "
          "darker beyond 4.";
    if (!above.empty())
        text += " More than expected: " + cellList(above) + ".";
    if (!below.empty())
        text += " Fewer than expected: " + cellList(below) + ".";
    text += above.empty() && below.empty() ? " No residual lies beyond 2 in size."
                                           : " The other residuals lie within 2 in size.";
    return text;
}

} // namespace

ShadeStyle shadeStyle(ResidualShade shade)
{
    return kShades[static_cast<std::size_t>(shade)];
}

ResidualShade shadeOf(double r)
{
    if (r > 4.0)
        return ResidualShade::strongAbove;
    if (r > 2.0)
        return ResidualShade::above;
    if (r < -4.0)
        return ResidualShade::strongBelow;
    if (r < -2.0)
        return ResidualShade::below;
    return ResidualShade::near;
}

MosaicPlot mosaicPlot(const Analysis& analysis)
{
    MosaicPlot plot;
    plot.width = kWidth;
    plot.height = kHeight;
    plot.tileGap = kGap;
    plot.tileArea = kTileArea;
    plot.texts.push_back({"Variable #1", kTileArea.x + kTileArea.width / 2.0, kColumnTitleY, TextAnchor::middle, true});
    plot.texts.push_back(
        {"Variable #2", kRowTitleX, kTileArea.y + kTileArea.height / 2.0, TextAnchor::middle, true, true});
    if (const auto sentence = undefinedSentence(analysis.undefined)) {
        plot.texts.push_back({"No mosaic plot:", kTileArea.x + kTileArea.width / 2.0,
                              kTileArea.y + kTileArea.height / 2.0 - 10.0});
        plot.texts.push_back({"chi-square is undefined.", kTileArea.x + kTileArea.width / 2.0,
                              kTileArea.y + kTileArea.height / 2.0 + 10.0});
        plot.description = "No mosaic plot. " + *sentence;
        return plot;
    }
    addTiles(plot, analysis);
    addNumbers(plot, analysis.table);
    addLegend(plot);
    plot.description = describe(plot, analysis.table);
    return plot;
}
