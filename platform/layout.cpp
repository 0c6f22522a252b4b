/*
 * Builds window content from Qt box layouts. A LayoutBox shares a Target that holds a QBoxLayout
 * and the window's content widget. Each Add method creates a Qt widget, puts it into that layout
 * through Target::add, and hands a wrapper to the window's control list, where it is found by
 * name. AddBox and AddPanel return new LayoutBox values on a nested layout with the same window
 * and content widget, so boxes nest to any depth under the one the top-level constructor installs
 * on the content widget.
 */
#include "platform/layout.h"

#include "platform/qt_control.h"
#include "platform/qt_layout.h"
#include "platform/qt_views.h"

#include <QLabel>

namespace {

QBoxLayout::Direction toDirection(LayoutBox::Direction direction)
{
    // Across maps to left-to-right; any other direction runs top to bottom.
    return direction == LayoutBox::Direction::Across ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
}

// The text goes through QString; a note added as html keeps its rich-text format, so later SetText
// calls are shown as HTML too.
class QtNote : public QtControl<Label, QLabel> {
public:
    using QtControl::QtControl;
    std::string Text() const override { return widget_->text().toStdString(); }
    void SetText(const std::string& text) override { widget_->setText(QString::fromStdString(text)); }
};

// Hiding the panel's widget hides every control laid out inside it, since Qt hides a widget's
// children with it.
class QtPanel : public QtControl<Panel, QWidget> {
public:
    using QtControl::QtControl;
};

}  // namespace

LayoutBox::LayoutBox(Window& window, Direction direction) : window_(window)
{
    QWidget* content = window.view().content;
    // Giving the layout `content` as its parent makes it the content widget's own layout; nested
    // boxes copy the same content pointer into their Target.
    target_ = std::make_shared<Target>(Target{new QBoxLayout(toDirection(direction), content), content});
}

LayoutBox::LayoutBox(Window& window, std::shared_ptr<Target> target) : window_(window), target_(std::move(target)) {}

// The window owns every wrapper and the box keeps only a reference, so boxes can be short-lived
// values while their controls last.
void LayoutBox::keepControl(std::unique_ptr<Control> control) { window_.controls_.push_back(std::move(control)); }

LayoutBox LayoutBox::AddBox(Direction direction, int stretch)
{
    // Made without a parent; addLayout puts it into the enclosing layout, which then owns it.
    auto* box = new QBoxLayout(toDirection(direction));
    target_->layout->addLayout(box, stretch);
    return {window_, std::make_shared<Target>(Target{box, target_->content})};
}

LayoutBox LayoutBox::AddPanel(const char* name, Direction direction, int stretch)
{
    auto* panel = new QWidget;
    target_->add(panel, stretch);
    auto* box = new QBoxLayout(toDirection(direction), panel);
    // Zero margins keep the panel's controls in line with neighbouring boxes instead of inset.
    box->setContentsMargins(0, 0, 0, 0);
    keep(std::make_unique<QtPanel>(name, panel, target_->content));
    return {window_, std::make_shared<Target>(Target{box, target_->content})};
}

Label& LayoutBox::AddNote(const NoteLayout& layout, int stretch)
{
    auto* label = new QLabel(QString::fromUtf8(layout.text));
    target_->add(label, stretch);
    label->setFont(toQFont(layout.font));
    label->setWordWrap(layout.wraps);
    // Plain unless `html`, so a '<' in ordinary text is shown as it stands.
    label->setTextFormat(layout.html ? Qt::RichText : Qt::PlainText);
    if (layout.selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The text colour is the palette's WindowText role, changed on a copy and set back.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, toQColor(layout.textColor));
    label->setPalette(palette);
    return keep(std::make_unique<QtNote>(layout.name, label, target_->content));
}

PushButton& LayoutBox::AddButton(const ButtonLayout& layout)
{
    auto* button = new QPushButton(QString::fromUtf8(layout.caption));
    // Neither default nor cancel button: Enter and Escape press nothing.
    button->setAutoDefault(false);
    // Stretch 0: the button keeps its size hint and never takes extra room.
    target_->add(button, 0);
    return keep(std::make_unique<QtPushButton>(layout.name, button, target_->content));
}

// Empty space that takes extra room in proportion to `stretch` against the box's other stretch
// factors.
void LayoutBox::AddStretch(int stretch) { target_->layout->addStretch(stretch); }
