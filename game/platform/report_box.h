#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "surface.h"
#include "text.h"

namespace plat {

// The game's own report box: a caption bar, the text wrapped to the box and
// an OK button, placed in the middle of the 640x480 picture. A text longer
// than the box can hold is cut, its last line ending in "…"; the caller
// keeps the whole text elsewhere (stderr).
struct ReportBoxLayout {
    Rect box;     // the whole box, inside the picture
    Rect caption; // the caption bar
    Rect ok;      // the OK button
    std::string captionGbk;
    std::vector<std::string> linesGbk; // the text's lines as shown
    int textLeft = 0, textTop = 0;
    bool cut = false; // some of the text did not fit
};

constexpr int kReportPictureW = 640;
constexpr int kReportPictureH = 480;

ReportBoxLayout LayoutReportBox(std::string_view textGbk, std::string_view captionGbk, TextRenderer& text);

// Paints the box onto a 640x480 picture; `pressed` draws OK held down.
void PaintReportBox(Surface& dst, const ReportBoxLayout& layout, TextRenderer& text, bool pressed = false);

// True when (x, y) of the picture lies on the OK button.
bool OnReportBoxOk(const ReportBoxLayout& layout, int x, int y);

} // namespace plat
