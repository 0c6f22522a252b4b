#pragma once

// The toolkit's side of a print job; included by platform sources only.

#include "platform/printing.h"

#include <QPainter>
#include <QPrinter>

#include <memory>

struct PrintSurface::Job {
    static constexpr double kUnitsPerInch = 72.0;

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
