#include "stats/plot/mosaic.h"

#include "stats/analysis/report_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// The figure: tiles on the left, the legend on the right or below,
// category numbers and axis titles beside the tiles.
constexpr double kWidth = 480.0;
constexpr double kHeight = 336.0;
constexpr PlotBox kTileArea{60.0, 12.0, 282.0, 264.0};
constexpr double kGap = 3.0;
constexpr double kRowNumbersX = kTileArea.x - 8.0;
constexpr double kColumnNumbersY = kTileArea.y + kTileArea.height + 13.0;
constexpr double kRowTitleX = 16.0;
constexpr double kColumnTitleY = kColumnNumbersY + 24.0;
constexpr double kNumberSpacing = 13.0;  // the least distance between two category numbers
// What a category name is cut to fit, in plot units: the advance of an
// average character of the plot's 12-unit text, a little generous.
constexpr double kCharacterWidth = 7.0;
// A label cut shorter than this, its ellipsis included, says too little:
// the axis is numbered.
constexpr std::size_t kFewestLabelCharacters = 5;
// The second line of column names, and the title below them, this much lower.
constexpr double kStaggerStep = 12.0;
// Between the vertical axis title and the row names' right end.
constexpr double kRowNumbersRoom = kRowNumbersX - kRowTitleX - 10.0;
constexpr double kLegendGap = 16.0;  // between the tiles and a legend beside them
constexpr double kLegendTop = kTileArea.y + 8.0;
constexpr double kSwatchWidth = 18.0;
constexpr double kSwatchHeight = 13.0;
constexpr double kLegendPitch = 22.0;
// A legend below the tiles: its title this far under the axis title, then
// its entries in rows of three, as wide as the tiles.
constexpr double kBelowLegendDrop = 26.0;
constexpr std::size_t kBelowLegendColumns = 3;
constexpr double kBelowLegendColumnPitch = kTileArea.width / static_cast<double>(kBelowLegendColumns);
constexpr double kBelowLegendRowPitch = 20.0;
constexpr double kFigureMargin = 12.0;  // to the right of the tiles and under the legend below them

// Diverging blue-red scheme (ColorBrewer RdBu), white where the residual is small.
constexpr std::array<ShadeStyle, 5> kShades{{
    {0xB2182B, true, "below -4"},
    {0xF4A582, true, "-4 to -2"},
    {0xFFFFFF, false, "-2 to 2"},
    {0x92C5DE, false, "2 to 4"},
    {0x2166AC, false, "above 4"},
}};

// How the axes name the categories.
struct MosaicNaming {
    std::size_t columnStep = 1;  // every columnStep-th column named, from the first
    std::size_t rowStep = 1;
    bool columnsNumbered = false;  // by numbers, where the table has labels
    bool rowsNumbered = false;
    bool columnsCut = false;  // some label cut short
    bool rowsCut = false;
};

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

// The room a text gets between the centres of the texts `step` places to
// either side of it, or `span` when it has none.
double roomAt(const std::vector<double>& centres, std::size_t i, std::size_t step, double span)
{
    double room = span;
    if (i >= step)
        room = std::min(room, centres[i] - centres[i - step]);
    if (i + step < centres.size())
        room = std::min(room, centres[i + step] - centres[i]);
    return room;
}

// A label on one line in at most `characters`, a longer one cut with an
// ellipsis where `cut` allows; nothing when it does not fit so, or fewer
// than a few of its characters would show.
std::optional<std::string> fittedLabel(const std::string& label, double characters, bool cut)
{
    const std::string line = labelOnOneLine(label);
    const std::size_t length = shownLength(line);
    const std::size_t fits = characters < 1.0 ? 0 : std::min(static_cast<std::size_t>(characters), kShownLabelLength);
    if (length <= fits)
        return line;
    if (!cut || fits < kFewestLabelCharacters)
        return std::nullopt;
    return labelHeading({line}, 1, "", fits, "\u2026");
}

// The names of one axis by its labels, each in the room given in plot
// units, or numbers where the table has no label; nothing when a label
// does not fit.
std::optional<std::vector<std::string>> axisNames(const std::vector<std::string>& labels,
                                                  const std::vector<double>& rooms, bool cut)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        if (i >= labels.size() || labels[i].empty()) {
            names.push_back(std::to_string(i + 1));
            continue;
        }
        const auto name = fittedLabel(labels[i], rooms[i] / kCharacterWidth, cut);
        if (!name)
            return std::nullopt;
        names.push_back(*name);
    }
    return names;
}

std::vector<std::string> numbers(std::size_t count)
{
    std::vector<std::string> names;
    for (std::size_t k = 1; k <= count; ++k)
        names.push_back(std::to_string(k));
    return names;
}

// Every how many categories an axis can name, `spacing` apart within
// `span`: 1 where all fit, else the fewest steps that leave room.
std::size_t namingStep(std::size_t count, double spacing, double span)
{
    const auto fit = static_cast<std::size_t>(span / spacing) + 1;
    return count <= fit ? 1 : (count + fit - 1) / fit;
}

// The least distance between the middles of two column numbers side by side.
double columnNumberSpacing(std::size_t count)
{
    return std::max(kNumberSpacing, static_cast<double>(std::to_string(count).size()) * kCharacterWidth + 4.0);
}

// The numbers of every `step`-th of `count` categories, from the first.
std::vector<std::string> everyStepName(std::size_t count, std::size_t step)
{
    std::vector<std::string> names;
    for (std::size_t k = 1; k <= count; k += step)
        names.push_back(std::to_string(k));
    return names;
}

// Every `step`-th of the centres, from the first.
std::vector<double> everyStep(const std::vector<double>& centres, std::size_t step)
{
    std::vector<double> kept;
    for (std::size_t i = 0; i < centres.size(); i += step)
        kept.push_back(centres[i]);
    return kept;
}

// Columns are named under their middles, on one line or, where the labels
// need the room, on two lines taken in turn; rows beside their tiles in the
// first column, where the eye meets them. Names are the table's labels
// where they fit, else numbers; where even numbers crowd, every second,
// third, ... category is named. Returns how far the names reach down.
double addCategoryNames(MosaicPlot& plot, const FrequencyTable& t, const TableLabels& labels, double rowNamesRoom,
                        MosaicNaming& naming)
{
    const PlotBox& area = plot.tileArea;
    std::vector<double> columnCentres;
    std::vector<double> rowCentres;
    for (const MosaicTile& tile : plot.tiles) {
        if (tile.row == 1)
            columnCentres.push_back(tile.box.x + tile.box.width / 2.0);
        if (tile.column == 1)
            rowCentres.push_back(tile.box.y + tile.box.height / 2.0);
    }
    naming.columnStep = namingStep(columnCentres.size(), columnNumberSpacing(columnCentres.size()), area.width);
    naming.rowStep = namingStep(rowCentres.size(), kNumberSpacing, area.height);
    columnCentres = everyStep(columnCentres, naming.columnStep);
    rowCentres = everyStep(rowCentres, naming.rowStep);
    spreadApart(columnCentres, columnNumberSpacing(t.nc), area.x, area.x + area.width);
    spreadApart(rowCentres, kNumberSpacing, area.y, area.y + area.height);
    const auto columnRooms = [&](std::size_t step) {
        std::vector<double> rooms;
        for (std::size_t i = 0; i < columnCentres.size(); ++i)
            rooms.push_back(roomAt(columnCentres, i, step, area.width) - kCharacterWidth);
        return rooms;
    };
    // Whole on one line, else on two lines and cut where need be; labels
    // only where every column is named.
    bool staggered = false;
    std::optional<std::vector<std::string>> columnNames;
    if (naming.columnStep == 1) {
        columnNames = axisNames(labels.columns, columnRooms(1), false);
        if (!columnNames) {
            columnNames = axisNames(labels.columns, columnRooms(2), true);
            staggered = columnNames.has_value();
        }
    }
    naming.columnsNumbered = !columnNames && !labels.columns.empty();
    naming.columnsCut = staggered;
    if (!columnNames)
        columnNames = numbers(static_cast<std::size_t>(t.nc));
    // Rows by their labels, cut where need be, else by their numbers.
    std::vector<std::string> rowNames;
    for (std::size_t i = 0; i < static_cast<std::size_t>(t.nr); i += naming.rowStep) {
        const bool labelled = i < labels.rows.size() && !labels.rows[i].empty();
        const auto name = labelled ? fittedLabel(labels.rows[i], rowNamesRoom / kCharacterWidth, true) : std::nullopt;
        naming.rowsNumbered = naming.rowsNumbered || (labelled && !name);
        naming.rowsCut = naming.rowsCut || (name && *name != labelOnOneLine(labels.rows[i]));
        rowNames.push_back(name ? *name : std::to_string(i + 1));
    }
    if (naming.rowsNumbered)
        rowNames = everyStepName(static_cast<std::size_t>(t.nr), naming.rowStep);
    for (std::size_t i = 0; i < columnCentres.size(); ++i) {
        const double y = kColumnNumbersY + (staggered && i % 2 == 1 ? kStaggerStep : 0.0);
        plot.texts.push_back({(*columnNames)[i * naming.columnStep], columnCentres[i], y});
    }
    for (std::size_t i = 0; i < rowCentres.size(); ++i)
        plot.texts.push_back({rowNames[i], area.x - (kTileArea.x - kRowNumbersX), rowCentres[i], TextAnchor::end});
    return staggered ? kStaggerStep : 0.0;
}

// Room to the left of the tiles for the longest row label, shown whole up
// to the length the report's grids show: what the figure widens by.
double rowLabelsWidening(const TableLabels& labels)
{
    std::size_t longest = 0;
    for (std::int64_t k = 1; k <= static_cast<std::int64_t>(labels.rows.size()); ++k)
        longest = std::max(longest, shownLength(labelHeading(labels.rows, k, "")));
    return std::max(0.0, static_cast<double>(longest) * kCharacterWidth - kRowNumbersRoom);
}

// An axis's title in the room of its axis, cut with an ellipsis.
std::string axisTitle(const std::string& title, double room)
{
    return fittedLabel(title, room / kCharacterWidth, true).value_or(labelOnOneLine(title).substr(0, 1));
}

// Below the column names, `lower` further down where they take two lines.
void addColumnTitle(MosaicPlot& plot, double lower, const std::string& title)
{
    plot.texts.push_back({axisTitle(title, plot.tileArea.width), plot.tileArea.x + plot.tileArea.width / 2.0,
                          kColumnTitleY + lower, TextAnchor::middle, true});
}

// Moves everything but the vertical axis title right by `dx`.
void shiftRight(MosaicPlot& plot, double dx)
{
    plot.width += dx;
    plot.tileArea.x += dx;
    for (MosaicTile& tile : plot.tiles)
        tile.box.x += dx;
    for (LegendEntry& entry : plot.legend) {
        entry.swatch.x += dx;
        entry.label.x += dx;
    }
    for (PlotText& text : plot.texts)
        if (!text.vertical)
            text.x += dx;
}

// The entries from strongest above to strongest below, each a swatch and
// its range, placed in turn by `at`.
template <class Place> void addLegendEntries(MosaicPlot& plot, Place at)
{
    std::size_t k = 0;
    for (std::size_t i = kShades.size(); i-- > 0; ++k) {
        const ShadeStyle& style = kShades[i];
        const auto [x, y] = at(k);
        const PlotBox swatch{x, y - kSwatchHeight / 2.0, kSwatchWidth, kSwatchHeight};
        plot.legend.push_back(
            {static_cast<ResidualShade>(i), swatch, {style.range, x + kSwatchWidth + 7.0, y, TextAnchor::start}});
    }
}

// To the right of the tiles, the entries one under another.
void addLegendBeside(MosaicPlot& plot)
{
    const double x = plot.tileArea.x + plot.tileArea.width + kLegendGap;
    plot.texts.push_back({"Pearson residual", x, kLegendTop, TextAnchor::start, true});
    addLegendEntries(plot, [x](std::size_t k) {
        return std::pair{x, kLegendTop + kLegendPitch * static_cast<double>(k + 1)};
    });
}

// Under the axis title at `top`, the entries in rows across the tiles'
// width; the figure ends below them and just right of the tiles.
void addLegendBelow(MosaicPlot& plot, double top)
{
    const double x = plot.tileArea.x;
    const double titleY = top + kBelowLegendDrop;
    plot.texts.push_back({"Pearson residual", x, titleY, TextAnchor::start, true});
    double lastY = titleY;
    addLegendEntries(plot, [&](std::size_t k) {
        const auto column = static_cast<double>(k % kBelowLegendColumns);
        const auto row = static_cast<double>(k / kBelowLegendColumns);
        lastY = titleY + kLegendPitch + row * kBelowLegendRowPitch;
        return std::pair{x + column * kBelowLegendColumnPitch, lastY};
    });
    plot.width = plot.tileArea.x + plot.tileArea.width + kFigureMargin;
    plot.height = lastY + kSwatchHeight / 2.0 + kFigureMargin;
}

std::string cellList(const std::vector<const MosaicTile*>& tiles, const TableLabels& labels)
{
    std::string list;
    for (const MosaicTile* tile : tiles) {
        if (!list.empty())
            list += tile == tiles.back() ? " and " : ", ";
        list += spokenName(labels.rows, tile->row, "row ") + ", " + spokenName(labels.columns, tile->column, "column ")
            + " (residual " + fixedText(tile->residual, 1) + ")";
    }
    return list;
}

// An axis that does not show every category's whole label: its categories
// in order, each after its number where the axis numbers them.
std::string axisInWords(const char* axis, const char* order, const char* word, const std::vector<std::string>& labels,
                        std::int64_t count, bool numbered)
{
    std::string text = std::string(" The ") + axis + ", " + order + ": ";
    for (std::int64_t k = 1; k <= count; ++k) {
        text += k == 1 ? "" : k == count ? " and " : ", ";
        const auto i = static_cast<std::size_t>(k - 1);
        const bool labelled = i < labels.size() && !labels[i].empty();
        if (numbered)
            text += std::to_string(k) + (labelled ? " " + labelOnOneLine(labels[i]) : "");
        else
            text += spokenName(labels, k, word);
    }
    return text + ".";
}

// What the axes leave out, said in words: which categories they name, and
// the whole labels they cut or number.
std::string namingInWords(const MosaicNaming& naming, const FrequencyTable& t, const TableLabels& labels)
{
    std::string text;
    const auto every = [](std::size_t step) {
        constexpr const char* kWords[] = {"", "", "second", "third", "fourth", "fifth", "sixth", "seventh", "eighth"};
        return step < std::size(kWords) ? std::string(kWords[step]) : std::to_string(step) + "th";
    };

    if (naming.columnStep > 1 || naming.rowStep > 1) {
        text += " For want of room the axes name";
        if (naming.columnStep > 1)
            text += " every " + every(naming.columnStep) + " column";
        if (naming.columnStep > 1 && naming.rowStep > 1)
            text += " and";
        if (naming.rowStep > 1)
            text += " every " + every(naming.rowStep) + " row";
        text += ", from the first.";
    }
    const bool hasColumnLabels = !labels.columns.empty();
    const bool hasRowLabels = !labels.rows.empty();
    if (hasColumnLabels && (naming.columnStep > 1 || naming.columnsNumbered || naming.columnsCut))
        text += axisInWords("columns", "left to right", "column ", labels.columns, t.nc, naming.columnsNumbered);
    if (hasRowLabels && (naming.rowStep > 1 || naming.rowsNumbered || naming.rowsCut))
        text += axisInWords("rows", "top to bottom", "row ", labels.rows, t.nr, naming.rowsNumbered);
    return text;
}

std::string describe(const MosaicPlot& plot, const FrequencyTable& t, const TableLabels& labels,
                     const MosaicNaming& naming, const MosaicTitles& titles)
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
        + " table. The columns of " + labelOnOneLine(titles.columns)
        + " are as wide as their totals and each is split into the rows of " + labelOnOneLine(titles.rows)
        + ", so that every tile's area is proportional to its count. Tiles are shaded by the "
          "Pearson residual: blue where a cell holds more cases than expected, red where it holds fewer, "
          "darker beyond 4.";
    if (!above.empty())
        text += " More than expected: " + cellList(above, labels) + ".";
    if (!below.empty())
        text += " Fewer than expected: " + cellList(below, labels) + ".";
    text += above.empty() && below.empty() ? " No residual lies beyond 2 in size."
                                           : " The other residuals lie within 2 in size.";
    return text + namingInWords(naming, t, labels);
}

}  // namespace

ShadeStyle shadeStyle(ResidualShade shade) { return kShades[static_cast<std::size_t>(shade)]; }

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

MosaicPlot mosaicPlot(const Analysis& analysis, const TableLabels& labels, LegendPlace legend,
                      const MosaicTitles& titles)
{
    MosaicPlot plot;
    plot.width = kWidth;
    plot.height = kHeight;
    plot.tileGap = kGap;
    plot.tileArea = kTileArea;
    plot.texts.push_back({axisTitle(titles.rows, kTileArea.height), kRowTitleX, kTileArea.y + kTileArea.height / 2.0,
                          TextAnchor::middle, true, true});
    if (const auto sentence = undefinedSentence(analysis.undefined)) {
        addColumnTitle(plot, 0.0, titles.columns);
        plot.texts.push_back(
            {"No mosaic plot:", kTileArea.x + kTileArea.width / 2.0, kTileArea.y + kTileArea.height / 2.0 - 10.0});
        plot.texts.push_back({"chi-square is undefined.", kTileArea.x + kTileArea.width / 2.0,
                              kTileArea.y + kTileArea.height / 2.0 + 10.0});
        plot.description = "No mosaic plot. " + *sentence;
        return plot;
    }
    addTiles(plot, analysis);
    const double widening = rowLabelsWidening(labels);
    shiftRight(plot, widening);
    MosaicNaming naming;
    const double lower = addCategoryNames(plot, analysis.table, labels, kRowNumbersRoom + widening, naming);
    addColumnTitle(plot, lower, titles.columns);
    if (legend == LegendPlace::beside)
        addLegendBeside(plot);
    else
        addLegendBelow(plot, kColumnTitleY + lower);
    plot.description = describe(plot, analysis.table, labels, naming, titles);
    return plot;
}
