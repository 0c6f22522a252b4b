// The controls on Qt widgets, and the window operations that create them.

#include "platform/qt_control.h"
#include "platform/qt_views.h"
#include "platform/rule_line_edit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace {

// The frame is in content coordinates and is mapped into the parent's; when the parent is the
// content the origin stays as it is. With the parent at (100, 50) in the content, a frame at (110,
// 60) lands at (10, 10) in the parent.
void placeAt(QWidget& widget, const Rect& frame, const QWidget& parent, QWidget& content)
{
    const QPoint origin = parent.mapFrom(&content, QPoint(frame.left, frame.top));
    widget.setGeometry(origin.x(), origin.y(), frame.width, frame.height);
}

// Text colour goes to the roles used by labels, line and text edits, and buttons; the background
// roles show only where the widget paints its own background.
void setColours(QWidget& widget, Rgb text, Rgb background)
{
    QPalette palette = widget.palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, toQColor(text));
    for (auto role : {QPalette::Window, QPalette::Base})
        palette.setColor(role, toQColor(background));
    widget.setPalette(palette);
}

// Labels show CR LF line breaks as plain line breaks.
QString displayText(const std::string& text)
{
    // "a\r\nb" becomes "a\nb"; a lone "\r" is left as it is.
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Keeps the caller's text as given, so Text returns the CR LF breaks that the display replaced.
class QtLabel : public QtControl<Label, QLabel> {
public:
    QtLabel(const LabelLayout& layout, QLabel* label, QWidget* content)
        : QtControl(layout.name, label, content), designWidth_(layout.frame.width), widenUpTo_(layout.widenUpTo)
    {
        widget_->setAccessibleName(QString::fromUtf8(layout.spokenText));
        widget_->setAccessibleDescription(QString::fromUtf8(layout.accessibleDescription));
    }

    std::string Text() const override { return text_; }
    void SetText(const std::string& text) override
    {
        text_ = text;
        widget_->setText(displayText(text));
        // With widenUpTo_ set, the width is clamped between the design width and the room left of
        // widenUpTo_. Design width 100, widenUpTo_ 300 and left edge 50 give room 250: needing 180
        // gives 180, needing 400 gives 250, and needing 60 gives 100. The height is kept.
        if (widenUpTo_ > 0) {
            // Measured after setText, so the hint fits the new text.
            const int needed = widget_->sizeHint().width();
            const int room = widenUpTo_ - Frame().left;
            widget_->resize(std::clamp(needed, designWidth_, std::max(room, designWidth_)), widget_->height());
        }
    }

private:
    std::string text_;
    int designWidth_;
    int widenUpTo_;
};

// Hands a text control's key presses to its KeyDown handler first.
class KeyFilter : public QObject {
public:
    // The filter is owned by the text control through keyFilter_, not by the widget it watches.
    KeyFilter(TextControl& control, QWidget& widget, TextControl::KeyDownHandler handler)
        : control_(control), handler_(std::move(handler))
    {
        widget.installEventFilter(this);
    }

protected:
    // Every key press goes to the handler first; returning true consumes it, and the widget never
    // sees it. All other events pass through.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            return handler_(control_, keyText(static_cast<QKeyEvent&>(*event)));
        return QObject::eventFilter(watched, event);
    }

private:
    TextControl& control_;
    TextControl::KeyDownHandler handler_;
};

template <class Base, class W> class QtTextControl : public QtControl<Base, W> {
public:
    using QtControl<Base, W>::QtControl;
    // A second call replaces the filter: destroying the old QObject also removes it from the
    // widget, so only the newest handler runs.
    void OnKeyDown(TextControl::KeyDownHandler handler) override
    {
        keyFilter_ = std::make_unique<KeyFilter>(*this, *this->widget_, std::move(handler));
    }

private:
    std::unique_ptr<KeyFilter> keyFilter_;
};

class QtField : public QtTextControl<TextField, RuleLineEdit> {
public:
    using QtTextControl::QtTextControl;

    void OnPaste(PasteHandler handler) override
    {
        widget_->setPasteHandler(
            [this, handler = std::move(handler)](const QString& text) { handler(*this, text.toStdString()); });
    }
    void Insert(const std::string& text) override { widget_->insertText(QString::fromStdString(text)); }
    // textEdited fires on the user's edits only, so SetText does not call the handler.
    void OnEdit(std::function<void(TextField&)> handler) override
    {
        QObject::connect(widget_, &QLineEdit::textEdited, widget_,
                         [this, handler = std::move(handler)] { handler(*this); });
    }

    std::string Text() const override { return widget_->text().toStdString(); }
    void SetText(const std::string& text) override { widget_->setText(QString::fromStdString(text)); }

    // Without a selection, the start is the caret: a caret at 3 gives start 3 and length 0.
    std::int64_t SelectionStart() const override
    {
        return widget_->hasSelectedText() ? widget_->selectionStart() : widget_->cursorPosition();
    }
    // Moving the caret drops any selection, so callers set the start first and then the length:
    // start 2, then length 3, selects characters 2 to 4.
    void SetSelectionStart(std::int64_t start) override { widget_->setCursorPosition(static_cast<int>(start)); }
    std::int64_t SelectionLength() const override { return widget_->selectionLength(); }
    void SetSelectionLength(std::int64_t length) override
    {
        widget_->setSelection(static_cast<int>(SelectionStart()), static_cast<int>(length));
    }
};

// Positions count a line break as one character.
class QtTextArea : public QtTextControl<TextArea, QTextEdit> {
public:
    QtTextArea(const TextAreaLayout& layout, QTextEdit* area, QWidget* content)
        : QtTextControl(layout.name, area, content), styled_(layout.styled)
    {}

    // Each line break comes out as CR LF: "a\nb" gives "a\r\nb". Positions still count it as one
    // character, so the string is one longer per break.
    std::string Text() const override
    {
        return widget_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdString();
    }
    void SetText(const std::string& text) override { widget_->setPlainText(displayText(text)); }

    std::int64_t SelectionStart() const override { return widget_->textCursor().selectionStart(); }
    void SetSelectionStart(std::int64_t start) override
    {
        QTextCursor cursor = widget_->textCursor();
        cursor.setPosition(clampPosition(start));
        widget_->setTextCursor(cursor);
    }
    std::int64_t SelectionLength() const override
    {
        const QTextCursor cursor = widget_->textCursor();
        return cursor.selectionEnd() - cursor.selectionStart();
    }
    void SetSelectionLength(std::int64_t length) override
    {
        // Keeps the selection's start, puts the anchor there, and extends by `length` to a clamped
        // end; a negative length selects backwards.
        QTextCursor cursor = widget_->textCursor();
        const int start = cursor.selectionStart();
        cursor.setPosition(start);
        cursor.setPosition(clampPosition(start + length), QTextCursor::KeepAnchor);
        widget_->setTextCursor(cursor);
    }
    void SetSelBold(bool bold) override
    {
        if (!styled_)
            return;  // plain text keeps no character styles
        QTextCharFormat format;
        format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        // Merges only the weight into the selected text, leaving its other character formats as
        // they are.
        widget_->textCursor().mergeCharFormat(format);
    }

    QTextDocument* document() const { return widget_->document(); }

private:
    bool styled_;

    // characterCount includes the final paragraph separator, so "abc" gives 4 and positions run
    // from 0 to 3; anything outside is clamped to that range.
    int clampPosition(std::int64_t position) const
    {
        const int last = widget_->document()->characterCount() - 1;
        return static_cast<int>(std::clamp<std::int64_t>(position, 0, last));
    }
};

class QtTimer : public Timer {
public:
    // Parented to the owner, so it is destroyed with the window's content; one that starts with
    // the window runs from its construction.
    QtTimer(const TimerSettings& settings, QObject* owner) : name_(settings.name), timer_(new QTimer(owner))
    {
        timer_->setSingleShot(settings.singleShot);
        timer_->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire 5 percent early
        timer_->setInterval(settings.periodMs);
        if (settings.startsWithWindow)
            timer_->start();
    }
    const std::string& Name() const override { return name_; }
    void OnAction(std::function<void()> handler) override
    {
        // Each call adds another handler, and every one runs on each timeout.
        QObject::connect(timer_, &QTimer::timeout, timer_, std::move(handler));
    }
    // start() on a running timer counts the full interval again from now.
    void Restart() override { timer_->start(); }

private:
    std::string name_;
    QTimer* timer_;  // owned by the window
};

class CanvasWidget : public QWidget {
public:
    using QWidget::QWidget;

    // Set through QtCanvas; an empty picture or function means nothing is drawn or called.
    Picture backdrop;
    std::function<bool(std::int64_t, std::int64_t)> mouseDown;
    std::function<void()> mouseEnter;
    std::function<void()> mouseExit;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Drawn at the top-left corner, unscaled; the picture is neither stretched nor clipped to
        // fit.
        if (backdrop)
            QPainter(this).drawPixmap(0, 0, backdrop.data()->pixmap);
    }
    void enterEvent(QEnterEvent*) override
    {
        if (mouseEnter)
            mouseEnter();
    }
    void leaveEvent(QEvent*) override
    {
        if (mouseExit)
            mouseExit();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        // An ignored press travels on to the parent widget; an accepted one stops here.
        if (mouseDown && mouseDown(at.x(), at.y()))
            event->accept();
        else
            event->ignore();
    }
};

class QtCanvas : public QtControl<Canvas, CanvasWidget> {
public:
    using QtControl::QtControl;
    void SetBackdrop(Picture picture) override
    {
        widget_->backdrop = std::move(picture);
        // update() schedules a repaint, which draws the new backdrop.
        widget_->update();
    }
    bool HasBackdrop() const override { return static_cast<bool>(widget_->backdrop); }
    void OnMouseDown(std::function<bool(std::int64_t, std::int64_t)> handler) override
    {
        widget_->mouseDown = std::move(handler);
    }
    void OnMouseEnter(std::function<void()> handler) override { widget_->mouseEnter = std::move(handler); }
    void OnMouseExit(std::function<void()> handler) override { widget_->mouseExit = std::move(handler); }
};

class RoundRectangleWidget : public QWidget {
public:
    RoundRectangleWidget(const RoundRectangleLayout& layout, QWidget* parent) : QWidget(parent), layout_(layout) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(toQColor(layout_.border), layout_.borderWidth));
        painter.setBrush(toQColor(layout_.fill));
        // The pen is centred on the path, so insetting by half its width keeps the whole border
        // inside the widget; the corner size is halved into radii. A border of 2 gives an inset of
        // 1, and a 20 by 10 corner gives radii of 10 and 5.
        const qreal inset = layout_.borderWidth / 2.0;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), layout_.corner.width / 2.0,
                                layout_.corner.height / 2.0);
    }

private:
    RoundRectangleLayout layout_;
};

class QtRoundRectangle : public QtControl<RoundRectangle, RoundRectangleWidget> {
public:
    using QtControl::QtControl;
};

}  // namespace

// The window owns every control; the returned reference stays valid as the list grows, because the
// vector moves only the pointers.
template <class T> T& Window::keep(std::unique_ptr<T> control)
{
    T& kept = *control;
    controls_.push_back(std::move(control));
    return kept;
}

Label& Window::AddLabel(const LabelLayout& layout)
{
    auto* label = new QLabel(view_->content);
    placeAt(*label, layout.frame, *view_->content, *view_->content);
    label->setFont(toQFont(layout.font));
    label->setAlignment((layout.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    label->setWordWrap(layout.multiline);
    // Selectable by the mouse only: it takes the focus from a click, not from Tab.
    label->setTextInteractionFlags(layout.selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
    // Paints its own white background, whatever lies beneath it.
    label->setAutoFillBackground(true);
    setColours(*label, layout.textColor, 0xFFFFFF);
    label->setVisible(layout.visible);
    if (layout.anchored)
        view_->content->anchor(label);
    Label& made = keep(std::make_unique<QtLabel>(layout, label, view_->content));
    // Going through SetText, the initial caption is converted and widened like any later text.
    made.SetText(layout.text);  // the caption as any later text: shown and fitted
    return made;
}

PushButton& Window::AddPushButton(const PushButtonLayout& layout)
{
    auto* button = new QPushButton(QString::fromUtf8(layout.caption), view_->content);
    placeAt(*button, layout.frame, *view_->content, *view_->content);
    button->setFont(toQFont(layout.font));
    // Neither default nor cancel button: Enter and Escape press nothing.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->show();
    return keep(std::make_unique<QtPushButton>(layout.name, button, view_->content));
}

// With no focus policy, clicks on the canvas never take the focus from a text control.
Canvas& Window::AddCanvas(const CanvasLayout& layout)
{
    auto* canvas = new CanvasWidget(view_->content);
    placeAt(*canvas, layout.frame, *view_->content, *view_->content);
    canvas->setFocusPolicy(Qt::NoFocus);
    canvas->setAccessibleName(QString::fromUtf8(layout.accessibleName));
    canvas->show();
    if (layout.anchored)
        view_->content->anchor(canvas);
    return keep(std::make_unique<QtCanvas>(layout.name, canvas, view_->content));
}

RoundRectangle& Window::AddRoundRectangle(const RoundRectangleLayout& layout)
{
    auto* shape = new RoundRectangleWidget(layout, view_->content);
    placeAt(*shape, layout.frame, *view_->content, *view_->content);
    shape->setFocusPolicy(Qt::NoFocus);
    shape->show();
    return keep(std::make_unique<QtRoundRectangle>(layout.name, shape, view_->content));
}

TextField& Window::AddField(const FieldLayout& layout)
{
    QWidget* parent = view_->content;
    // The parent is looked up by object name among the content's children; the frame stays in
    // content coordinates and placeAt maps it.
    if (!layout.parent.empty())
        parent = view_->content->findChild<QWidget*>(QString::fromStdString(layout.parent));
    auto* field = new RuleLineEdit(parent, layout.maxLength, layout.accepts);
    placeAt(*field, layout.frame, *parent, *view_->content);
    field->setFont(toQFont(layout.font));
    field->setAlignment(layout.centred ? Qt::AlignCenter : Qt::AlignLeft);
    field->setFrame(true);
    field->setAccessibleName(QString::fromStdString(layout.accessibleName));
    // Return in the field presses the window's default button, if it has one.
    QObject::connect(field, &QLineEdit::returnPressed, field, [this] {
        if (defaultButton_)
            defaultButton_->Press();
    });
    setColours(*field, 0x000000, 0xFFFFFF);
    field->show();
    return keep(std::make_unique<QtField>(layout.name, field, view_->content));
}

TextArea& Window::AddTextArea(const TextAreaLayout& layout)
{
    auto* area = new QTextEdit(view_->content);
    placeAt(*area, layout.frame, *view_->content, *view_->content);
    area->setFont(toQFont(layout.font));
    area->setReadOnly(layout.readOnly);
    // Pasted or dropped rich text arrives as plain text.
    area->setAcceptRichText(false);
    // Tab moves the focus onward instead of typing a tab character.
    area->setTabChangesFocus(true);
    area->setLineWrapMode(QTextEdit::WidgetWidth);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (!layout.border)
        area->setFrameShape(QFrame::NoFrame);
    setColours(*area, 0x000000, 0xFFFFFF);
    // The selection shows only while the text area has the focus.
    QPalette palette = area->palette();
    // Inactive, the highlight is white with black text on a white base, so the selection cannot be
    // seen.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, toQColor(0xFFFFFF));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, toQColor(0x000000));
    area->setPalette(palette);
    // Without a focus policy, neither a click nor Tab gives the area the focus.
    if (!layout.takesFocus)
        area->setFocusPolicy(Qt::NoFocus);
    area->show();
    if (layout.anchored)
        view_->content->anchor(area);
    return keep(std::make_unique<QtTextArea>(layout, area, view_->content));
}

Timer& Window::AddTimer(const TimerSettings& settings)
{
    return keep(std::make_unique<QtTimer>(settings, view_->content));
}

QTextDocument* textDocument(const TextArea& area)
{
    // Only areas made by AddTextArea give their document; any other TextArea gives null.
    const auto* styled = dynamic_cast<const QtTextArea*>(&area);
    return styled ? styled->document() : nullptr;
}

void Window::SetTabOrder(const std::vector<std::string>& names)
{
    QWidget* previous = nullptr;
    // Links each name to the next, found by object name among the content's children: {"a", "b",
    // "c"} gives a to b, then b to c.
    for (const auto& name : names) {
        auto* widget = view_->content->findChild<QWidget*>(QString::fromStdString(name));
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}
