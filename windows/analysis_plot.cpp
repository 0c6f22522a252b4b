/*
 * Turns a computed mosaic plot into the platform's Drawing. Rectangles come first from the tiles
 * and then from the legend swatches; texts come from the legend labels and then from the plot's
 * own texts. Every rectangle shares one outline colour, and headings are one size larger than
 * other text.
 */
#include "windows/analysis_plot.h"

namespace {

constexpr Rgb kOutline = 0x404040;
constexpr double kTextSize = 12.0;
constexpr double kHeadingSize = 13.0;

TextAlign alignOf(TextAnchor anchor)
{
    // Start aligns left and end aligns right; middle, and any other anchor, is centred.
    switch (anchor) {
    case TextAnchor::start:
        return TextAlign::Left;
    case TextAnchor::end:
        return TextAlign::Right;
    case TextAnchor::middle:
        break;
    }
    return TextAlign::Centre;
}

DrawnText drawn(const PlotText& text)
{
    // Heading texts are drawn at 13 points and bold, while all other text is drawn at 12 points.
    return {text.text,    text.x,       text.y, alignOf(text.anchor), text.heading ? kHeadingSize : kTextSize,
            text.heading, text.vertical};
}

DrawnRect drawn(const PlotBox& box, const ShadeStyle& style)
{
    // Fill and dashing come from the tile's or swatch's style; the outline is the same for every
    // shape.
    return {box.x, box.y, box.width, box.height, style.fill, kOutline, style.dashed};
}

}  // namespace

Drawing mosaicDrawing(const MosaicPlot& plot)
{
    Drawing drawing{plot.width, plot.height, {}, {}};
    for (const MosaicTile& tile : plot.tiles)
        drawing.rects.push_back(drawn(tile.box, tile.style()));
    for (const LegendEntry& entry : plot.legend) {
        drawing.rects.push_back(drawn(entry.swatch, entry.style()));
        drawing.texts.push_back(drawn(entry.label));
    }
    for (const PlotText& text : plot.texts)
        drawing.texts.push_back(drawn(text));
    return drawing;
}
