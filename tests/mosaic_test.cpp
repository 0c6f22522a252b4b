/*
 * Checks mosaicPlot, which lays out a MosaicPlot from an Analysis: tiles sized by counts and
 * shaded by Pearson residual, a legend, category names, axis titles and a written description.
 * analysisOf from table_text.h turns a grid text into an Analysis, or analyseTable takes a table
 * built in code. The helpers find a tile, collect texts or names, and convert label lists. Texts
 * are told apart by heading and anchor: middle for column names, end for row names, and heading
 * for titles. Slots cover geometry, residual thresholds and colours, legend placement beside or
 * below, which names fit, titles from variable names, and a table with an empty row.
 */
#include "stats/plot/mosaic.h"
#include "table_text.h"

#include <QtTest>

#include <cmath>

// Lets ResidualShade serve as a QTest data column.
Q_DECLARE_METATYPE(ResidualShade)

namespace {

// Linear search by row and column. qFatal ends the run when no tile matches, so a caller only ever
// gets a reference to a real tile.
const MosaicTile& tileAt(const MosaicPlot& plot, std::int64_t row, std::int64_t column)
{
    for (const MosaicTile& tile : plot.tiles)
        if (tile.row == row && tile.column == column)
            return tile;
    qFatal("no tile at row %lld, column %lld", static_cast<long long>(row), static_cast<long long>(column));
}

// Every text of the plot in its stored order, headings included.
QStringList textsOf(const MosaicPlot& plot)
{
    QStringList texts;
    for (const PlotText& text : plot.texts)
        texts << QString::fromStdString(text.text);
    return texts;
}

// Absolute tolerance for coordinates and shares. Checks on sums and edges use a looser 1e-6, since
// rounding errors add up along a column.
constexpr double kTolerance = 1e-9;

} // namespace

class MosaicTest : public QObject {
    Q_OBJECT

private slots:
    void geometry_data();
    void geometry();
    void shades_data();
    void shades();
    void tablesShadedByResidual_data();
    void tablesShadedByResidual();
    void legendFromStrongAboveToStrongBelow();
    void legendBelowForATallRoom_data();
    void legendBelowForATallRoom();
    void categoryNumbersStayApart();
    void categoriesNamedByTheirLabels_data();
    void categoriesNamedByTheirLabels();
    void largeTablesNameWhatFits_data();
    void largeTablesNameWhatFits();
    void axesTitledByTheVariables();
    void undefinedTableHasNoTiles();
};

void MosaicTest::geometry_data()
{
    QTest::addColumn<QString>("grid");
    QTest::newRow("2 x 2") << "10,20;30,40";
    QTest::newRow("3 x 3, one small cell") << "12,5,9;7,3,15;20,14,2";
    QTest::newRow("2 x 5") << "1,2,3,4,5;50,40,30,20,10";
    // A zero cell must still get a tile, one of zero area, so the tile count stays nr * nc.
    QTest::newRow("a zero cell") << "0,12;9,4";
    QTest::newRow("10 x 10, counts of four digits")
        << "9999,1,2,3,4,5,6,7,8,9;1,9999,1,1,1,1,1,1,1,1;2,2,9999,2,2,2,2,2,2,2;3,3,3,9999,3,3,3,3,3,3;"
           "4,4,4,4,9999,4,4,4,4,4;5,5,5,5,5,9999,5,5,5,5;6,6,6,6,6,6,9999,6,6,6;7,7,7,7,7,7,7,9999,7,7;"
           "8,8,8,8,8,8,8,8,9999,8;9,9,9,9,9,9,9,9,9,9999";
}

// Every tile's share of the area net of gaps is its count's share of the
// total; columns run left to right, rows top to bottom within each column.
void MosaicTest::geometry()
{
    QFETCH(QString, grid);
    const Analysis a = analysisOf(grid.toStdString());
    const MosaicPlot plot = mosaicPlot(a);
    const FrequencyTable& t = a.table;
    // Exactly one tile per cell.
    QCOMPARE(static_cast<std::int64_t>(plot.tiles.size()), t.nr * t.nc);

    const PlotBox& area = plot.tileArea;
    // The tile area minus its gaps: nc - 1 gaps across and nr - 1 down.
    const double netArea = (area.width - static_cast<double>(t.nc - 1) * plot.tileGap)
        * (area.height - static_cast<double>(t.nr - 1) * plot.tileGap);
    double sum = 0.0;
    std::size_t i = 0;
    double columnLeft = area.x;
    // Tiles are expected column by column with rows top to bottom inside each column, so index i
    // walks the flat tiles vector in that order.
    for (std::int64_t c = 1; c <= t.nc; ++c) {
        double top = area.y;
        const double width = plot.tiles[i].box.width;
        // A column's share of the net width is its total over the grand total. For "10,20;30,40",
        // column 1 holds 40 of 100 and takes 0.4 of the net width.
        QVERIFY(std::fabs(width / (area.width - static_cast<double>(t.nc - 1) * plot.tileGap)
                          - static_cast<double>(t.col[c]) / static_cast<double>(a.total)) < kTolerance);
        // Every tile in a column must share its left edge and width, and each starts one gap below
        // the tile above it.
        for (std::int64_t r = 1; r <= t.nr; ++r, ++i) {
            const MosaicTile& tile = plot.tiles[i];
            QCOMPARE(tile.row, r);
            QCOMPARE(tile.column, c);
            QCOMPARE(tile.count, t.data[r][c]);
            QVERIFY(std::fabs(tile.box.x - columnLeft) < kTolerance);
            QVERIFY(std::fabs(tile.box.y - top) < kTolerance);
            QVERIFY(std::fabs(tile.box.width - width) < kTolerance);
            // Within the row loop this local area is the tile's area, shadowing the PlotBox
            // reference, which the checks after the loop use again.
            const double area = tile.box.width * tile.box.height;
            // Height share count / column total times width share column total / total gives count
            // / total. For the 2 x 2 grid, cell (1,1) with 10 of 100 fills 0.1 of the net area.
            QVERIFY(std::fabs(area / netArea - static_cast<double>(tile.count) / static_cast<double>(a.total))
                    < kTolerance);
            sum += area;
            top += tile.box.height + plot.tileGap;
        }
        // The last row ends at the bottom edge of the tile area.
        QVERIFY(std::fabs(top - plot.tileGap - (area.y + area.height)) < 1e-6);
        columnLeft += width + plot.tileGap;
    }
    // Stepping past the last column's gap must land on the right edge of the tile area.
    QVERIFY(std::fabs(columnLeft - plot.tileGap - (area.x + area.width)) < 1e-6);
    QVERIFY(std::fabs(sum - netArea) < 1e-6 * netArea);
    // The tile area must lie within the figure.
    QVERIFY(area.x + area.width <= plot.width && area.y + area.height <= plot.height);
}

void MosaicTest::shades_data()
{
    QTest::addColumn<double>("residual");
    QTest::addColumn<ResidualShade>("shade");
    QTest::addColumn<uint>("fill");
    QTest::addColumn<bool>("dashed");

    using enum ResidualShade;
    // The thresholds are exclusive: residuals from -2 to 2 inclusive, and NaN, stay near and
    // white.
    QTest::newRow("0") << 0.0 << near << 0xFFFFFFu << false;
    QTest::newRow("2 is not beyond 2") << 2.0 << near << 0xFFFFFFu << false;
    QTest::newRow("-2 is not beyond -2") << -2.0 << near << 0xFFFFFFu << false;
    // From just above 2 through 4 a residual is above, light blue. Beyond 4 it is strongAbove,
    // dark blue. Negative residuals mirror this in red and are dashed.
    QTest::newRow("2.01 light blue") << 2.01 << above << 0x92C5DEu << false;
    QTest::newRow("4 still light blue") << 4.0 << above << 0x92C5DEu << false;
    QTest::newRow("4.01 dark blue") << 4.01 << strongAbove << 0x2166ACu << false;
    QTest::newRow("-2.01 light red, dashed") << -2.01 << below << 0xF4A582u << true;
    QTest::newRow("-4 still light red") << -4.0 << below << 0xF4A582u << true;
    QTest::newRow("-4.01 dark red, dashed") << -4.01 << strongBelow << 0xB2182Bu << true;
    QTest::newRow("not a number is unshaded") << std::nan("") << near << 0xFFFFFFu << false;
}

void MosaicTest::shades()
{
    QFETCH(double, residual);
    QFETCH(ResidualShade, shade);
    QFETCH(uint, fill);
    QFETCH(bool, dashed);
    // shadeOf picks the band and shadeStyle the look, and both are checked so that each colour
    // stays tied to its band.
    QCOMPARE(shadeOf(residual), shade);
    QCOMPARE(shadeStyle(shade).fill, fill);
    QCOMPARE(shadeStyle(shade).dashed, dashed);
}

void MosaicTest::tablesShadedByResidual_data()
{
    QTest::addColumn<QString>("grid");
    // Row by row, as shadeOf names them: "+" above, "++" strongly, "-", "--", "0" near.
    QTest::addColumn<QStringList>("shades");
    // Expected 20 everywhere: residuals of +-10 / sqrt(20) = 2.24.
    QTest::newRow("diagonal above 2") << "30,10;10,30" << QStringList{"+", "-", "-", "+"};
    // Expected 25: residuals of +-25 / 5 = 5.
    QTest::newRow("diagonal above 4") << "50,0;0,50" << QStringList{"++", "--", "--", "++"};
    // Rows total 30 and 90, columns 40 and 80, grand total 120. Cell (1,1) expects 30 * 40 / 120 =
    // 10, its own count, and so does every other cell, giving residuals of 0.
    QTest::newRow("independent") << "10,20;30,60" << QStringList{"0", "0", "0", "0"};
}

void MosaicTest::tablesShadedByResidual()
{
    QFETCH(QString, grid);
    QFETCH(QStringList, shades);
    // Turns shades into the symbols used in the data rows.
    const QMap<ResidualShade, QString> symbol{{ResidualShade::strongBelow, "--"}, {ResidualShade::below, "-"},
                                              {ResidualShade::near, "0"}, {ResidualShade::above, "+"},
                                              {ResidualShade::strongAbove, "++"}};
    const Analysis a = analysisOf(grid.toStdString());
    const MosaicPlot plot = mosaicPlot(a);
    QStringList actual;
    for (std::int64_t r = 1; r <= a.table.nr; ++r) {
        for (std::int64_t c = 1; c <= a.table.nc; ++c) {
            const MosaicTile& tile = tileAt(plot, r, c);
            // The tile must carry exactly the analysis's residual for the cell, which is indexed
            // from 1 like the table.
            QCOMPARE(tile.residual, a.cells[r][c].pearsonResidual);
            QCOMPARE(tile.style().fill, shadeStyle(tile.shade).fill);
            actual << symbol[tile.shade];
        }
    }
    QCOMPARE(actual, shades);
}

void MosaicTest::legendFromStrongAboveToStrongBelow()
{
    const MosaicPlot plot = mosaicPlot(analysisOf("30,10;10,30"));
    QStringList labels;
    double lastY = 0.0;
    // lastY starts at 0, so the first swatch must also lie below the figure's top edge. The
    // entries must then descend strictly, each with its swatch left of its label.
    for (const LegendEntry& entry : plot.legend) {
        labels << QString::fromStdString(entry.label.text);
        QCOMPARE(entry.style().fill, shadeStyle(entry.shade).fill);
        QVERIFY(entry.swatch.y > lastY);
        QVERIFY(entry.swatch.x + entry.swatch.width < entry.label.x);
        QVERIFY(entry.label.x < plot.width);
        lastY = entry.swatch.y;
    }
    QCOMPARE(labels, (QStringList{"above 4", "2 to 4", "-2 to 2", "-4 to -2", "below -4"}));
    QVERIFY(textsOf(plot).contains("Pearson residual"));
    // The legend lies beside the tiles, not over them.
    QVERIFY(plot.legend.front().swatch.x > plot.tileArea.x + plot.tileArea.width);
}

void MosaicTest::legendBelowForATallRoom_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QStringList>("rowLabels");
    QTest::addColumn<QStringList>("columnLabels");
    // Empty lists leave the categories numbered.
    QTest::newRow("numbered") << "30,10;10,30" << QStringList{} << QStringList{};
    // Column names on two lines and long row labels move the legend down and right.
    QTest::newRow("staggered names, long row labels") << "12,30,8,5,2;40,22,15,9,4;5,9,20,25,30"
        << QStringList{"Former smoker who stopped in the last year", "Never", "Current"}
        << QStringList{"Strongly agree", "Agree", "Neutral", "Disagree", "Strongly disagree"};
}

// Below the tiles and the axis title, in rows in the same order; the tiles
// and names stay where they were, and the figure is narrower and taller.
void MosaicTest::legendBelowForATallRoom()
{
    QFETCH(QString, grid);
    QFETCH(QStringList, rowLabels);
    QFETCH(QStringList, columnLabels);
    std::vector<std::string> rows;
    std::vector<std::string> columns;
    for (const QString& label : rowLabels)
        rows.push_back(label.toStdString());
    for (const QString& label : columnLabels)
        columns.push_back(label.toStdString());
    const Analysis analysis = analysisOf(grid.toStdString());
    // With no place given, the legend stands beside the tiles.
    const MosaicPlot beside = mosaicPlot(analysis, {rows, columns});
    const MosaicPlot below = mosaicPlot(analysis, {rows, columns}, LegendPlace::below);

    QVERIFY(below.width < beside.width && below.height > beside.height);
    QCOMPARE(below.tiles.size(), beside.tiles.size());
    // Each tile keeps its x and height when the legend moves below.
    for (std::size_t i = 0; i < below.tiles.size(); ++i) {
        QCOMPARE(below.tiles[i].box.x, beside.tiles[i].box.x);
        QCOMPARE(below.tiles[i].box.height, beside.tiles[i].box.height);
    }
    // The lowest of all texts other than the legend title. That title must then lie below every
    // one of them.
    double lowestText = 0.0;  // of the names and titles
    double legendTitle = 0.0;
    for (const PlotText& text : below.texts) {
        QVERIFY2(text.x <= below.width && text.y <= below.height, text.text.c_str());
        if (text.text == "Pearson residual")
            legendTitle = text.y;
        else
            lowestText = std::max(lowestText, text.y);
    }
    QVERIFY(legendTitle > lowestText);
    QStringList labels;
    const LegendEntry* previous = nullptr;
    for (const LegendEntry& entry : below.legend) {
        labels << QString::fromStdString(entry.label.text);
        // Left to right along a row, then on to the next row down.
        if (previous)
            QVERIFY(entry.swatch.y == previous->swatch.y ? entry.swatch.x > previous->label.x
                                                         : entry.swatch.y > previous->swatch.y);
        QVERIFY(entry.swatch.y > legendTitle);
        // Below the tiles, the legend stays within the tile area's horizontal span.
        QVERIFY(entry.swatch.x >= below.tileArea.x);
        QVERIFY(entry.swatch.x + entry.swatch.width < entry.label.x);
        QVERIFY(entry.label.x < below.tileArea.x + below.tileArea.width);
        QVERIFY(entry.swatch.y + entry.swatch.height <= below.height);
        previous = &entry;
    }
}

// Narrow columns and short rows still get numbers that do not overlap.
void MosaicTest::categoryNumbersStayApart()
{
    // Column totals are 903, 4, 4 and 1802 of 2713, so columns 2 and 3 are very narrow, yet their
    // numbers must still be 13 units apart.
    const MosaicPlot plot = mosaicPlot(analysisOf("1,1,1,900;1,1,1,900;1,1,1,1;900,1,1,1"));
    const QStringList texts = textsOf(plot);
    QVERIFY(texts.contains("Variable #1") && texts.contains("Variable #2"));
    QList<double> columnXs;
    QList<double> rowYs;
    for (const PlotText& text : plot.texts) {
        if (text.heading)
            continue;
        // Non-heading texts anchored in the middle are column numbers, and those anchored at the
        // end are row numbers.
        if (text.anchor == TextAnchor::middle)
            columnXs << text.x;
        else if (text.anchor == TextAnchor::end)
            rowYs << text.y;
    }
    QCOMPARE(columnXs.size(), 4);
    QCOMPARE(rowYs.size(), 4);
    for (int i = 1; i < 4; ++i) {
        QVERIFY(columnXs[i] - columnXs[i - 1] >= 13.0 - kTolerance);
        QVERIFY(rowYs[i] - rowYs[i - 1] >= 13.0 - kTolerance);
    }
    QVERIFY(columnXs.front() >= plot.tileArea.x && columnXs.back() <= plot.tileArea.x + plot.tileArea.width);
    QVERIFY(rowYs.front() >= plot.tileArea.y && rowYs.back() <= plot.tileArea.y + plot.tileArea.height);
    const QString description = QString::fromStdString(plot.description);
    QVERIFY(description.startsWith("Mosaic plot of the 4 x 4 table."));
    // Cells listed column by column, as the tiles stand.
    QVERIFY(description.contains("More than expected: row 4, column 1 (residual 34.6), row 3, column 2"));
    QVERIFY(description.contains("Fewer than expected: row 1, column 1 (residual -17.3), "));
}

namespace {

// The category names along one axis, in order: anchored in the middle under
// the columns, at the end beside the rows.
QStringList namesOf(const MosaicPlot& plot, TextAnchor anchor)
{
    // Names come back in the order the plot stores its texts.
    QStringList names;
    for (const PlotText& text : plot.texts)
        if (!text.heading && text.anchor == anchor)
            names << QString::fromStdString(text.text);
    return names;
}

std::vector<std::string> stdList(const QStringList& list)
{
    std::vector<std::string> texts;
    for (const QString& text : list)
        texts.push_back(text.toStdString());
    return texts;
}

} // namespace

void MosaicTest::categoriesNamedByTheirLabels_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QStringList>("rowLabels");
    QTest::addColumn<QStringList>("columnLabels");
    QTest::addColumn<QStringList>("rowNames");     // as drawn
    QTest::addColumn<QStringList>("columnNames");
    QTest::addColumn<bool>("staggered");           // column names on two lines in turn

    const QString likert = "12,30,8,5,2;40,22,15,9,4;5,9,20,25,30";
    QTest::newRow("short labels") << "30,10;10,30" << QStringList{"Smoker", "Never"} << QStringList{"Yes", "No"}
                                  << QStringList{"Smoker", "Never"} << QStringList{"Yes", "No"} << false;
    QTest::newRow("a label left blank keeps its number") << "30,10;10,30" << QStringList{"", "Never"}
        << QStringList{} << QStringList{"1", "Never"} << QStringList{"1", "2"} << false;
    // Nineteen characters plus the ellipsis make the 20.
    QTest::newRow("a long row label cut at 20 characters") << "30,10;10,30"
        << QStringList{"Former smoker who stopped in the last year", "Never"} << QStringList{}
        << QStringList{"Former smoker who s\u2026", "Never"} << QStringList{"1", "2"} << false;
    // Staggered column names are cut shorter: "Strongly disagree" becomes eleven characters and an
    // ellipsis. Row names stay numbered, since no row labels are given.
    QTest::newRow("narrow columns: names on two lines") << likert << QStringList{}
        << QStringList{"Strongly agree", "Agree", "Neutral", "Disagree", "Strongly disagree"}
        << QStringList{"1", "2", "3"}
        << QStringList{"Strongly agree", "Agree", "Neutral", "Disagree", "Strongly di\u2026"} << true;
    // With two wide columns crowding the four between them, every column falls back to its number.
    QTest::newRow("no room even so: numbers") << "900,1,1,1,1,900;1,1,1,1,1,1;1,1,1,1,1,900" << QStringList{}
        << QStringList{"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"} << QStringList{"1", "2", "3"}
        << QStringList{"1", "2", "3", "4", "5", "6"} << false;
}

// Labels name the categories where they fit, within their share of the
// axis; the figure widens for long row labels and keeps its tiles' size.
void MosaicTest::categoriesNamedByTheirLabels()
{
    QFETCH(QString, grid);
    QFETCH(QStringList, rowLabels);
    QFETCH(QStringList, columnLabels);
    QFETCH(QStringList, rowNames);
    QFETCH(QStringList, columnNames);
    QFETCH(bool, staggered);

    const Analysis analysis = analysisOf(grid.toStdString());
    const MosaicPlot numbered = mosaicPlot(analysis);
    const MosaicPlot plot = mosaicPlot(analysis, {stdList(rowLabels), stdList(columnLabels)});
    QCOMPARE(namesOf(plot, TextAnchor::end), rowNames);
    QCOMPARE(namesOf(plot, TextAnchor::middle), columnNames);
    QList<double> columnYs;
    for (const PlotText& text : plot.texts)
        if (!text.heading && text.anchor == TextAnchor::middle)
            columnYs << text.y;
    // Names count as staggered when the second column name sits lower than the first.
    QCOMPARE(columnYs.size() > 1 && columnYs[1] > columnYs[0], staggered);
    for (const PlotText& text : plot.texts)
        QVERIFY2(text.y <= plot.height - 6.0, text.text.c_str());
    // Compared with the numbered plot, the tile width and everything right of the tile area stay
    // fixed. Long row labels may only push the tile area right, widening the figure.
    QCOMPARE(plot.tileArea.width, numbered.tileArea.width);
    QCOMPARE(plot.width - plot.tileArea.x, numbered.width - numbered.tileArea.x);
    QVERIFY(plot.tileArea.x >= numbered.tileArea.x);
}

void MosaicTest::largeTablesNameWhatFits_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("labelled");
    QTest::addColumn<QStringList>("rowNames");  // as drawn, the first few
    QTest::addColumn<QString>("said");          // in the description
    // The first three row names reveal the step: 1, 2, 3 means every row is named, and 1, 4, 7
    // means every third.
    QTest::newRow("20 x 20, numbered") << 20 << false << QStringList{"1", "2", "3"} << "every second column, from the first.";
    QTest::newRow("50 x 50, numbered") << 50 << false << QStringList{"1", "4", "7"}
                                       << "the axes name every fourth column and every third row, from the first.";
    QTest::newRow("50 x 50, labelled") << 50 << true << QStringList{"Region 1", "Region 4", "Region 7"}
                                       << "The rows, top to bottom: Region 1, Region 2, Region 3,";
}

// Names crowd no more in a large table: the axes name every second, third,
// ... category, well apart and within the tiles' span, and the description
// says so and gives every label.
void MosaicTest::largeTablesNameWhatFits()
{
    QFETCH(int, size);
    QFETCH(bool, labelled);
    QFETCH(QStringList, rowNames);
    QFETCH(QString, said);

    // Beyond the grid, as a file gives them.
    FrequencyTable table(size, size);
    // Built in code and passed to analyseTable instead of being parsed from text. The
    // constructor's arguments do not set nr and nc, so they are set here.
    table.nr = table.nc = size;
    for (int r = 1; r <= size; ++r) {
        for (int c = 1; c <= size; ++c) {
            // Counts run from 1 to 17 off the diagonal, and 40 is added in place of 1 on it. For
            // example, r = c = 1 gives 20 % 17 + 40 = 43.
            const int count = (r * 7 + c * 13) % 17 + (r == c ? 40 : 1);
            table.data[r][c] = count;
            // Totals are accumulated here, as buildTable would fill them.
            table.row[r] += count;
            table.col[c] += count;
        }
    }
    TableLabels labels;
    for (int k = 1; labelled && k <= size; ++k) {
        labels.rows.push_back("Region " + std::to_string(k));
        labels.columns.push_back("Product " + std::to_string(k));
    }
    const MosaicPlot plot = mosaicPlot(analyseTable(table), labels);
    QCOMPARE(namesOf(plot, TextAnchor::end).mid(0, 3), rowNames);
    // Both axes are checked: column names by x against the tile area's width, row names by y
    // against its height.
    for (const auto anchor : {TextAnchor::middle, TextAnchor::end}) {
        QList<double> places;
        for (const PlotText& text : plot.texts)
            if (!text.heading && text.anchor == anchor)
                places << (anchor == TextAnchor::middle ? text.x : text.y);
        const double from = anchor == TextAnchor::middle ? plot.tileArea.x : plot.tileArea.y;
        const double span = anchor == TextAnchor::middle ? plot.tileArea.width : plot.tileArea.height;
        QVERIFY(places.front() >= from - kTolerance && places.back() <= from + span + kTolerance);
        // Two digits take 14 units of a 12-unit text: room to spare beside them.
        const double spacing = anchor == TextAnchor::middle && size >= 10 ? 18.0 : 13.0;
        for (int i = 1; i < places.size(); ++i)
            QVERIFY2(places[i] - places[i - 1] >= spacing - kTolerance, qPrintable(QString::number(i)));
    }
    QVERIFY2(QString::fromStdString(plot.description).contains(said), plot.description.c_str());
}

// A data file's variables title the axes, a long name cut as headings are, and
// the description names them.
void MosaicTest::axesTitledByTheVariables()
{
    // The first name is the column variable and the second the row variable, as the description's
    // wording shows. The long one is cut to nineteen characters and an ellipsis in the heading but
    // given in full in the description.
    const MosaicPlot plot = mosaicPlot(analysisOf("30,10;10,30"), {}, LegendPlace::beside,
                                       {"smoking", "persistent cough in the morning for three months or more"});
    QStringList headings;
    for (const PlotText& text : plot.texts)
        if (text.heading)
            headings << QString::fromStdString(text.text);
    QVERIFY2(headings.contains("smoking"), qPrintable(headings.join('|')));
    QVERIFY2(headings.contains("persistent cough in\u2026"), qPrintable(headings.join('|')));
    QVERIFY(QString::fromStdString(plot.description)
                .contains("The columns of smoking are as wide as their totals and each is split into the rows of "
                          "persistent cough in the morning for three months or more,"));
}

void MosaicTest::undefinedTableHasNoTiles()
{
    // Row 2 has no counts, so no tiles or legend are drawn, and the description names the row and
    // says what to do.
    const MosaicPlot plot = mosaicPlot(analysisOf("5,5;0,0;1,2"));
    QVERIFY(plot.tiles.empty());
    QVERIFY(plot.legend.empty());
    QCOMPARE(QString::fromStdString(plot.description),
             "No mosaic plot. Row 2 has no counts, so chi-square is undefined. Fill in or remove that row.");
    // The figure still carries a heading saying that there is no plot.
    QVERIFY(textsOf(plot).contains("No mosaic plot:"));
}

QTEST_APPLESS_MAIN(MosaicTest)
#include "mosaic_test.moc"
