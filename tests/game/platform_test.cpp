// Pure platform code: GBK conversion, the path resolver, surfaces, the
// random generator and the harness's options.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <random>
#include <sstream>

#include "app/globals.h"
#include "harness.h"
#include "platform/fsys.h"
#include "platform/gbk.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "platform/stderr_reports.h"
#include "platform/surface.h"
#include "test_support.h"

using namespace tevtest;

namespace {

TEST(StderrReports, RepeatsWithinASecondAreCountedNotPrinted)
{
    FILE* out = std::tmpfile();
    {
        plat::StderrReports r(out);
        // A missing sound at every play: two lines each time, all within a
        // second of their last showing.
        for (uint32_t t = 0; t < 3000; t += 300) {
            r.Write("missing wave", t);
            r.Write("Resource\\wav\\x.wav", t);
        }
        r.Write("something else", 3000);
        r.Write("missing wave", 3100); // still within a second of the last
        r.Write("missing wave", 5000); // a second and more later: printed again
    }   // the count of the last repeats at the end
    std::rewind(out);
    std::string text;
    for (int c; (c = std::getc(out)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(out);
    EXPECT_EQ(text, "tevlegend: missing wave\n"
                    "tevlegend: Resource\\wav\\x.wav\n"
                    "tevlegend: （“missing wave”一秒内又重复了9次，未显示）\n"
                    "tevlegend: （“Resource\\wav\\x.wav”一秒内又重复了9次，未显示）\n"
                    "tevlegend: something else\n"
                    "tevlegend: （“missing wave”一秒内又重复了1次，未显示）\n"
                    "tevlegend: missing wave\n");
}

TEST(StderrReports, AMessageBoxsFocusTracesAreNotCountedAsRepeats)
{
    // Two boxes in a second: each one's focus traces are printed with it,
    // and nothing is left to count.
    testing::internal::CaptureStderr();
    {
        plat::headless::Options o;
        o.root = TempDir("game");
        o.echoStderr = true;
        g_PlatformHolder.Install(std::make_unique<plat::headless::HeadlessPlatform>(o));
        g_Control.InitInput();
        ResetAlertHistory();
        Alert("first");
        Alert("second");
        g_PlatformHolder.Reset();
    }
    InstallHeadless();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("重复"), std::string::npos) << err;
    size_t traces = 0;
    for (size_t at = err.find("跳到桌面"); at != std::string::npos; at = err.find("跳到桌面", at + 1))
        ++traces;
    EXPECT_EQ(traces, 2u) << err;
}

TEST(BoxClickTail, TheSecondClickOfADoubleClickOnOkIsTheBoxs)
{
    struct Case {
        uint32_t closed;        // the release that closed the box
        uint32_t press;         // the next press
        bool boxs;              // taken from the game
    };
    const Case cases[] = {
        {1000, 1120, true},  // a double click's second press
        {1000, 1500, true},  // at the end of the double-click time
        {1000, 1501, false}, // later: a click of the game's
        {0xFFFFFF00u, 0x40, true}, // across the wrap of the tick clock
    };
    for (const Case& c : cases) {
        plat::BoxClickTail t;
        t.ClosedByClick(c.closed);
        EXPECT_EQ(t.Press(0, c.press), c.boxs) << c.closed << " " << c.press;
        EXPECT_EQ(t.Held(0), c.boxs);
        t.Release(0);
        EXPECT_FALSE(t.Held(0));
    }
    // Without a box closed by a click, every press is the game's; after one
    // press too late, so is the next, however soon.
    plat::BoxClickTail t;
    EXPECT_FALSE(t.Press(0, 10));
    t.ClosedByClick(1000);
    EXPECT_FALSE(t.Press(1, 2000));
    EXPECT_FALSE(t.Press(0, 2001));
    // The button held for the box stays the box's until let go, whatever
    // the other buttons do.
    t.ClosedByClick(3000);
    EXPECT_TRUE(t.Press(0, 3100));
    EXPECT_TRUE(t.Held(0));
    EXPECT_FALSE(t.Held(1));
    t.Release(1);
    EXPECT_TRUE(t.Held(0));
    t.Release(0);
    EXPECT_FALSE(t.Held(0));
}

// ---------------------------------------------------------------- box click tail
// What the mouse's buttons do around report boxes, as the screen of every
// event sees them: d<b>@<t> button b pressed at tick t, u<b>@<t> let go,
// c@<t> a box closed by the left button let go just before.
struct TailEvent {
    char kind; // 'd', 'u', 'c'
    int button;
    uint32_t ticks;
};
using TailEvents = std::vector<TailEvent>;

std::string Format(const TailEvents& events)
{
    std::string s;
    for (const TailEvent& e : events)
        s += (s.empty() ? "" : " ") + std::string(1, e.kind) + (e.kind == 'c' ? "" : std::to_string(e.button)) + "@" +
             std::to_string(e.ticks);
    return s;
}

TailEvents ParseTail(const std::string& text)
{
    TailEvents events;
    std::istringstream in(text);
    for (std::string w; in >> w;) {
        const size_t at = w.find('@');
        events.push_back(TailEvent{w[0], w[0] == 'c' ? 0 : w[1] - '0', static_cast<uint32_t>(std::stoul(w.substr(at + 1)))});
    }
    return events;
}

// The rule, apart from the code: a press within the double-click time (500
// ms) of the last box's closing release is the box's; so are its release and
// the button held between them; everything else goes on. Returns, for each
// event, whether it goes on and which buttons the box holds after it; empty
// when the sequence is not one a mouse makes (a button pressed twice, let
// go unpressed, a box closed other than by a left button that went on).
struct TailStep {
    bool passes;
    bool held[3];
};
std::optional<std::vector<TailStep>> Model(const TailEvents& events)
{
    std::optional<uint32_t> closedAt;
    bool down[3] = {}, boxs[3] = {};
    std::vector<TailStep> steps;
    for (size_t i = 0; i < events.size(); ++i) {
        const TailEvent& e = events[i];
        bool passes = true;
        if (e.kind == 'c') {
            const bool byClick = i > 0 && events[i - 1].kind == 'u' && events[i - 1].button == 0 && steps.back().passes &&
                                 events[i - 1].ticks == e.ticks;
            if (!byClick)
                return std::nullopt;
            closedAt = e.ticks;
        } else if (e.kind == 'd') {
            if (down[e.button])
                return std::nullopt;
            down[e.button] = true;
            boxs[e.button] = closedAt && e.ticks - *closedAt <= 500;
            passes = !boxs[e.button];
        } else {
            if (!down[e.button])
                return std::nullopt;
            down[e.button] = false;
            passes = !boxs[e.button];
            boxs[e.button] = false;
        }
        steps.push_back(TailStep{passes, {boxs[0], boxs[1], boxs[2]}});
    }
    return steps;
}

// What the code does with the sequence, against the model: empty when they
// agree, else the first difference.
std::string CompareTail(const TailEvents& events)
{
    const auto model = Model(events);
    if (!model)
        return "not a sequence a mouse makes";
    plat::BoxClickTail tail;
    for (size_t i = 0; i < events.size(); ++i) {
        const TailEvent& e = events[i];
        bool passes = true;
        if (e.kind == 'c')
            tail.ClosedByClick(e.ticks);
        else
            passes = tail.Passes(e.kind == 'd', e.button, e.ticks);
        const TailStep& want = (*model)[i];
        bool same = passes == want.passes;
        for (int b = 0; b < 3; ++b)
            same = same && tail.Held(b) == want.held[b];
        if (!same)
            return "event " + std::to_string(i + 1) + " (" + Format({e}) + "): passes " + std::to_string(passes) +
                   ", the rule says " + std::to_string(want.passes);
    }
    return {};
}

// A random sequence a mouse makes: clicks and double clicks of the three
// buttons at random pauses (some within the double-click time, some just
// beyond it), the left button's releases now and then closing a box; the
// clock may wrap.
TailEvents RandomTail(std::mt19937& rng)
{
    auto pick = [&rng](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); };
    uint32_t t = pick(2) ? pick(1000000) : 0xFFFFFFFFu - pick(3000);
    TailEvents events;
    bool down[3] = {};
    const int n = 2 + static_cast<int>(pick(30));
    for (int i = 0; i < n; ++i) {
        const uint32_t pauses[] = {0, 1, 120, 499, 500, 501, 700, 2000};
        t += pick(3) == 0 ? pick(1200) : pauses[pick(8)];
        const int b = pick(4) == 0 ? static_cast<int>(pick(3)) : 0;
        events.push_back(TailEvent{down[b] ? 'u' : 'd', b, t});
        down[b] = !down[b];
        const auto model = Model(events);
        if (b == 0 && !down[b] && model && model->back().passes && pick(2))
            events.push_back(TailEvent{'c', 0, t});
    }
    return events;
}

// The shortest sequence left by dropping events, one or two at a time (a
// press with its release), while the code and the rule still differ on it.
TailEvents ShrinkTail(TailEvents events)
{
    auto without = [&events](size_t i, size_t j) {
        TailEvents fewer;
        for (size_t k = 0; k < events.size(); ++k)
            if (k != i && k != j)
                fewer.push_back(events[k]);
        return fewer;
    };
    for (bool smaller = true; smaller;) {
        smaller = false;
        for (size_t i = 0; i < events.size() && !smaller; ++i)
            for (size_t j = i; j < events.size() && !smaller; ++j) {
                const TailEvents fewer = without(i, j);
                if (Model(fewer) && !CompareTail(fewer).empty())
                    events = fewer, smaller = true;
            }
    }
    return events;
}

// Every sequence of presses, releases and boxes closed by a click: the code
// keeps back exactly what the rule gives the box. The kept cases first, then
// random ones for a bounded time (TEV_BOX_TAIL_SECONDS, 1 unless given, from
// TEV_BOX_TAIL_SEED); a failing case is shrunk and printed for keeping here.
TEST(BoxClickTail, KeepsBackWhatTheRuleGivesTheBox)
{
    const char* kept[] = {
        // A double click on OK, then one on the next box's OK.
        "d0@1000 u0@1050 c@1050 d0@1170 u0@1220 d0@1800 u0@1850 c@1850 d0@1970 u0@2020",
        // A right press in the double-click time, the left one at its end.
        "d0@10 u0@20 c@20 d1@400 d0@520 u0@530 u1@600",
        // Across the wrap of the tick clock.
        "d0@4294967000 u0@4294967100 c@4294967100 d0@200 u0@300",
    };
    auto env = [](const char* name, long otherwise) {
        const char* v = std::getenv(name);
        return v && *v ? std::atol(v) : otherwise;
    };
    std::mt19937 rng(static_cast<unsigned>(env("TEV_BOX_TAIL_SEED", 1)));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(env("TEV_BOX_TAIL_SECONDS", 1));
    size_t ran = 0;
    for (size_t i = 0;; ++i) {
        const bool isKept = i < std::size(kept);
        if (!isKept && std::chrono::steady_clock::now() >= deadline)
            break;
        const TailEvents events = isKept ? ParseTail(kept[i]) : RandomTail(rng);
        ++ran;
        const std::string found = CompareTail(events);
        if (found.empty())
            continue;
        const TailEvents shortest = isKept ? events : ShrinkTail(events);
        FAIL() << (isKept ? "kept case: " : "shrunk case, keep it above: ") << "\"" << Format(shortest) << "\"\n"
               << CompareTail(shortest);
    }
    std::printf("box click tail: %zu sequences\n", ran);
}

TEST(Gbk, ConvertsBothWaysAndReplacesBadBytes)
{
    const std::string gbk = "\xC4\xE3\xBA\xC3"; // 你好
    EXPECT_EQ(plat::GbkToUtf8(gbk), "你好");
    EXPECT_EQ(plat::Utf8ToGbk("你好"), gbk);
    EXPECT_EQ(plat::GbkToUtf8("ab"), "ab");
    EXPECT_EQ(plat::GbkToUtf8(""), "");
    // A cut sequence at the end and an invalid lead byte each become U+FFFD
    // and conversion goes on.
    EXPECT_EQ(plat::GbkToUtf8("a\xC4"), "a\xEF\xBF\xBD");
    EXPECT_EQ(plat::GbkToUtf8("\xFF" "b\xC4\xE3"), "\xEF\xBF\xBD" "b你");
    EXPECT_EQ(plat::GbkToUtf8("\x80"), "€"); // code page 936 has the euro sign
    EXPECT_STREQ(plat::GBK("失败"), plat::Utf8ToGbk("失败").c_str());
    EXPECT_EQ(plat::GBK("失败"), plat::GBK("失败")); // the same kept pointer
}

TEST(PathResolver, FindsNamesWhateverTheirCaseAndSeparators)
{
    auto root = TempDir("root");
    WriteFile(root / "Resource" / "bmp" / "Map1.bmp", "x");
    WriteFile(root / "Map" / "demo.jmap", "y");
    WriteFile(root / "Script" / "对话.jsr", "z");
    plat::PathResolver r(root);
    EXPECT_EQ(r.Resolve("resource\\BMP\\map1.BMP").path, root / "Resource" / "bmp" / "Map1.bmp");
    EXPECT_EQ(r.Resolve("Map\\\\demo.jmap").path, root / "Map" / "demo.jmap");
    EXPECT_EQ(r.Resolve("Map//demo.jmap").path, root / "Map" / "demo.jmap");
    EXPECT_EQ(r.Resolve("./Map/./demo.jmap").path, root / "Map" / "demo.jmap");
    EXPECT_TRUE(r.Exists(G("Script\\对话.jsr")));
    EXPECT_FALSE(r.Exists("Map\\none.jmap"));
    EXPECT_FALSE(r.Exists("Map")); // a folder is no file
    EXPECT_EQ(r.Resolve("Map\\none.jmap").error, plat::PathError::NotFound);
}

TEST(PathResolver, RefusesNamesLeavingTheFolder)
{
    auto root = TempDir("root");
    WriteFile(root / "a.txt", "x");
    WriteFile(root.parent_path() / "outside.txt", "secret");
    plat::PathResolver r(root);
    for (const char* name : {"..\\outside.txt", "Map\\..\\..\\outside.txt", "\\etc\\passwd", "/etc/passwd",
                             "C:\\windows\\win.ini", ".."}) {
        plat::PathError e = plat::PathError::None;
        EXPECT_EQ(r.Open(name, "rb", &e), nullptr) << name;
        EXPECT_EQ(e, plat::PathError::LeavesFolder) << name;
    }
    EXPECT_EQ(r.Resolve("").error, plat::PathError::Empty);
}

TEST(PathResolver, GbkTrailByteBackslashIsNoSeparator)
{
    auto root = TempDir("root");
    // "刽" is D5 5C in GBK: its second byte is a backslash.
    const std::string gbkName = "\xD5\x5C.txt";
    WriteFile(root / plat::GbkToUtf8(gbkName), "x");
    plat::PathResolver r(root);
    EXPECT_TRUE(r.Exists(gbkName));
}

TEST(PathResolver, SeesNewFilesAndKeepsExistingSpellingsOnWrite)
{
    auto root = TempDir("root");
    WriteFile(root / "Save" / "TEV1.jsv", "old");
    plat::PathResolver r(root);
    EXPECT_FALSE(r.Exists("Save\\tev2.jsv"));
    WriteFile(root / "Save" / "tev2.jsv", "new"); // made behind the resolver's back
    EXPECT_TRUE(r.Exists("Save\\TEV2.JSV"));
    FILE* f = r.Open("save\\tev1.jsv", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("replaced", f);
    std::fclose(f);
    EXPECT_EQ(ReadFile(root / "Save" / "TEV1.jsv"), "replaced");
    EXPECT_FALSE(std::filesystem::exists(root / "Save" / "tev1.jsv"));
    EXPECT_EQ(r.ResolveForWrite("Save\\tev3.jsv").path, root / "Save" / "tev3.jsv");
    EXPECT_EQ(r.ResolveForWrite("NoFolder\\x.jsv").error, plat::PathError::NotFound);
}

TEST(Surface, BlitRefusesRectanglesOutsideAndHonoursTheKey)
{
    plat::Surface src(4, 4), dst(8, 8);
    std::fill(src.px.begin(), src.px.end(), 0x1234);
    src.px[5] = 0x001F;
    src.hasKey = true;
    src.key = 0x001F;
    EXPECT_EQ(plat::Blit(&dst, {6, 6, 10, 10}, &src, {0, 0, 4, 4}, false), plat::kErrInvalidRect);
    EXPECT_EQ(plat::Blit(&dst, {0, 0, 4, 4}, &src, {-1, 0, 3, 4}, false), plat::kErrInvalidRect);
    EXPECT_EQ(plat::Blit(&dst, {0, 0, 4, 4}, nullptr, {0, 0, 4, 4}, false), plat::kErrNoObject);
    for (uint16_t p : dst.px)
        EXPECT_EQ(p, 0);
    EXPECT_EQ(plat::Blit(&dst, {2, 2, 6, 6}, &src, {0, 0, 4, 4}, true), plat::kOk);
    EXPECT_EQ(dst.Row(3)[3], 0);      // the keyed pixel stayed
    EXPECT_EQ(dst.Row(2)[2], 0x1234);
    EXPECT_EQ(plat::MakeSurface(0, 5), nullptr);
    EXPECT_EQ(plat::MakeSurface(70000, 70000), nullptr);
    EXPECT_EQ(plat::FillRect(&dst, {-5, -5, 100, 1}, 7), plat::kOk); // clipped
    EXPECT_EQ(dst.Row(0)[7], 7);
}

// The keyed and plain row copies at every width around their vector sizes
// (8 and 16 pixels), rows starting anywhere: each row's pixels as a pixel by
// pixel copy gives them, and nothing beside them touched.
TEST(Surface, RowCopiesOfEveryWidthAsPixelByPixel)
{
    constexpr uint16_t kKey = 0x001F;
    constexpr int kRows = 3, kPitch = 80;
    uint32_t seed = 7;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint16_t>(seed >> 12);
    };
    for (int w = 0; w <= 40; ++w)
        for (int at : {0, 1, 7, 13}) {
            std::vector<uint16_t> src(kRows * kPitch), dst(kRows * kPitch);
            for (uint16_t& p : src)
                p = next() % 3 == 0 ? kKey : next();
            for (uint16_t& p : dst)
                p = next();
            for (bool keyed : {true, false}) {
                std::vector<uint16_t> ours = dst, want = dst;
                for (int y = 0; y < kRows; ++y)
                    for (int x = 0; x < w; ++x) {
                        const uint16_t s = src[static_cast<size_t>(y * kPitch + 3 + x)];
                        if (!keyed || s != kKey)
                            want[static_cast<size_t>(y * kPitch + at + x)] = s;
                    }
                if (keyed)
                    plat::KeyedCopy(ours.data() + at, kPitch, src.data() + 3, kPitch, w, kRows, kKey);
                else
                    plat::PlainCopy(ours.data() + at, kPitch, src.data() + 3, kPitch, w, kRows);
                EXPECT_EQ(ours, want) << (keyed ? "keyed" : "plain") << ", width " << w << " at " << at;
            }
        }
}

TEST(Random, ClassicFifteenBitSequence)
{
    plat::GameSrand(1);
    EXPECT_EQ(plat::GameRand(), 41);
    EXPECT_EQ(plat::GameRand(), 18467);
    EXPECT_EQ(plat::GameRand(), 6334);
    plat::GameSrand(1);
    EXPECT_EQ(plat::GameRand(), 41);
}

TEST(Harness, RefusesBadOptions)
{
    const std::vector<std::vector<std::string>> bad = {
        {"--passes"},           {"--passes", "x"},          {"--passes", "-1"},
        {"--dump", "every:0"},  {"--dump", "every:2"},      {"--frobnicate"},
        {"--font", "comic"},    {"--music-length", "title"}, {"--desktop-depth", "0"},
    };
    for (const auto& args : bad) {
        harness::Config cfg;
        std::string error;
        EXPECT_FALSE(harness::ParseArgs(args, &cfg, &error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
    harness::Config cfg;
    std::string error;
    ASSERT_TRUE(harness::ParseArgs({"--root", "/x", "--passes", "7", "--dump", "every:3", "--dump-dir", "/d",
                                    "--hash", "--trace", "state,cursor", "--music-length", "title=3000"},
                                   &cfg, &error))
        << error;
    EXPECT_EQ(cfg.platform.passes, 7);
    EXPECT_EQ(cfg.platform.dumpEvery, 3);
    EXPECT_TRUE(cfg.platform.hash);
    EXPECT_EQ(cfg.platform.trace.count("cursor"), 1u);
    EXPECT_EQ(cfg.platform.musicLength["title"], 3000u);
}

} // namespace
