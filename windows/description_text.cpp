/*
 * Turns the LF-joined source text into CR LF text by putting a CR before each LF.
 */
#include "windows/description_text.h"

std::string descriptionText()
{
    std::string text;
    for (const char* at = kDescriptionSource; *at; ++at) {
        if (*at == '\n')
            text += '\r';
        text += *at;
    }
    return text;
}
