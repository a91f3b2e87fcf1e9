// Magic kinds over whole games played on the headless backend with scripted
// input: where a game lists its kinds, kinds added in play, returns to the
// title and loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

#include "app/globals.h"
#include "app/winmain.h"
#include "core/filehelper.h"
#include "test_support.h"
#include "world_fixtures.h"

using namespace tevtest;
namespace fs = std::filesystem;

namespace {

void WriteScript(const fs::path& root, const std::string& name, const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& l : lines)
        bytes += G(l.c_str()) + "\r\n";
    WriteFile(root / "Script" / (name + ".jsr"), bytes);
}

// Where a game's kinds are listed (the demo's "MagicKindList": magic0 to
// magic2): in the START script before its LaunchGame(), after it, in the
// title script, or nowhere but the list a save loads.
enum class Listed { StartBefore, StartAfter, TitleScript, OnlyASave };
// The way into the game that is checked.
enum class WayIn { Start, TitleLoad, MenuLoad, DeathLoad };
// How each game played before it ends.
enum class Ending { Title, Fall };

struct KindsCase {
    const char* name;
    Listed listed;
    WayIn way;
};

void PrintTo(const KindsCase& c, std::ostream* os) { *os << c.name; }

// The game's folder: the demo's pictures and in-game frame and its kind
// list; a title whose left half is START and right half loads slot 1; a
// main menu and a death notice that load slot 1 wherever they are clicked;
// a 40 x 15 map with the role's start at column 10, row 7, whose column 7
// returns to the title, column 13 adds a kind "magic3" once a game, row 3
// fells the role, and the cell below the start (column 10, row 11) saves
// slot 1 once.
fs::path KindsGame(Listed listed)
{
    const fs::path root = TempDir("game");
    const fs::path demo = TEV_DEMO_DIR;
    fs::copy(demo / "Resource", root / "Resource", fs::copy_options::recursive);
    fs::copy(demo / "ui", root / "ui", fs::copy_options::recursive);
    fs::create_directories(root / "Script");
    fs::create_directories(root / "Save");
    fs::copy_file(demo / "Script" / "MagicKindList.jsr", root / "Script" / "MagicKindList.jsr");
    fs::copy_file(root / "Resource" / "bmp" / "magic0.bmp", root / "Resource" / "bmp" / "magic3.bmp");
    WriteFile(root / "config.jcf", "0!\r\n1!\r\n0!\r\n1!\r\n0!\r\n");
    WriteFile(root / "ui" / "title_frame.jui",
              "\"frame\",1,\"title_frame\"\r\n"
              "\"button\",1,\"start\",\"ui_btn_start\",0,2,0,0,320,480,0,0,320,480,\"True\",\"True\",\"s_gameinit\","
              "\"NULL\",\"NULL\"\r\n"
              "\"button\",2,\"load\",\"ui_btn_load\",0,2,320,0,320,480,0,0,320,480,\"True\",\"True\","
              "\"d_sys_loadgame_1\",\"NULL\",\"NULL\"\r\n\"EOF\"\r\n");
    for (const char* frame : {"mainmenu_frame", "dead_frame"})
        WriteFile(root / "ui" / (std::string(frame) + ".jui"),
                  std::string("\"frame\",1,\"") + frame +
                      "\"\r\n"
                      "\"button\",1,\"load\",\"ui_btn_load\",0,5,0,0,640,480,0,0,640,480,\"True\",\"True\","
                      "\"d_sys_loadgame_1\",\"NULL\",\"NULL\"\r\n\"EOF\"\r\n");
    WriteMap(root, "m", MapText(40, 15, "40,15,1,0,0", [](int i) {
                 if (i == 11 * 40 + 10)
                     return std::string("0,0,0,0,0,-1,save");
                 if (i / 40 == 3)
                     return std::string("0,0,0,0,0,-1,fall");
                 if (i % 40 == 7)
                     return std::string("0,0,0,0,0,-1,totitle");
                 if (i % 40 == 13)
                     return std::string("0,0,0,0,0,-1,addkind");
                 return std::string();
             }));
    const std::string kinds = "ReadAScriptFile(\"MagicKindList\")";
    std::vector<std::string> title = {"LaunchTitle()", "EOF"};
    if (listed == Listed::TitleScript)
        title.insert(title.begin(), kinds);
    WriteScript(root, "title", title);
    std::vector<std::string> start = {"UnloadUIFrame(\"title_frame\")", "ChangeMap(\"m\")",
                                      "AddRole(,0,勇者,1,320,240,2,4,4,10,28,46,100,500,12,8,1,0,25,footstep,0,-1,);",
                                      "SetMePos(336,240)", "static int added = 0;", "static int saved = 0;",
                                      "LoadUIFrame(\"main_frame\")", "UnlockKeyMouse()", "LaunchGame()", "EOF"};
    if (listed == Listed::StartBefore)
        start.insert(start.begin() + 4, kinds);
    if (listed == Listed::StartAfter)
        start.insert(start.end() - 1, kinds);
    WriteScript(root, "gameinit", start);
    WriteScript(root, "totitle", {"LaunchTitle()", "EOF"});
    WriteScript(root, "fall", {"SetMeProp(addhp,-100000)", "EOF"});
    // The save holds saved = 1: a game loaded from it saves nothing more.
    WriteScript(root, "save", {"if(saved==0)", "saved = 1;", "SaveGame(1)", "end if", "EOF"});
    WriteScript(root, "addkind",
                {"if(added==0)",
                 "AddToMagicList(,magic3,3,火球二,64,64,4,2,100,fire,300,6,0,0,1,1500,25,0,0,0,0,0,16,16,48,48,0,0,"
                 "40,1,0,5,);",
                 "added = 1;", "end if", "EOF"});
    return root;
}

// The harness's input file, written phase by phase; every phase ends where
// the game is at rest.
class Input {
public:
    int pass = 5;

    void Click(int x, int y, char button = 'l')
    {
        Line(pass, "mouse " + std::to_string(x - cursorX_) + " " + std::to_string(y - cursorY_));
        cursorX_ = x, cursorY_ = y;
        Line(pass + 2, std::string("button ") + button + " down");
        Line(pass + 4, std::string("button ") + button + " up");
        pass += 40; // the START script runs a statement a pass
    }
    void Hold(const std::string& key, int passes)
    {
        Line(pass, "key " + key + " down");
        Line(pass + passes, "key " + key + " up");
        pass += passes + 20;
    }
    void Start() { Click(100, 240); }
    void TitleLoad() { Click(500, 240); }
    // Walks left onto the column that returns to the title.
    void ToTitle() { Hold("A", 200); }
    // Walks right onto the column that adds a kind.
    void AddKind() { Hold("D", 80); }
    // Walks down onto the cell that saves.
    void Save() { Hold("S", 100); }
    // Walks up onto the row that fells the role, and waits for the death
    // notice.
    void Fall()
    {
        Hold("W", 120);
        pass += 400;
    }
    void DeathLoad() { Click(320, 240); }
    void MenuLoad()
    {
        Hold("ESCAPE", 4);
        Click(320, 240);
        Click(320, 240, 'r'); // closes the menu, back to play
    }
    // One game played from the title: it adds a kind and ends; a fall is
    // followed by the death notice's LOAD into a game that adds its kind too
    // and returns to the title.
    void GameBefore(Ending e)
    {
        Start();
        AddKind();
        if (e == Ending::Fall) {
            Fall();
            DeathLoad();
            AddKind();
        }
        ToTitle();
    }
    // From the title into the game that is checked.
    void Into(WayIn w)
    {
        switch (w) {
        case WayIn::Start:
            Start();
            break;
        case WayIn::TitleLoad:
            TitleLoad();
            break;
        case WayIn::MenuLoad:
            Start();
            AddKind();
            MenuLoad();
            break;
        case WayIn::DeathLoad:
            Start();
            AddKind();
            Fall();
            DeathLoad();
            break;
        }
    }
    // Chooses each of the first nine kinds by its digit and holds Ctrl past
    // the longest cooldown of the list.
    void CastEach(int digits)
    {
        for (int k = 0; k < digits; ++k) {
            digitFrom.push_back(pass);
            Line(pass, "key " + std::to_string(k + 1) + " down");
            Line(pass + 2, "key " + std::to_string(k + 1) + " up");
            pass += 4;
            Hold("LCTRL", 110);
        }
        digitFrom.push_back(pass);
    }
    std::string Text() const { return lines_; }
    std::vector<int> digitFrom; // where each digit's turn begins, and the end

private:
    void Line(int at, const std::string& event) { lines_ += std::to_string(at) + " " + event + "\n"; }
    std::string lines_;
    int cursorX_ = 320, cursorY_ = 240;
};

constexpr int kDigits = 9;

// What the checked game had: its kinds when play began and after it added
// one (name, picture, number and sheet of each), what each digit cast, and
// the reports.
struct Outcome {
    std::vector<std::string> kindsAtPlay, kindsAfterAdd;
    std::vector<std::string> casts; // per digit: the first kind cast in its turn
    std::vector<std::string> boxes;
};

// A kind as the game holds it, with its sheet's picture and cells.
std::string Describe(size_t number, const MagicKind& k)
{
    std::string d = std::to_string(number) + " " + k.name + " " + k.picture + " id " + std::to_string(k.id) + " " +
                    std::to_string(k.width) + "x" + std::to_string(k.height);
    int sheets = 0;
    FileHelper reader;
    for (const PICRESOURCESTRUCT& pic : g_Graph.pictures) {
        if (!pic.magicSheet || pic.name != 100 + reader.DigitsToInt(k.picture))
            continue;
        ++sheets;
        d += pic.surface ? " sheet" : " no picture";
        d += " cells " + std::to_string(pic.rects.size());
        for (const Rect& r : pic.rects)
            d += " " + std::to_string(r.Width()) + "x" + std::to_string(r.Height());
    }
    return d + " sheets " + std::to_string(sheets);
}

std::vector<std::string> DescribeKinds()
{
    std::vector<std::string> out;
    for (size_t i = 0; i < g_MagicKinds.size(); ++i)
        out.push_back(Describe(i, g_MagicKinds[i]));
    return out;
}

// Plays `in` in a process of its own, as a fresh process of the game would,
// and brings back what the checked game had; it begins at pass `playFrom`
// and adds its kind before `castFrom`.
Outcome PlayInFreshProcess(const fs::path& root, const Input& in, int playFrom, int castFrom)
{
    const fs::path result = root / "outcome.txt";
    fs::remove(result);
    const pid_t pid = ::fork();
    if (pid == 0) {
        plat::headless::Options o;
        o.root = root;
        o.passes = in.pass + 10;
        o.logFile = root / "log.txt";
        o.inputFile = root / "input.txt";
        WriteFile(o.inputFile, in.Text());
        auto& p = InstallHeadless(o);
        std::string error;
        if (!p.LoadInputFile(&error))
            ::_exit(2);
        Outcome r;
        r.casts.assign(kDigits, "none");
        int passNo = 0;
        float mp = 0;
        p.onPassEnd = [&] {
            ++passNo;
            if (passNo == playFrom)
                r.kindsAtPlay = DescribeKinds();
            if (passNo == castFrom)
                r.kindsAfterAdd = DescribeKinds();
            // A cast takes its cost: the newest magic is the one cast.
            if (passNo > castFrom && g_Role.mp < mp && !g_Magics.empty()) {
                const auto turn = std::upper_bound(in.digitFrom.begin(), in.digitFrom.end(), passNo);
                const size_t digit = static_cast<size_t>(turn - in.digitFrom.begin()) - 1;
                const int32_t k = g_Magics.back().kindIndex;
                const MagicKind* kind = MagicKindAt(k);
                if (digit < r.casts.size() && r.casts[digit] == "none")
                    r.casts[digit] = kind ? Describe(static_cast<size_t>(k), *kind) : "kind " + std::to_string(k);
            }
            mp = g_Role.mp;
        };
        const int rc = WinMain(nullptr, nullptr, "", 1);
        p.onPassEnd = nullptr;
        for (const auto& b : p.recordingDialogs().boxes)
            r.boxes.push_back(b.textUtf8);
        std::string text;
        for (const auto* list : {&r.kindsAtPlay, &r.kindsAfterAdd, &r.casts, &r.boxes}) {
            text += std::to_string(list->size()) + "\n";
            for (const std::string& l : *list)
                text += l + "\n";
        }
        WriteFile(result, text);
        ::_exit(rc == 0 ? 0 : 3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game's process ended with " << status;
    Outcome r;
    const std::vector<std::string> lines = ReadLines(result);
    size_t at = 0;
    for (auto* list : {&r.kindsAtPlay, &r.kindsAfterAdd, &r.casts, &r.boxes}) {
        if (at >= lines.size())
            break;
        const size_t n = std::stoul(lines[at++]);
        for (size_t i = 0; i < n && at < lines.size(); ++i)
            list->push_back(lines[at++]);
    }
    return r;
}

class MagicKindsOfAGame : public ::testing::TestWithParam<KindsCase> {};

// A game's kinds never depend on the games played before it in the process:
// after none, one or three games, each adding a kind in play and returning
// to the title or falling, the checked game's kinds (names, numbers, sheets),
// the kind it adds in play and what each digit casts are those of the same
// start in a fresh process, and those are the kinds listed before the first
// game, then what the start lists or the save's list, then the added kind.
TEST_P(MagicKindsOfAGame, EqualThoseOfTheSameStartInAFreshProcess)
{
    const KindsCase& c = GetParam();
    const fs::path root = KindsGame(c.listed);
    // Slot 1: saved in play before any kind was added.
    {
        Input prep;
        prep.Start();
        prep.Save();
        prep.CastEach(0);
        PlayInFreshProcess(root, prep, 1, 1);
        ASSERT_TRUE(fs::exists(root / "Save" / "tev1.jsv"));
    }
    auto play = [&](int gamesBefore, Ending e) {
        Input in;
        for (int g = 0; g < gamesBefore; ++g)
            in.GameBefore(e);
        in.Into(c.way);
        const int playFrom = in.pass;
        in.AddKind();
        const int castFrom = in.pass;
        in.CastEach(kDigits);
        return PlayInFreshProcess(root, in, playFrom, castFrom);
    };

    const Outcome fresh = play(0, Ending::Title);
    // The rule itself, in the fresh process.
    std::vector<std::string> pictures;
    const bool loads = c.way != WayIn::Start;
    if (c.listed == Listed::TitleScript || (c.listed != Listed::OnlyASave && !loads))
        pictures = {"magic0", "magic1", "magic2"};
    if (loads)
        pictures.insert(pictures.end(), {"magic0", "magic1", "magic2"});
    std::vector<std::string> atPlay;
    for (const std::string& k : fresh.kindsAtPlay)
        atPlay.push_back(k.substr(k.find(' ', k.find(' ') + 1) + 1, 6));
    EXPECT_EQ(atPlay, pictures) << ::testing::PrintToString(fresh.kindsAtPlay);
    ASSERT_EQ(fresh.kindsAfterAdd.size(), pictures.size() + 1);
    EXPECT_NE(fresh.kindsAfterAdd.back().find("magic3"), std::string::npos) << fresh.kindsAfterAdd.back();
    for (size_t d = 0; d < static_cast<size_t>(kDigits); ++d) {
        if (d < fresh.kindsAfterAdd.size())
            EXPECT_EQ(fresh.casts[d], fresh.kindsAfterAdd[d]) << "digit " << d + 1;
        else
            EXPECT_EQ(fresh.casts[d], "none") << "digit " << d + 1;
    }
    for (const std::string& k : fresh.kindsAfterAdd) {
        EXPECT_NE(k.find(" sheet cells "), std::string::npos) << k;
        EXPECT_EQ(k.find(" cells 0"), std::string::npos) << k;
        EXPECT_NE(k.find(" sheets 1"), std::string::npos) << k;
    }
    // An effect paints the sheet of its kind number: a list where a kind's
    // place and its picture's digits differ has effects with no sheet, and
    // reports them; otherwise nothing is reported.
    bool placesAgree = true;
    for (size_t i = 0; i < fresh.kindsAfterAdd.size(); ++i)
        placesAgree = placesAgree && fresh.kindsAfterAdd[i].find(" magic" + std::to_string(i) + " ") != std::string::npos;
    if (placesAgree) {
        EXPECT_TRUE(fresh.boxes.empty()) << ::testing::PrintToString(fresh.boxes);
    }

    for (const int gamesBefore : {1, 3}) {
        for (const Ending e : {Ending::Title, Ending::Fall}) {
            SCOPED_TRACE(std::to_string(gamesBefore) + (e == Ending::Title ? " games to the title" : " games that fell"));
            const Outcome after = play(gamesBefore, e);
            EXPECT_EQ(after.kindsAtPlay, fresh.kindsAtPlay);
            EXPECT_EQ(after.kindsAfterAdd, fresh.kindsAfterAdd);
            EXPECT_EQ(after.casts, fresh.casts);
            EXPECT_EQ(after.boxes, fresh.boxes);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Game, MagicKindsOfAGame,
    ::testing::Values(KindsCase{"StartBefore_Start", Listed::StartBefore, WayIn::Start},
                      KindsCase{"StartBefore_TitleLoad", Listed::StartBefore, WayIn::TitleLoad},
                      KindsCase{"StartBefore_MenuLoad", Listed::StartBefore, WayIn::MenuLoad},
                      KindsCase{"StartBefore_DeathLoad", Listed::StartBefore, WayIn::DeathLoad},
                      KindsCase{"StartAfter_Start", Listed::StartAfter, WayIn::Start},
                      KindsCase{"StartAfter_TitleLoad", Listed::StartAfter, WayIn::TitleLoad},
                      KindsCase{"StartAfter_MenuLoad", Listed::StartAfter, WayIn::MenuLoad},
                      KindsCase{"StartAfter_DeathLoad", Listed::StartAfter, WayIn::DeathLoad},
                      KindsCase{"TitleScript_Start", Listed::TitleScript, WayIn::Start},
                      KindsCase{"TitleScript_TitleLoad", Listed::TitleScript, WayIn::TitleLoad},
                      KindsCase{"TitleScript_MenuLoad", Listed::TitleScript, WayIn::MenuLoad},
                      KindsCase{"TitleScript_DeathLoad", Listed::TitleScript, WayIn::DeathLoad},
                      KindsCase{"OnlyASave_Start", Listed::OnlyASave, WayIn::Start},
                      KindsCase{"OnlyASave_TitleLoad", Listed::OnlyASave, WayIn::TitleLoad},
                      KindsCase{"OnlyASave_MenuLoad", Listed::OnlyASave, WayIn::MenuLoad},
                      KindsCase{"OnlyASave_DeathLoad", Listed::OnlyASave, WayIn::DeathLoad}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A game started straight into play (start state 3) on a small map "m"; its
// start-up script then runs `rest` (UTF-8 lines). `prepare` may add files.
struct Started {
    std::vector<std::string> boxes; // every report, in order (UTF-8)
    std::vector<std::string> kinds; // the pictures of the magic kinds at the end
    std::map<int32_t, int> sheets;  // the picture table: entries of each number
    int32_t magicSheetsWithPicture = 0;
};

Started StartInPlay(const std::vector<std::string>& rest, const std::function<void(const fs::path&)>& prepare = nullptr)
{
    const fs::path root = TempDir("game");
    fs::copy(fs::path(TEV_DEMO_DIR) / "Resource", root / "Resource", fs::copy_options::recursive);
    fs::create_directories(root / "Script");
    fs::copy_file(fs::path(TEV_DEMO_DIR) / "Script" / "MagicKindList.jsr", root / "Script" / "MagicKindList.jsr");
    WriteFile(root / "config.jcf", "0!\r\n3!\r\n0!\r\n1!\r\n0!\r\n");
    WriteMap(root, "m", MapText(20, 15, "20,15,1,0,0"));
    std::vector<std::string> start = {"ChangeMap(\"m\")"};
    start.insert(start.end(), rest.begin(), rest.end());
    start.push_back("EOF");
    WriteScript(root, "gameinit", start);
    if (prepare)
        prepare(root);
    plat::headless::Options o;
    o.root = root;
    o.passes = 3;
    o.logFile = root / "log.txt";
    auto& p = InstallHeadless(o);
    Started s;
    // What the game holds at the end of its last pass, before it shuts down.
    p.onPassEnd = [&] {
        s.kinds.clear();
        for (const MagicKind& k : g_MagicKinds)
            s.kinds.push_back(k.picture);
        s.sheets.clear();
        s.magicSheetsWithPicture = 0;
        for (const PICRESOURCESTRUCT& pic : g_Graph.pictures) {
            ++s.sheets[pic.name];
            if (pic.magicSheet && pic.surface)
                ++s.magicSheetsWithPicture;
        }
    };
    EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
    p.onPassEnd = nullptr;
    for (const std::string& l : p.recordingDialogs().debugLines)
        if (l.rfind("跳", 0) != 0) // the window's focus changes, not reports
            s.boxes.push_back(l);
    return s;
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> script; // the start-up script's lines after its map
    std::vector<std::string> reports;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class OneReportPerCause : public ::testing::TestWithParam<RefusalCase> {};

// A file the game refuses, or can't find, is reported once, by what refused
// it; nothing after that reports the same failure again in other words.
TEST_P(OneReportPerCause, OnlyTheCauseIsReported)
{
    const RefusalCase& c = GetParam();
    const Started s = StartInPlay(c.script, [](const fs::path& root) {
        const std::pair<const char*, DataKind> bigFiles[] = {{"Script/big.jsr", DataKind::Script},
                                                             {"Map/big.jmap", DataKind::Map}};
        for (const auto& [big, kind] : bigFiles) {
            WriteFile(root / big, "");
            fs::resize_file(root / big, FileHelper::CapOf(kind) + 1);
        }
    });
    std::vector<std::string> reports;
    for (const std::string& b : s.boxes)
        reports.push_back(b.substr(0, b.find("（")));
    EXPECT_EQ(reports, c.reports);
}

const std::string kRecordTail = ",0,火球,64,64,4,2,100,fire,300,6,0,0,1,1500,25,0,0,0,0,0,16,16,48,48,0,0,40,1,0,5,);";

INSTANTIATE_TEST_SUITE_P(
    Refusals, OneReportPerCause,
    ::testing::Values(
        RefusalCase{"MagicPictureLeavingTheFolder",
                    {"AddToMagicList(,..\\..\\magic0" + kRecordTail},
                    {"文件名指向游戏目录之外，已拒绝！", "Resource\\bmp\\..\\..\\magic0.bmp"}},
        RefusalCase{"MagicPictureMissing",
                    {"AddToMagicList(,magic9" + kRecordTail},
                    {"加载BMP出错！文件不存在!", "Resource\\bmp\\magic9.bmp"}},
        RefusalCase{"ScriptLeavingTheFolder",
                    {"ReadAScriptFile(\"..\\MagicKindList\")"},
                    {"文件名指向游戏目录之外，已拒绝！", "Script\\..\\MagicKindList.jsr"}},
        RefusalCase{"ScriptOverItsCap", {"ReadAScriptFile(\"big\")"}, {"文件太大，不能读入！", "Script\\big.jsr"}},
        RefusalCase{"ScriptMissing", {"ReadAScriptFile(\"nosuch\")"}, {"打开SCRIPT文件出错！", "Script\\nosuch.jsr"}},
        RefusalCase{"MapLeavingTheFolder",
                    {"ChangeMap(\"..\\m\")"},
                    {"文件名指向游戏目录之外，已拒绝！", "Map\\..\\m.jmap"}},
        RefusalCase{"MapOverItsCap", {"ChangeMap(\"big\")"}, {"文件太大，不能读入！", "Map\\big.jmap"}},
        RefusalCase{"MapMissing", {"ChangeMap(\"nosuch\")"}, {"打开MAP文件出错！", "Map\\nosuch.jmap"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A list read again and again in one game appends its kinds each time, as
// the scripts ask, and every kind of one picture shares its one sheet.
TEST(MagicKindsInOneGame, KindsOfOnePictureShareItsSheet)
{
    const Started s = StartInPlay({"static int n = 0;", "while(n<200)", "ReadAScriptFile(\"MagicKindList\")",
                                   "n = n + 1;", "loop"});
    ASSERT_EQ(s.kinds.size(), 600u);
    for (size_t i = 0; i < s.kinds.size(); ++i)
        ASSERT_EQ(s.kinds[i], "magic" + std::to_string(i % 3)) << i;
    EXPECT_EQ(s.magicSheetsWithPicture, 3);
    for (int32_t id : {100, 101, 102})
        EXPECT_EQ(s.sheets.at(id), 1) << id;
    EXPECT_TRUE(s.boxes.empty()) << ::testing::PrintToString(s.boxes);
}

} // namespace
