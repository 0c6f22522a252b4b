// Drawings on screen, as images and on paper.

#include "platform/plot_view.h"

#include "platform/qt_control.h"
#include "platform/qt_drawing.h"
#include "platform/qt_layout.h"
#include "platform/qt_views.h"

#include <QAccessibleWidget>
#include <QBuffer>
#include <QImage>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>

namespace {

// Room kept clear around a drawing in its view.
constexpr int kPadding = 6;
// The smallest text size, in pixels, that reads comfortably on screen.
constexpr double kLegibleTextPixels = 9.0;

// The drawn size is centred in `room`, then the point is scaled from its top-left: room 200 by
// 100, a 100 by 100 drawing at scale 1, and point (10, 20) give (60, 20).
QPointF placed(const QRectF& room, double scale, const QSizeF& drawn, double x, double y)
{
    const double left = room.left() + (room.width() - drawn.width()) / 2.0;
    const double top = room.top() + (room.height() - drawn.height()) / 2.0;
    return {left + x * scale, top + y * scale};
}

void paintText(QPainter& painter, const DrawnText& text, QPointF at, double scale)
{
    painter.save();
    // Translating to the anchor first lets scaling and rotation turn about the anchor, which stays
    // the text's middle when vertical.
    painter.translate(at);
    painter.scale(scale, scale);
    if (text.vertical)
        painter.rotate(-90.0);
    // Sizes are whole units at the drawing's own scale; the painter scales them.
    painter.setFont(toQFont({FontFamily::System, static_cast<int>(std::lround(text.size)), text.bold}));
    painter.setPen(toQColor(text.color));
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QString shown = QString::fromStdString(text.text);
    const double width = metrics.horizontalAdvance(shown);
    // Left starts at the anchor, Centre half the width back, Right the full width back.
    const double left = text.align == TextAlign::Left ? 0.0 : text.align == TextAlign::Centre ? -width / 2.0 : -width;
    // With ascent 9 and descent 3 the baseline sits at 3, so the text spans -6 to 6 and its middle
    // lies on the anchor.
    painter.drawText(QPointF(left, (metrics.ascent() - metrics.descent()) / 2.0), shown);
    painter.restore();
}

// A plot that screen readers announce as a picture, with its description.
class PlotWidget : public QWidget {
public:
    PlotWidget(const PlotViewLayout& layout, QWidget* parent)
        : QWidget(parent), preferred_(layout.preferred.width, layout.preferred.height)
    {
        QAccessible::installFactory(accessibleFactory);
        // Tab and clicks both focus the plot, and paintEvent then frames it.
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setAccessibleName(QString::fromUtf8(layout.accessibleName));
    }
    ~PlotWidget() override { QAccessible::removeFactory(accessibleFactory); }

    QSize sizeHint() const override { return preferred_; }
    // Where the first arrangement's smallest text is legible.
    QSize minimumSizeHint() const override
    {
        if (arrangements_.empty())
            return preferred_ / 2;
        const Drawing& first = arrangements_.front();
        double smallest = 0.0;
        for (const DrawnText& text : first.texts)
            if (text.size > 0.0 && (smallest == 0.0 || text.size < smallest))
                smallest = text.size;
        // A 300 by 200 first drawing whose smallest text is 6 scales by 1.5 to 450 by 300, and
        // with padding needs 462 by 312; with no sized text the scale is 0.5.
        const double scale = smallest > 0.0 ? kLegibleTextPixels / smallest : 0.5;
        return QSize(static_cast<int>(std::ceil(first.width * scale)),
                     static_cast<int>(std::ceil(first.height * scale)))
            + QSize(2 * kPadding, 2 * kPadding);
    }

    void setArrangements(std::vector<Drawing> arrangements)
    {
        arrangements_ = std::move(arrangements);
        // The minimum size depends on the arrangements, so the layout is told to ask again before
        // repainting.
        updateGeometry();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
        const QRectF room = QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);
        // Nothing is drawn when no arrangement has a positive size.
        if (const Drawing* drawing = largestIn(room))
            paintDrawing(painter, *drawing, room);
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.setBrush(Qt::NoBrush);
            // Inset by one pixel so the two-pixel frame stays inside the widget.
            painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
    }

private:
    // The arrangement drawn at the largest scale in `room`; the first of equals.
    const Drawing* largestIn(const QRectF& room) const
    {
        const Drawing* largest = nullptr;
        double largestScale = 0.0;
        for (const Drawing& drawing : arrangements_) {
            // These would divide by zero in the scale.
            if (drawing.width <= 0.0 || drawing.height <= 0.0)
                continue;
            // In a 400 by 200 room a 200 by 200 drawing scales by 1 and a 300 by 100 one by 1.33,
            // so the second is chosen.
            const double scale = std::min(room.width() / drawing.width, room.height() / drawing.height);
            if (!largest || scale > largestScale) {
                largest = &drawing;
                largestScale = scale;
            }
        }
        return largest;
    }

    static QAccessibleInterface* accessibleFactory(const QString&, QObject* object)
    {
        auto* plot = dynamic_cast<PlotWidget*>(object);
        // For other objects nullptr leaves Qt to its other factories.
        return plot ? new QAccessibleWidget(plot, QAccessible::Graphic) : nullptr;
    }

    QSize preferred_;
    std::vector<Drawing> arrangements_;
};

class QtPlotView : public QtControl<PlotView, PlotWidget> {
public:
    using QtControl::QtControl;
    // Several arrangements of one plot; each paint draws the one that fits the view's current size
    // largest.
    void SetDrawing(std::vector<Drawing> arrangements) override { widget_->setArrangements(std::move(arrangements)); }
    void SetDescription(const std::string& text) override
    {
        widget_->setAccessibleDescription(QString::fromStdString(text));
    }
};

}  // namespace

void paintDrawing(QPainter& painter, const Drawing& drawing, const QRectF& room)
{
    if (drawing.width <= 0.0 || drawing.height <= 0.0)
        return;
    // Uniform scale to fit, so the drawing keeps its proportions and is centred by placed().
    const double scale = std::min(room.width() / drawing.width, room.height() / drawing.height);
    const QSizeF drawn(drawing.width * scale, drawing.height * scale);
    painter.save();
    // Edges on whole pixels stay sharp; only the texts are smoothed.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const DrawnRect& shape : drawing.rects) {
        // The pen is 0.8 units wide at scale 3 (2.4 pixels) but never thinner than 0.8 pixels when
        // shrunk.
        QPen pen(toQColor(shape.outline), std::max(1.0, scale) * 0.8);
        pen.setStyle(shape.dashed ? Qt::DashLine : Qt::SolidLine);
        painter.setPen(pen);
        painter.setBrush(toQColor(shape.fill));
        painter.drawRect(
            QRectF(placed(room, scale, drawn, shape.x, shape.y), QSizeF(shape.width * scale, shape.height * scale)));
    }
    // Turned on after the shapes, so only text is smoothed.
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const DrawnText& text : drawing.texts)
        paintText(painter, text, placed(room, scale, drawn, text.x, text.y), scale);
    painter.restore();
}

std::string DrawingPng(const Drawing& drawing, int pixelWidth)
{
    // A 400 by 300 drawing at 500 pixels wide gives 375; a drawing without width comes out square.
    const int pixelHeight = drawing.width > 0.0
        ? static_cast<int>(std::lround(pixelWidth * drawing.height / drawing.width))
        : pixelWidth;
    // At least one pixel high, so the image always has pixels to paint.
    QImage image(pixelWidth, std::max(1, pixelHeight), QImage::Format_RGB32);
    // The image's pixels start undefined, so the background is filled before painting.
    image.fill(Qt::white);
    {
        // The painter's scope closes before saving, so painting has ended when the image is
        // written.
        QPainter painter(&image);
        paintDrawing(painter, drawing, QRectF(image.rect()));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The PNG file's bytes, which can hold zero bytes, returned as they are.
    return bytes.toStdString();
}

PlotView& LayoutBox::AddPlotView(const PlotViewLayout& layout, int stretch)
{
    // Created without a parent; Target::add places it in the box.
    auto* widget = new PlotWidget(layout, nullptr);
    target_->add(widget, stretch);
    return keep(std::make_unique<QtPlotView>(layout.name, widget, target_->content));
}
