#pragma once

// The Qt side that every control shares: its name, visibility, focus and
// place on the window; included by platform sources only.

#include "platform/controls.h"

#include <QPushButton>
#include <QWidget>

#include <string>

template <class Base, class W> class QtControl : public Base {
public:
    QtControl(std::string name, W* widget, QWidget* content)
        : name_(std::move(name)), widget_(widget), content_(content)
    {
        widget_->setObjectName(QString::fromStdString(name_));
    }

    const std::string& Name() const override { return name_; }
    bool Visible() const override { return !widget_->isHidden(); }
    void SetVisible(bool visible) override { widget_->setVisible(visible); }
    void SetFocus() override { widget_->setFocus(Qt::OtherFocusReason); }
    bool HasFocus() const override { return widget_->window()->focusWidget() == widget_; }
    Rect Frame() const override
    {
        const QPoint origin = widget_->mapTo(content_, QPoint(0, 0));
        return {origin.x(), origin.y(), widget_->width(), widget_->height()};
    }

protected:
    std::string name_;
    W* widget_;  // owned by its parent widget
    QWidget* content_;
};

// A push button, placed at a frame or by a layout.
class QtPushButton : public QtControl<PushButton, QPushButton> {
public:
    using QtControl::QtControl;
    void OnAction(std::function<void()> handler) override
    {
        QObject::connect(widget_, &QPushButton::clicked, widget_, std::move(handler));
    }
    void Press() override { widget_->click(); }
};
