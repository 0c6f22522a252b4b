#pragma once

// The toolkit's side of a layout box; included by platform sources only.

#include "platform/layout.h"

#include <QBoxLayout>
#include <QWidget>

struct LayoutBox::Target {
    QBoxLayout* layout;  // owned by the widget it lays out, or by its outer box
    QWidget* content;    // the window's content area, which frames are relative to

    // Puts a new, parentless widget at the end of the box, which gives it its parent.
    void add(QWidget* widget, int stretch) { layout->addWidget(widget, stretch); }
};
