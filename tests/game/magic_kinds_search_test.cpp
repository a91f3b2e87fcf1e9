// The search of a game's magic kinds. Random game folders whose scripts are
// written from a small grammar (kinds listed anywhere, chains of calls,
// returns to the title and games begun anywhere, waits, loads and clock
// scripts) are played by clicks, keys and the pointer resting on a string of
// the title at random passes, also while a script runs on the title. Each game met is judged twice: against a small
// model of the rule fed the events the game's log records (its kinds at
// every pass, what each cast casts, its sheets), and against a fresh process
// that makes the same start, wherever one can.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "app/globals.h"
#include "app/winmain.h"
#include "core/filehelper.h"
#include "kinds_rule.h"
#include "test_support.h"
#include "world_fixtures.h"

using namespace tevtest;
namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------------------ cases
// The scripts of a case's folder. "title" runs at the start in start states
// 0 and 1, "gameinit" at the start of a game in play (start state 3, or once
// the title script has begun play in start state 1); the title's START,
// EXTRA and RETRY buttons run "start", "extra" and "retry", the menu's and
// the death notice's RETRY "retry" and the menu's own button "menu";
// "hover" runs while the pointer rests on a string of the title (on every
// pass when no script runs); "talk" is the script of the one NPC, "tile" a
// tile's event; "clock1" and "clock2" run when a script opens them; "sub1"
// to "sub3" are there to be called; "MagicKindList" is the list a load runs.
const std::vector<std::string> kScripts = {"title",  "gameinit", "start", "retry", "extra",
                                           "menu",   "hover",    "talk",  "tile",  "clock1",
                                           "clock2", "sub1",     "sub2",  "sub3",  "MagicKindList"};

// One statement: 'K' lists a kind of picture magic<value> (magic3 is a copy
// of magic0's picture), 'T' LaunchTitle(), 'G' LaunchGame(), 'P' the game's
// set-up (its map, role, NPC and in-game frame), 'D' DelayTime(value), 'C'
// ReadAScriptFile(target), 'L' LoadGame(1), 'O' OpenClockScript(target).
struct Statement {
    Statement() = default;
    Statement(char o, int v = 0, std::string t = "") : op(o), value(v), target(std::move(t)) {}
    char op = 'K';
    int value = 0;
    std::string target;
    bool operator==(const Statement&) const = default;
};

// The player's actions. The title's four buttons lie in four columns of the
// screen: START, LOAD, EXTRA, RETRY; the menu has BACK, LOAD, its own button
// and RETRY in the same columns, and the death notice LOAD and RETRY. The
// title's hover string lies over the top of the LOAD and EXTRA columns,
// where no click lands.
enum class Act { Start, Load, Extra, Retry, RightClick, Esc, Hover, Up, Down, Left, Right };
const char* const kActNames[] = {"START", "LOAD", "EXTRA", "RETRY", "RCLICK", "ESC", "HOVER", "W", "S", "A", "D"};
// The actions held for a number of passes: the pointer resting on the hover
// string, a walking key.
bool Held(Act a) { return a >= Act::Hover; }
struct Action {
    int wait = 0; // passes after the one before
    Act act = Act::Start;
    int hold = 0; // passes it is held
    bool operator==(const Action&) const = default;
};

struct Case {
    int state = 1;
    std::map<std::string, std::vector<Statement>> scripts;
    std::vector<Action> actions;
};

std::string Format(const Case& c)
{
    std::string s = "state=" + std::to_string(c.state);
    for (const std::string& name : kScripts) {
        const auto it = c.scripts.find(name);
        if (it == c.scripts.end() || it->second.empty())
            continue;
        s += " " + name + "=";
        for (size_t i = 0; i < it->second.size(); ++i) {
            const Statement& st = it->second[i];
            s += (i ? "," : "") + std::string(1, st.op);
            if (st.op == 'K' || st.op == 'D')
                s += std::to_string(st.value);
            if (st.op == 'C' || st.op == 'O')
                s += st.target;
        }
    }
    s += " input=";
    for (size_t i = 0; i < c.actions.size(); ++i) {
        const Action& a = c.actions[i];
        s += (i ? "," : "") + std::to_string(a.wait) + ":" + kActNames[static_cast<int>(a.act)];
        if (Held(a.act))
            s += std::to_string(a.hold);
    }
    return s;
}

bool IsNumber(const std::string& s, int low, int high)
{
    if (s.empty() || s.size() > 6 || !std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return false;
    const int v = std::stoi(s);
    return v >= low && v <= high;
}

// Reads a case in Format's form; says what is wrong with the line when it
// can't.
std::string Parse(const std::string& line, Case* c)
{
    std::istringstream in(line);
    std::string field;
    bool anyState = false;
    while (in >> field) {
        const size_t eq = field.find('=');
        if (eq == std::string::npos)
            return "\"" + field + "\" is not name=value";
        const std::string key = field.substr(0, eq), value = field.substr(eq + 1);
        std::vector<std::string> items;
        std::istringstream parts(value);
        for (std::string item; std::getline(parts, item, ',');)
            items.push_back(item);
        if (key == "state") {
            if (!IsNumber(value, 0, 3))
                return "state is a start state from 0 to 3, not \"" + value + "\"";
            c->state = std::stoi(value);
            anyState = true;
        } else if (key == "input") {
            for (const std::string& item : items) {
                const size_t colon = item.find(':');
                if (colon == std::string::npos || !IsNumber(item.substr(0, colon), 0, 100000))
                    return "an action is <passes to wait>:<action>, not \"" + item + "\"";
                Action a;
                a.wait = std::stoi(item.substr(0, colon));
                const std::string what = item.substr(colon + 1);
                bool known = false;
                for (int i = 0; i <= static_cast<int>(Act::Right) && !known; ++i) {
                    const std::string name = kActNames[i];
                    const bool held = Held(static_cast<Act>(i));
                    if (held ? what.rfind(name, 0) == 0 && IsNumber(what.substr(name.size()), 1, 100000)
                             : what == name) {
                        a.act = static_cast<Act>(i);
                        a.hold = held ? std::stoi(what.substr(name.size())) : 0;
                        known = true;
                    }
                }
                if (!known)
                    return "unknown action \"" + what +
                           "\" (START, LOAD, EXTRA, RETRY, RCLICK, ESC, or HOVER, W, S, A, D with the passes "
                           "held)";
                c->actions.push_back(a);
            }
        } else if (std::find(kScripts.begin(), kScripts.end(), key) != kScripts.end()) {
            std::vector<Statement>& body = c->scripts[key];
            for (const std::string& item : items) {
                Statement st;
                st.op = item.empty() ? '?' : item[0];
                const std::string rest = item.empty() ? std::string() : item.substr(1);
                bool ok = false;
                if (st.op == 'K' || st.op == 'D') {
                    ok = IsNumber(rest, 0, st.op == 'K' ? 3 : 60000);
                    if (ok)
                        st.value = std::stoi(rest);
                } else if (st.op == 'C' || st.op == 'O') {
                    ok = std::find(kScripts.begin(), kScripts.end(), rest) != kScripts.end();
                    st.target = rest;
                } else {
                    ok = (st.op == 'T' || st.op == 'G' || st.op == 'P' || st.op == 'L') && rest.empty();
                }
                if (!ok)
                    return "unknown statement \"" + item + "\" in " + key +
                           " (K0 to K3, T, G, P, D<ms>, L, C<script>, O<script>)";
                if (key == "MagicKindList" && st.op != 'K')
                    return "MagicKindList lists kinds only, not \"" + item + "\"";
                body.push_back(st);
            }
        } else {
            return "unknown field \"" + key + "\" (state, input, or a script: title, gameinit, start, retry, extra, "
                   "menu, hover, talk, tile, clock1, clock2, sub1, sub2, sub3, MagicKindList)";
        }
    }
    if (!anyState)
        return "no state=";
    return "";
}

// ------------------------------------------------------------ the grammar
class Generator {
public:
    explicit Generator(unsigned seed) : rng_(seed) {}

    Case Make()
    {
        Case c;
        c.state = Pick(4);
        // The title's own script: often an intro of called scripts, a clock
        // script, a wait; now and then it begins the game itself.
        Body(c, "title", {'T', 'K', 'C', 'D', 'O'}, 5, "clock1");
        if (Pick(5) == 0)
            Add(c, "title", {{'P'}, {'G'}});
        if (Pick(2) == 0)
            c.scripts["title"].insert(c.scripts["title"].begin(), Statement{'T'});
        Body(c, "gameinit", {'K', 'T', 'C'}, 3);
        if (c.state == 3 || Pick(3) == 0)
            c.scripts["gameinit"].insert(c.scripts["gameinit"].begin(), Statement{'P'});
        if (Pick(3) == 0)
            Add(c, "gameinit", {{'G'}});
        // START: its lists before and after its LaunchGame.
        Body(c, "start", {'K', 'C', 'D', 'O', 'T', 'L'}, 3, "clock2");
        Add(c, "start", {{'P'}, {'G'}});
        Body(c, "start", {'K', 'C', 'O'}, 2, "clock2", true);
        // RETRY: back to the title, then (mostly) the START script.
        Add(c, "retry", {{'T'}});
        Body(c, "retry", {'K', 'D'}, 2, "", true);
        if (Pick(5) != 0)
            Add(c, "retry", {{'C', 0, "start"}});
        for (const char* name : {"extra", "menu", "hover", "talk", "tile"})
            Body(c, name, {'K', 'K', 'C', 'D', 'T', 'G', 'P', 'L'}, 4);
        Body(c, "clock1", {'K', 'C', 'D'}, 3);
        Body(c, "clock2", {'K', 'D', 'C'}, 2);
        Body(c, "sub1", {'K', 'K', 'D', 'C', 'T', 'G', 'L'}, 4);
        Body(c, "sub2", {'K', 'K', 'D', 'C'}, 3);
        Body(c, "sub3", {'K', 'D', 'T', 'G'}, 2);
        Body(c, "MagicKindList", {'K'}, 3);
        // The player, in one to three rounds: clicks on the title (often
        // early, while the title's scripts still run), now and then the
        // pointer resting on the title's hover string first, a few steps in
        // the game the scripts made of it, and a way out of it (back to the
        // title, a RETRY or a load from the menu or the death notice). Each
        // random number is drawn in its own statement, so a seed makes the
        // same case whatever order a compiler gives to arguments.
        for (int round = 1 + Pick(3); round > 0; --round) {
            for (int n = 1 + (Pick(4) == 0); n > 0; --n) {
                if (Pick(3) == 0)
                    Hover(c, TitleWait());
                const int k = Pick(100);
                Do(c, k < 60 ? Act::Start : k < 75 ? Act::Load : k < 87 ? Act::Retry : Act::Extra, TitleWait());
            }
            for (int n = Pick(4); n > 0; --n) {
                const int k = Pick(100);
                if (k < 35) {
                    Walk(c, Act::Right, 40, 80);
                } else if (k < 55) {
                    Walk(c, Act::Down, 30, 40);
                } else if (k < 80) {
                    Do(c, Act::Esc, Pick(80));
                    const Act button = Pick(2) ? Act::Extra : Act::Start;
                    Do(c, button, Pick(40));
                } else if (k < 90) {
                    Do(c, Act::RightClick, Pick(80));
                } else if (k < 95) {
                    Walk(c, Act::Left, 5, 20);
                } else {
                    Hover(c, Pick(80));
                }
            }
            const int k = Pick(100);
            if (k < 35) {
                Walk(c, Act::Left, 50, 40);
            } else if (k < 55) {
                Do(c, Act::Esc, Pick(80));
                Do(c, Act::Retry, Pick(40));
            } else if (k < 75) {
                Walk(c, Act::Up, 120, 60);
                const Act button = Pick(2) ? Act::Retry : Act::Load;
                Do(c, button, 40 + Pick(200));
            } else if (k < 90) {
                Do(c, Act::Esc, Pick(80));
                Do(c, Act::Load, Pick(40));
            }
        }
        return c;
    }

private:
    int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

    // A wait before a click on the title: a few passes (while the
    // scripts that began with the title still run), more, or long.
    int TitleWait()
    {
        const int w = Pick(10);
        return w < 4 ? Pick(12) : w < 8 ? Pick(150) : Pick(500);
    }

    void Do(Case& c, Act act, int wait, int hold = 0) { c.actions.push_back(Action{wait, act, hold}); }
    // A walk after a wait, held from `least` passes to `more` passes longer.
    void Walk(Case& c, Act act, int least, int more)
    {
        const int wait = Pick(80);
        Do(c, act, wait, least + Pick(more));
    }
    // The pointer on the hover string after a wait, for a few passes (one
    // run of a short script or two) or many.
    void Hover(Case& c, int wait)
    {
        const int most = Pick(2) ? 6 : 60;
        Do(c, Act::Hover, wait, 1 + Pick(most));
    }

    void Add(Case& c, const std::string& name, const std::vector<Statement>& add)
    {
        auto& body = c.scripts[name];
        body.insert(body.end(), add.begin(), add.end());
    }

    // Appends from none to `most` statements of the ops given; calls go to
    // the sub-scripts (a sub-script only to a later one), clock openings to
    // `clock`.
    void Body(Case& c, const std::string& name, const std::vector<char>& ops, int most,
              const std::string& clock = "", bool listsMostly = false)
    {
        const int n = Pick(most + 1);
        for (int i = 0; i < n; ++i) {
            Statement st;
            st.op = listsMostly && Pick(2) ? 'K' : ops[static_cast<size_t>(Pick(static_cast<int>(ops.size())))];
            if (st.op == 'K')
                st.value = Pick(4);
            if (st.op == 'D') {
                static const int waits[] = {50, 200, 300, 600, 2000};
                st.value = waits[Pick(5)];
            }
            if (st.op == 'C') {
                const int from = name.rfind("sub", 0) == 0 ? name[3] - '0' + 1 : 1;
                if (from > 3)
                    continue;
                st.target = "sub" + std::to_string(from + Pick(4 - from));
            }
            if (st.op == 'O') {
                if (clock.empty())
                    continue;
                st.target = clock;
            }
            c.scripts[name].push_back(st);
        }
    }

    std::mt19937 rng_;
};

// ----------------------------------------------------------- the folder
// The demo's pictures once, linked into every case's folder.
const fs::path& Pictures()
{
    static const fs::path dir = [] {
        const fs::path d = TempDir("pictures");
        fs::copy(fs::path(TEV_DEMO_DIR) / "Resource", d / "Resource", fs::copy_options::recursive);
        fs::copy_file(d / "Resource" / "bmp" / "magic0.bmp", d / "Resource" / "bmp" / "magic3.bmp");
        return d / "Resource";
    }();
    return dir;
}

// A kind record of picture magic<p>, named `name`, from the demo's own
// records; its cooldown is short, so casts follow one another quickly.
std::string KindRecord(int p, const std::string& name)
{
    static const std::vector<std::string> demo = ReadLines(fs::path(TEV_DEMO_DIR) / "Script" / "MagicKindList.jsr");
    const std::string picture = "magic" + std::to_string(p == 3 ? 0 : p);
    for (const std::string& l : demo) {
        std::vector<std::string> f;
        std::istringstream in(l);
        for (std::string v; std::getline(in, v, ',');)
            f.push_back(v);
        if (f.size() < 11 || f[1] != picture)
            continue;
        f[1] = "magic" + std::to_string(p);
        f[3] = name;
        f[10] = "30";
        std::string out;
        for (size_t i = 0; i < f.size(); ++i)
            out += (i ? "," : "") + f[i];
        return out;
    }
    return "";
}

const std::vector<std::string> kSetUp = {
    "UnloadUIFrame(\"title_frame\")",
    "ChangeMap(\"m\")",
    "AddRole(,0,勇者,1,320,240,2,4,4,10,28,46,100,500,12,8,1,0,25,footstep,0,-1,);",
    "SetMePos(336,240)",
    "AddNpc(,0,talker,12,528,224,talk,1,4,4,32,28,46,30,0,100,-1,);",
    "LoadUIFrame(\"main_frame\")",
    "UnlockKeyMouse()",
};

void WriteScript(const fs::path& root, const std::string& name, const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& l : lines)
        bytes += G(l.c_str()) + "\r\n";
    WriteFile(root / "Script" / (name + ".jsr"), bytes);
}

std::vector<std::string> Lines(const std::string& script, const std::vector<Statement>& body)
{
    std::vector<std::string> lines;
    int kinds = 0;
    for (const Statement& st : body) {
        switch (st.op) {
        case 'K': lines.push_back(KindRecord(st.value, script + "_" + std::to_string(kinds++))); break;
        case 'T': lines.push_back("LaunchTitle()"); break;
        case 'G': lines.push_back("LaunchGame()"); break;
        case 'P': lines.insert(lines.end(), kSetUp.begin(), kSetUp.end()); break;
        case 'D': lines.push_back("DelayTime(" + std::to_string(st.value) + ")"); break;
        case 'C': lines.push_back("ReadAScriptFile(\"" + st.target + "\")"); break;
        case 'L': lines.push_back("LoadGame(1)"); break;
        case 'O': lines.push_back("OpenClockScript(\"" + st.target + "\")"); break;
        }
    }
    return lines;
}

// `body` run once until the "leave" script (a step off the event's cells)
// clears `flag`; or, for a clock script, at most `times` turns until a
// return to the title clears the script's variables.
std::vector<std::string> Guarded(const std::string& flag, std::vector<std::string> body, int times = 0)
{
    std::vector<std::string> lines = {"static int " + flag + " = 0;"};
    if (times) {
        lines.push_back("if(" + flag + "<" + std::to_string(times) + ")");
        lines.push_back(flag + " = " + flag + " + 1;");
    } else {
        lines.push_back("if(" + flag + "==0)");
        lines.push_back(flag + " = 1;");
    }
    lines.insert(lines.end(), body.begin(), body.end());
    lines.push_back("end if");
    return lines;
}

// A save of slot 1, made once: a game saved just after its set-up.
const std::string& PreparedSave();

// The case's folder: a title of four buttons, a menu and a death notice of
// the folder's own; a 40 x 15 map with the role's start at column 10, row 7
// and the NPC at column 16 (east, past the tile event at column 13); column
// 7 returns to the title, row 3 fells the role, row 11 saves slot 1 once a
// visit; column 11 and rows 6 and 10 end a visit.
void WriteFolder(const fs::path& root, const Case& c, const std::string& save)
{
    fs::copy(Pictures(), root / "Resource", fs::copy_options::recursive | fs::copy_options::create_hard_links);
    fs::copy(fs::path(TEV_DEMO_DIR) / "ui", root / "ui", fs::copy_options::recursive);
    fs::create_directories(root / "Script");
    fs::create_directories(root / "Save");
    if (!save.empty())
        WriteFile(root / "Save" / "tev1.jsv", save);
    WriteFile(root / "config.jcf", "0!\r\n" + std::to_string(c.state) + "!\r\n0!\r\n1!\r\n0!\r\n");
    auto button = [](int n, const char* name, int column, const char* action) {
        return "\"button\"," + std::to_string(n) + ",\"" + name + "\",\"ui_btn_start\",0,6," +
               std::to_string(column * 160) + ",0,160,480,0,0,160,480,\"True\",\"True\",\"" + action +
               "\",\"NULL\",\"NULL\"\r\n";
    };
    // The hover string lies above the buttons, over (320, 100).
    const std::string hover = "\"string\",5,\"hover\",7,280,80,80,40,0,0,80,40,\"True\",\"True\",\"NULL\",\"NULL\","
                              "\"s_hover\",\"?\",\"" +
                              G("宋体") + "\",16,65535,\"False\",\"False\"\r\n";
    WriteFile(root / "ui" / "title_frame.jui",
              "\"frame\",1,\"title_frame\"\r\n" + button(1, "start", 0, "s_start") +
                  button(2, "load", 1, "d_sys_loadgame_1") + button(3, "extra", 2, "s_extra") +
                  button(4, "retry", 3, "s_retry") + hover + "\"EOF\"\r\n");
    WriteFile(root / "ui" / "mainmenu_frame.jui",
              "\"frame\",1,\"mainmenu_frame\"\r\n" + button(1, "back", 0, "d_delui_mainmenu_frame") +
                  button(2, "load", 1, "d_sys_loadgame_1") + button(3, "menu", 2, "s_menu") +
                  button(4, "retry", 3, "s_retry") + "\"EOF\"\r\n");
    WriteFile(root / "ui" / "dead_frame.jui", "\"frame\",1,\"dead_frame\"\r\n" +
                                                  button(1, "load", 1, "d_sys_loadgame_1") +
                                                  button(2, "retry", 3, "s_retry") + "\"EOF\"\r\n");
    WriteMap(root, "m", MapText(40, 15, "40,15,1,0,0", [](int i) {
                 const int col = i % 40, row = i / 40;
                 const bool near = col >= 9 && col <= 11, beside = row >= 5 && row <= 9;
                 const char* e = row == 3                                                   ? "fall"
                                 : col == 7                                                 ? "totitle"
                                 : row == 11 && near                                        ? "save"
                                 : col == 13 && beside                                      ? "tile"
                                 : (col == 11 && beside) || ((row == 6 || row == 10) && near) ? "leave"
                                                                                            : nullptr;
                 return e ? std::string("0,0,0,0,0,-1,") + e : std::string();
             }));
    auto body = [&](const std::string& name) {
        const auto it = c.scripts.find(name);
        return Lines(name, it == c.scripts.end() ? std::vector<Statement>{} : it->second);
    };
    for (const std::string& name : kScripts) {
        std::vector<std::string> lines = body(name);
        if (name == "tile" || name == "talk")
            lines = Guarded(name == "tile" ? "inTile" : "inTalk", lines);
        if (name == "clock1" || name == "clock2")
            lines = Guarded(name == "clock1" ? "turns1" : "turns2", lines, 8);
        lines.push_back("EOF");
        WriteScript(root, name, lines);
    }
    WriteScript(root, "totitle", {"LaunchTitle()", "EOF"});
    WriteScript(root, "fall", {"SetMeProp(addhp,-100000)", "EOF"});
    WriteScript(root, "save", {"static int inSave = 0;", "if(inSave==0)", "inSave = 1;", "SaveGame(1)",
                               "UnloadUIFrame(\"saved_frame\")", "end if", "EOF"});
    WriteScript(root, "leave", {"inTile = 0;", "inTalk = 0;", "inSave = 0;", "EOF"});
}

// ------------------------------------------------------------ the input
constexpr int kDigits = 9;

struct Input {
    std::string text;
    int passes = 0;
    std::vector<int> doneAt;  // per action: the pass it has its effect (a click's release)
    int castFrom = 0;         // where the casts begin (0: none)
};

// The actions at their passes, then (when `casts`) each digit and Ctrl.
Input Build(const std::vector<Action>& actions, bool casts)
{
    Input in;
    int pass = 5, x = 320, y = 240;
    auto line = [&](int at, const std::string& e) { in.text += std::to_string(at) + " " + e + "\n"; };
    auto click = [&](int cx, int cy, char button) {
        line(pass, "mouse " + std::to_string(cx - x) + " " + std::to_string(cy - y));
        x = cx, y = cy;
        line(pass + 2, std::string("button ") + button + " down");
        line(pass + 4, std::string("button ") + button + " up");
        in.doneAt.push_back(pass + 4);
        pass += 6;
    };
    auto hold = [&](const std::string& key, int passes) {
        line(pass, "key " + key + " down");
        line(pass + passes, "key " + key + " up");
        in.doneAt.push_back(pass);
        pass += passes + 2;
    };
    for (const Action& a : actions) {
        pass += a.wait;
        switch (a.act) {
        case Act::Start: click(80, 240, 'l'); break;
        case Act::Load: click(240, 240, 'l'); break;
        case Act::Extra: click(400, 240, 'l'); break;
        case Act::Retry: click(560, 240, 'l'); break;
        case Act::RightClick: click(320, 200, 'r'); break;
        case Act::Esc: hold("ESCAPE", 4); break;
        case Act::Hover:
            // Onto the string, and back where the pointer was.
            line(pass, "mouse " + std::to_string(320 - x) + " " + std::to_string(100 - y));
            line(pass + a.hold, "mouse " + std::to_string(x - 320) + " " + std::to_string(y - 100));
            in.doneAt.push_back(pass);
            pass += a.hold + 2;
            break;
        case Act::Up: hold("W", a.hold); break;
        case Act::Down: hold("S", a.hold); break;
        case Act::Left: hold("A", a.hold); break;
        case Act::Right: hold("D", a.hold); break;
        }
    }
    if (casts) {
        pass += 40;
        in.castFrom = pass;
        for (int d = 1; d <= kDigits; ++d) {
            line(pass, "key " + std::to_string(d) + " down");
            line(pass + 2, "key " + std::to_string(d) + " up");
            line(pass + 4, "key LCTRL down");
            line(pass + 12, "key LCTRL up");
            pass += 16;
        }
    }
    in.passes = pass + 20;
    return in;
}

// ------------------------------------------------------------ a process
// A kind as the game holds it, with its sheet's picture and cells.
std::string Describe(size_t number, const MagicKind& k)
{
    std::string d = std::to_string(number) + " " + k.name + " " + k.picture + " " + std::to_string(k.width) + "x" +
                    std::to_string(k.height);
    FileHelper reader;
    for (const PICRESOURCESTRUCT& pic : g_Graph.pictures) {
        if (!pic.magicSheet || pic.name != 100 + reader.DigitsToInt(k.picture))
            continue;
        d += pic.surface ? " sheet" : " no picture";
        d += " cells " + std::to_string(pic.rects.size());
        if (!pic.rects.empty())
            d += " " + std::to_string(pic.rects[0].Width()) + "x" + std::to_string(pic.rects[0].Height());
    }
    return d;
}

// What is wrong with the sheets of the kinds listed: each picture has one
// sheet, cut by the last kind of that picture as listing the kinds in their
// order would cut it, and no sheet is left that no kind uses.
std::string SheetFault()
{
    FileHelper reader;
    std::map<int32_t, const MagicKind*> lastOf;
    for (const MagicKind& k : g_MagicKinds)
        lastOf[100 + reader.DigitsToInt(k.picture)] = &k;
    std::map<int32_t, int> sheets;
    for (const PICRESOURCESTRUCT& pic : g_Graph.pictures) {
        if (!pic.magicSheet)
            continue;
        ++sheets[pic.name];
        const auto k = lastOf.find(pic.name);
        if (k == lastOf.end())
            return "sheet " + std::to_string(pic.name) + " is left with no kind of its picture";
        if (!pic.surface)
            return "sheet " + std::to_string(pic.name) + " has no picture";
        for (const Rect& r : pic.rects)
            if (r.Width() != k->second->width || r.Height() != k->second->height)
                return "sheet " + std::to_string(pic.name) + " is cut " + std::to_string(r.Width()) + "x" +
                       std::to_string(r.Height()) + ", not as " + k->second->name + " cuts it";
    }
    for (const auto& [number, kind] : lastOf)
        if (sheets[number] != 1)
            return "picture " + kind->picture + " has " + std::to_string(sheets[number]) + " sheets";
    return "";
}

struct Cast {
    int pass = 0;
    int32_t kind = 0;
    std::string name;
};

// What one process brought back.
struct Played {
    bool ended = false;
    std::vector<std::pair<int, std::string>> log;       // pass, event
    std::map<int, std::vector<std::string>> kindsFrom;  // from this pass on, these (when they changed)
    std::vector<Cast> casts;
    std::string sheetFault; // the first, with its pass

    std::vector<std::string> KindsAt(int pass) const
    {
        auto it = kindsFrom.upper_bound(pass);
        if (it == kindsFrom.begin())
            return {};
        return std::prev(it)->second;
    }
};

// Plays `in` in a process of its own in the folder `root`; the log is
// "<name>.log" there.
Played Play(const fs::path& root, const Input& in, const std::string& name)
{
    const fs::path result = root / (name + ".played"), log = root / (name + ".log");
    fs::remove(result);
    fs::remove(log);
    const pid_t pid = ::fork();
    if (pid == 0) {
        plat::headless::Options o;
        o.root = root;
        o.passes = in.passes;
        o.logFile = log;
        o.inputFile = root / (name + ".input");
        o.echoStderr = false;
        o.trace = {"stmt", "magic", "ui", "save", "state", "loop", "script"};
        WriteFile(o.inputFile, in.text);
        auto& p = InstallHeadless(o);
        std::string error;
        if (!p.LoadInputFile(&error))
            ::_exit(2);
        std::string text;
        std::vector<std::string> last;
        std::string fault;
        float mp = 0;
        p.onPassEnd = [&] {
            std::vector<std::string> now;
            for (size_t i = 0; i < g_MagicKinds.size(); ++i)
                now.push_back(Describe(i, g_MagicKinds[i]));
            if (now != last) {
                text += "kinds " + std::to_string(p.Pass()) + " " + std::to_string(now.size()) + "\n";
                for (const std::string& k : now)
                    text += k + "\n";
                last = now;
                if (fault.empty()) {
                    fault = SheetFault();
                    if (!fault.empty())
                        fault = "at pass " + std::to_string(p.Pass()) + ": " + fault;
                }
            }
            // A cast takes its cost: the newest magic is the one cast.
            if (g_Role.mp < mp && !g_Magics.empty()) {
                const int32_t k = g_Magics.back().kindIndex;
                const MagicKind* kind = MagicKindAt(k);
                text += "cast " + std::to_string(p.Pass()) + " " + std::to_string(k) + " " +
                        (kind ? kind->name : std::string("(none)")) + "\n";
            }
            mp = g_Role.mp;
        };
        const int rc = WinMain(nullptr, nullptr, "", 1);
        p.onPassEnd = nullptr;
        text += "fault " + fault + "\n";
        WriteFile(result, text);
        ::_exit(rc == 0 ? 0 : 3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Played r;
    r.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const std::vector<std::string> lines = ReadLines(result);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::istringstream head(lines[i]);
        std::string what;
        head >> what;
        if (what == "kinds") {
            int pass = 0;
            size_t n = 0;
            head >> pass >> n;
            std::vector<std::string> kinds;
            for (size_t j = 0; j < n && i + 1 < lines.size(); ++j)
                kinds.push_back(lines[++i]);
            r.kindsFrom[pass] = kinds;
        } else if (what == "cast") {
            Cast c;
            head >> c.pass >> c.kind;
            std::getline(head >> std::ws, c.name);
            r.casts.push_back(c);
        } else if (what == "fault") {
            r.sheetFault = lines[i].size() > 6 ? lines[i].substr(6) : "";
        }
    }
    for (const std::string& l : ReadLines(log)) {
        // "P<pass> T<tick> <event>"
        const size_t a = l.find(' '), b = a == std::string::npos ? a : l.find(' ', a + 1);
        if (l.size() < 2 || l[0] != 'P' || b == std::string::npos)
            continue;
        r.log.emplace_back(std::atoi(l.c_str() + 1), l.substr(b + 1));
    }
    return r;
}

const std::string& PreparedSave()
{
    static const std::string bytes = [] {
        const fs::path root = TempDir("prepared");
        Case c;
        c.state = 3;
        c.scripts["gameinit"] = {{'P'}};
        WriteFolder(root, c, "");
        WriteScript(root, "gameinit", [] {
            std::vector<std::string> l = kSetUp;
            l.insert(l.end(), {"LaunchGame()", "SaveGame(1)", "EOF"});
            return l;
        }());
        Input in;
        in.passes = 5;
        Play(root, in, "prepare");
        return ReadFile(root / "Save" / "tev1.jsv");
    }();
    return bytes;
}

// The model fed a process's log, pass by pass: `atPassEnd` is called after
// the events of each pass (also passes without any).
KindsRule Model(const Played& run, int lastPass, const std::function<void(int, const KindsRule&)>& atPassEnd)
{
    KindsRule rule;
    std::vector<std::string> events;
    for (const auto& e : run.log)
        events.push_back(e.second);
    size_t at = 0;
    for (int pass = 0; pass <= lastPass; ++pass) {
        for (; at < run.log.size() && run.log[at].first <= pass; ++at)
            rule.Feed(events, at, run.log[at].first);
        if (atPassEnd)
            atPassEnd(pass, rule);
    }
    return rule;
}

std::vector<std::string> NamesOf(const std::vector<std::string>& described)
{
    std::vector<std::string> names;
    for (const std::string& d : described) {
        std::istringstream in(d);
        std::string number, name;
        in >> number >> name;
        names.push_back(name);
    }
    return names;
}

// The kinds a game had when its start was whole: those of the end of that
// pass, less what was listed later in the pass. Empty when the pass went on
// to return to the title or begin another game.
std::optional<std::vector<std::string>> KindsAtStart(const Played& run, const KindsRule::Game& g)
{
    size_t later = 0;
    for (size_t i = g.startEvent + 1; i < run.log.size() && run.log[i].first == g.startPass; ++i) {
        const std::string& e = run.log[i].second;
        if (e.rfind("magic list ", 0) == 0)
            ++later;
        else if (e.find(" LaunchTitle") != std::string::npos || e.rfind("save read", 0) == 0 ||
                 e.rfind("ui script", 0) == 0 || e.find(" LaunchGame") != std::string::npos)
            return std::nullopt;
    }
    std::vector<std::string> kinds = run.KindsAt(g.startPass);
    if (later > kinds.size())
        return std::nullopt;
    kinds.resize(kinds.size() - later);
    return kinds;
}

std::string Show(const std::vector<std::string>& v) { return ::testing::PrintToString(v); }

// The recent events up to a pass, for a report.
std::string EventsUpTo(const Played& run, int pass)
{
    std::vector<std::string> recent;
    for (const auto& [p, e] : run.log)
        if (p <= pass && (e.rfind("stmt", 0) == 0 || e.rfind("ui script", 0) == 0 ||
                          e.rfind("ui hover script", 0) == 0 || e.rfind("save", 0) == 0 ||
                          e.rfind("magic", 0) == 0 || e.rfind("state", 0) == 0 || e == "loop start"))
            recent.push_back("P" + std::to_string(p) + " " + e);
    if (recent.size() > 14)
        recent.erase(recent.begin(), recent.end() - 14);
    std::string s;
    for (const std::string& e : recent)
        s += "    " + e + "\n";
    return s;
}

struct Judged {
    std::string differ;   // empty when every check held
    int games = 0, fresh = 0;
};

// The title button that makes a start as the script a click ran made it.
std::optional<Act> TitleButton(const std::string& script)
{
    if (script == "start")
        return Act::Start;
    if (script == "extra")
        return Act::Extra;
    if (script == "retry")
        return Act::Retry;
    if (script == "LOAD")
        return Act::Load;
    return std::nullopt;
}

Judged PlayAndJudge(const Case& c)
{
    Judged j;
    const fs::path root = TempDir("kinds");
    WriteFolder(root, c, PreparedSave());
    const Input in = Build(c.actions, true);
    const Played seq = Play(root, in, "sequence");
    if (!seq.ended)
        return {"the process did not end well\n", 0, 0};

    // Against the model: the kinds at every pass a game is on, and every
    // cast.
    std::string differ;
    size_t cast = 0;
    const KindsRule rule = Model(seq, in.passes, [&](int pass, const KindsRule& r) {
        if (!differ.empty())
            return;
        const std::vector<std::string> got = NamesOf(seq.KindsAt(pass));
        if (r.On() && got != r.Kinds())
            differ = "at pass " + std::to_string(pass) + " the game has " + Show(got) + ", the rule " +
                     Show(r.Kinds()) + "; events before:\n" + EventsUpTo(seq, pass);
        for (; cast < seq.casts.size() && seq.casts[cast].pass <= pass; ++cast) {
            const Cast& k = seq.casts[cast];
            const std::vector<std::string> kinds = r.On() ? r.Kinds() : std::vector<std::string>{};
            const std::string want =
                k.kind >= 0 && static_cast<size_t>(k.kind) < kinds.size() ? kinds[static_cast<size_t>(k.kind)] : "(none)";
            if (differ.empty() && k.name != want)
                differ = "at pass " + std::to_string(pass) + " kind " + std::to_string(k.kind) + " cast " + k.name +
                         ", the rule's kind " + std::to_string(k.kind) + " is " + want + "\n";
        }
    });
    if (!seq.sheetFault.empty())
        differ += "sheets " + seq.sheetFault + "\n";
    j.games = static_cast<int>(rule.Games().size());
    if (!differ.empty())
        return {differ, j.games, 0};

    // Against fresh processes: the start of the first game made again by
    // the click that made each later game's start.
    const auto& games = rule.Games();
    if (games.empty() || !games[0].cause || !games[0].cause->onTitle)
        return j;
    const auto firstAction = std::find(in.doneAt.begin(), in.doneAt.end(), games[0].cause->pass);
    if (firstAction == in.doneAt.end())
        return j;
    const size_t before = static_cast<size_t>(firstAction - in.doneAt.begin());
    for (size_t g = 1; g < games.size(); ++g) {
        const KindsRule::Game& game = games[g];
        const std::optional<Act> button = game.cause ? TitleButton(game.cause->script) : std::nullopt;
        const std::optional<std::vector<std::string>> got = KindsAtStart(seq, game);
        if (!button || !got)
            continue;
        std::vector<Action> fresh(c.actions.begin(), c.actions.begin() + static_cast<std::ptrdiff_t>(before));
        fresh.push_back(Action{c.actions[before].wait, *button, 0});
        Input freshIn = Build(fresh, false);
        freshIn.passes += game.startPass - game.cause->pass + 60;
        WriteFile(root / "Save" / "tev1.jsv", PreparedSave());
        const Played ref = Play(root, freshIn, "fresh" + std::to_string(g + 1));
        const KindsRule refRule = Model(ref, freshIn.passes, nullptr);
        if (!ref.ended || refRule.Games().empty())
            continue;
        const KindsRule::Game& refGame = refRule.Games()[0];
        const std::optional<std::vector<std::string>> want = KindsAtStart(ref, refGame);
        // Not the same start: begun another way, or its own start listed
        // other kinds (a run that went elsewhere).
        if (refGame.byLoad != game.byLoad || refGame.start != game.start || !refGame.cause ||
            refGame.cause->pass != freshIn.doneAt.back() || !want)
            continue;
        ++j.fresh;
        if (*got != *want)
            j.differ += "game " + std::to_string(g + 1) + " (begun at pass " + std::to_string(game.beganAt) +
                        ") when its start was whole:\n  in the sequence " + Show(*got) + "\n  in a fresh process " +
                        Show(*want) + "\n";
    }
    return j;
}

// Smaller cases than `c`: an action or a statement less, a wait or a hold
// shorter.
std::vector<Case> Smaller(const Case& c)
{
    std::vector<Case> out;
    for (size_t i = c.actions.size(); i-- > 0;) {
        Case t = c;
        t.actions.erase(t.actions.begin() + static_cast<std::ptrdiff_t>(i));
        out.push_back(t);
    }
    for (const auto& [name, body] : c.scripts)
        for (size_t i = body.size(); i-- > 0;) {
            Case t = c;
            t.scripts[name].erase(t.scripts[name].begin() + static_cast<std::ptrdiff_t>(i));
            out.push_back(t);
        }
    for (size_t i = 0; i < c.actions.size(); ++i) {
        if (c.actions[i].wait > 0) {
            Case t = c;
            t.actions[i].wait /= 2;
            out.push_back(t);
        }
        if (c.actions[i].hold > 1) {
            Case t = c;
            t.actions[i].hold /= 2;
            out.push_back(t);
        }
    }
    for (const auto& [name, body] : c.scripts)
        for (size_t i = 0; i < body.size(); ++i)
            if (body[i].op == 'K' && body[i].value != 0) {
                Case t = c;
                t.scripts[name][i].value = 0;
                out.push_back(t);
            }
    return out;
}

// The shortest failing case found from `c` within a bounded number of
// tries, and what it found.
std::pair<Case, std::string> Shrink(Case c, std::string found)
{
    int tries = 0;
    for (bool smaller = true; smaller && tries < 400;) {
        smaller = false;
        for (const Case& t : Smaller(c)) {
            if (++tries >= 400)
                break;
            const std::string f = PlayAndJudge(t).differ;
            if (!f.empty()) {
                c = t, found = f, smaller = true;
                break;
            }
        }
    }
    return {c, found};
}

// The kept cases, then random ones for a bounded time (TEV_MAGIC_GEN_SECONDS
// from TEV_MAGIC_GEN_SEED): every game agrees with the rule and with a fresh
// process's same start. A failing case is shrunk and printed in the seed
// file's form.
TEST(MagicKindsSearch, EveryGameAgreesWithTheRuleAndAFreshProcess)
{
    std::vector<Case> cases;
    // TEV_MAGIC_GEN_CASE plays one case, in the seed file's form, alone.
    for (const std::string& line : KeptCases("TEV_MAGIC_GEN_CASE", fs::path(TEV_TEST_DATA) / "magic_kinds_seeds.txt")) {
        Case c;
        if (const std::string wrong = Parse(line, &c); !wrong.empty())
            FAIL() << "the case can't be read: " << wrong << "\n  in: " << line;
        cases.push_back(c);
    }
    ASSERT_FALSE(cases.empty());
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(EnvInt("TEV_MAGIC_GEN_SECONDS", 60));
    Generator gen(static_cast<unsigned>(EnvInt("TEV_MAGIC_GEN_SEED", 1)));
    size_t ran = 0, failed = 0, games = 0, fresh = 0;
    std::string failures;
    for (size_t i = 0;; ++i) {
        const bool kept = i < cases.size();
        if (!kept && std::chrono::steady_clock::now() >= deadline)
            break;
        const Case c = kept ? cases[i] : gen.Make();
        ++ran;
        const Judged judged = PlayAndJudge(c);
        games += static_cast<size_t>(judged.games);
        fresh += static_cast<size_t>(judged.fresh);
        if (judged.differ.empty())
            continue;
        ++failed;
        const auto [shortest, why] = kept ? std::pair{c, judged.differ} : Shrink(c, judged.differ);
        failures += (kept ? "kept case: " : "shrunk case, keep it in magic_kinds_seeds.txt:\n") + Format(shortest) +
                    "\n" + why + "\n";
        // Every kept case plays; a search stops after a few failures.
        if (!kept && failed >= 5)
            break;
    }
    std::printf("magic kinds search: %zu sequences (%zu kept), %zu games, %zu compared with a fresh process, "
                "%zu failed\n",
                ran, cases.size(), games, fresh, failed);
    EXPECT_EQ(failed, 0u) << failures;
}

} // namespace
