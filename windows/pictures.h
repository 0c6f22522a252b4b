#pragma once

#include "platform/picture.h"

// The program's two pictures, loaded by file name on first use and kept; a
// missing file gives no picture and is looked for again next time.
Picture titlePicture();         // chi.png, 462 x 48
Picture questionMarkPicture();  // Quest32.png, 27 x 32
