// The one system font: DejaVu Sans, found through fontconfig and drawn by FreeType,
// antialiased. Characters are bytes and mean Latin-1.
//
// Its size is chosen so that the average character width is about 7 pixels and a line about
// 15 pixels high; dialog units derive from it (horizontal: avgCharWidth / 4 pixels a unit,
// vertical: height / 8).
#pragma once

#include <string>

namespace sys {

// Pixel size the font is rendered at (the em square).
constexpr int kSystemFontPixelSize = 12;
// Width of a tab stop in average character widths (DrawText with DT_EXPANDTABS).
constexpr int kTabStopChars = 8;

struct FontMetrics {
    int height = 0;   // ascent + descent: one line, in pixels
    int ascent = 0;   // from the top of a line to the baseline
    int descent = 0;  // below the baseline
    int avgCharWidth = 0;
    int maxCharWidth = 0;
};

// The metrics of the system font (the same for every device context).
const FontMetrics& SystemFontMetrics();
// The advance in pixels of count bytes of text (count < 0: up to the terminating zero).
int TextWidth(const char* text, int count);
// True when the font file was found; without it text takes space but draws nothing.
bool SystemFontAvailable();

}  // namespace sys
