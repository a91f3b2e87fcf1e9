// Saves made by one run of the headless game and loaded by a new one, as a
// player saves, quits and starts again; and the role at the map's edges.
// The first run is the harness program in a process of its own; the second
// is the game started in this test's process, which has run no game before.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "app/globals.h"
#include "app/winmain.h"
#include "test_support.h"
#include "world_fixtures.h"

using namespace tevtest;
namespace fs = std::filesystem;

namespace {

// A copy of the demo's game folder.
fs::path DemoFolder()
{
    const fs::path root = TempDir("game");
    fs::copy(TEV_DEMO_DIR, root, fs::copy_options::recursive);
    return root;
}

// The game folder's start state: 1 the title, 2 slot 1 loaded, 3 a new game.
void SetStartState(const fs::path& root, int state)
{
    WriteFile(root / "config.jcf", "0!\r\n" + std::to_string(state) + "!\r\n0!\r\n1!\r\n0!\r\n");
}

void WriteScript(const fs::path& root, const std::string& name, const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& l : lines)
        bytes += G(l.c_str()) + "\r\n";
    WriteFile(root / "Script" / (name + ".jsr"), bytes);
}

// The middle of the demo main menu's buttons across (ui/mainmenu_frame.jui):
// the menu stands left of the slot boxes it opens.
constexpr int kMenuX = 150;

// The harness's input file: "<pass> key|button|mouse ..." lines.
class Input {
public:
    Input& Key(int pass, const std::string& name, int hold)
    {
        lines_ += std::to_string(pass) + " key " + name + " down\n";
        lines_ += std::to_string(pass + hold) + " key " + name + " up\n";
        return *this;
    }
    // Moves the cursor to (x, y) two passes before a left click there.
    Input& Click(int pass, int x, int y)
    {
        lines_ += std::to_string(pass - 2) + " mouse " + std::to_string(x - cursorX_) + " " +
                  std::to_string(y - cursorY_) + "\n";
        cursorX_ = x, cursorY_ = y;
        lines_ += std::to_string(pass) + " button l down\n" + std::to_string(pass + 3) + " button l up\n";
        return *this;
    }
    // Esc at `pass` opens the menu; SAVE and slot 1 are clicked after it.
    Input& SaveToSlot1(int pass)
    {
        return Key(pass, "ESCAPE", 3).Click(pass + 25, kMenuX, 154).Click(pass + 40, 320, 174);
    }
    fs::path Write(const fs::path& path) const
    {
        WriteFile(path, lines_);
        return path;
    }

private:
    std::string lines_;
    int cursorX_ = 320, cursorY_ = 240;
};

// One run of the harness program on `root`; its exit code, -2 when it was
// still running after `limitSeconds` and was stopped.
// `wrapper` (a program by its full path and its arguments) runs the
// harness's command line, given after its own.
int RunHarnessProcess(const fs::path& root, std::vector<std::string> args, int limitSeconds = 300,
                      const std::vector<std::string>& wrapper = {})
{
    args.insert(args.begin(), {TEV_HEADLESS_BIN, "--root", root.string(), "--log", (root / "run1.log").string()});
    args.insert(args.begin(), wrapper.begin(), wrapper.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    for (int waited = 0; ::waitpid(pid, &status, WNOHANG) == 0; ++waited) {
        if (waited >= limitSeconds * 20) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -2;
        }
        ::usleep(50000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int LogCount(const fs::path& log, const std::string& part)
{
    const auto lines = ReadLines(log);
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

bool LogHas(const fs::path& log, const std::string& part) { return LogCount(log, part) > 0; }

// The game started in this process on `root` as the player starts it, for
// `passes` passes of scripted input; where the role stood after each pass.
struct Played {
    std::vector<std::pair<float, float>> at; // at[0]: after the first pass
    std::vector<std::pair<float, float>> npcAt; // the first NPC's, when there is one
    size_t magicsCast = 0;                   // the most magics in flight at once
    std::vector<std::string> boxes;          // message boxes (UTF-8)
    fs::path log;
};

Played Play(const fs::path& root, const Input& input, int passes)
{
    Played r;
    plat::headless::Options o;
    o.root = root;
    o.passes = passes;
    o.logFile = r.log = root / "run2.log";
    o.inputFile = input.Write(root / "run2.in");
    auto& p = InstallHeadless(o);
    std::string error;
    EXPECT_TRUE(p.LoadInputFile(&error)) << error;
    p.onPassEnd = [&r] {
        r.at.emplace_back(g_Role.x, g_Role.y);
        if (!g_Npcs.empty())
            r.npcAt.emplace_back(g_Npcs[0].x, g_Npcs[0].y);
        r.magicsCast = std::max(r.magicsCast, g_Magics.size());
    };
    EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
    p.onPassEnd = nullptr;
    for (const auto& b : p.recordingDialogs().boxes)
        r.boxes.push_back(b.textUtf8);
    return r;
}

// ---------------------------------------------------------------- talks
enum class SavedBy { SavePointScript, MenuDuringTalk, InsideLock, InsideLockAfterATalk, StartUpScript };
enum class LoadedBy { StartState2, TitleLoad, MenuLoadInPlay };

// The game started so that it loads slot 1: at start-up (state 2), from the
// title (LOAD, slot 1) or in a new game from the menu (LOAD, slot 1, then
// BACK closes the menu). Returns the pass from which the loaded game is the
// player's.
int LoadSlot1(const fs::path& root, LoadedBy loaded, Input& input)
{
    switch (loaded) {
    case LoadedBy::StartState2: SetStartState(root, 2); return 5;
    case LoadedBy::TitleLoad:
        SetStartState(root, 1);
        input.Click(10, 320, 314).Click(25, 320, 174);
        return 40;
    case LoadedBy::MenuLoadInPlay:
        SetStartState(root, 3);
        input.Key(5, "ESCAPE", 3).Click(30, kMenuX, 200).Click(45, 320, 174).Click(60, kMenuX, 292);
        return 75;
    }
    return 0;
}

struct TalkSaveCase {
    const char* what;
    SavedBy saved;
    LoadedBy loaded;
};

void PrintTo(const TalkSaveCase& c, std::ostream* os) { *os << c.what; }

class TalkSave : public ::testing::TestWithParam<TalkSaveCase> {};

// Saved while a talk, a script's "LockKeyMouse" or the start-up script
// held the input, the game loads in a new process with the role free to
// walk and Esc opening the menu, whether or not a talk ran earlier in the
// saving process.
TEST_P(TalkSave, LoadsWithTheRoleFree)
{
    const TalkSaveCase& c = GetParam();
    const fs::path root = DemoFolder();
    Input first;
    if (c.saved == SavedBy::SavePointScript) {
        // The talk, answered after its second; then the script saves.
        WriteScript(root, "savepoint", {"Talk(\"石碑\",\"旅途劳顿\",\"在此记录进度\",\"\")", "SaveGame(1)",
                                        "DelayTime(2000)", "EOF"});
        first.Key(90, "SPACE", 3);
    } else if (c.saved == SavedBy::MenuDuringTalk) {
        // The menu opened, then a talk starts under it; SAVE and slot 1 are
        // clicked while the talk shows.
        WriteScript(root, "savepoint", {"DelayTime(200)", "Talk(\"村长\",\"且慢\",\"\",\"\")", "EOF"});
        first.Key(3, "ESCAPE", 3).Click(30, kMenuX, 154).Click(45, 320, 174);
    } else if (c.saved == SavedBy::StartUpScript) {
        // The new game's start-up script saves before it lets the input go.
        std::string init = ReadFile(root / "Script" / "gameinit.jsr");
        const size_t unlock = init.find("UnlockKeyMouse()");
        ASSERT_NE(unlock, std::string::npos);
        init.insert(unlock, "SaveGame(1)\r\n");
        WriteFile(root / "Script" / "gameinit.jsr", init);
    } else {
        // A cut scene saves while it holds the input and lets it go after;
        // in one case a talk, answered, comes first.
        std::vector<std::string> lines = {"LockKeyMouse()", "SaveGame(1)", "UnlockKeyMouse()", "EOF"};
        if (c.saved == SavedBy::InsideLockAfterATalk) {
            lines.insert(lines.begin(), "Talk(\"石碑\",\"旅途劳顿\",\"\",\"\")");
            first.Key(90, "SPACE", 3);
        }
        WriteScript(root, "savepoint", lines);
    }
    SetStartState(root, 3);
    std::vector<std::string> args = {"--passes", "120", "--input", first.Write(root / "run1.in").string()};
    if (c.saved != SavedBy::StartUpScript)
        args.insert(args.begin(), {"--open", "savepoint"});
    ASSERT_EQ(RunHarnessProcess(root, args), 0);
    ASSERT_TRUE(LogHas(root / "run1.log", "save write 1"));
    ASSERT_TRUE(fs::exists(root / "Save" / "tev1.jsv"));
    if (c.saved == SavedBy::MenuDuringTalk) {
        ASSERT_EQ(ReadLines(root / "Save" / "tev1.jsv")[0], "1") << "saved while the talk showed";
    }

    // The second run: Esc opens the menu and BACK closes it, then D is held
    // for 20 passes (the village's first NPC stands further on).
    Input second;
    const int start = LoadSlot1(root, c.loaded, second);
    second.Key(start, "ESCAPE", 3).Click(start + 20, kMenuX, 292).Key(start + 40, "D", 20);
    const Played r = Play(root, second, start + 90);
    ASSERT_TRUE(LogHas(r.log, "save load 1"));
    ASSERT_TRUE(LogHas(r.log, "ui load loading_frame"));
    EXPECT_EQ(LogCount(r.log, "ui load mainmenu_frame"), c.loaded == LoadedBy::MenuLoadInPlay ? 2 : 1)
        << "Esc opens the menu";
    ASSERT_GT(r.at.size(), static_cast<size_t>(start + 85));
    const float before = r.at[static_cast<size_t>(start + 35)].first;
    const float after = r.at[static_cast<size_t>(start + 85)].first;
    EXPECT_GT(after, before) << "D held moves the role to the right";
}

INSTANTIATE_TEST_SUITE_P(
    SaveLoad, TalkSave,
    ::testing::Values(TalkSaveCase{"save_point_script_then_start_state_2", SavedBy::SavePointScript, LoadedBy::StartState2},
                      TalkSaveCase{"save_point_script_then_title_load", SavedBy::SavePointScript, LoadedBy::TitleLoad},
                      TalkSaveCase{"menu_during_talk_then_start_state_2", SavedBy::MenuDuringTalk, LoadedBy::StartState2},
                      TalkSaveCase{"menu_during_talk_then_title_load", SavedBy::MenuDuringTalk, LoadedBy::TitleLoad},
                      TalkSaveCase{"inside_lock_then_start_state_2", SavedBy::InsideLock, LoadedBy::StartState2},
                      TalkSaveCase{"inside_lock_then_title_load", SavedBy::InsideLock, LoadedBy::TitleLoad},
                      TalkSaveCase{"inside_lock_after_a_talk_then_start_state_2", SavedBy::InsideLockAfterATalk,
                                   LoadedBy::StartState2},
                      TalkSaveCase{"inside_lock_after_a_talk_then_title_load", SavedBy::InsideLockAfterATalk,
                                   LoadedBy::TitleLoad},
                      TalkSaveCase{"start_up_script_then_start_state_2", SavedBy::StartUpScript, LoadedBy::StartState2},
                      TalkSaveCase{"start_up_script_then_title_load", SavedBy::StartUpScript, LoadedBy::TitleLoad},
                      TalkSaveCase{"inside_lock_then_menu_load_in_play", SavedBy::InsideLock, LoadedBy::MenuLoadInPlay},
                      TalkSaveCase{"save_point_script_then_menu_load_in_play", SavedBy::SavePointScript,
                                   LoadedBy::MenuLoadInPlay}),
    [](const auto& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- keys the game switched off
enum class KeysSavedBy { AfterATalk, InsideLock, MenuDuringClockScript };

struct KeysOffCase {
    const char* what;
    KeysSavedBy saved;
    bool escOff; // the game had switched Esc off too (else the menu saves)
};

void PrintTo(const KeysOffCase& c, std::ostream* os) { *os << c.what; }

class KeysOffSave : public ::testing::TestWithParam<KeysOffCase> {};

// Ctrl (and Esc) switched off by the game with "KeyTable", then a save while
// a script holds the input (a talk's, "LockKeyMouse") or while a clock
// script has its turn: loaded in a new process, the keys are still off and
// the role still walks.
TEST_P(KeysOffSave, StayOffAfterALoad)
{
    const KeysOffCase& c = GetParam();
    const fs::path root = DemoFolder();
    Input first;
    std::vector<std::string> lines = {"KeyTable(Ctrl,0)"};
    if (c.escOff)
        lines.push_back("KeyTable(Esc,0)");
    if (c.saved == KeysSavedBy::AfterATalk) {
        lines.insert(lines.end(), {"Talk(\"石碑\",\"旅途劳顿\",\"在此记录进度\",\"\")", "SaveGame(1)", "DelayTime(2000)"});
        first.Key(90, "SPACE", 3);
    } else if (c.saved == KeysSavedBy::InsideLock) {
        lines.insert(lines.end(), {"LockKeyMouse()", "SaveGame(1)", "UnlockKeyMouse()"});
    } else {
        // The clock script takes its time: the menu's save lands in its turn.
        WriteScript(root, "clock", {"DelayTime(4000)", "EOF"});
        first.SaveToSlot1(60);
    }
    lines.push_back("EOF");
    WriteScript(root, "savepoint", lines);
    SetStartState(root, 3);
    ASSERT_EQ(RunHarnessProcess(root, {"--open", "savepoint", "--passes", "140", "--input",
                                       first.Write(root / "run1.in").string()}),
              0);
    ASSERT_TRUE(LogHas(root / "run1.log", "save write 1"));
    ASSERT_TRUE(LogHas(root / "run1.log", "ui load saved_frame"));
    if (c.saved == KeysSavedBy::MenuDuringClockScript) {
        // The save came while the clock script ran.
        const auto log = ReadLines(root / "run1.log");
        int opened = -1, saved = -1, ended = -1;
        for (int i = 0; i < static_cast<int>(log.size()); ++i) {
            const std::string& l = log[static_cast<size_t>(i)];
            if (l.find("script open clock") != std::string::npos && saved < 0)
                opened = i;
            if (l.find("save write 1") != std::string::npos)
                saved = i;
            if (l.find("script end clock") != std::string::npos && saved >= 0 && ended < 0)
                ended = i;
        }
        ASSERT_GE(opened, 0);
        ASSERT_GT(saved, opened);
        ASSERT_TRUE(ended < 0 || ended > saved);
    }

    // The second run loads slot 1 at start-up: Ctrl, Esc (BACK closes a
    // menu it opened), then D held.
    SetStartState(root, 2);
    Input second;
    second.Key(10, "LCONTROL", 5).Key(30, "ESCAPE", 3);
    if (!c.escOff)
        second.Click(48, kMenuX, 292); // BACK closes the menu
    second.Key(60, "D", 20);
    const Played r = Play(root, second, 90);
    ASSERT_TRUE(LogHas(r.log, "save load 1"));
    ASSERT_TRUE(LogHas(r.log, "ui load loading_frame"));
    EXPECT_EQ(r.magicsCast, 0u) << "Ctrl casts nothing";
    EXPECT_EQ(LogHas(r.log, "ui load mainmenu_frame"), !c.escOff) << "Esc opens the menu only when it was on";
    ASSERT_GT(r.at.size(), 85u);
    EXPECT_GT(r.at[85].first, r.at[55].first) << "D held moves the role to the right";
}

INSTANTIATE_TEST_SUITE_P(
    SaveLoad, KeysOffSave,
    ::testing::Values(KeysOffCase{"after_a_talk", KeysSavedBy::AfterATalk, true},
                      KeysOffCase{"inside_lock", KeysSavedBy::InsideLock, true},
                      KeysOffCase{"menu_during_clock_script", KeysSavedBy::MenuDuringClockScript, false}),
    [](const auto& info) { return std::string(info.param.what); });

// An NPC's script saves the game while the role talks to it (the talk stops
// the NPC): loaded in a new process, the NPC walks again as it did before.
TEST(NpcTalkSave, TheNpcWalksAfterALoad)
{
    const fs::path root = DemoFolder();
    WriteMap(root, "field", MapText(30, 30, "30,30,1,320,240"));
    // The NPC walks down beside the role; D at once touches it.
    WriteScript(root, "place", {"AddRole(,0,勇者,1,320,240,2,4,4,10,28,46,100,50,12,8,1,0,25,footstep,0,-1,);",
                                "AddNpc(,0,阿福,12,340,240,npcsave,1,4,4,32,28,46,30,1,100,-1,);", "EOF"});
    WriteScript(root, "npcsave", {"SaveGame(1)", "DelayTime(1000)", "EOF"});
    Input first;
    first.Key(1, "D", 3);
    ASSERT_EQ(RunHarnessProcess(root, {"--map", "field", "--script", "place", "--passes", "40", "--input",
                                       first.Write(root / "run1.in").string()}),
              0);
    ASSERT_TRUE(LogHas(root / "run1.log", "script open npcsave"));
    ASSERT_TRUE(LogHas(root / "run1.log", "save write 1"));

    SetStartState(root, 2);
    const Played r = Play(root, Input(), 60);
    ASSERT_TRUE(LogHas(r.log, "save load 1"));
    ASSERT_GT(r.npcAt.size(), 50u);
    EXPECT_NE(r.npcAt[50], r.npcAt[5]) << "the NPC walks";
}

// ---------------------------------------------------------------- the map's edge
// A square map `side` cells wide whose cells are obstacles where
// `obstacle(column, row)` says so.
std::string ObstacleMap(int side, const std::function<bool(int, int)>& obstacle)
{
    const std::string size = std::to_string(side), middle = std::to_string(side * 16);
    return MapText(side, side, size + "," + size + ",1," + middle + "," + middle, [&](int i) {
        const int column = i % side, row = i / side;
        return "0,0," + std::to_string(column * 32) + "," + std::to_string(row * 32) + "," +
               (obstacle(column, row) ? "1" : "0") + ",-1,N";
    });
}

// A 15 x 15 map, open or with obstacles all round its border.
std::string SmallMap(bool walled)
{
    return ObstacleMap(15, [walled](int column, int row) {
        return walled && (column == 0 || row == 0 || column == 14 || row == 14);
    });
}

// A first process saves the game into slot 1 with the role put at (x, y)
// (SetMePos, which names its box's centre) on the 30 x 30 map `map`.
void SaveTheRoleAt(const fs::path& root, const std::string& map, int x, int y)
{
    WriteMap(root, map, MapText(30, 30, "30,30,1,320,240"));
    WriteScript(root, "place", {"AddRole(,0,勇者,1,320,240,2,4,4,10,28,46,100,50,12,8,1,0,25,footstep,0,-1,);",
                                "SetMePos(" + std::to_string(x) + "," + std::to_string(y) + ")", "SaveGame(1)",
                                "EOF"});
    ASSERT_EQ(RunHarnessProcess(root, {"--map", map, "--script", "place", "--passes", "2"}), 0);
    ASSERT_TRUE(fs::exists(root / "Save" / "tev1.jsv"));
}

struct EdgeCase {
    const char* what;
    int placeX, placeY; // where the role was put on a 30 x 30 map
    bool walled;        // the 15 x 15 map it is loaded on
    const char* keys[2];
    int sign; // how x and y change under those keys
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.what; }

class RoleOutsideTheMap : public ::testing::TestWithParam<EdgeCase> {};

// A game saved on a map that was then made smaller loads with the role's
// whole frame on the map, on a cell it can stand on, and it can walk.
TEST_P(RoleOutsideTheMap, LoadsOntoACellItCanWalkFrom)
{
    const EdgeCase& c = GetParam();
    const fs::path root = DemoFolder();
    ASSERT_NO_FATAL_FAILURE(SaveTheRoleAt(root, "wide", c.placeX, c.placeY));

    WriteMap(root, "wide", SmallMap(c.walled));
    SetStartState(root, 2);
    Input input;
    input.Key(5, c.keys[0], 10).Key(20, c.keys[1], 10);
    const Played r = Play(root, input, 35);
    ASSERT_TRUE(LogHas(r.log, "save load 1"));
    EXPECT_EQ(std::count_if(r.boxes.begin(), r.boxes.end(),
                            [](const std::string& b) { return b.find("存档中主角的位置在地图之外") != std::string::npos; }),
              1);
    ASSERT_GE(r.at.size(), 31u);
    const auto [x, y] = r.at[0];
    // The whole 32 x 48 frame on the map; the box (4..28 across, 10..46
    // down) clear of the border's obstacles.
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + 32, 480);
    EXPECT_LE(y + 48, 480);
    if (c.walled) {
        EXPECT_GE(x + 4, 32);
        EXPECT_GE(y + 10, 32);
        EXPECT_LT(x + 28, 448);
        EXPECT_LT(y + 46, 448);
    }
    EXPECT_EQ(r.at[3], r.at[0]) << "nothing moves it before the keys";
    const auto [x1, y1] = r.at[17];
    const auto [x2, y2] = r.at[31];
    EXPECT_GT((x1 - x) * static_cast<float>(c.sign), 0) << c.keys[0] << " moves it";
    EXPECT_EQ(y1, y);
    EXPECT_GT((y2 - y1) * static_cast<float>(c.sign), 0) << c.keys[1] << " moves it";
}

INSTANTIATE_TEST_SUITE_P(
    SaveLoad, RoleOutsideTheMap,
    ::testing::Values(EdgeCase{"right_open", 700, 200, false, {"A", "W"}, -1},
                      EdgeCase{"right_walled", 700, 200, true, {"A", "W"}, -1},
                      EdgeCase{"below_walled", 200, 700, true, {"A", "W"}, -1},
                      EdgeCase{"far_corner_open", 900, 900, false, {"A", "W"}, -1},
                      EdgeCase{"far_corner_walled", 900, 900, true, {"A", "W"}, -1},
                      EdgeCase{"just_past_the_corner_open", 470, 470, false, {"A", "W"}, -1},
                      EdgeCase{"just_past_the_corner_walled", 470, 470, true, {"A", "W"}, -1},
                      EdgeCase{"above_and_left_walled", -100, -100, true, {"D", "S"}, 1}),
    [](const auto& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- walled in
// The role saved on a 30 x 30 map with its box's centre at (centreX,
// centreY) (SetMePos); at (336, 268) it stands at (320, 240), its box (4..28
// across, 10..46 down) covers column 10, rows 7 and 8, and the probes of its
// steps reach the cells next to those. There the view scrolls the map in
// every straight direction, so a straight walk probes with no step ahead of
// the box's margin. The map is then edited so that obstacles fill the given
// block of cells, but for one hole.
enum class WalledIn { CanWalk, Moved, NoCell };

struct WalledInCase {
    const char* what;
    LoadedBy loaded;
    int centreX, centreY;
    int left, top, right, bottom; // the obstacle block, in cells
    int holeColumn, holeRow;      // a cell of the block left free (-1 none)
    WalledIn outcome;
    std::vector<const char*> wayOut; // keys held together that move it where it was saved
};

void PrintTo(const WalledInCase& c, std::ostream* os) { *os << c.what; }

class RoleWalledIn : public ::testing::TestWithParam<WalledInCase> {};

// A role left with no step in any of the eight directions by an edited map
// loads on the nearest cell where it can stand, with one message, and walks
// from there; one that can still step out (straight, diagonally, with the
// step its walk takes) stays where it was saved and walks out; where no
// cell can hold it, one message names the save and the map.
TEST_P(RoleWalledIn, LoadsWhereItCanWalk)
{
    const WalledInCase& c = GetParam();
    const fs::path root = DemoFolder();
    ASSERT_NO_FATAL_FAILURE(SaveTheRoleAt(root, "field", c.centreX, c.centreY));
    const std::pair<float, float> saved{static_cast<float>(c.centreX - 16), static_cast<float>(c.centreY - 28)};

    auto inBlock = [&c](int column, int row) {
        return column >= c.left && column <= c.right && row >= c.top && row <= c.bottom &&
               !(column == c.holeColumn && row == c.holeRow);
    };
    WriteMap(root, "field", ObstacleMap(30, inBlock));
    Input input;
    const int start = LoadSlot1(root, c.loaded, input);
    // The way out, then each walking key held in turn.
    const int outAt = start;
    for (const char* k : c.wayOut)
        input.Key(outAt, k, 10);
    const int keysAt = start + 15;
    const char* keys[4] = {"W", "S", "A", "D"};
    for (int k = 0; k < 4; ++k)
        input.Key(keysAt + 15 * k, keys[k], 10);
    const Played r = Play(root, input, keysAt + 65);
    ASSERT_TRUE(LogHas(r.log, "save load 1"));
    ASSERT_TRUE(LogHas(r.log, "ui load loading_frame"));
    ASSERT_GE(r.at.size(), static_cast<size_t>(keysAt + 62));
    const auto landed = r.at[static_cast<size_t>(start - 3)]; // before the keys
    auto count = [&r](const char* text) {
        return std::count_if(r.boxes.begin(), r.boxes.end(),
                             [text](const std::string& b) { return b.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count("存档中主角被障碍围住，无法走动，已移到最近能走动的格子：Save\\tev1.jsv (field)"),
              c.outcome == WalledIn::Moved ? 1 : 0);
    EXPECT_EQ(count("存档中主角被障碍围住，无法走动，地图上也没有能走动的格子：Save\\tev1.jsv (field)"),
              c.outcome == WalledIn::NoCell ? 1 : 0);
    if (c.outcome != WalledIn::Moved) {
        EXPECT_EQ(landed, saved);
    } else {
        EXPECT_NE(landed, saved);
        // Its box clear of the block.
        const int boxLeft = static_cast<int>(landed.first) + 4, boxRight = static_cast<int>(landed.first) + 28;
        const int boxTop = static_cast<int>(landed.second) + 10, boxBottom = static_cast<int>(landed.second) + 46;
        for (int row = boxTop / 32; row <= boxBottom / 32; ++row)
            for (int column = boxLeft / 32; column <= boxRight / 32; ++column)
                EXPECT_FALSE(inBlock(column, row)) << "cell " << column << "," << row;
        // The nearest such cell: no further than the block's nearest edge
        // and a frame.
        EXPECT_LT(std::hypot(landed.first - saved.first, landed.second - saved.second), 3 * 32 + 48);
    }
    // The keys that move the role: at least one where it can walk, none
    // where no cell can hold it.
    int moved = 0;
    for (int k = 0; k < 4; ++k)
        if (r.at[static_cast<size_t>(keysAt + 15 * k + 11)] != r.at[static_cast<size_t>(keysAt + 15 * k - 1)])
            ++moved;
    // (at[i] is where the role stood after pass i + 1.)
    const bool outMoves = r.at[static_cast<size_t>(outAt + 11)] != r.at[static_cast<size_t>(outAt - 2)];
    if (c.outcome == WalledIn::NoCell) {
        EXPECT_EQ(moved, 0);
        EXPECT_FALSE(outMoves);
    } else if (c.outcome == WalledIn::CanWalk) {
        EXPECT_TRUE(outMoves) << "the way out takes a step";
    } else {
        EXPECT_GE(moved, 1) << "the role takes a step";
    }
}

INSTANTIATE_TEST_SUITE_P(
    SaveLoad, RoleWalledIn,
    ::testing::Values(
        WalledInCase{"walled_in_then_start_state_2", LoadedBy::StartState2, 336, 268, 8, 5, 12, 10, -1, -1,
                     WalledIn::Moved, {}},
        WalledInCase{"walled_in_then_title_load", LoadedBy::TitleLoad, 336, 268, 8, 5, 12, 10, -1, -1, WalledIn::Moved,
                     {}},
        WalledInCase{"walled_in_then_menu_load_in_play", LoadedBy::MenuLoadInPlay, 336, 268, 8, 5, 12, 10, -1, -1,
                     WalledIn::Moved, {}},
        WalledInCase{"walled_in_at_the_corner_then_start_state_2", LoadedBy::StartState2, 336, 268, 0, 0, 12, 10, -1,
                     -1, WalledIn::Moved, {}},
        WalledInCase{"box_on_obstacles_can_step_out", LoadedBy::StartState2, 336, 268, 10, 7, 10, 8, -1, -1,
                     WalledIn::CanWalk, {"W"}},
        // Every straight step blocked; the cell up and left is free.
        WalledInCase{"only_a_diagonal_way_out", LoadedBy::StartState2, 336, 268, 9, 7, 11, 9, 9, 7, WalledIn::CanWalk,
                     {"W", "A"}},
        WalledInCase{"only_a_diagonal_way_out_then_menu_load_in_play", LoadedBy::MenuLoadInPlay, 336, 268, 9, 7, 11, 9,
                     9, 7, WalledIn::CanWalk, {"W", "A"}},
        // The box (rows 8 and 9) stands on row 9's obstacles, row 7 above it
        // is one too. The view scrolls up, so the walk up probes 5 pixels
        // above the box, still on row 8; the stored step would reach row 7.
        WalledInCase{"scrolled_view_walks_up", LoadedBy::StartState2, 336, 279, 9, 7, 11, 9, 10, 8,
                     WalledIn::CanWalk, {"W"}},
        WalledInCase{"no_cell_at_all", LoadedBy::StartState2, 336, 268, 0, 0, 29, 29, -1, -1, WalledIn::NoCell, {}},
        WalledInCase{"no_cell_at_all_then_title_load", LoadedBy::TitleLoad, 336, 268, 0, 0, 29, 29, -1, -1,
                     WalledIn::NoCell, {}}),
    [](const auto& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- a failed save
// SAVE and slot 1 clicked in a game whose slot can't be replaced: the
// message names the real cause, and the old save stays as it was.
enum class Blocks { ReadOnlySave, FolderAtTheSave, LinkToNowhereAsTheFolder, FullDisk, NoFileLeftOnTheDisk };

// Exit status of the wrapper below when no file system of its own can be
// mounted here.
constexpr int kNoMount = 97;

// A wrapper for RunHarnessProcess: the game folder's "Save" is a small file
// system of its own (tmpfs with `options`, in a mount namespace of the run's
// own, so it goes with the run and needs no rights outside it), holding the
// files of root/"before"; `fill` (shell) runs once they are in. When the game
// has ended, the folder's files are copied to root/"after".
std::vector<std::string> OnASmallDisk(const fs::path& root, const std::string& options, const std::string& fill)
{
    const std::string script = "save=\"$1\"; shift; mount -t tmpfs -o " + options + " tmpfs \"$save\" || exit " +
                               std::to_string(kNoMount) + "; cp -p \"$save/../before/\"* \"$save/\" && " + fill +
                               "; \"$@\"; rc=$?; mkdir -p \"$save/../after\"; cp -a \"$save/.\" \"$save/../after/\"; "
                               "exit $rc";
    return {"/usr/bin/unshare", "-rm", "/bin/sh", "-c", script, "sh", (root / "Save").string()};
}

struct FailedSaveCase {
    const char* what;
    Blocks blocks;
    const char* report;
};

void PrintTo(const FailedSaveCase& c, std::ostream* os) { *os << c.what; }

class FailedSave : public ::testing::TestWithParam<FailedSaveCase> {};

TEST_P(FailedSave, NamesItsRealCause)
{
    const FailedSaveCase& c = GetParam();
    const fs::path root = DemoFolder();
    SetStartState(root, 3);
    const std::string old = "an old save\n";
    switch (c.blocks) {
    case Blocks::ReadOnlySave:
        fs::create_directories(root / "Save");
        WriteFile(root / "Save" / "tev1.jsv", old);
        fs::permissions(root / "Save" / "tev1.jsv", fs::perms::owner_read | fs::perms::group_read);
        break;
    case Blocks::FolderAtTheSave: fs::create_directories(root / "Save" / "tev1.jsv"); break;
    case Blocks::LinkToNowhereAsTheFolder:
        fs::remove_all(root / "Save");
        fs::create_directory_symlink("Saves", root / "Save");
        break;
    case Blocks::FullDisk: {
        // A game as large as a player's: its save is more than one buffer
        // of writing, so the disk fills while it is written.
        const fs::path npcs = root / "Script" / "demo_npc.jsr";
        std::string text = ReadFile(npcs);
        const std::string eof = "EOF";
        ASSERT_NE(text.rfind(eof), std::string::npos);
        std::string more;
        for (int i = 0; i < 40; ++i)
            more += G(("AddNpc(,0,路人" + std::to_string(i) + ",12,32,32,NULL,1,4,4,32,28,46,30,0,100,-1,);\r\n").c_str());
        text.insert(text.rfind(eof), more);
        WriteFile(npcs, text);
    }
        [[fallthrough]];
    case Blocks::NoFileLeftOnTheDisk:
        fs::create_directories(root / "Save");
        fs::create_directories(root / "before");
        WriteFile(root / "before" / "tev1.jsv", old);
        break;
    }
    // A disk with no room left for the save's data, or with no file left
    // to make (the folder and the old save take the only two).
    std::vector<std::string> wrapper;
    if (c.blocks == Blocks::FullDisk)
        wrapper = OnASmallDisk(root, "size=64k", "{ dd if=/dev/zero of=\"$save/fill\" bs=4k 2>/dev/null; true; }");
    if (c.blocks == Blocks::NoFileLeftOnTheDisk)
        wrapper = OnASmallDisk(root, "size=64k,nr_inodes=2", "true");
    Input input;
    input.SaveToSlot1(5);
    const fs::path in = input.Write(root / "run1.in");
    const int rc = RunHarnessProcess(root, {"--passes", "60", "--input", in.string()}, 300, wrapper);
    if (rc == kNoMount || rc == 127)
        GTEST_SKIP() << "no file system of its own can be mounted here (unshare -rm, mount -t tmpfs)";
    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(LogHas(root / "run1.log", "save write 1"));
    EXPECT_EQ(LogCount(root / "run1.log", "text=\"存档失败"), 1);
    std::string said;
    for (const std::string& l : ReadLines(root / "run1.log"))
        if (l.find("text=\"存档失败") != std::string::npos)
            said = l;
    EXPECT_TRUE(LogHas(root / "run1.log", std::string("text=\"") + c.report + "\"")) << c.report << "\n" << said;
    EXPECT_FALSE(LogHas(root / "run1.log", "ui load saved_frame"));
    if (c.blocks == Blocks::ReadOnlySave) {
        EXPECT_EQ(ReadFile(root / "Save" / "tev1.jsv"), old);
    }
    if (c.blocks == Blocks::FolderAtTheSave) {
        EXPECT_TRUE(fs::is_directory(root / "Save" / "tev1.jsv"));
    }
    if (c.blocks == Blocks::LinkToNowhereAsTheFolder) {
        EXPECT_FALSE(fs::exists(root / "Saves"));
    }
    if (c.blocks == Blocks::FullDisk || c.blocks == Blocks::NoFileLeftOnTheDisk) {
        // The old save whole, and no temporary file left beside it.
        EXPECT_EQ(ReadFile(root / "after" / "tev1.jsv"), old);
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(root / "after"))
            left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        const std::vector<std::string> expected =
            c.blocks == Blocks::FullDisk ? std::vector<std::string>{"fill", "tev1.jsv"} : std::vector<std::string>{"tev1.jsv"};
        EXPECT_EQ(left, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SaveLoad, FailedSave,
    ::testing::Values(FailedSaveCase{"read_only_save", Blocks::ReadOnlySave,
                                     "存档失败，原来的存档未改动：Save\\tev1.jsv（没有写入权限）"},
                      FailedSaveCase{"folder_at_the_save", Blocks::FolderAtTheSave,
                                     "存档失败，原来的存档未改动：Save\\tev1.jsv（是一个文件夹）"},
                      FailedSaveCase{"link_to_nowhere_as_the_folder", Blocks::LinkToNowhereAsTheFolder,
                                     "存档失败，原来的存档未改动：Save\\tev1.jsv（文件夹不存在）"},
                      FailedSaveCase{"full_disk", Blocks::FullDisk, "存档失败，原来的存档未改动：Save\\tev1.jsv（磁盘已满）"},
                      FailedSaveCase{"no_file_left_on_the_disk", Blocks::NoFileLeftOnTheDisk,
                                     "存档失败，原来的存档未改动：Save\\tev1.jsv（磁盘已满）"}),
    [](const auto& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- a save larger than a load takes
// A game whose scripts hold more bytes of variables than a load reads (two
// static variables with names of 34 MiB each) is saved from the menu over
// an old save: the save is refused, naming its size and the cap, and the old
// file stays whole; a fresh process then loads the old save at start-up.
TEST(SaveLoad, ALargerSaveThanALoadTakesIsRefusedWhenMade)
{
    const fs::path root = DemoFolder();
    SetStartState(root, 3);
    Input first;
    first.SaveToSlot1(5);
    ASSERT_EQ(RunHarnessProcess(root, {"--passes", "60", "--input", first.Write(root / "run1.in").string()}), 0);
    const std::string old = ReadFile(root / "Save" / "tev1.jsv");
    ASSERT_FALSE(old.empty());

    for (const char* name : {"big1", "big2"})
        WriteFile(root / "Script" / (std::string(name) + ".jsr"),
                  "static int " + std::string(name) + std::string(size_t{34} << 20, 'x') + " = 1\r\nEOF\r\n");
    std::string init = ReadFile(root / "Script" / "gameinit.jsr");
    const size_t launch = init.find("LaunchGame()");
    ASSERT_NE(launch, std::string::npos);
    init.insert(launch, "ReadAScriptFile(\"big1\")\r\nReadAScriptFile(\"big2\")\r\n");
    WriteFile(root / "Script" / "gameinit.jsr", init);
    Input second;
    second.SaveToSlot1(5);
    ASSERT_EQ(RunHarnessProcess(root, {"--passes", "60", "--input", second.Write(root / "run2.in").string(), "--log",
                                       (root / "run2.log").string()}),
              0);
    ASSERT_TRUE(LogHas(root / "run2.log", "save write 1"));
    std::string said;
    for (const std::string& l : ReadLines(root / "run2.log"))
        if (l.find("text=\"存档失败") != std::string::npos)
            said = l;
    const std::string head = "text=\"存档失败，原来的存档未改动：Save\\tev1.jsv（存档太大，";
    ASSERT_NE(said.find(head), std::string::npos) << said;
    const long long size = std::stoll(said.substr(said.find(head) + head.size()));
    EXPECT_GT(size, 2 * (34ll << 20)) << said;
    EXPECT_NE(said.find("字节，上限67108864字节）"), std::string::npos) << said;
    EXPECT_FALSE(LogHas(root / "run2.log", "ui load saved_frame"));
    EXPECT_TRUE(ReadFile(root / "Save" / "tev1.jsv") == old) << "the old save is whole";
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "Save"), fs::directory_iterator()), 1)
        << "no temporary file is left";

    SetStartState(root, 2);
    ASSERT_EQ(RunHarnessProcess(root, {"--passes", "10", "--log", (root / "run3.log").string()}), 0);
    EXPECT_TRUE(LogHas(root / "run3.log", "save load 1"));
    EXPECT_TRUE(LogHas(root / "run3.log", "ui load loading_frame")) << "the old save is read";
    EXPECT_FALSE(LogHas(root / "run3.log", "text=")) << "and nothing is reported";
}

// ---------------------------------------------------------------- links
// A game saved by a first process from the menu; then a link is planted
// and a fresh process saves or loads through the menu or at start-up.
enum class Link { FolderOut, FolderInside, FileOut };

struct SaveLinkCase {
    const char* what;
    Link link;
    std::optional<LoadedBy> loaded; // none: saved from the menu in play
    const char* report;             // the message the player gets, "" none
    bool done;          // the save was written / the game loaded
};

void PrintTo(const SaveLinkCase& c, std::ostream* os) { *os << c.what; }

class SaveLink : public ::testing::TestWithParam<SaveLinkCase> {};

// Saves are written and read only inside the game folder: a Save folder a
// link takes out of it is refused, naming it, for saving and loading alike,
// as is a save file linked from outside; a link that stays inside works.
TEST_P(SaveLink, StaysInsideTheGameFolder)
{
    const SaveLinkCase& c = GetParam();
    const fs::path root = DemoFolder();
    SetStartState(root, 3);
    Input first;
    first.SaveToSlot1(5);
    ASSERT_EQ(RunHarnessProcess(root, {"--passes", "60", "--input", first.Write(root / "run1.in").string()}), 0);
    ASSERT_TRUE(fs::is_regular_file(root / "Save" / "tev1.jsv"));

    const fs::path outside = TempDir("outside");
    fs::path reached; // the save file the link leads to
    switch (c.link) {
    case Link::FolderOut:
        fs::rename(root / "Save", outside / "Save");
        fs::create_directory_symlink(outside / "Save", root / "Save");
        reached = outside / "Save" / "tev1.jsv";
        break;
    case Link::FolderInside:
        fs::rename(root / "Save", root / "Saves");
        fs::create_directory_symlink("Saves", root / "Save");
        reached = root / "Saves" / "tev1.jsv";
        break;
    case Link::FileOut:
        fs::rename(root / "Save" / "tev1.jsv", outside / "tev1.jsv");
        fs::create_symlink(outside / "tev1.jsv", root / "Save" / "tev1.jsv");
        reached = outside / "tev1.jsv";
        break;
    }
    const std::string saved = ReadFile(reached);

    Input second;
    if (!c.loaded) {
        // The role walks first, so a save written anywhere would differ.
        second.Key(3, "D", 10).SaveToSlot1(15);
    }
    const int start = c.loaded ? LoadSlot1(root, *c.loaded, second) : 0;
    const Played r = Play(root, second, std::max(start, 60) + 20);
    const auto reports = std::count_if(r.boxes.begin(), r.boxes.end(), [&](const std::string& b) {
        return *c.report != '\0' && b.find(c.report) != std::string::npos;
    });
    EXPECT_EQ(reports, *c.report != '\0' ? 1 : 0);
    if (!c.loaded) {
        ASSERT_TRUE(LogHas(r.log, "save write 1"));
        EXPECT_EQ(LogHas(r.log, "ui load saved_frame"), c.done);
        if (c.link == Link::FolderOut) {
            EXPECT_TRUE(ReadFile(reached) == saved) << "nothing is written outside";
            EXPECT_EQ(std::distance(fs::directory_iterator(outside / "Save"), fs::directory_iterator()), 1);
        }
        if (c.link == Link::FileOut) {
            EXPECT_TRUE(ReadFile(reached) == saved) << "nothing is written outside";
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root / "Save" / "tev1.jsv")));
        }
        if (c.link == Link::FolderInside) {
            EXPECT_TRUE(ReadFile(reached) != saved) << "the save is written through the link";
        }
    } else {
        ASSERT_TRUE(LogHas(r.log, "save load 1"));
        EXPECT_EQ(LogHas(r.log, "ui load loading_frame"), c.done) << "the save is read";
        if (!c.done && *c.loaded != LoadedBy::MenuLoadInPlay) {
            EXPECT_TRUE(LogHas(r.log, "ui load title_frame")) << "the title stays to start from";
            EXPECT_FALSE(LogHas(r.log, "ui load main_frame")) << "no play begins";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    SaveLoad, SaveLink,
    ::testing::Values(
        SaveLinkCase{"folder_out_menu_save", Link::FolderOut, std::nullopt,
                     "存档失败，原来的存档未改动：Save（经链接通到游戏文件夹之外）", false},
        SaveLinkCase{"folder_out_start_state_2", Link::FolderOut, LoadedBy::StartState2,
                     "未读取存档：Save（经链接通到游戏文件夹之外）", false},
        SaveLinkCase{"folder_out_title_load", Link::FolderOut, LoadedBy::TitleLoad,
                     "未读取存档：Save（经链接通到游戏文件夹之外）", false},
        SaveLinkCase{"folder_out_menu_load_in_play", Link::FolderOut, LoadedBy::MenuLoadInPlay,
                     "未读取存档：Save（经链接通到游戏文件夹之外）", false},
        SaveLinkCase{"file_out_menu_save", Link::FileOut, std::nullopt, "", true},
        SaveLinkCase{"file_out_title_load", Link::FileOut, LoadedBy::TitleLoad,
                     "未读取存档：Save\\tev1.jsv（经链接通到游戏文件夹之外）", false},
        SaveLinkCase{"folder_inside_menu_save", Link::FolderInside, std::nullopt, "", true},
        SaveLinkCase{"folder_inside_start_state_2", Link::FolderInside, LoadedBy::StartState2, "", true},
        SaveLinkCase{"folder_inside_title_load", Link::FolderInside, LoadedBy::TitleLoad, "", true},
        SaveLinkCase{"folder_inside_menu_load_in_play", Link::FolderInside, LoadedBy::MenuLoadInPlay, "", true}),
    [](const auto& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- data files that are no regular file
struct FifoCase {
    const char* what;
    const char* file; // in the game folder, replaced by a FIFO
};

void PrintTo(const FifoCase& c, std::ostream* os) { *os << c.what; }

class FifoAtADataFile : public ::testing::TestWithParam<FifoCase> {};

// A FIFO at the name of a file the game reads (nothing ever writes to it):
// a new game is started and the role walks; the game never waits on it,
// refuses it with the report of a file it can't open, naming it, and runs
// its passes to the end.
TEST_P(FifoAtADataFile, IsRefusedWithoutWaiting)
{
    const FifoCase& c = GetParam();
    const fs::path root = DemoFolder();
    SetStartState(root, 3);
    const fs::path file = root / c.file;
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    Input input;
    input.Key(5, "D", 20);
    const int rc = RunHarnessProcess(root, {"--passes", "40", "--input", input.Write(root / "run1.in").string()}, 30);
    ASSERT_NE(rc, -2) << "the game waited on the FIFO";
    EXPECT_EQ(rc, 0);
    const std::string name = fs::path(c.file).filename().string();
    const auto lines = ReadLines(root / "run1.log");
    const bool named = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return (l.find("text=") != std::string::npos || l.find("debug") != std::string::npos) &&
               l.find(name) != std::string::npos;
    });
    EXPECT_TRUE(named) << "a report names " << name;
}

INSTANTIATE_TEST_SUITE_P(SaveLoad, FifoAtADataFile,
                         ::testing::Values(FifoCase{"config", "config.jcf"},
                                           FifoCase{"picture", "Resource/bmp/ui_border_top.bmp"},
                                           FifoCase{"frame", "ui/main_frame.jui"}, FifoCase{"map", "Map/demo.jmap"},
                                           FifoCase{"script", "Script/demo_npc.jsr"},
                                           FifoCase{"sound", "Resource/wav/footstep.wav"},
                                           FifoCase{"music", "Resource/mid/village.mid"}),
                         [](const auto& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- an actor's division
// The frames' hashes of a harness run that loads slot 1 at start-up.
std::vector<std::string> FrameHashes(const fs::path& root)
{
    SetStartState(root, 2);
    EXPECT_EQ(RunHarnessProcess(root, {"--passes", "12", "--hash", "--log", (root / "run2.log").string()}), 0);
    std::vector<std::string> hashes;
    for (const std::string& l : ReadLines(root / "run2.log"))
        if (l.find(" hash ") != std::string::npos)
            hashes.push_back(l.substr(l.find(" hash ")));
    return hashes;
}

// An NPC or a monster whose division lies far below its cell (up to the
// largest number, from its record or a save) is painted as one whose
// division lies just below it: the whole cell over the role.
TEST(ActorDivision, FarBeyondTheCellPaintsAsJustBeyondIt)
{
    for (const char* actor : {"npc", "monster"}) {
        SCOPED_TRACE(actor);
        std::vector<std::string> frames[2];
        int i = 0;
        for (const char* division : {"1000", "2147483647"}) {
            const fs::path root = DemoFolder();
            WriteMap(root, "field", MapText(30, 30, "30,30,1,320,240"));
            std::vector<std::string> lines = {
                "AddRole(,0,勇者,1,320,240,2,4,4,10,28,46,100,50,12,8,1,0,25,footstep,0,-1,);"};
            if (std::string(actor) == "npc")
                lines.push_back(std::string("AddNpc(,0,阿福,12,330,230,NULL,1,4,4,32,28,46,") + division +
                                ",0,100,-1,);");
            else
                lines.push_back(std::string("AddMonster(,0,史莱姆,6,330,230,NULL,1,4,8,24,56,") + division +
                                ",40,50,0,10,2,-1,5,0,1,0,0,30,12,NULL,slimedie,-1,1000,);");
            lines.insert(lines.end(), {"SaveGame(1)", "EOF"});
            WriteScript(root, "place", lines);
            ASSERT_EQ(RunHarnessProcess(root, {"--map", "field", "--script", "place", "--passes", "2"}), 0);
            ASSERT_TRUE(fs::exists(root / "Save" / "tev1.jsv"));
            frames[i++] = FrameHashes(root);
        }
        ASSERT_GE(frames[0].size(), 10u);
        EXPECT_EQ(frames[0], frames[1]);
    }
}

// ---------------------------------------------------------------- an actor's frame size
// A game saved with one NPC or monster (in the middle of its death fade
// when `dying`) beside the role, whose width or height in the save is then
// replaced by `value` (nullptr: as saved); the frames of that save loaded in
// a fresh process.
std::vector<std::string> FramesOfASavedActor(const std::string& actor, bool dying, const std::string& field,
                                             const char* value)
{
    const fs::path root = DemoFolder();
    WriteMap(root, "field", MapText(30, 30, "30,30,1,320,240"));
    std::vector<std::string> lines = {"AddRole(,0,勇者,1,320,240,2,4,4,10,28,46,100,50,12,8,1,0,25,footstep,0,-1,);"};
    const std::string name = actor == "npc" ? "阿福" : "史莱姆";
    if (actor == "npc")
        lines.push_back("AddNpc(,0,阿福,12,330,230,NULL,1,4,4,32,28,46,24,0,100,-1,);");
    else
        lines.push_back(std::string("AddMonster(,0,史莱姆,6,330,230,NULL,1,4,8,24,56,32,") + (dying ? "0" : "40") +
                        ",50,0,10,2,-1,5,0,1,0,0,30,12,NULL,slimedie,-1,1000,);");
    lines.insert(lines.end(), {"SaveGame(1)", "EOF"});
    WriteScript(root, "place", lines);
    EXPECT_EQ(RunHarnessProcess(root, {"--map", "field", "--script", "place", "--passes", "2"}), 0);
    const fs::path save = root / "Save" / "tev1.jsv";
    if (value) {
        // The actor's record begins with its name, its id, its width and
        // its height.
        std::vector<std::string> saved = ReadLines(save);
        const auto at = std::find(saved.begin(), saved.end(), G(name.c_str()));
        EXPECT_LT(at + 3, saved.end()) << "the actor's record in the save";
        if (at + 3 >= saved.end())
            return {};
        at[field == "width" ? 2 : 3] = value;
        std::string text;
        for (const std::string& l : saved)
            text += l + "\n";
        WriteFile(save, text);
    }
    return FrameHashes(root);
}

struct ActorSizeCase {
    const char* what;
    const char* actor;
    bool dying;
    const char* field;
};

void PrintTo(const ActorSizeCase& c, std::ostream* os) { *os << c.what; }

class ActorSize : public ::testing::TestWithParam<ActorSizeCase> {};

// A width or a height beyond the actor's cell (up to the largest number,
// from a save) is painted as the cell's own: the actor is whole, as a frame
// of its cell's size shows it, and nothing of its neighbours on the sheet.
TEST_P(ActorSize, BeyondItsCellPaintsAsTheCell)
{
    const ActorSizeCase& c = GetParam();
    const std::vector<std::string> asSaved = FramesOfASavedActor(c.actor, c.dying, c.field, nullptr);
    ASSERT_GE(asSaved.size(), 10u);
    for (const char* value : {"1000", "2147483647"}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(FramesOfASavedActor(c.actor, c.dying, c.field, value), asSaved);
    }
}

INSTANTIATE_TEST_SUITE_P(SaveLoad, ActorSize,
                         ::testing::Values(ActorSizeCase{"npc_width", "npc", false, "width"},
                                           ActorSizeCase{"npc_height", "npc", false, "height"},
                                           ActorSizeCase{"monster_width", "monster", false, "width"},
                                           ActorSizeCase{"monster_height", "monster", false, "height"},
                                           ActorSizeCase{"fading_monster_width", "monster", true, "width"},
                                           ActorSizeCase{"fading_monster_height", "monster", true, "height"}),
                         [](const auto& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- events
struct EventEdgeCase {
    const char* what;
    // Where the role is put on a 10 x 10 map: a push against the left or
    // top edge slides it up or left, so those start far from cell 0.
    int placeX, placeY;
    const char* key; // held for a second
    bool opens;         // the event of cell 0 (the top-left one) opens
};

void PrintTo(const EventEdgeCase& c, std::ostream* os) { *os << c.what; }

class EventAtTheEdge : public ::testing::TestWithParam<EventEdgeCase> {};

// Pushing against the map's edge finds no cell and so no event; only
// walking onto cell 0 opens cell 0's script.
TEST_P(EventAtTheEdge, OnlyCellZeroOpensItsScript)
{
    const EventEdgeCase& c = GetParam();
    const fs::path root = DemoFolder();
    SetStartState(root, 3);
    WriteMap(root, "edge", MapText(10, 10, "10,10,1,160,160", [](int i) {
                 return i == 0 ? std::string("0,0,0,0,0,-1,corner") : std::string();
             }));
    WriteScript(root, "corner", {"EOF"});
    WriteScript(root, "gameinit",
                {"ChangeMap(\"edge\")", "AddRole(,0,勇者,1,160,160,2,4,4,10,28,46,100,50,12,8,1,0,25,footstep,0,-1,);",
                 "SetMePos(" + std::to_string(c.placeX) + "," + std::to_string(c.placeY) + ")",
                 "LoadUIFrame(\"main_frame\")", "UnlockKeyMouse()", "LaunchGame()", "EOF"});
    Input input;
    input.Key(5, c.key, 60);
    const fs::path in = input.Write(root / "run1.in");
    ASSERT_EQ(RunHarnessProcess(root, {"--passes", "80", "--input", in.string()}), 0);
    ASSERT_TRUE(LogHas(root / "run1.log", "script end gameinit"));
    EXPECT_EQ(LogHas(root / "run1.log", "script open corner"), c.opens);
}

INSTANTIATE_TEST_SUITE_P(SaveLoad, EventAtTheEdge,
                         ::testing::Values(EventEdgeCase{"right_edge", 300, 160, "D", false},
                                           EventEdgeCase{"bottom_edge", 160, 290, "S", false},
                                           EventEdgeCase{"left_edge", 20, 290, "A", false},
                                           EventEdgeCase{"top_edge", 300, 30, "W", false},
                                           EventEdgeCase{"onto_cell_0", 40, 30, "A", true}),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
