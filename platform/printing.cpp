#include "platform/printing.h"

#include "platform/qt_printing.h"
#include "platform/qt_views.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <vector>

PrintSurface::PrintSurface(std::unique_ptr<Job> job) : job_(std::move(job)) {}

PrintSurface::~PrintSurface()
{
    if (job_->painter.isActive())
        job_->painter.end();
}

void PrintSurface::NextPage()
{
    if (job_->painter.isActive())
        job_->printer->newPage();
}

struct StyledTextPrinter::Layout {
    struct Line {
        QTextLine line;
        QPointF origin;  // of its paragraph
        qreal bottom;
    };

    std::unique_ptr<QTextDocument> document;
    std::vector<Line> lines;  // top to bottom
    qreal printed = 0;        // how far down the document the blocks have reached

    // The bottom of the last line that fits below `printed` within `height`;
    // a line taller than a whole block goes alone into its block.
    qreal blockEnd(qreal height) const
    {
        qreal end = printed;
        for (const Line& line : lines) {
            if (line.bottom <= printed)
                continue;
            if (line.bottom > printed + height)
                return end > printed ? end : line.bottom;
            end = line.bottom;
        }
        return end;
    }
};

StyledTextPrinter::StyledTextPrinter(const TextArea& text, PrintSurface& surface, int width)
    : layout_(std::make_unique<Layout>()), surface_(surface)
{
    QTextDocument* source = textDocument(text);
    layout_->document.reset(source ? source->clone() : new QTextDocument);
    QTextDocument& document = *layout_->document;
    document.setDocumentMargin(0);
    document.setTextWidth(width);
    if (document.isEmpty())
        return;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QPointF origin = layout->blockBoundingRect(block).topLeft();
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            layout_->lines.push_back({line, origin, origin.y() + line.y() + line.height()});
        }
    }
}

StyledTextPrinter::~StyledTextPrinter() = default;

bool StyledTextPrinter::Eof() const
{
    return layout_->lines.empty() || layout_->printed >= layout_->lines.back().bottom;
}

void StyledTextPrinter::DrawBlock(int x, int y, int height)
{
    if (Eof())
        return;
    const qreal from = layout_->printed;
    const qreal to = layout_->blockEnd(height);
    QPainter& painter = surface_.job().begin();
    painter.save();
    painter.translate(x, y - from);
    painter.setPen(Qt::black);
    // Line by line rather than clipped, so that a line beyond the block
    // leaves no hidden copy in the printed file's text.
    for (const Layout::Line& line : layout_->lines)
        if (line.bottom > from && line.bottom <= to)
            line.line.draw(&painter, line.origin);
    painter.restore();
    layout_->printed = to;
}
