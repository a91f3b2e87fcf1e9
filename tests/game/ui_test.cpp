// The UI frame stack: frame files, painting onto BUF, the top frame's
// elements, hit tests, clicks and keys, and the element actions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include "app/globals.h"
#include "core/alert.h"
#include "platform/gbk.h"
#include "platform/headless/headless.h"
#include "test_support.h"

using namespace tevtest;
namespace fs = std::filesystem;

namespace {

constexpr uint16_t kKey = 0x001F;   // the pictures' transparent colour

// A 24-bit BMP whose pixels are given as RGB565 values (exact round trip).
std::string Bmp(int w, int h, const std::function<uint16_t(int, int)>& px)
{
    // Each row is padded to a multiple of four bytes: 10 pixels take 30 bytes and are stored in
    // 32, while 20 pixels take 60 and need no padding.
    const int stride = (w * 3 + 3) & ~3;
    const uint32_t size = 54 + static_cast<uint32_t>(stride * h);
    std::string b(54, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    // The size is the 54 header bytes plus the padded rows. Offset 10 holds where the pixels
    // start, 14 the info header's size, 18 and 22 the width and height, 26 the single plane and 28
    // the 24 bits per pixel.
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    b[26] = 1;
    b[28] = 24;
    // Rows go bottom-up, as a positive height in a BMP header requires, so row y = h - 1 is
    // written first.
    for (int y = h - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            const uint16_t c = px(x, y);
            // Each pixel is stored as blue, green, red, with each RGB565 field shifted to the top
            // of its byte: 0xF800 becomes the bytes 0, 0, 0xF8.
            row += static_cast<char>((c & 31) << 3);
            row += static_cast<char>(((c >> 5) & 63) << 2);
            row += static_cast<char>((c >> 11) << 3);
        }
        row.resize(static_cast<size_t>(stride), '\0');
        b += row;
    }
    return b;
}

// Record lines of a frame file.
std::string Frame(const std::string& name) { return "\"frame\",1,\"" + name + "\""; }

// One element's settings for the record builders. The defaults make a visible, clickable 10 by 10
// element on layer 1 using the solid picture, with no actions.
struct El {
    std::string name, pic = "solid";
    int layer = 1, x = 0, y = 0, w = 10, h = 10;
    int hx = 0, hy = 0, hw = -1, hh = -1;   // -1: the element's size
    std::string clickable = "True", visible = "True";
    std::string left = "NULL", right = "NULL", hover = "NULL";
    std::string text = "t";
};

// The fields that every element kind shares: position and size, the hit box, the clickable and
// visible flags, then the left, right and hover actions.
std::string Box(const El& e)
{
    return std::to_string(e.x) + "," + std::to_string(e.y) + "," + std::to_string(e.w) + "," + std::to_string(e.h) +
           "," + std::to_string(e.hx) + "," + std::to_string(e.hy) + "," + std::to_string(e.hw < 0 ? e.w : e.hw) +
           "," + std::to_string(e.hh < 0 ? e.h : e.hh) + ",\"" + e.clickable + "\",\"" + e.visible + "\",\"" +
           e.left + "\",\"" + e.right + "\",\"" + e.hover + "\"";
}

// The number after the picture is the spare field, and the layer follows it. A button record is
// the same except for its kind word.
std::string Image(const El& e, const char* kind = "image")
{
    return std::string("\"") + kind + "\",7,\"" + e.name + "\",\"" + e.pic + "\",0," + std::to_string(e.layer) + "," +
           Box(e);
}
std::string Button(const El& e) { return Image(e, "button"); }
// A text record has no picture or spare field. After the shared fields come its text, a font face,
// height 12, colour 16777215 and two False flags.
std::string String(const El& e)
{
    return "\"string\",3,\"" + e.name + "\"," + std::to_string(e.layer) + "," + Box(e) + ",\"" + e.text +
           "\",\"face\",12,16777215,\"False\",\"False\"";
}

class Ui : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own root, so the logs, pictures and frame files of different tests
        // are kept apart.
        root_ = TempDir("ui");
        plat::headless::Options o;
        o.root = root_;
        o.logFile = root_ / "log.txt";
        // The platform is installed first, with logFile set so that Logged can count the sounds
        // and other events it writes.
        InstallHeadless(o);
        // BUF is released to the global, which keeps it as the paint target for the whole test.
        g_Graph.BUF = plat::MakeSurface(640, 480).release();
        g_KeyColour = kKey;
        // Pictures: a solid one per colour name, and a key-coloured frame.
        Picture("solid", 100, 100, [](int, int) { return uint16_t{0xF800}; });
        Picture("green", 100, 100, [](int, int) { return uint16_t{0x07E0}; });
        g_Control.InitInput();
    }

    void Picture(const std::string& name, int w, int h, const std::function<uint16_t(int, int)>& px)
    {
        WriteFile(root_ / "Resource" / "bmp" / (name + ".bmp"), Bmp(w, h, px));
    }

    // Writes each record followed by `eol`, CRLF by default, to ui/<name>.jui under the root.
    void Jui(const std::string& name, const std::vector<std::string>& lines, const std::string& eol = "\r\n")
    {
        std::string text;
        for (const auto& l : lines)
            text += l + eol;
        WriteFile(root_ / "ui" / (name + ".jui"), text);
    }

    // Writes a one-frame file of that name and loads it.
    void Open(const std::string& name, std::vector<std::string> records)
    {
        records.insert(records.begin(), Frame(name));
        records.push_back("\"EOF\"");
        Jui(name, records);
        g_Ui.LoadFrame(name);
        // An ASSERT inside a helper only ends the helper, so the calling test keeps going if the
        // frame failed to load.
        ASSERT_EQ(g_Ui.frames.back().name, name);
    }

    // Counts the lines of the platform log that contain `what`, reading the file afresh on each
    // call.
    int Logged(const std::string& what)
    {
        const auto lines = ReadLines(root_ / "log.txt");
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(what) != std::string::npos; }));
    }
    // The UTF-8 texts of the message boxes shown so far.
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> out;
        for (const auto& b : Headless().recordingDialogs().boxes)
            out.push_back(b.textUtf8);
        return out;
    }
    // Reads BUF directly with no bounds check, so x and y must lie within 640 by 480.
    uint16_t At(int x, int y) { return g_Graph.BUF->Row(y)[x]; }
    // The reports so far (UTF-8) that contain `part`.
    std::vector<std::string> Reports(const std::string& part)
    {
        std::vector<std::string> out;
        for (const auto& l : Headless().recordingDialogs().debugLines)
            if (l.find(part) != std::string::npos)
                out.push_back(l);
        return out;
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        for (const auto& f : g_Ui.frames)
            out.push_back(f.name);
        return out;
    }
    // The release of a press made on the open frames: the input counts the
    // press as the button goes down.
    void Click(int x, int y, char button)
    {
        // Without this count, the release would belong to a press made before the frame and be
        // ignored, as RightClicksAndEscCloseTheTopFrame checks.
        ++g_Control.pressCount;
        g_Ui.OnMouseClick(MouseInfo{x, y, button});
    }

    fs::path root_;
};

// ---------------------------------------------------------------- frame files

TEST_F(Ui, FrameFileWithTwoFramesCommentsAndOddRecords)
{
    El a{.name = "a", .layer = 2, .x = 100, .y = 50, .w = 20, .h = 8};
    El s{.name = "s", .layer = 2, .text = "hi"};
    El b{.name = "b", .layer = 0};
    // The file mixes a comment-only line, a trailing comment, an unknown word before a record, a
    // lowercase true, a layer out of range, and records after EOF that are never read.
    Jui("two", {
        "// a comment line without quotes",
        Frame("two"),
        Image(a) + "  // trailing comment",
        "\"unknown\" " + String(s),                 // an unknown word, then a record on the same line
        Image(El{.name = "lower", .clickable = "true"}),
        Image(El{.name = "nolayer", .layer = 10}),  // no such layer: left out
        Frame("second"),
        Image(b),
        "\"EOF\"",
        Frame("never"),
    });
    g_Ui.LoadFrame("two");
    // Both frames of one file go onto the stack in file order; the frame "never" lies after EOF.
    ASSERT_EQ(Names(), (std::vector<std::string>{"two", "second"}));
    const FRAMESTRUCT& f = g_Ui.frames[0];
    // Two images, a and lower; nolayer is dropped.
    ASSERT_EQ(f.images.size(), 2u);
    ASSERT_EQ(f.strings.size(), 1u);
    EXPECT_EQ(f.images[0].baseX, 100);
    EXPECT_EQ(f.images[0].baseHeight, 8);
    EXPECT_EQ(f.images[0].clickable, 1);
    EXPECT_EQ(f.images[1].clickable, 0) << "only \"True\" is true";
    EXPECT_EQ(f.strings[0].text, "hi");
    EXPECT_EQ(f.strings[0].colour, 16777215u);
    // A layer list keeps record order and points into each kind's own array, so the string s is
    // entry 1 of layer 2 but index 0 among strings.
    ASSERT_EQ(f.layers[2].size(), 2u);
    EXPECT_EQ(f.layers[2][0].kind, "image");
    EXPECT_EQ(f.layers[2][1].kind, "string");
    EXPECT_EQ(f.layers[2][1].index, 0);
    // The second frame's entries index into its own arrays.
    ASSERT_EQ(g_Ui.frames[1].layers[0].size(), 1u);
    EXPECT_EQ(g_Ui.frames[1].layers[0][0].index, 0);
    EXPECT_EQ(g_Ui.frames[1].images[0].name, "b");
    // One file holding two frames plays the opening sound once.
    EXPECT_EQ(Logged("sound play openmenu"), 1);

    // Loading an open frame again changes nothing and plays nothing.
    g_Ui.LoadFrame("two");
    EXPECT_EQ(g_Ui.frames.size(), 2u);
    EXPECT_EQ(Logged("sound play openmenu"), 1);
    // Unloading by name removes only "two", leaving the other frame from the same file.
    g_Ui.UnloadFrame("two");
    EXPECT_EQ(Names(), (std::vector<std::string>{"second"}));
    g_Ui.LoadFrame("two");
    // The open-frame check finds no "two" now, so the whole file is read again and "second"
    // appears twice.
    EXPECT_EQ(Names(), (std::vector<std::string>{"second", "two", "second"}));
}

TEST_F(Ui, DamagedFrameFilesLeaveTheStackAsItWas)
{
    // A known stack to compare against after each failed load.
    Open("base", {});
    std::string manyFrames;
    struct Case {
        const char* what;
        std::string text;
        std::string report;   // part of the second report
    };
    std::string huge;
    // Seventy frame records, one per line, which pass the 64-frame limit at the file's 65th line.
    for (int i = 0; i < 70; ++i)
        huge += Frame("f" + std::to_string(i)) + "\r\n";
    const Case cases[] = {
        // The file's end inside the frame's own record: named by that
        // record's line, not by the line after the file's last.
        {"cut inside the frame record", "// the art\r\n\"frame\",1,\"ba", "ui\\bad.jui第2行：有一个字段到文件末尾仍未结束"},
        {"the frame record's name missing at the file's end", "\"frame\",1,\r\n",
         "ui\\bad.jui第1行：记录少了字段，文件已结束"},
        // Named by its line, which notes and blank lines before it set
        // apart from its place among the records. (An element record with
        // such a slip is only passed over: the frame's own can't be.)
        {"a quote left open in the frame record", "// the art\r\n\r\n\"frame\",1,\"bad\r\n\"EOF\"\r\n",
         "ui\\bad.jui第3行：有一个字段到行尾仍未结束"},
        {"a frame record one field short", "\"frame\",1,\r\n\"EOF\"\r\n",
         "ui\\bad.jui第1行：记录少了字段，下一行已是另一个记录"},
        {"a word for a frame's number", "\"frame\",one,\"bad\"\r\n\"EOF\"\r\n", "ui\\bad.jui第1行：不是数字：“one”"},
        {"too many frames", huge + "\"EOF\"\r\n", "ui\\bad.jui第65行：框架多于64个"},
        {"a huge field", Frame("bad") + "\r\n\r\n\"image\",7,\"" + std::string(5000, 'n') + "\"\r\n",
         "ui\\bad.jui第3行：有一个字段长于999个字符"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reports are cleared for each case, so the check below sees only this file's reports.
        Headless().recordingDialogs().debugLines.clear();
        WriteFile(root_ / "ui" / "bad.jui", c.text);
        g_Ui.LoadFrame("bad");
        // A damaged frame record drops the whole file: even the 64 good frames before the fault in
        // the too-many-frames case are not kept.
        EXPECT_EQ(Names(), (std::vector<std::string>{"base"}));
        const auto lines = Headless().recordingDialogs().debugLines;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(c.report) != std::string::npos; }))
            << ::testing::PrintToString(lines);
    }
    EXPECT_EQ(Logged("sound play openmenu"), 1) << "only the good file";

    // A file that cannot be opened is reported in a message box rather than a debug line.
    g_Ui.LoadFrame("missing");
    EXPECT_EQ(Names(), (std::vector<std::string>{"base"}));
    const auto boxes = Boxes();
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "UI文件打开失败！"), boxes.end());
}

TEST_F(Ui, BadElementsAreSkippedAndTheRestOfTheFrameLoads)
{
    Open("base", {});
    // The word one stands where the layer goes, right after the spare 0.
    const std::string wordForLayer = "\"image\",7,\"x\",\"solid\",0,one,0,0,1,1,0,0,1,1,"
                                     "\"True\",\"True\",\"NULL\",\"NULL\",\"NULL\"";
    const std::string wordForSpare = "\"button\",7,\"x\",\"solid\",spare,1,0,0,1,1,0,0,1,1,"
                                     "\"True\",\"True\",\"NULL\",\"NULL\",\"NULL\"";
    const std::string wordForColour = "\"string\",3,\"x\",1,0,0,10,10,0,0,10,10,\"True\",\"True\",\"NULL\","
                                      "\"NULL\",\"NULL\",\"t\",\"face\",12,white,\"False\",\"False\"";
    // Builds a text record with the given font height and colour 0.
    auto fontHeight = [](const std::string& h) {
        return "\"string\",3,\"x\",1,0,0,10,10,0,0,10,10,\"True\",\"True\",\"NULL\",\"NULL\",\"NULL\",\"t\",\"face\"," + h +
               ",0,\"False\",\"False\"";
    };
    struct Case {
        const char* what;
        std::string record;
        std::string reason;
    };
    // A 4000 by 4000 button stays inside the 0 to 4096 size range, so it is the limit on its
    // cells' pixel count that rejects it.
    const Case cases[] = {
        {"a word for a number", wordForLayer, "不是数字：“one”"},
        {"a word for the spare field", wordForSpare, "不是数字：“spare”"},
        {"a word for a text's colour", wordForColour, "不是数字：“white”"},
        {"a negative width", Image(El{.name = "x", .w = -5}), "元素的大小不在0到4096之间"},
        {"a huge element", Image(El{.name = "x", .w = 100000, .h = 100000}), "元素的大小不在0到4096之间"},
        {"huge buttons", Button(El{.name = "x", .w = 4000, .h = 4000}), "按钮的图格需要多于4915200个像素"},
        {"the lowest font height", fontHeight("-2147483648"), "字体高度-2147483648不在-512到512之间"},
        {"a font height too tall", fontHeight("513"), "字体高度513不在-512到512之间"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Headless().recordingDialogs().debugLines.clear();
        // Each case also starts with no alerts recorded from earlier cases.
        ResetAlertHistory();
        // The good elements around the bad one load; the bad one is left out.
        Jui("bad", {Frame("bad"), Image(El{.name = "before"}), "// the bad one", c.record,
                    String(El{.name = "after", .layer = 3}), "\"EOF\""});
        // The bad record is the file's fourth line, after the frame record, before and the
        // comment, and the report must name that line.
        g_Ui.LoadFrame("bad");
        ASSERT_EQ(Names(), (std::vector<std::string>{"base", "bad"}));
        const FRAMESTRUCT& f = g_Ui.frames[1];
        EXPECT_EQ(f.images.size(), 1u);
        EXPECT_TRUE(f.buttons.empty());
        ASSERT_EQ(f.strings.size(), 1u);
        EXPECT_EQ(f.strings[0].name, "after");
        // after still lands on layer 3, so the skipped record did not disturb the layer lists.
        EXPECT_EQ(f.layers[3].size(), 1u);
        const auto lines = Reports("UI文件");
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(Headless().recordingDialogs().debugLines);
        EXPECT_NE(lines[0].find("UI文件中有误的元素已跳过：ui\\bad.jui第4行："), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        // Unloaded so that the next LoadFrame of "bad" reads the rewritten file, because a frame
        // that is already open is left as it is.
        g_Ui.UnloadFrame("bad");
    }
    // Several bad elements: one report that says each by its line.
    Headless().recordingDialogs().debugLines.clear();
    Jui("bad", {Frame("bad"), wordForLayer, Image(El{.name = "x", .w = -1}), Image(El{.name = "ok"}), "\"EOF\""});
    g_Ui.LoadFrame("bad");
    ASSERT_EQ(g_Ui.frames.back().images.size(), 1u);
    EXPECT_EQ(g_Ui.frames.back().images[0].name, "ok");
    const auto lines = Reports("UI文件");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "UI文件中有误的元素已跳过：ui\\bad.jui第2行：不是数字：“one”；第3行：元素的大小不在0到4096之间");
}

TEST_F(Ui, EndWithoutEofLfOnlyAndMissingPictures)
{
    // A file that simply stops after a whole record, with LF line ends and
    // a picture that isn't there, still loads.
    Jui("lf", {Frame("lf"), Image(El{.name = "gone", .pic = "nothing"}), Image(El{.name = "ok", .x = 5})}, "\n");
    g_Ui.LoadFrame("lf");
    ASSERT_EQ(Names(), (std::vector<std::string>{"lf"}));
    ASSERT_EQ(g_Ui.frames[0].images.size(), 2u);
    // A missing picture leaves the element with a null picture instead of failing the load.
    EXPECT_EQ(g_Ui.frames[0].images[0].picture, nullptr);
    EXPECT_NE(g_Ui.frames[0].images[1].picture, nullptr);
    g_Ui.Paint("lf");   // the missing picture is passed over
    // The ok image at x = 5 paints red from the solid picture.
    EXPECT_EQ(At(5, 0), 0xF800);
    g_Ui.UnloadAll();
    EXPECT_TRUE(g_Ui.frames.empty());
}

// Text boxes at the ends of the number range (a frame file's numbers clamp
// to 32 bits) are painted without their far edges or the pen overflowing:
// nothing of them shows. The first file is a fuzzer's reproducer.
TEST_F(Ui, TextBoxesAtTheEndsOfTheNumberRange)
{
    // The reproducer is copied under the name found, but the frame inside it is named fuzz, which
    // is the name Paint is given.
    WriteFile(root_ / "ui" / "found.jui", ReadFile(fs::path(TEV_TEST_DATA) / "fuzz" / "ui_string_far_right.jui"));
    g_Ui.LoadFrame("found");
    ASSERT_EQ(Names(), (std::vector<std::string>{"fuzz"}));
    // right and below start at INT32_MAX, where adding the size would pass the top of int. wide
    // ends at INT32_MIN + INT32_MAX = -1, left of the buffer, and starts 600 rows down, below the
    // buffer's 480 rows.
    Open("edges", {
                      String(El{.name = "right", .x = INT32_MAX, .y = 10, .w = 100, .h = 20, .text = "abc"}),
                      String(El{.name = "below", .x = 10, .y = INT32_MAX, .w = 100, .h = 20, .text = "abc"}),
                      String(El{.name = "wide", .x = INT32_MIN, .y = 600, .w = INT32_MAX, .h = INT32_MAX,
                                .text = "abc"}),
                  });
    g_Ui.Paint("fuzz");
    g_Ui.Paint("edges");
    // Every pixel still at 0 means that neither the fuzz frame nor the three boxes painted
    // anything.
    EXPECT_TRUE(std::all_of(g_Graph.BUF->px.begin(), g_Graph.BUF->px.end(), [](uint16_t p) { return p == 0; }));
}

TEST_F(Ui, UnloadingByNamePositionAndAll)
{
    Open("a", {});
    Open("b", {});
    // The file is named a2 but holds a frame named a, giving two frames with that name.
    Jui("a2", {Frame("a"), "\"EOF\""});   // a second frame named "a"
    g_Ui.LoadFrame("a2");
    ASSERT_EQ(Names(), (std::vector<std::string>{"a", "b", "a"}));
    g_Ui.UnloadFrame("a");
    EXPECT_EQ(Names(), (std::vector<std::string>{"b", "a"})) << "the lower one goes";
    // An unknown name and an out-of-range position both leave the stack unchanged.
    g_Ui.UnloadFrame("zzz");
    EXPECT_EQ(g_Ui.frames.size(), 2u);
    g_Ui.UnloadFrameAt(5);
    EXPECT_EQ(g_Ui.frames.size(), 2u);
    // Only the one successful UnloadFrame played the closing sound.
    EXPECT_EQ(Logged("sound play closemenu"), 1);
    g_Ui.UnloadAll();
    EXPECT_TRUE(g_Ui.frames.empty());
    EXPECT_EQ(Logged("sound play closemenu"), 1) << "UnloadAll is silent";
}

// ---------------------------------------------------------------- painting

TEST_F(Ui, PaintingOrderVisibilityAndTheKey)
{
    // A picture with a transparent middle column.
    Picture("holed", 20, 10, [](int x, int) { return x == 10 ? kKey : uint16_t{0x07E0}; });
    // red and over share layer 1 and the same box, so over's later record puts it on top. hidden
    // is invisible, and zero sits on layer 0 at x = 200, 4 by 4.
    Open("p", {
                  Image(El{.name = "red", .layer = 1, .x = 0, .y = 0, .w = 20, .h = 10}),
                  Image(El{.name = "over", .pic = "holed", .layer = 1, .x = 0, .y = 0, .w = 20, .h = 10}),
                  Image(El{.name = "hidden", .pic = "green", .layer = 3, .x = 100, .visible = "False"}),
                  Image(El{.name = "zero", .pic = "green", .layer = 0, .x = 200, .y = 0, .w = 4, .h = 4}),
              });
    g_Ui.PaintLayer(g_Graph.BUF, g_Ui.frames[0], 1);
    EXPECT_EQ(At(0, 0), 0x07E0) << "the later record is on top";
    EXPECT_EQ(At(10, 0), 0xF800) << "key pixels show what lies below";
    EXPECT_EQ(At(100, 0), 0) << "invisible";
    EXPECT_EQ(At(200, 0), 0) << "layer 0 is not asked for";
    // Paint covers every layer, layer 0 included, so zero now shows; it is 4 wide, so x = 204 lies
    // past it.
    g_Ui.Paint("p");
    EXPECT_EQ(At(200, 0), 0x07E0);
    EXPECT_EQ(At(204, 0), 0);

    // A shrunk bar shows the left part of its picture only.
    g_Ui.SetImageSize("zero", 0, 2);
    // Clearing BUF first keeps the earlier 4 by 4 paint from showing.
    std::fill(g_Graph.BUF->px.begin(), g_Graph.BUF->px.end(), 0);
    g_Ui.Paint("p");
    EXPECT_EQ(At(200, 1), 0x07E0);
    EXPECT_EQ(At(201, 0), 0);
    EXPECT_EQ(At(200, 2), 0);
}

TEST_F(Ui, ButtonCellsAreCutAndShowOnce)
{
    // A 400-wide strip: cell i is coloured 0x1000 * (i + 1), with a key pixel
    // at its top-left.
    Picture("strip", 400, 20,
            [](int x, int y) { return x % 100 == 0 && y == 0 ? kKey : static_cast<uint16_t>(0x1000 * (x / 100 + 1)); });
    Open("m", {Button(El{.name = "btn", .pic = "strip", .x = 10, .y = 10, .w = 100, .h = 20})});
    // The button keeps one surface per cell, cut from the strip when the frame loads.
    UIBUTTONBOX& b = g_Ui.frames[0].buttons[0];
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(b.states[i]->Row(5)[50], 0x1000 * (i + 1)) << i;
    b.state = 2;
    // State 2 shows cell 2: BUF's (60, 15) is the button's (50, 5), so the colour is 0x3000.
    g_Ui.Paint("m");
    EXPECT_EQ(At(60, 15), 0x3000);
    EXPECT_EQ(At(10, 10), 0) << "the key stays transparent";
    // Painting resets the state to 0, so the pressed cell shows for a single paint.
    EXPECT_EQ(b.state, 0);
    // A second paint, now in state 0, shows cell 0's colour, 0x1000.
    g_Ui.PaintLayer(g_Graph.BUF, g_Ui.frames[0], -1);
    EXPECT_EQ(At(60, 15), 0x1000);
    // A hidden button keeps its state.
    b.visible = 0;
    b.state = 1;
    g_Ui.Paint("m");
    // An invisible button is not painted, so its state is not reset.
    EXPECT_EQ(b.state, 1);
}

TEST_F(Ui, LookupsSeeOnlyTheTopFrame)
{
    // The lower frame's number box, which lookups can see only while its frame is on top.
    Open("low", {String(El{.name = "numberbox", .text = "low"})});
    EXPECT_EQ(g_Ui.GetText("numberbox"), "low");
    Open("top", {Image(El{.name = "dup", .w = 30, .h = 12}), Button(El{.name = "dup"}),
                 String(El{.name = "dup", .text = "s"})});
    // Once another frame is on top, a name not found there reads back as the name itself.
    EXPECT_EQ(g_Ui.GetText("numberbox"), "numberbox");
    g_Ui.SetText("numberbox", "x");
    // SetText searches only the top frame, so the lower box keeps its text.
    EXPECT_EQ(g_Ui.frames[0].strings[0].text, "low");
    // With an image, a button and a string all named dup, FindElement returns the image.
    EXPECT_EQ(g_Ui.FindElement("dup"), &g_Ui.frames[1].images[0]);
    EXPECT_EQ(g_Ui.FindElement("nope"), nullptr);
    // The height of -3 is stored as 1, and the width of 50 is kept as given.
    g_Ui.SetImageSize("dup", 50, -3);
    EXPECT_EQ(g_Ui.frames[1].images[0].width, 50);
    EXPECT_EQ(g_Ui.frames[1].images[0].height, 1);
    // The base size stays 30 by 12 after resizing. Selector 0 gives the width, 1 the height, and
    // any other selector gives 0.
    EXPECT_EQ(g_Ui.GetImageBaseSize("dup", 0), 30);
    EXPECT_EQ(g_Ui.GetImageBaseSize("dup", 1), 12);
    EXPECT_EQ(g_Ui.GetImageBaseSize("dup", 2), 0);
    g_Ui.UnloadAll();
    // With no frames open, GetText falls back to the name.
    EXPECT_EQ(g_Ui.GetText("a"), "a");
    EXPECT_EQ(g_Ui.FindElement("dup"), nullptr);
}

// ---------------------------------------------------------------- input

TEST_F(Ui, HitTestEdgesLayersAndKinds)
{
    EXPECT_EQ(g_Ui.HitTest(0, 0).kind, "") << "empty stack";
    // dot's hit box is offset 5 from its position at 5, so its corner is (10, 10), with width and
    // height 0. wide's hit box is 20 wide and 0 tall, starting at (100, 0).
    Open("h", {
                  Image(El{.name = "dot", .layer = 1, .x = 5, .y = 5, .hx = 5, .hy = 5, .hw = 0, .hh = 0}),
                  Image(El{.name = "wide", .layer = 1, .x = 100, .y = 0, .hw = 20, .hh = 0}),
                  Image(El{.name = "pic", .layer = 2, .x = 200, .y = 0}),
                  String(El{.name = "txt", .layer = 2, .x = 200, .y = 0}),
                  Button(El{.name = "low", .layer = 3, .x = 300, .y = 0}),
                  Image(El{.name = "cover", .layer = 5, .x = 300, .y = 0, .visible = "False"}),
              });
    struct Case {
        int x, y;
        std::string kind;
        int index;
    } const cases[] = {
        {10, 10, "image", 0}, {11, 10, "", 0},   {10, 11, "", 0},    {100, 0, "image", 1},
        {120, 0, "image", 1}, {121, 0, "", 0},   {205, 5, "string", 0}, {305, 5, "image", 3},
    };
    // A zero-sized hit box still takes its corner point, and edges count as inside: wide covers x
    // = 100 through 120, so 121 misses. At (205, 5) the string, recorded after the image on layer
    // 2, is the one hit. At (305, 5) the invisible cover on layer 5, which is image 3, wins over
    // the button on layer 3.
    for (const Case& c : cases) {
        const LAYCHAINSTRUCT r = g_Ui.HitTest(c.x, c.y);
        EXPECT_EQ(r.kind, c.kind) << c.x << "," << c.y;
        if (!c.kind.empty()) {
            EXPECT_EQ(r.index, c.index) << c.x << "," << c.y;
            EXPECT_EQ(r.frame, 0);
        }
    }
    // The invisible cover takes the click: the button is neither pressed
    // nor run.
    Click(305, 5, 'l');
    EXPECT_EQ(g_Ui.frames[0].buttons[0].state, 0);
}

TEST_F(Ui, RightClicksAndEscCloseTheTopFrame)
{
    Open("main_frame", {});
    Click(10, 10, 'r');
    Click(10, 10, 'a');
    g_Ui.OnKey(gamekey::kEsc);
    EXPECT_EQ(Names(), (std::vector<std::string>{"main_frame"})) << "the last frame stays";

    // Each case opens a menu frame over main_frame with one 10 by 10 element at (0, 0), unless its
    // x moves it away, and then clicks at (5, 5).
    struct Case {
        const char* what;
        El el;
        char button;
        bool closes;
    } const cases[] = {
        {"empty space", El{.name = "e", .x = 500}, 'r', true},
        {"right action NULL", El{.name = "n"}, 'r', true},
        {"empty right action", El{.name = "n", .right = ""}, 'r', false},
        {"left click on nothing", El{.name = "e", .x = 500}, 'l', false},
        {"left click without action", El{.name = "n"}, 'l', false},
        {"both buttons", El{.name = "n", .left = "d_newui_x", .right = "d_newui_x"}, 'a', false},
    };
    // A right click on empty space, or on an element whose right action is NULL, closes the menu.
    // An empty right action, left clicks without an action, and a click with both buttons do not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open("menu", {Image(c.el)});
        Click(5, 5, c.button);
        EXPECT_EQ(g_Ui.frames.size(), c.closes ? 1u : 2u);
        // Unloaded by name whether or not the click closed it, so each case starts from main_frame
        // alone.
        g_Ui.UnloadFrame("menu");
    }

    // The release of a press made before the frame opened is no click on
    // it; a press made on it is.
    ++g_Control.pressCount;
    Open("menu", {Image(El{.name = "n"})});
    g_Ui.OnMouseClick(MouseInfo{5, 5, 'r'});
    EXPECT_EQ(g_Ui.frames.size(), 2u) << "a release of a press from before the frame";
    Click(5, 5, 'r');
    EXPECT_EQ(g_Ui.frames.size(), 1u);

    // A visible button that takes no clicks shows the pressed cell, and
    // the right click still closes the frame.
    Open("menu", {Button(El{.name = "b", .clickable = "False"})});
    UIBUTTONBOX* b = &g_Ui.frames[1].buttons[0];
    // Moving the cursor onto the button sets state 1, even though the button takes no clicks.
    g_Control.cursorX = 5;
    g_Control.cursorY = 5;
    g_Ui.OnMouseMove();
    EXPECT_EQ(b->state, 1);
    g_Control.buttonReleased = 0;
    Click(5, 5, 'r');
    EXPECT_EQ(g_Ui.frames.size(), 2u) << "no click while a button is held";
    g_Control.buttonReleased = 1;
    Click(5, 5, 'l');
    // A left click still moves it to state 2.
    EXPECT_EQ(b->state, 2);
    Click(5, 5, 'r');
    EXPECT_EQ(g_Ui.frames.size(), 1u);

    // Esc closes the top frame and ends a running script.
    Open("menu", {});
    // A one-statement script, opened so that Esc has a running script to end.
    WriteFile(root_ / "Script" / "wait.jsr", "a = 1;\r\nEOF\r\n");
    g_Script.OpenScript("wait");
    ASSERT_EQ(g_Script.running, 1);
    // Any other key leaves the frame open.
    g_Ui.OnKey(gamekey::kW);
    EXPECT_EQ(g_Ui.frames.size(), 2u);
    g_Ui.OnKey(gamekey::kEsc);
    EXPECT_EQ(Names(), (std::vector<std::string>{"main_frame"}));
    EXPECT_EQ(g_Script.running, 0);
}

TEST_F(Ui, HoverRunsOnlyTextActions)
{
    // The hover action is tried on a button, a clickable string and a non-clickable string, each
    // at its own x.
    Open("h", {Button(El{.name = "b", .x = 0, .hover = "d_msg_button"}),
               String(El{.name = "s", .x = 100, .hover = "d_msg_text"}),
               String(El{.name = "n", .x = 200, .clickable = "False", .hover = "d_msg_inert"})});
    // Two moves over each element. The msg action writes its tail, so only the clickable string's
    // text appears, once for each move.
    for (int x : {5, 105, 205}) {
        g_Control.cursorX = x;
        g_Control.cursorY = 5;
        g_Ui.OnMouseMove();
        g_Ui.OnMouseMove();
    }
    const auto lines = Headless().recordingDialogs().debugLines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "text"), 2) << "once per pass";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "button"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "inert"), 0);
}

// ---------------------------------------------------------------- actions

TEST_F(Ui, ActionTextsSplitAtTheFirstUnderscore)
{
    // The head is the text up to the first underscore and the tail is everything after it; with no
    // underscore, both are the whole text.
    EXPECT_EQ(g_Ui.ActionHead("newui_state_frame"), "newui");
    EXPECT_EQ(g_Ui.ActionTail("newui_state_frame"), "state_frame");
    EXPECT_EQ(g_Ui.ActionHead("msg"), "msg");
    EXPECT_EQ(g_Ui.ActionTail("msg"), "msg");

    Open("main_frame", {});
    Open("state_frame", {});
    g_Ui.UnloadFrame("state_frame");
    // d_newui_ loads the frame named by the tail on top of the stack, and d_delui_ unloads it.
    g_Ui.DoAction("d_newui_state_frame");
    EXPECT_EQ(Names(), (std::vector<std::string>{"main_frame", "state_frame"}));
    g_Ui.DoAction("d_delui_state_frame");
    EXPECT_EQ(Names(), (std::vector<std::string>{"main_frame"}));

    // Actions need the d_ prefix, so x_msg_never is not run; the empty, bare and unknown actions
    // are passed over.
    g_Ui.DoAction("d_msg");
    g_Ui.DoAction("d_msg_~quiet");
    g_Ui.DoAction("x_msg_never");
    g_Ui.DoAction("");
    g_Ui.DoAction("d");
    g_Ui.DoAction("d_unknown_x");
    const auto lines = Headless().recordingDialogs().debugLines;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "msg"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "never"), lines.end());

    // Scripts: s_intro and s_a_intro both name "intro"; big_bad_boss names
    // "bad_boss".
    WriteFile(root_ / "Script" / "bad_boss.jsr", "EOF\r\n");
    // big_bad_boss splits into big and bad_boss, so the script bad_boss opens.
    g_Ui.DoAction("s_big_bad_boss");
    EXPECT_EQ(Logged("script open bad_boss"), 1);
    // This also names bad_boss, but the first script is still running, so no second open is
    // logged; the count of 1 is the earlier open.
    g_Ui.DoAction("s_a_bad_boss");
    EXPECT_EQ(Logged("script open bad"), 1) << "an outermost script is running";
}

TEST_F(Ui, SysActionsQuitSaveAndLoad)
{
    Open("main_frame", {});
    Open("dead_frame", {});
    Open("selectload_frame", {});
    // The save writes slot 3 and leaves g_LoadSlot at 1.
    g_Ui.DoAction("d_sys_savegame_3");
    EXPECT_EQ(Logged("save write 3"), 1);
    EXPECT_EQ(g_Ui.g_LoadSlot, 1);
    // Loading slot 3 sets g_LoadSlot to 3 even when no save is found.
    g_Ui.DoAction("d_sys_loadgame_3");
    EXPECT_EQ(Logged("save load 3"), 1);
    EXPECT_EQ(g_Ui.g_LoadSlot, 3);
    EXPECT_EQ(g_Ui.frames.size(), 3u) << "no save: the frames stay";
    Open("saved_frame", {});
    Open("selectsave_frame", {});
    // closesave drops two frames, taking the stack from five to three.
    g_Ui.DoAction("d_sys_closesave");
    EXPECT_EQ(g_Ui.frames.size(), 3u);
    EXPECT_EQ(g_Quit, 0);
    g_Ui.DoAction("d_sys_exitgame");
    EXPECT_EQ(g_Quit, 1);
}

TEST_F(Ui, NumberBoxChoiceAndAutowalk)
{
    // A script local's value by name, or -1 when no local has that name.
    auto local = [](const std::string& name) -> int32_t {
        for (size_t i = 0; i < g_Script.localNames.size(); ++i)
            if (g_Script.localNames[i] == name)
                return g_Script.localValues[i];
        return -1;
    };
    Open("main_frame", {});
    Open("number_frame", {String(El{.name = "numberbox", .text = ""})});
    // 4 and 2 give 42, delete takes it back to 4, 7 makes 47, and the unknown symbols add nothing.
    for (const char* a : {"d_symbol_number4", "d_symbol_number2", "d_symbol_delete", "d_symbol_number7",
                          "d_symbol_numberx", "d_symbol_nonsense"})
        g_Ui.DoAction(a);
    EXPECT_EQ(g_Ui.GetText("numberbox"), "47");
    // Confirming stores the number in findvar_number and closes number_frame.
    g_Ui.DoAction("d_symbol_confirmnumber");
    EXPECT_EQ(local("findvar_number"), 47);
    EXPECT_EQ(Names(), (std::vector<std::string>{"main_frame"}));
    // Without a number box nothing is typed and the number is 0.
    g_Ui.DoAction("d_symbol_number5");
    g_Ui.DoAction("d_symbol_confirmnumber");
    EXPECT_EQ(local("findvar_number"), 0);

    Open("choice_frame", {});
    // The chosen number goes to findvar_choice, and choice_frame closes.
    g_Ui.DoAction("d_choice_2");
    EXPECT_EQ(local("findvar_choice"), 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"main_frame"}));

    Open("options", {String(El{.name = "autowalk_switch"})});
    ASSERT_EQ(g_Role.autoSidestep, 1);
    // Each press flips autoSidestep and writes the cross or the tick, in GBK, into the switch's
    // text.
    g_Ui.DoAction("d_option_autowalk");
    EXPECT_EQ(g_Role.autoSidestep, 0);
    EXPECT_EQ(g_Ui.GetText("autowalk_switch"), G("×"));
    g_Ui.DoAction("d_option_autowalk");
    EXPECT_EQ(g_Role.autoSidestep, 1);
    EXPECT_EQ(g_Ui.GetText("autowalk_switch"), G("√"));
}

TEST_F(Ui, SelectingAToolPicksItsMagicKind)
{
    // Room for kind 8, named holy, which the staff item picks.
    g_MagicKinds.resize(10);
    g_MagicKinds[8].name = "holy";
    // The tools are named after the items held in slots 4 and 5.
    g_Role.items[4] = "staff";
    g_Role.items[5] = "crystal";
    Open("state_frame", {
                            Image(El{.name = "staff", .x = 50, .y = 60, .left = "d_seltool"}),
                            Image(El{.name = "plain", .x = 100, .y = 60, .left = "d_seltool"}),
                            Image(El{.name = "selectborder", .x = 0, .y = 0, .w = 5, .h = 5, .clickable = "False",
                                     .visible = "False"}),
                            String(El{.name = "state_iteminfo", .x = 300, .y = 300, .text = "-"}),
                        });
    // No element has been clicked yet, so the action changes nothing.
    g_Ui.DoAction("d_seltool");   // before any click: nothing
    EXPECT_EQ(g_Ui.frames[0].images[2].visible, 0);

    // The border moves to one pixel left of and above the clicked tool, so a tool at x = 100 puts
    // it at 99.
    Click(105, 65, 'l');   // a tool that is not an item: only the border moves
    const UIIMAGEBOX& border = g_Ui.frames[0].images[2];
    EXPECT_EQ(border.visible, 1);
    EXPECT_EQ(border.x, 99);
    EXPECT_EQ(g_Role.magicKind, -1);

    // Clicking the staff, held in item slot 4, picks magic kind 8, enables key 28, and shows the
    // tool's description followed by the kind's name.
    Click(55, 65, 'l');
    EXPECT_EQ(border.x, 49);
    EXPECT_EQ(border.y, 59);
    EXPECT_EQ(g_Role.magicKind, 8);
    EXPECT_EQ(g_Control.keyEnabled[28], 1);
    EXPECT_EQ(g_Ui.GetText("state_iteminfo"), G("<神圣的法杖> ") + "holy");

    // A clicked element whose frame was dropped from the stack by other
    // code is not reached any more.
    Open("texts", {String(El{.name = "crystal", .left = "d_seltool"})});
    // A string element can be a tool too; crystal gives kind 6.
    Click(5, 5, 'l');
    EXPECT_EQ(g_Role.magicKind, 6);
    // The action runs again after the clicked element's frame has been popped, and nothing
    // changes.
    g_Ui.frames.pop_back();
    g_Role.magicKind = -1;
    g_Ui.DoAction("d_seltool");
    EXPECT_EQ(g_Role.magicKind, -1);
}

} // namespace

namespace {

// The demo's frames load whole with every picture, and the title's button
// quits the game.
TEST(UiDemo, FramesLoadAndTheTitleExitButtonQuits)
{
    // Rooted at the demo folder, so the real frame files and pictures are used.
    plat::headless::Options o;
    o.root = TEV_DEMO_DIR;
    InstallHeadless(o);
    g_Control.InitInput();
    // The three frames stack in this order, with title_frame on top.
    for (const char* name : {"main_frame", "mainmenu_frame", "title_frame"})
        g_Ui.LoadFrame(name);
    ASSERT_EQ(g_Ui.frames.size(), 3u);
    for (const FRAMESTRUCT& f : g_Ui.frames) {
        // Each frame has at least one image or button, and none of them lacks its picture or first
        // cell.
        EXPECT_FALSE(f.images.empty() && f.buttons.empty()) << f.name;
        for (const UIIMAGEBOX& i : f.images)
            EXPECT_NE(i.picture, nullptr) << i.name;
        for (const UIBUTTONBOX& b : f.buttons)
            EXPECT_NE(b.states[0], nullptr) << b.name;
    }
    const UIBOX* exit = g_Ui.FindElement("title_exit");
    ASSERT_NE(exit, nullptr);
    ++g_Control.pressCount;   // pressed with the title open
    // Clicks 5 pixels inside the exit button's top-left corner.
    g_Ui.OnMouseClick(MouseInfo{exit->x + 5, exit->y + 5, 'l'});
    EXPECT_EQ(g_Quit, 1);
}

} // namespace
