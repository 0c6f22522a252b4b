#pragma once

#include <string>

// The text of the Description window, lines joined by CR LF.
std::string descriptionText();

// The same text as written in resources/description.txt, lines joined by LF.
extern const char* const kDescriptionSource;
