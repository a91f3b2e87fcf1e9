// The demo played through the game's real loop by a player who presses
// keys, clicks the elements of the frame on top where the frame puts them,
// and leaves the window and comes back to it. Reports that answer the
// player's own action (a save or a load refused) show their box each time
// the action fails, from every screen that saves or loads and from a script
// a click began, while reports the game raises by itself (a save or a load
// of a script the game began among them) show theirs once a run;
// and the game given back the focus plays at once, wherever the pointer is.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "app/globals.h"
#include "app/winmain.h"
#include "platform/dik.h"
#include "test_support.h"

using namespace tevtest;
namespace fs = std::filesystem;

namespace {

// One thing the player does: a key held for `passes` passes; a click on the
// middle of an element of the frame on top (waited for until that frame
// shows it); the mouse moved by (x, y); the window's focus lost, or given
// back with the system's pointer at (x, y); nothing for `passes` passes.
struct Act {
    enum Kind { Key, Click, Move, FocusLost, FocusGiven, Pause } kind;
    const char* what = "";
    int passes = 2;
    int x = 0, y = 0;
};

Act Key(const char* name, int passes = 2) { return Act{Act::Key, name, passes}; }
Act Click(const char* element) { return Act{Act::Click, element}; }
Act Move(int dx, int dy) { return Act{Act::Move, "", 0, dx, dy}; }
Act FocusLost() { return Act{Act::FocusLost}; }
Act FocusGiven(int x, int y) { return Act{Act::FocusGiven, "", 0, x, y}; }
Act Pause(int passes) { return Act{Act::Pause, "", passes}; }
const Act kEsc = Key("ESCAPE");

// Plays the acts one after the other, a few passes apart, from the end of
// each pass of the game's loop.
class Player {
public:
    explicit Player(std::vector<Act> acts) : acts_(std::move(acts)) {}

    void Pass(plat::headless::HeadlessPlatform& p)
    {
        if (next_ >= acts_.size() || wait_-- > 0)
            return;
        const Act& a = acts_[next_];
        plat::headless::HeadlessInput& in = p.headlessInput();
        switch (a.kind) {
        case Act::Key:
            in.SetKey(plat::dik::FromName(a.what), step_ == 0);
            step_ == 0 ? Then(a.passes) : Done();
            return;
        case Act::FocusLost:
        case Act::FocusGiven: {
            // As the window's own focus events come: the window's state,
            // then its message.
            const bool given = a.kind == Act::FocusGiven;
            if (given)
                p.headlessDisplay().SetSystemCursor(plat::Point{a.x, a.y});
            p.headlessDisplay().SetActive(given);
            p.PostMessage(plat::WinMsg{plat::MsgType::Activate, given ? plat::WA_CLICKACTIVE : plat::WA_INACTIVE});
            Done();
            return;
        }
        case Act::Move:
            in.AddMotion(a.x, a.y);
            Done();
            return;
        case Act::Pause:
            Done();
            wait_ = a.passes;
            return;
        case Act::Click: break;
        }
        switch (step_) {
        case 0: {
            const UIBOX* e = g_Ui.FindElement(a.what);
            if (!e)
                return; // its frame is not up yet
            in.AddMotion(e->x + e->width / 2 - g_Control.cursorX, e->y + e->height / 2 - g_Control.cursorY);
            Then(2);
            break;
        }
        case 1: in.SetButton(0, true); Then(1); break;
        default: in.SetButton(0, false); Done(); break;
        }
    }
    bool Finished() const { return next_ >= acts_.size(); }
    // The act under way (its index); acts_.size() once all are done.
    size_t Next() const { return next_; }

private:
    void Then(int passes)
    {
        ++step_;
        wait_ = passes - 1;
    }
    void Done()
    {
        ++next_;
        step_ = 0;
        wait_ = 10;
    }

    std::vector<Act> acts_;
    size_t next_ = 0;
    int step_ = 0, wait_ = 0;
};

// A copy of the demo starting in `state` (1 the title, 3 play).
fs::path Demo(int state)
{
    const fs::path root = TempDir("game");
    fs::copy(TEV_DEMO_DIR, root, fs::copy_options::recursive);
    WriteFile(root / "config.jcf", "0!\r\n" + std::to_string(state) + "!\r\n0!\r\n1!\r\n0!\r\n");
    return root;
}

// Puts the lines (UTF-8, each ending in CR LF) into a script of the folder
// just before its "EOF".
void AddBeforeEof(const fs::path& root, const char* script, const std::string& lines)
{
    const fs::path file = root / "Script" / (std::string(script) + ".jsr");
    std::string text = ReadFile(file);
    const size_t eof = text.rfind("EOF");
    ASSERT_NE(eof, std::string::npos) << file;
    text.insert(eof, G(lines.c_str()));
    WriteFile(file, text);
}

// The demo played for at most `passes` passes; the texts of the boxes shown.
// `watch` runs after each pass with the act under way; `reports` takes every
// report's text, with a box or without.
std::vector<std::string> Play(const fs::path& root, std::vector<Act> acts, int passes,
                              std::function<void(size_t)> watch = nullptr, std::vector<std::string>* reports = nullptr)
{
    plat::headless::Options o;
    o.root = root;
    o.passes = passes;
    auto& p = InstallHeadless(o);
    Player player(std::move(acts));
    p.onPassEnd = [&] {
        player.Pass(p);
        if (watch)
            watch(player.Next());
    };
    EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
    p.onPassEnd = nullptr;
    EXPECT_TRUE(player.Finished()) << "the player did not get through its acts";
    std::vector<std::string> texts;
    for (const auto& b : p.recordingDialogs().boxes)
        texts.push_back(b.textUtf8);
    if (reports)
        *reports = p.recordingDialogs().debugLines;
    return texts;
}

long Count(const std::vector<std::string>& texts, const std::string& text)
{
    return std::count(texts.begin(), texts.end(), text);
}

const char* const kFolderAtSlot1 = "存档失败，原来的存档未改动：Save\\tev1.jsv（是一个文件夹）";
const char* const kDamagedSlot1 = "存档文件已损坏，未读取：Save\\tev1.jsv";

enum class Slot1 { Folder, Damaged };

// An element of the folder's own, "own", added to the frame `frame` (none
// when null): a button whose click does `action`, or a string whose hover
// action it is (done on every pass the pointer rests on it).
struct OwnElement {
    const char* frame = nullptr;
    const char* action = "s_own";
    bool hover = false;
};

struct AnswerCase {
    const char* what;
    int state;
    Slot1 slot1;
    const char* gameinit; // lines added to the start-up script (UTF-8)
    // Scripts written whole: the name and the lines before "EOF" (UTF-8).
    std::vector<std::pair<const char*, const char*>> scripts;
    OwnElement element;
    std::vector<Act> acts;
    const char* report;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.what; }

// The case's folder: the demo starting in its state, slot 1 a folder or a
// damaged file, its start-up lines, scripts and element.
fs::path Refusing(const AnswerCase& c)
{
    const fs::path root = Demo(c.state);
    if (c.slot1 == Slot1::Folder)
        fs::create_directories(root / "Save" / "tev1.jsv");
    else
        WriteFile(root / "Save" / "tev1.jsv", "no save\n");
    AddBeforeEof(root, "gameinit", c.gameinit);
    for (const auto& [name, lines] : c.scripts)
        WriteFile(root / "Script" / (std::string(name) + ".jsr"), G(lines) + "EOF\r\n");
    if (const OwnElement& e = c.element; e.frame) {
        const std::string place = "9,500,420,120,36,0,0,120,36,\"True\",\"True\",";
        const std::string action = "\"" + std::string(e.action) + "\"";
        const std::string record =
            e.hover ? "\"string\",90,\"own\"," + place + "\"NULL\",\"NULL\"," + action + ",\"?\",\"" + G("宋体") +
                          "\",16,65535,\"False\",\"False\"\r\n"
                    : "\"button\",90,\"own\",\"ui_btn_start\",0," + place + action + ",\"NULL\",\"NULL\"\r\n";
        const fs::path frame = root / "ui" / (std::string(e.frame) + ".jui");
        std::string text = ReadFile(frame);
        text.insert(text.rfind("\"EOF\""), record);
        WriteFile(frame, text);
    }
    return root;
}

class RefusedTwice : public ::testing::TestWithParam<AnswerCase> {};

// The same save or load the player asks for refused twice in a run: its box
// shows both times. A script a click began is the player's asking, all of
// it (the scripts it calls, what it does after a load from the title), and
// once: a script that saves twice shows one box a click.
TEST_P(RefusedTwice, ShowsItsBoxEachTime)
{
    const AnswerCase& c = GetParam();
    const std::vector<std::string> boxes = Play(Refusing(c), c.acts, 600);
    EXPECT_EQ(Count(boxes, c.report), 2) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes.size(), 2u) << ::testing::PrintToString(boxes);
}

const OwnElement kMenuButton{"mainmenu_frame"};
const std::vector<Act> kOwnTwice = {kEsc, Click("own"), Click("own")};
// Slot 2 saved at the start, with nothing left on the screen.
const char* const kSlot2Saved = "SaveGame(2)\r\nUnloadUIFrame(\"saved_frame\")\r\n";

INSTANTIATE_TEST_SUITE_P(
    Reports, RefusedTwice,
    ::testing::Values(
        AnswerCase{"menu_save", 3, Slot1::Folder, "", {}, {},
                   {kEsc, Click("menu_save"), Click("save_slot1"), Click("save_slot1")}, kFolderAtSlot1},
        AnswerCase{"menu_load", 3, Slot1::Damaged, "", {}, {},
                   {kEsc, Click("menu_load"), Click("load_slot1"), Click("load_slot1")}, kDamagedSlot1},
        AnswerCase{"title_load", 1, Slot1::Damaged, "", {}, {},
                   {Click("title_load"), Click("load_slot1"), Click("load_slot1")}, kDamagedSlot1},
        AnswerCase{"death_notice_load", 3, Slot1::Damaged, "SetMeProp(addhp,-1000)\r\n", {}, {},
                   {Click("dead_load"), Click("load_slot1"), Click("load_slot1")}, kDamagedSlot1},
        AnswerCase{"script_save", 3, Slot1::Folder, "", {{"own", "SaveGame(1)\r\n"}}, kMenuButton, kOwnTwice,
                   kFolderAtSlot1},
        AnswerCase{"script_load", 3, Slot1::Damaged, "", {{"own", "LoadGame(1)\r\n"}}, kMenuButton, kOwnTwice,
                   kDamagedSlot1},
        AnswerCase{"script_saving_twice", 3, Slot1::Folder, "",
                   {{"own", "SaveGame(1)\r\nSaveGame(1)\r\n"}}, kMenuButton, kOwnTwice,
                   kFolderAtSlot1},
        AnswerCase{"called_script_save", 3, Slot1::Folder, "",
                   {{"own", "ReadAScriptFile(\"own2\")\r\n"}, {"own2", "SaveGame(1)\r\n"}}, kMenuButton, kOwnTwice,
                   kFolderAtSlot1},
        // Back to the title, slot 2 loaded from there, then slot 1 saved;
        // Esc again once the menu's last look at the keys is half a second
        // old.
        AnswerCase{"script_save_after_a_load_from_the_title", 3, Slot1::Folder, kSlot2Saved,
                   {{"own", "UnloadUIFrame(\"mainmenu_frame\")\r\nLaunchTitle()\r\nLoadGame(2)\r\nSaveGame(1)\r\n"}},
                   kMenuButton, {kEsc, Click("own"), Pause(60), kEsc, Click("own")}, kFolderAtSlot1}),
    [](const auto& info) { return std::string(info.param.what); });

class RefusedByTheGame : public ::testing::TestWithParam<AnswerCase> {};

// A save or a load that a script the game began makes, refused again and
// again: its box shows once a run. A clock script's turns, a start-up
// script, a talk (begun again on every other frame the role presses
// against the person), a tile's event on every step, the pointer resting
// on a string that saves or runs a script that saves.
TEST_P(RefusedByTheGame, ShowsItsBoxOnce)
{
    const AnswerCase& c = GetParam();
    std::vector<std::string> reports;
    const std::vector<std::string> boxes = Play(Refusing(c), c.acts, 600, nullptr, &reports);
    EXPECT_GE(Count(reports, c.report), 2) << "refused again and again";
    EXPECT_EQ(Count(boxes, c.report), 1) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
}

const std::pair<const char*, const char*> kSaves{"own", "SaveGame(1)\r\n"};
const std::pair<const char*, const char*> kNoMonster{"demo_monster", ""};

INSTANTIATE_TEST_SUITE_P(
    Reports, RefusedByTheGame,
    ::testing::Values(
        AnswerCase{"clock_save", 3, Slot1::Folder, "OpenClockScript(\"own\")\r\n", {kSaves}, {}, {}, kFolderAtSlot1},
        AnswerCase{"startup_save", 3, Slot1::Folder, "SaveGame(1)\r\nSaveGame(1)\r\n", {}, {}, {}, kFolderAtSlot1},
        AnswerCase{"startup_load", 3, Slot1::Damaged, "LoadGame(1)\r\nLoadGame(1)\r\n", {}, {}, {}, kDamagedSlot1},
        AnswerCase{"talk_save", 3, Slot1::Folder, "", {{"afu", "SaveGame(1)\r\n"}, kNoMonster}, {}, {Key("A", 60)},
                   kFolderAtSlot1},
        AnswerCase{"tile_save", 3, Slot1::Folder, "", {{"door1", "SaveGame(1)\r\n"}, kNoMonster}, {},
                   {Key("W", 150)}, kFolderAtSlot1},
        AnswerCase{"hover_script_save", 3, Slot1::Folder, "", {kSaves}, {"mainmenu_frame", "s_own", true},
                   {kEsc, Click("own")}, kFolderAtSlot1},
        AnswerCase{"hover_slot_save", 3, Slot1::Folder, "", {}, {"mainmenu_frame", "d_sys_savegame_1", true},
                   {kEsc, Click("own")}, kFolderAtSlot1}),
    [](const auto& info) { return std::string(info.param.what); });

// What the game raises by itself shows its box once a run, however often it
// comes: a clock script that calls a script that is not there, every half
// second.
TEST(Reports, TheGamesOwnShowOnceARun)
{
    const fs::path root = Demo(3);
    WriteFile(root / "Script" / "clock.jsr", "ReadAScriptFile(\"nosuch\")\r\nEOF\r\n");
    const std::vector<std::string> boxes = Play(root, {}, 200);
    EXPECT_EQ(Count(boxes, "打开SCRIPT文件出错！"), 1) << ::testing::PrintToString(boxes);
    EXPECT_EQ(Count(boxes, "Script\\nosuch.jsr"), 1);
}

// Within one load a text shows once, however often the load raises it: the
// magic list it runs, with a statement the game does not know three times,
// says so once at the game's start and once a load.
TEST(Reports, AnActionShowsEachTextOnce)
{
    const fs::path root = Demo(3);
    AddBeforeEof(root, "MagicKindList", "Bogus()\r\nBogus()\r\nBogus()\r\n");
    const std::vector<std::string> boxes =
        Play(root,
             {kEsc, Click("menu_save"), Click("save_slot1"), Click("saved_ok"), Click("menu_load"), Click("load_slot1"),
              Click("menu_load"), Click("load_slot1")},
             500);
    EXPECT_EQ(Count(boxes, "找不到METHOD_ID,无法继续进行事件！转到下一事件"), 3) << ::testing::PrintToString(boxes);
}

// ---------------------------------------------------------------- focus
struct FocusCase {
    const char* what;
    std::vector<Act> before; // what the player does before leaving the window
    int x, y;                // where the pointer rests when the focus comes back
    bool cursorToPointer;    // the game's cursor is put 32 up and left of it
};

void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.what; }

class FocusGivenBack : public ::testing::TestWithParam<FocusCase> {};

// The window loses the focus and is given it back with the pointer resting
// somewhere; W held at once (no move of the pointer) walks the role.
TEST_P(FocusGivenBack, PlaysAtOnceWhereverThePointerIs)
{
    const FocusCase& c = GetParam();
    const fs::path root = Demo(3);
    // Nobody about: only the role moves.
    WriteFile(root / "Script" / "demo_npc.jsr", "EOF\r\n");
    WriteFile(root / "Script" / "demo_monster.jsr", "EOF\r\n");
    std::vector<Act> acts = c.before;
    acts.push_back(FocusLost());
    const size_t given = acts.size();
    acts.push_back(FocusGiven(c.x, c.y));
    const size_t walk = acts.size();
    acts.push_back(Key("W", 20));
    // The game's cursor as the window is left and once the walk is over;
    // the role's height as the focus comes back and at the end.
    std::optional<plat::Point> cursorAway, cursorBack;
    std::optional<float> yBefore;
    float yAfter = 0;
    Play(root, acts, 200, [&](size_t next) {
        const plat::Point cursor{g_Control.cursorX, g_Control.cursorY};
        if (next == given && !cursorAway)
            cursorAway = cursor;
        if (next == walk && !yBefore)
            yBefore = g_Role.y;
        if (next == walk + 1 && !cursorBack)
            cursorBack = cursor;
        yAfter = g_Role.y;
    });
    ASSERT_TRUE(cursorAway && cursorBack && yBefore);
    EXPECT_EQ(g_Control.suspended, 0);
    EXPECT_LT(yAfter, *yBefore - 10) << "W walks the role up";
    const plat::Point expected = c.cursorToPointer ? plat::Point{c.x - 32, c.y - 32} : *cursorAway;
    EXPECT_EQ(cursorBack->x, expected.x);
    EXPECT_EQ(cursorBack->y, expected.y);
}

INSTANTIATE_TEST_SUITE_P(
    MainLoop, FocusGivenBack,
    ::testing::Values(FocusCase{"pointer_far_off", {}, 1200, 1000, false},
                      FocusCase{"pointer_right_of_the_window", {}, 700, 10, false},
                      FocusCase{"pointer_below_the_window", {}, 100, 600, false},
                      FocusCase{"pointer_over_the_window", {}, 100, 200, true},
                      // The mouse handed to the system at the right edge,
                      // then the window left and given back.
                      FocusCase{"after_the_mouse_went_off_an_edge", {Move(1000, 0)}, 900, 240, false}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
