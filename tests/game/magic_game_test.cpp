// Magic kinds over whole games played on the headless backend with scripted
// input: where a game lists its kinds, kinds added in play, returns to the
// title and loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>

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
    // Walks left onto the column that returns to the title.
    void ToTitle() { Hold("A", 200); }
    // Walks up onto the row that fells the role, and waits for the death
    // notice.
    void Fall()
    {
        Hold("W", 300);
        pass += 400;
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

// ------------------------------------------------------------------ search
// A game's kinds never depend on the games played before it in the process.
// Random game folders and random ways in and out of games are played in one
// process, and every game met is compared with the same start in a process
// of its own: its kinds when it began and when it ended (names, numbers,
// sheets), and, for the last game, what each digit casts.

// How the process starts: the title script ends on the title; the title
// script begins the game itself; or the start-up script of a game in play
// (start state 3) ends on the title.
enum class Layout { TitleEndsOnTitle = 0, TitleBeginsGame = 1, StartUpEndsOnTitle = 2 };

// The lists a folder can list at a place: none, the demo's three kinds, two
// kinds of one picture, one kind.
constexpr int kLists = 4;
const std::vector<std::string>& ListPictures(int list)
{
    static const std::vector<std::string> pictures[kLists] = {
        {}, {"magic0", "magic1", "magic2"}, {"magic1", "magic1"}, {"magic2"}};
    return pictures[list];
}

enum class Step { Start, TitleLoad, ToTitle, Fall, AddNew, AddOld, Save, MenuLoad, MenuRetry, DeathLoad, DeathRetry };
constexpr const char* kStepNames[] = {"START",  "TLOAD", "TOTITLE", "FALL",   "ADDNEW", "ADDOLD",
                                      "SAVE",   "MLOAD", "MRETRY",  "DLOAD",  "DRETRY"};
enum class Where { Title, Game, Dead };

struct SearchCase {
    Layout layout = Layout::TitleEndsOnTitle;
    // The list at each place: before the first game (the title script, or
    // the start-up script that ends on the title), in the START script before
    // and after its LaunchGame(), and the list a save's load reads.
    int before = 0, startBefore = 0, startAfter = 0, saved = 0;
    std::vector<Step> steps;
};

std::string Format(const SearchCase& c)
{
    std::string s = "layout=" + std::to_string(static_cast<int>(c.layout)) + " before=" + std::to_string(c.before) +
                    " startbefore=" + std::to_string(c.startBefore) + " startafter=" + std::to_string(c.startAfter) +
                    " save=" + std::to_string(c.saved) + " steps=";
    for (size_t i = 0; i < c.steps.size(); ++i)
        s += (i ? "," : "") + std::string(kStepNames[static_cast<int>(c.steps[i])]);
    return s;
}

bool Parse(const std::string& line, SearchCase* c)
{
    std::istringstream in(line);
    std::string field;
    while (in >> field) {
        const size_t eq = field.find('=');
        if (eq == std::string::npos)
            return false;
        const std::string key = field.substr(0, eq), value = field.substr(eq + 1);
        if (key == "steps") {
            std::istringstream names(value);
            std::string name;
            while (std::getline(names, name, ',')) {
                const auto* at = std::find_if(std::begin(kStepNames), std::end(kStepNames),
                                              [&](const char* n) { return name == n; });
                if (at == std::end(kStepNames))
                    return false;
                c->steps.push_back(static_cast<Step>(at - std::begin(kStepNames)));
            }
            continue;
        }
        const int v = std::stoi(value);
        if (key == "layout" && v >= 0 && v <= 2)
            c->layout = static_cast<Layout>(v);
        else if ((key == "before" || key == "startbefore" || key == "startafter" || key == "save") && v >= 0 &&
                 v < kLists)
            (key == "before" ? c->before : key == "startbefore" ? c->startBefore : key == "startafter" ? c->startAfter
                                                                                                       : c->saved) = v;
        else
            return false;
    }
    return true;
}

Where FirstPlace(Layout l) { return l == Layout::TitleBeginsGame ? Where::Game : Where::Title; }

// Where a step may be taken and where it leads.
std::optional<Where> After(Where at, Step s)
{
    switch (s) {
    case Step::Start:
    case Step::TitleLoad:
        return at == Where::Title ? std::optional(Where::Game) : std::nullopt;
    case Step::ToTitle:
        return at == Where::Game ? std::optional(Where::Title) : std::nullopt;
    case Step::Fall:
        return at == Where::Game ? std::optional(Where::Dead) : std::nullopt;
    case Step::AddNew:
    case Step::AddOld:
    case Step::Save:
    case Step::MenuLoad:
    case Step::MenuRetry:
        return at == Where::Game ? std::optional(Where::Game) : std::nullopt;
    case Step::DeathLoad:
    case Step::DeathRetry:
        return at == Where::Dead ? std::optional(Where::Game) : std::nullopt;
    }
    return std::nullopt;
}

bool Valid(const SearchCase& c)
{
    Where at = FirstPlace(c.layout);
    for (Step s : c.steps) {
        const auto next = After(at, s);
        if (!next)
            return false;
        at = *next;
    }
    return true;
}

bool BeginsAGame(Step s)
{
    return s == Step::Start || s == Step::TitleLoad || s == Step::MenuLoad || s == Step::MenuRetry ||
           s == Step::DeathLoad || s == Step::DeathRetry;
}
bool IsLoad(Step s) { return s == Step::TitleLoad || s == Step::MenuLoad || s == Step::DeathLoad; }

SearchCase RandomCase(std::mt19937& rng)
{
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    SearchCase c;
    c.layout = static_cast<Layout>(pick(3));
    c.before = pick(2) ? pick(kLists) : 0;
    c.startBefore = pick(2) ? pick(kLists) : 0;
    c.startAfter = pick(3) ? 0 : pick(kLists);
    c.saved = pick(kLists);
    const int length = 1 + pick(8);
    Where at = FirstPlace(c.layout);
    while (static_cast<int>(c.steps.size()) < length) {
        std::vector<Step> can;
        for (int s = 0; s <= static_cast<int>(Step::DeathRetry); ++s)
            if (After(at, static_cast<Step>(s)))
                can.push_back(static_cast<Step>(s));
        const Step s = can[static_cast<size_t>(pick(static_cast<int>(can.size())))];
        c.steps.push_back(s);
        at = *After(at, s);
    }
    return c;
}

std::vector<std::string> ListLines(int list)
{
    // The demo's own records, one per picture.
    static const std::vector<std::string> demo = ReadLines(fs::path(TEV_DEMO_DIR) / "Script" / "MagicKindList.jsr");
    std::vector<std::string> lines;
    for (const std::string& picture : ListPictures(list))
        for (const std::string& l : demo)
            if (l.find("," + picture + ",") != std::string::npos)
                lines.push_back(l);
    return lines;
}

void WriteRawScript(const fs::path& root, const std::string& name, const std::vector<std::string>& gbkLines)
{
    std::string bytes;
    for (const auto& l : gbkLines)
        bytes += l + "\r\n";
    WriteFile(root / "Script" / (name + ".jsr"), bytes);
}

// The folder of a case: the demo's pictures and in-game frame; a title whose
// left half is START ("newgame") and right half loads slot 1; a main menu and
// a death notice whose left half loads slot 1 and right half is a RETRY
// (back to the title, then the START script); a 40 x 15 map with the role's
// start at column 10, row 7, whose column 7 returns to the title, row 3
// fells the role, and, near the start, row 11 saves slot 1, column 13 adds a
// kind of a picture of its own and row 5 one of the first kind's picture,
// each once a visit (column 11 and rows 6 and 10 end a visit).
void WriteSearchFolder(const fs::path& root, const SearchCase& c)
{
    const fs::path demo = TEV_DEMO_DIR;
    fs::copy(demo / "Resource", root / "Resource", fs::copy_options::recursive);
    fs::copy(demo / "ui", root / "ui", fs::copy_options::recursive);
    fs::create_directories(root / "Script");
    fs::create_directories(root / "Save");
    fs::copy_file(root / "Resource" / "bmp" / "magic0.bmp", root / "Resource" / "bmp" / "magic3.bmp");
    const bool startUpGame = c.layout == Layout::StartUpEndsOnTitle;
    WriteFile(root / "config.jcf", startUpGame ? "0!\r\n3!\r\n0!\r\n1!\r\n0!\r\n" : "0!\r\n1!\r\n0!\r\n1!\r\n0!\r\n");
    auto button = [](int n, const char* name, int x, const char* action) {
        return "\"button\"," + std::to_string(n) + ",\"" + name + "\",\"ui_btn_" + name + "\",0,2," +
               std::to_string(x) + ",0,320,480,0,0,320,480,\"True\",\"True\",\"" + action + "\",\"NULL\",\"NULL\"\r\n";
    };
    WriteFile(root / "ui" / "title_frame.jui", "\"frame\",1,\"title_frame\"\r\n" + button(1, "start", 0, "s_newgame") +
                                                   button(2, "load", 320, "d_sys_loadgame_1") + "\"EOF\"\r\n");
    for (const char* frame : {"mainmenu_frame", "dead_frame"})
        WriteFile(root / "ui" / (std::string(frame) + ".jui"),
                  std::string("\"frame\",1,\"") + frame + "\"\r\n" + button(1, "load", 0, "d_sys_loadgame_1") +
                      button(2, "retry", 320, "s_retry") + "\"EOF\"\r\n");
    WriteMap(root, "m", MapText(40, 15, "40,15,1,0,0", [](int i) {
                 const int col = i % 40, row = i / 40;
                 const bool near = col >= 9 && col <= 11, beside = row >= 5 && row <= 9;
                 const char* e = row == 3                  ? "fall"
                                 : col == 7                ? "totitle"
                                 : row == 11 && near       ? "save"
                                 : col == 13 && beside     ? "addnew"
                                 : row == 5 && near        ? "addold"
                                 : (col == 11 && beside) || ((row == 6 || row == 10) && near) ? "leave"
                                                                                                : nullptr;
                 return e ? std::string("0,0,0,0,0,-1,") + e : std::string();
             }));
    auto withList = [](std::vector<std::string> lines, size_t at, int list) {
        const std::vector<std::string> l = ListLines(list);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), l.begin(), l.end());
        return lines;
    };
    std::vector<std::string> start = {"UnloadUIFrame(\"title_frame\")", "ChangeMap(\"m\")",
                                      G("AddRole(,0,勇者,1,320,240,2,4,4,10,28,46,100,500,12,8,1,0,25,footstep,0,-1,);"),
                                      "SetMePos(336,240)", "static int inNew = 0;", "static int inOld = 0;",
                                      "static int inSave = 0;", "LoadUIFrame(\"main_frame\")", "UnlockKeyMouse()",
                                      "LaunchGame()", "EOF"};
    start = withList(start, start.size() - 1, c.startAfter);
    start = withList(start, 4, c.startBefore);
    WriteRawScript(root, "newgame", start);
    WriteRawScript(root, "retry", {"LaunchTitle()", "ReadAScriptFile(\"newgame\")", "EOF"});
    WriteRawScript(root, "MagicKindList", withList({"EOF"}, 0, c.saved));
    switch (c.layout) {
    case Layout::TitleEndsOnTitle:
        WriteRawScript(root, "title", withList({"LaunchTitle()", "EOF"}, 0, c.before));
        break;
    case Layout::TitleBeginsGame:
        // The title script begins play; start-up then runs the game's own
        // start-up script, the START script.
        WriteRawScript(root, "title", withList({"LaunchGame()", "EOF"}, 0, c.before));
        WriteRawScript(root, "gameinit", {"ReadAScriptFile(\"newgame\")", "EOF"});
        break;
    case Layout::StartUpEndsOnTitle:
        WriteRawScript(root, "gameinit", withList({"LaunchTitle()", "EOF"}, 0, c.before));
        break;
    }
    WriteRawScript(root, "totitle", {"LaunchTitle()", "EOF"});
    WriteRawScript(root, "fall", {"SetMeProp(addhp,-100000)", "EOF"});
    // The note that the game was saved goes at once: play goes on.
    WriteRawScript(root, "save",
                   {"if(inSave==0)", "inSave = 1;", "SaveGame(1)", "UnloadUIFrame(\"saved_frame\")", "end if", "EOF"});
    WriteRawScript(root, "leave", {"inNew = 0;", "inOld = 0;", "inSave = 0;", "EOF"});
    WriteRawScript(
        root, "addnew",
        {"if(inNew==0)", "inNew = 1;",
         G("AddToMagicList(,magic3,3,火球二,64,64,4,2,100,fire,300,6,0,0,1,1500,25,0,0,0,0,0,16,16,48,48,0,0,40,1,0,5,);"),
         "end if", "EOF"});
    WriteRawScript(
        root, "addold",
        {"if(inOld==0)", "inOld = 1;",
         G("AddToMagicList(,magic0,4,火球三,64,64,4,2,100,fire,300,6,0,0,1,1500,25,0,0,0,0,0,16,16,48,48,0,0,40,1,0,5,);"),
         "end if", "EOF"});
}

// Each step as the player takes it; every step ends with the game at rest.
void Take(Input& in, Step s)
{
    switch (s) {
    case Step::Start:
        in.Click(100, 240);
        in.pass += 40; // the START script runs a statement a pass
        break;
    case Step::TitleLoad:
        in.Click(500, 240);
        break;
    case Step::ToTitle:
        in.ToTitle();
        break;
    case Step::Fall:
        in.Fall();
        break;
    case Step::AddNew:
        in.Hold("D", 80);
        in.Hold("A", 80);
        break;
    case Step::AddOld:
        in.Hold("W", 24);
        in.Hold("S", 24);
        break;
    case Step::Save:
        in.Hold("S", 70);
        in.Hold("W", 70);
        break;
    case Step::MenuLoad:
        in.pass += 40; // Esc opens the menu only past a pause after a notice
        in.Hold("ESCAPE", 4);
        in.Click(160, 240);
        in.Click(320, 240, 'r'); // closes the menu, back to play
        break;
    case Step::MenuRetry:
        in.pass += 40; // Esc opens the menu only past a pause after a notice
        in.Hold("ESCAPE", 4);
        in.Click(480, 240);
        in.pass += 40;
        break;
    case Step::DeathLoad:
        in.Click(160, 240);
        break;
    case Step::DeathRetry:
        in.Click(480, 240);
        in.pass += 40;
        break;
    }
}

// What one process brought back: the kinds at each noted pass, what each
// digit cast (when it cast), and the reports.
struct Played {
    std::vector<std::vector<std::string>> kinds;
    std::vector<std::string> casts;
    std::vector<std::string> boxes;
    bool ended = false;
};

// Plays `in` in a process of its own, as a fresh process of the game would:
// notes the kinds at each pass of `notes`, copies the save of slot 1 to
// "Save/at<pass>.jsv" at each pass of `saveCopies`, and, when `castFrom` is
// set, notes what each digit of `in.digitFrom` cast.
Played PlayInProcess(const fs::path& root, const Input& in, const std::vector<int>& notes,
                     const std::vector<int>& saveCopies, int castFrom)
{
    const fs::path result = root / "played.txt";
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
        std::vector<std::vector<std::string>> kinds(notes.size());
        std::vector<std::string> casts(castFrom ? kDigits : 0, "none");
        int passNo = 0;
        float mp = 0;
        p.onPassEnd = [&] {
            ++passNo;
            for (size_t i = 0; i < notes.size(); ++i)
                if (notes[i] == passNo)
                    kinds[i] = DescribeKinds();
            for (int at : saveCopies)
                if (at == passNo && fs::exists(root / "Save" / "tev1.jsv"))
                    fs::copy_file(root / "Save" / "tev1.jsv", root / "Save" / ("at" + std::to_string(at) + ".jsv"),
                                  fs::copy_options::overwrite_existing);
            // A cast takes its cost: the newest magic is the one cast.
            if (castFrom && passNo > castFrom && g_Role.mp < mp && !g_Magics.empty()) {
                const auto turn = std::upper_bound(in.digitFrom.begin(), in.digitFrom.end(), passNo);
                const size_t digit = static_cast<size_t>(turn - in.digitFrom.begin()) - 1;
                const int32_t k = g_Magics.back().kindIndex;
                const MagicKind* kind = MagicKindAt(k);
                if (digit < casts.size() && casts[digit] == "none")
                    casts[digit] = kind ? Describe(static_cast<size_t>(k), *kind) : "kind " + std::to_string(k);
            }
            mp = g_Role.mp;
        };
        const int rc = WinMain(nullptr, nullptr, "", 1);
        p.onPassEnd = nullptr;
        std::string text;
        auto put = [&](const std::vector<std::string>& list) {
            text += std::to_string(list.size()) + "\n";
            for (const std::string& l : list)
                text += l + "\n";
        };
        for (const auto& k : kinds)
            put(k);
        put(casts);
        std::vector<std::string> boxes;
        for (const auto& b : p.recordingDialogs().boxes)
            boxes.push_back(b.textUtf8);
        put(boxes);
        WriteFile(result, text);
        ::_exit(rc == 0 ? 0 : 3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Played r;
    r.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const std::vector<std::string> lines = ReadLines(result);
    size_t at = 0;
    auto get = [&](std::vector<std::string>* list) {
        if (at >= lines.size())
            return;
        const size_t n = std::stoul(lines[at++]);
        for (size_t i = 0; i < n && at < lines.size(); ++i)
            list->push_back(lines[at++]);
    };
    r.kinds.resize(notes.size());
    for (auto& k : r.kinds)
        get(&k);
    get(&r.casts);
    get(&r.boxes);
    return r;
}

// One game met in a sequence: the step that began it (none for the game
// start-up begins), its steps in play, and the passes where it began and
// ended.
struct GameMet {
    std::optional<Step> begunBy;
    std::vector<Step> inPlay;
    int beganAt = 0, endedAt = 0;
    int saveCopy = 0; // for a load: where the save it loads was copied
};

// The pictures a game's kinds begin with by the rule: the kinds listed
// before the first game, then the START's lists or the save's list.
std::vector<std::string> RulePictures(const SearchCase& c, bool load)
{
    std::vector<std::string> p = ListPictures(c.before);
    for (int list : load ? std::vector<int>{c.saved} : std::vector<int>{c.startBefore, c.startAfter})
        p.insert(p.end(), ListPictures(list).begin(), ListPictures(list).end());
    return p;
}

std::vector<std::string> PicturesOf(const std::vector<std::string>& described)
{
    std::vector<std::string> p;
    for (const std::string& k : described) {
        std::istringstream in(k);
        std::string number, name, picture;
        in >> number >> name >> picture;
        p.push_back(picture);
    }
    return p;
}

// Plays the case and compares every game with the same start in a fresh
// process; returns what differed (empty when every game agreed).
std::string PlayAndCompare(const SearchCase& c)
{
    const fs::path root = TempDir("kinds");
    WriteSearchFolder(root, c);
    // The fresh processes play the folder whose first kinds the title script
    // lists before it ends on the title: the same kinds as the case's own
    // start-up lists before the first game, reached without a game.
    SearchCase freshCase = c;
    freshCase.layout = Layout::TitleEndsOnTitle;
    freshCase.steps.clear();
    const fs::path freshRoot = TempDir("fresh");
    WriteSearchFolder(freshRoot, freshCase);
    {
        // Slot 1 holds a game saved before any kind was added.
        Input prep;
        Take(prep, Step::Start);
        Take(prep, Step::Save);
        const Played p = PlayInProcess(freshRoot, prep, {}, {}, 0);
        if (!p.ended || !fs::exists(freshRoot / "Save" / "tev1.jsv"))
            return "the save of slot 1 could not be made";
        fs::copy_file(freshRoot / "Save" / "tev1.jsv", root / "Save" / "tev1.jsv");
        fs::copy_file(freshRoot / "Save" / "tev1.jsv", freshRoot / "Save" / "first.jsv");
    }

    // The whole sequence in one process.
    Input in;
    std::vector<GameMet> games;
    Where at = FirstPlace(c.layout);
    if (at == Where::Game)
        games.push_back(GameMet{std::nullopt, {}, 3, 0});
    for (Step s : c.steps) {
        if (BeginsAGame(s) || s == Step::ToTitle) {
            if (!games.empty() && games.back().endedAt == 0)
                games.back().endedAt = in.pass - 1;
        }
        const int stepAt = in.pass;
        Take(in, s);
        if (BeginsAGame(s)) {
            games.push_back(GameMet{s, {}, in.pass, 0, IsLoad(s) ? stepAt : 0});
        } else if (s != Step::ToTitle && !games.empty() && games.back().endedAt == 0) {
            games.back().inPlay.push_back(s);
        }
        at = *After(at, s);
    }
    int castFrom = 0;
    if (!games.empty() && games.back().endedAt == 0) {
        games.back().endedAt = in.pass - 1;
        if (at == Where::Game) {
            castFrom = in.pass;
            in.CastEach(kDigits);
        }
    }
    std::vector<int> notes, copies;
    for (const GameMet& g : games) {
        notes.push_back(g.beganAt);
        notes.push_back(g.endedAt);
        if (g.saveCopy)
            copies.push_back(g.saveCopy);
    }
    const Played seq = PlayInProcess(root, in, notes, copies, castFrom);
    if (!seq.ended)
        return "the sequence's process did not end well";

    std::string differ;
    for (size_t g = 0; g < games.size(); ++g) {
        const GameMet& game = games[g];
        const bool load = game.begunBy && IsLoad(*game.begunBy);
        // The same start in a fresh process: START (for a RETRY and the game
        // start-up begins too), or the same way into a load of the same save.
        fs::copy_file(load && fs::exists(root / "Save" / ("at" + std::to_string(game.saveCopy) + ".jsv"))
                          ? root / "Save" / ("at" + std::to_string(game.saveCopy) + ".jsv")
                          : freshRoot / "Save" / "first.jsv",
                      freshRoot / "Save" / "tev1.jsv", fs::copy_options::overwrite_existing);
        Input fresh;
        std::vector<Step> way = {Step::Start};
        if (game.begunBy == Step::TitleLoad)
            way = {Step::TitleLoad};
        if (game.begunBy == Step::MenuLoad)
            way = {Step::Start, Step::MenuLoad};
        if (game.begunBy == Step::DeathLoad)
            way = {Step::Start, Step::Fall, Step::DeathLoad};
        for (Step s : way)
            Take(fresh, s);
        const int began = fresh.pass;
        for (Step s : game.inPlay)
            Take(fresh, s);
        const int ended = fresh.pass - 1;
        const bool casts = castFrom && g + 1 == games.size();
        if (casts)
            fresh.CastEach(kDigits);
        const Played ref = PlayInProcess(freshRoot, fresh, {began, ended}, {}, casts ? ended + 1 : 0);
        const std::string which = "game " + std::to_string(g + 1) + " (begun by " +
                                  (game.begunBy ? kStepNames[static_cast<int>(*game.begunBy)] : "start-up") + ")";
        auto compare = [&](const std::vector<std::string>& got, const std::vector<std::string>& want,
                           const char* what) {
            if (got != want)
                differ += which + " " + what + ":\n  in the sequence " + ::testing::PrintToString(got) +
                          "\n  in a fresh process " + ::testing::PrintToString(want) + "\n";
        };
        if (!ref.ended) {
            differ += which + ": the fresh process did not end well\n";
            continue;
        }
        compare(PicturesOf(ref.kinds[0]), RulePictures(c, load), "a fresh process's kinds against the rule");
        compare(seq.kinds[2 * g], ref.kinds[0], "kinds when it began");
        compare(seq.kinds[2 * g + 1], ref.kinds[1], "kinds when it ended");
        if (casts)
            compare(seq.casts, ref.casts, "what each digit cast");
    }
    return differ;
}

// Drops steps and lists while the case still fails; returns the shortest
// failing case found and what it found.
std::pair<SearchCase, std::string> Shrink(SearchCase c, std::string found)
{
    for (bool smaller = true; smaller;) {
        smaller = false;
        std::vector<SearchCase> tries;
        for (size_t i = c.steps.size(); i-- > 0;) {
            SearchCase t = c;
            t.steps.erase(t.steps.begin() + static_cast<std::ptrdiff_t>(i));
            tries.push_back(t);
        }
        for (int SearchCase::* m : {&SearchCase::before, &SearchCase::startBefore, &SearchCase::startAfter,
                                     &SearchCase::saved}) {
            if (c.*m == 0)
                continue;
            SearchCase t = c;
            t.*m = 0;
            tries.push_back(t);
        }
        if (c.layout != Layout::TitleEndsOnTitle) {
            SearchCase t = c;
            t.layout = Layout::TitleEndsOnTitle;
            tries.push_back(t);
        }
        for (const SearchCase& t : tries) {
            if (!Valid(t))
                continue;
            const std::string f = PlayAndCompare(t);
            if (!f.empty()) {
                c = t, found = f, smaller = true;
                break;
            }
        }
    }
    return {c, found};
}

int EnvInt(const char* name, int otherwise)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : otherwise;
}

// The kept cases, then random ones for a bounded time (TEV_MAGIC_GEN_SECONDS,
// from TEV_MAGIC_GEN_SEED): every game equals the same start in a fresh
// process. A failing case is shrunk and printed in the seed file's form.
TEST(MagicKindsSearch, EveryGameEqualsTheSameStartInAFreshProcess)
{
    std::vector<SearchCase> cases;
    // TEV_MAGIC_GEN_CASE plays one case, in the seed file's form, alone.
    const char* one = std::getenv("TEV_MAGIC_GEN_CASE");
    std::vector<std::string> lines = one && *one ? std::vector<std::string>{one}
                                                 : ReadLines(fs::path(TEV_TEST_DATA) / "magic_kinds_seeds.txt");
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == '#')
            continue;
        SearchCase c;
        ASSERT_TRUE(Parse(line, &c) && Valid(c)) << line;
        cases.push_back(c);
    }
    ASSERT_FALSE(cases.empty());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(EnvInt("TEV_MAGIC_GEN_SECONDS", 45));
    std::mt19937 rng(static_cast<unsigned>(EnvInt("TEV_MAGIC_GEN_SEED", 1)));
    size_t ran = 0, failed = 0;
    std::string failures;
    for (size_t i = 0;; ++i) {
        const bool kept = i < cases.size();
        if (!kept && std::chrono::steady_clock::now() >= deadline)
            break;
        const SearchCase c = kept ? cases[i] : RandomCase(rng);
        ++ran;
        const std::string found = PlayAndCompare(c);
        if (found.empty())
            continue;
        ++failed;
        const auto [shortest, why] = kept ? std::pair{c, found} : Shrink(c, found);
        failures += (kept ? "kept case: " : "shrunk case, keep it in magic_kinds_seeds.txt:\n") + Format(shortest) +
                    "\n" + why + "\n";
        if (failed >= 5)
            break;
    }
    std::printf("magic kinds search: %zu sequences (%zu kept), %zu failed\n", ran, cases.size(), failed);
    EXPECT_EQ(failed, 0u) << failures;
}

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
