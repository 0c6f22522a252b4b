#pragma once

// Paints a drawing; included by platform sources only.

#include "platform/drawing.h"

#include <QPainter>
#include <QRectF>

// Scales the drawing to fit `room`, keeping its proportions, and centres it.
void paintDrawing(QPainter& painter, const Drawing& drawing, const QRectF& room);
