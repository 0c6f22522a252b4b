#include "platform/printing.h"

#include "platform/qt_views.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {
constexpr double kUnitsPerInch = 72.0;
}

struct PrintSurface::Job {
    explicit Job(std::unique_ptr<QPrinter> printer) : printer(std::move(printer)) {}

    std::unique_ptr<QPrinter> printer;
    QPainter painter;

    // Painting starts with the first drawing, so a job that draws nothing
    // prints no page.
    QPainter& begin()
    {
        if (!painter.isActive() && painter.begin(printer.get())) {
            const double scale = printer->resolution() / kUnitsPerInch;
            painter.scale(scale, scale);
        }
        return painter;
    }
};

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

std::unique_ptr<PrintSurface> Application::ShowPrinterDialog()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (printerSeam_) {
        const std::optional<std::string> pdf = printerSeam_();
        if (!pdf)
            return nullptr;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(*pdf));
    } else {
        QPrintDialog dialog(printer.get());
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
    }
    return std::make_unique<PrintSurface>(std::make_unique<PrintSurface::Job>(std::move(printer)));
}

struct StyledTextPrinter::Layout {
    std::unique_ptr<QTextDocument> document;
    qreal width = 0;
    qreal printed = 0;  // how far down the document the blocks have reached
    qreal end = 0;

    // The lowest line bottom within [printed, printed + height].
    qreal blockEnd(qreal height) const
    {
        const qreal limit = printed + height;
        qreal cut = printed;
        QAbstractTextDocumentLayout* layout = document->documentLayout();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const qreal top = layout->blockBoundingRect(block).top();
            const QTextLayout* lines = block.layout();
            for (int i = 0; i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                const qreal bottom = top + line.y() + line.height();
                if (bottom > limit)
                    return cut > printed ? cut : limit;  // a line taller than a block is cut
                cut = std::max(cut, bottom);
            }
        }
        return std::max(cut, std::min(limit, end));
    }
};

StyledTextPrinter::StyledTextPrinter(const TextArea& text, PrintSurface& surface, int width)
    : layout_(std::make_unique<Layout>()), surface_(surface)
{
    QTextDocument* source = textDocument(text);
    layout_->document.reset(source ? source->clone() : new QTextDocument);
    layout_->document->setDocumentMargin(0);
    layout_->document->setTextWidth(width);
    layout_->width = width;
    layout_->end = layout_->document->isEmpty() ? 0 : layout_->document->size().height();
}

StyledTextPrinter::~StyledTextPrinter() = default;

bool StyledTextPrinter::Eof() const
{
    return layout_->printed >= layout_->end;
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
    const QRectF block(0, from, layout_->width, to - from);
    painter.setClipRect(block);
    layout_->document->drawContents(&painter, block);
    painter.restore();
    layout_->printed = to;
}
