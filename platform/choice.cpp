/*
 * Builds drop-down lists and tick boxes inside a layout box. Each Add call creates the Qt widgets,
 * adds them to the box's target, and hands a wrapper to keep, which returns a reference to it. The
 * wrappers read their state straight from the widget and connect handlers to its change signals
 * with the widget as context, so a connection ends when the widget is destroyed. A drop-down gets
 * a caption label in front of it; a tick box carries its own label.
 */
#include "platform/choice.h"

#include "platform/qt_control.h"
#include "platform/qt_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace {

class QtChoice : public QtControl<Choice, QComboBox> {
public:
    using QtControl::QtControl;
    // Qt gives -1 while the list has no items.
    int Selected() const override { return widget_->currentIndex(); }
    void OnChange(std::function<void(int)> handler) override
    {
        QObject::connect(widget_, &QComboBox::currentIndexChanged, widget_, std::move(handler));
    }
};

class QtCheckBox : public QtControl<CheckBox, QCheckBox> {
public:
    using QtControl::QtControl;
    bool Checked() const override { return widget_->isChecked(); }
    void OnChange(std::function<void(bool)> handler) override
    {
        QObject::connect(widget_, &QCheckBox::toggled, widget_, std::move(handler));
    }
};

}  // namespace

Choice& LayoutBox::AddChoice(const ChoiceLayout& layout)
{
    const QString label = QString::fromUtf8(layout.label);
    auto* caption = new QLabel(label);
    auto* list = new QComboBox;
    for (const std::string& item : layout.items)
        list->addItem(QString::fromStdString(item));
    caption->setBuddy(list);  // Alt and the underlined letter reach the list, too
    // The label's words without the colon and the shortcut's ampersand.
    list->setAccessibleName(QString(label).remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed());
    target_->add(caption, 0);
    target_->add(list, 0);
    return keep(std::make_unique<QtChoice>(layout.name, list, target_->content));
}

CheckBox& LayoutBox::AddCheckBox(const CheckBoxLayout& layout)
{
    auto* box = new QCheckBox(QString::fromUtf8(layout.label));
    target_->add(box, 0);
    return keep(std::make_unique<QtCheckBox>(layout.name, box, target_->content));
}
