/*
 * Draws a modal report box into a fixed-size picture. LayoutReportBox must run first: it trims the
 * caption, wraps the GBK text to the box's width, cuts it to the lines that fit with an ellipsis
 * on the last, and centres the box and its OK button. PaintReportBox draws from that layout, and
 * OnReportBoxOk hit-tests its button, so both need it to stay unchanged.
 */
#include "report_box.h"

#include <algorithm>

namespace plat {
namespace {

constexpr int kMargin = 8;       // between the box and the picture's edges
constexpr int kPad = 12;         // between the box's edge and its text
constexpr int kCaptionH = 22;
constexpr int kLineH = 18;
constexpr int kButtonW = 76;
constexpr int kButtonH = 24;
constexpr int kButtonGap = 10;   // above and below the button
constexpr int kMinBoxW = 240;
constexpr int kMaxBoxW = kReportPictureW - 2 * kMargin;
constexpr int kMaxBoxH = kReportPictureH - 2 * kMargin;
constexpr int kMaxTextW = kMaxBoxW - 2 * kPad;
// The text lines left once caption, padding, button gaps and button are taken from the tallest
// box.
constexpr int kMaxLines = (kMaxBoxH - kCaptionH - kPad - 2 * kButtonGap - kButtonH) / kLineH;

const FontSpec& BoxFont()
{
    static const FontSpec font{};
    return font;
}

// "…" in GBK.
constexpr std::string_view kEllipsis = "\xA1\xAD";

// A byte from 0x81 to 0xFE starts a two-byte GBK character, except at the last position, where it
// counts as one byte so the walk never passes the end.
size_t CharLen(std::string_view s, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    return (c >= 0x81 && c <= 0xFE && i + 1 < s.size()) ? 2 : 1;
}

// Drops the last character of a GBK text.
void PopChar(std::string& s)
{
    // The walk goes forward from the start, because a GBK trail byte can look like a lead or ASCII
    // byte when read backwards.
    size_t last = 0;
    for (size_t i = 0; i < s.size(); i += CharLen(s, i))
        last = i;
    s.resize(last);
}

// The text broken into lines that fit kMaxTextW: at its own line ends, then
// where the next character would pass the width (after the last blank of
// the line when it has one). Stops once more lines than the box holds are
// made, so a text of any length costs the same.
std::vector<std::string> Wrap(std::string_view text, TextRenderer& r)
{
    std::vector<std::string> lines;
    std::string cur;
    // One line past kMaxLines is allowed, so the caller can tell that the text was too long and
    // cut it.
    auto full = [&] { return lines.size() > static_cast<size_t>(kMaxLines); };
    for (size_t i = 0; i < text.size() && !full();) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR LF counts as a single line end.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            lines.push_back(std::move(cur));
            cur.clear();
            continue;
        }
        const size_t n = CharLen(text, i);
        std::string next = cur;
        next.append(text.substr(i, n));
        // The empty-line test lets a single character wider than the line go on a line by itself;
        // without it the loop would never move on.
        if (!cur.empty() && r.TextWidth(next, BoxFont()) > kMaxTextW) {
            const size_t blank = cur.rfind(' ');
            // Breaking after a blank needs one that is not first on the line, and the character
            // that overflowed must not be a blank; otherwise the line breaks where it stands.
            if (blank != std::string::npos && blank > 0 && c != ' ') {
                lines.push_back(cur.substr(0, blank));
                cur.erase(0, blank + 1);
            } else {
                lines.push_back(std::move(cur));
                cur.clear();
            }
            if (c == ' ' && cur.empty()) {
                i += n; // a blank where a line breaks is not carried over
                continue;
            }
            continue; // the character is tried again on the new line
        }
        cur = std::move(next);
        i += n;
    }
    if (!full())
        lines.push_back(std::move(cur));
    // Trailing empty lines are dropped, but one line always stays, so an empty text still gives a
    // one-line box.
    while (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    return lines;
}

void Frame(Surface& s, const Rect& r, uint16_t topLeft, uint16_t bottomRight)
{
    // Top and left take the first color; bottom and right are drawn after them and take the
    // corners they share.
    FillRect(&s, Rect{r.left, r.top, r.right, r.top + 1}, topLeft);
    FillRect(&s, Rect{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    FillRect(&s, Rect{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    FillRect(&s, Rect{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

Rect Inset(const Rect& r, int by) { return Rect{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// Colors are written in COLORREF form and turned into RGB565 at compile time.
constexpr uint16_t kFace = ColorRefTo565(0x00C8D0D4);
constexpr uint16_t kBlack = ColorRefTo565(0x00000000);
constexpr uint16_t kWhite = ColorRefTo565(0x00FFFFFF);
constexpr uint16_t kShadow = ColorRefTo565(0x00808080);
constexpr uint16_t kCaptionBar = ColorRefTo565(0x00800000);

} // namespace

ReportBoxLayout LayoutReportBox(std::string_view textGbk, std::string_view captionGbk, TextRenderer& text)
{
    ReportBoxLayout L;
    L.captionGbk = std::string(captionGbk);
    // The caption loses characters from its end until it fits; one that never fits becomes empty.
    while (!L.captionGbk.empty() && text.TextWidth(L.captionGbk, BoxFont()) > kMaxTextW)
        PopChar(L.captionGbk);
    L.linesGbk = Wrap(textGbk, text);
    if (L.linesGbk.size() > static_cast<size_t>(kMaxLines)) {
        L.linesGbk.resize(static_cast<size_t>(kMaxLines));
        L.cut = true;
        std::string& last = L.linesGbk.back();
        // The last line is shortened until it fits together with the ellipsis.
        while (!last.empty() && text.TextWidth(std::string(last).append(kEllipsis), BoxFont()) > kMaxTextW)
            PopChar(last);
        last.append(kEllipsis);
    }
    int widest = text.TextWidth(L.captionGbk, BoxFont());
    for (const std::string& line : L.linesGbk)
        widest = std::max(widest, text.TextWidth(line, BoxFont()));
    // A widest line of 300 gives 324; one of 100 gives 124, raised to 240.
    const int w = std::clamp(widest + 2 * kPad, kMinBoxW, kMaxBoxW);
    // For n lines the height is 22 + 12 + 18n + 20 + 24, so three lines give 132.
    const int h = kCaptionH + kPad + static_cast<int>(L.linesGbk.size()) * kLineH + 2 * kButtonGap + kButtonH;
    const int x = (kReportPictureW - w) / 2, y = (kReportPictureH - h) / 2;
    L.box = Rect{x, y, x + w, y + h};
    L.caption = Rect{x + 2, y + 2, x + w - 2, y + kCaptionH};
    L.textLeft = x + kPad;
    L.textTop = y + kCaptionH + kPad;
    // For a box 240 wide, the button starts 82 pixels in from the box's left edge.
    const int bx = x + (w - kButtonW) / 2, by = y + h - kButtonGap - kButtonH;
    L.ok = Rect{bx, by, bx + kButtonW, by + kButtonH};
    return L;
}

void PaintReportBox(Surface& dst, const ReportBoxLayout& L, TextRenderer& text, bool pressed)
{
    const FontSpec& font = BoxFont();
    // The face is filled first, then the outer black frame and the inner bevel are drawn over its
    // edges.
    FillRect(&dst, L.box, kFace);
    Frame(dst, L.box, kBlack, kBlack);
    Frame(dst, Inset(L.box, 1), kWhite, kShadow);
    FillRect(&dst, L.caption, kCaptionBar);
    text.TextOut(dst, L.captionGbk, L.caption.left + 6, L.caption.top + 2, font, 0x00FFFFFF);
    int y = L.textTop;
    for (const std::string& line : L.linesGbk) {
        text.TextOut(dst, line, L.textLeft, y, font, 0x00000000);
        y += kLineH;
    }
    Frame(dst, L.ok, kBlack, kBlack);
    // Pressing swaps the bevel's light and shadow and moves the label one pixel down and right.
    Frame(dst, Inset(L.ok, 1), pressed ? kShadow : kWhite, pressed ? kWhite : kShadow);
    const std::string_view ok = "OK";
    const int shift = pressed ? 1 : 0;
    text.TextOut(dst, ok, L.ok.left + (L.ok.Width() - text.TextWidth(ok, font)) / 2 + shift,
                 L.ok.top + (L.ok.Height() - 18) / 2 + shift, font, 0x00000000);
}

bool OnReportBoxOk(const ReportBoxLayout& L, int x, int y)
{
    // The button's right and bottom edges are excluded, so a click on either one misses.
    return x >= L.ok.left && x < L.ok.right && y >= L.ok.top && y < L.ok.bottom;
}

} // namespace plat
