#pragma once

#include "platform/picture.h"

// The program's two pictures, loaded by file name on first use and kept; a
// missing file gives no picture and is looked for again next time.
Picture chi();      // the title, 462 x 48
Picture Quest32();  // the question mark, 27 x 32
