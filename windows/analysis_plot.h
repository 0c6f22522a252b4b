#pragma once

#include "platform/drawing.h"
#include "stats/plot/mosaic.h"

// The mosaic plot's geometry as shapes for the platform to draw.
Drawing mosaicDrawing(const MosaicPlot& plot);
