// The game's own report box: whatever the text, the box lies inside the
// 640x480 picture, every line fits the box, a text too long for it is cut
// with "…", and OK is where a click closes it.
#include <gtest/gtest.h>

#include <string>

#include "platform/report_box.h"
#include "platform/text.h"
#include "test_support.h"

using plat::Rect;
using tevtest::G;

namespace {

// True when inner lies wholly within outer, shared edges included, so a rect equal to outer
// passes.
bool Within(const Rect& inner, const Rect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Joins n copies of s; an n of zero or less gives an empty string.
std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Numbered lines joined by "\n" with no line end after the last, so n = 3 gives three lines and
// two line ends.
std::string Lines(int n)
{
    std::string out;
    for (int i = 1; i <= n; ++i)
        out += G("第") + std::to_string(i) + G("行") + (i < n ? "\n" : "");
    return out;
}

// The bytes that the last line of a cut text must end with.
const std::string kEllipsis = "\xA1\xAD";

bool EndsWith(const std::string& s, const std::string& end)
{
    // The size check comes first, so compare never gets an offset before the string's start.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// One text to lay out; cut is whether the layout must report it as shortened.
struct Case {
    const char* name;
    std::string text;
    bool cut;
};

void CheckLayouts(plat::TextRenderer& r)
{
    const Rect picture{0, 0, plat::kReportPictureW, plat::kReportPictureH};
    // substr keeps the first 4000 bytes of the repeated text; 223 copies of "abcdefgh " give 2007
    // bytes with no line end.
    const Case cases[] = {
        {"short", G("建立DXSOUND对象失败！"), false},
        {"path", "Resource\\mid\\title.mid", false},
        {"three lines", G("第一行\r\n第二行\n第三行"), false},
        {"2000 characters", Repeat(G("打开文件失败"), 334).substr(0, 4000), true},
        {"2000 letters in words", Repeat("abcdefgh ", 223), true},
        {"60 lines", Lines(60), true},
        {"one unbroken word", std::string(2000, 'W'), true},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const plat::ReportBoxLayout L = plat::LayoutReportBox(c.text, "", r);
        EXPECT_TRUE(Within(L.box, picture));
        EXPECT_TRUE(Within(L.ok, L.box));
        EXPECT_TRUE(Within(L.caption, L.box));
        EXPECT_EQ(L.cut, c.cut);
        ASSERT_FALSE(L.linesGbk.empty());
        // Every line inside the box, the last one above OK.
        for (const std::string& line : L.linesGbk)
            EXPECT_LE(L.textLeft + r.TextWidth(line, plat::FontSpec{}), L.box.right - 4) << line;
        // Lines are taken as 18 pixels tall, so the text block must end at or above OK's top.
        EXPECT_LE(L.textTop + static_cast<int>(L.linesGbk.size()) * 18, L.ok.top);
        EXPECT_EQ(EndsWith(L.linesGbk.back(), kEllipsis), c.cut);
        // Painting keeps to the box.
        plat::Surface s(plat::kReportPictureW, plat::kReportPictureH);
        plat::PaintReportBox(s, L, r);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                // Any non-zero pixel outside the box fails, and the ASSERT stops at the first one.
                if (s.Row(y)[x] != 0) {
                    ASSERT_TRUE(x >= L.box.left && x < L.box.right && y >= L.box.top && y < L.box.bottom)
                        << x << "," << y;
                }
            }
        // OK's centre counts as a click on it; one pixel left of its left edge does not.
        EXPECT_TRUE(plat::OnReportBoxOk(L, (L.ok.left + L.ok.right) / 2, (L.ok.top + L.ok.bottom) / 2));
        EXPECT_FALSE(plat::OnReportBoxOk(L, L.ok.left - 1, L.ok.top));
    }
    // Lines break at the text's own line ends, and long words at blanks.
    EXPECT_EQ(plat::LayoutReportBox(G("第一行\r\n第二行\n第三行"), "", r).linesGbk,
              (std::vector<std::string>{G("第一行"), G("第二行"), G("第三行")}));
    std::string words = Repeat("abcdefgh ", 30);
    words.pop_back();
    for (const std::string& line : plat::LayoutReportBox(words, "", r).linesGbk)
        EXPECT_TRUE(line.size() % 9 == 8 && line.back() == 'h') << line;
}

} // namespace

TEST(ReportBox, BoxFontLayoutsFit)
{
    plat::BoxTextRenderer r;
    CheckLayouts(r);
}

TEST(ReportBox, TrueTypeLayoutsFit)
{
    plat::TtfTextRenderer r;
    // With no font file this fails rather than skips.
    ASSERT_FALSE(r.FontFile().empty()) << "no CJK font installed (fonts-wqy-microhei)";
    CheckLayouts(r);
}
