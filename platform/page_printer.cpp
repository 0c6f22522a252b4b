/*
 * Lays out a PrintedPage on a single printed page. Heading and table become one HTML QTextDocument
 * at its ideal width, the text an unwrapped fixed-pitch document, and the drawing a box 250 points
 * wide with the drawing's proportions. The drawing goes right of the table when both fit across
 * the printable width, else below it, and the text goes under whichever is lower. The whole is
 * scaled uniformly, never enlarged, to fit inside the margins, then painted with the job's
 * painter.
 */
#include "platform/page_printer.h"

#include "platform/qt_drawing.h"
#include "platform/qt_printing.h"
#include "platform/qt_views.h"

#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace {

// In points.
constexpr double kMargin = 36.0;
constexpr double kGap = 14.0;
// The drawing's height follows from this width and its own proportions.
constexpr double kDrawingWidth = 250.0;

QString headedTable(const PrintedPage& page)
{
    // The heading is escaped so '<' and '&' print as themselves; the table's HTML goes in as it
    // is.
    return "<h2>" + QString::fromStdString(page.heading).toHtmlEscaped() + "</h2>"
        + QString::fromStdString(TableHtml(page.table));
}

}  // namespace

void PrintOnOnePage(PrintSurface& surface, const PrintedPage& page)
{
    PrintSurface::Job& job = surface.job();
    const QSizeF room = job.printer->pageLayout().paintRect(QPageLayout::Point).size()
        - QSizeF(2 * kMargin, 2 * kMargin);

    QTextDocument top;
    top.setDocumentMargin(0);
    top.setDefaultFont(toQFont({FontFamily::System, 9, false}));
    top.setHtml(headedTable(page));
    // Ideal width makes the document no wider than its table needs, so `table` below is its
    // natural size.
    top.setTextWidth(top.idealWidth());

    QTextDocument text;
    text.setDocumentMargin(0);
    text.setDefaultFont(toQFont({FontFamily::Courier, 8, false}));
    QTextOption unwrapped;
    // A long line widens the layout and so lowers the scale instead of wrapping.
    unwrapped.setWrapMode(QTextOption::NoWrap);
    text.setDefaultTextOption(unwrapped);
    text.setPlainText(QString::fromStdString(page.text));

    const QSizeF table = top.size();
    const QSizeF drawing(kDrawingWidth,
                         page.drawing.width > 0 ? kDrawingWidth * page.drawing.height / page.drawing.width : 0.0);
    // With 540 points of room and a 300-point table, 300 + 14 + 250 = 564 is too wide, so the
    // drawing goes below.
    const bool beside = table.width() + kGap + drawing.width() <= room.width();
    const QPointF drawingAt = beside ? QPointF(table.width() + kGap, 0) : QPointF(0, table.height() + kGap);
    const double textTop = std::max(table.height(), drawingAt.y() + drawing.height()) + kGap;
    const double width = std::max({drawingAt.x() + drawing.width(), table.width(), text.size().width()});
    const double height = textTop + text.size().height();
    // A 600-point-wide layout in 540 points of room gives 0.9; min with 1.0 never enlarges.
    const double scale = std::min({1.0, room.width() / width, room.height() / height});

    QPainter& painter = job.begin();
    // Saved and restored so the job's painter is left as it was found.
    painter.save();
    painter.translate(kMargin, kMargin);
    painter.scale(scale, scale);
    top.drawContents(&painter);
    paintDrawing(painter, page.drawing, QRectF(drawingAt, drawing));
    // textTop is in the scaled units, as is everything after the scale call.
    painter.translate(0, textTop);
    text.drawContents(&painter);
    painter.restore();
}
