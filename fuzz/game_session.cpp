/*
 * Keeps one game session alive across fuzz inputs. Start runs the headless harness once in a
 * private copy of the demo folder, takes a snapshot of the role and the clock scripts, and leaves
 * the game in play. Baseline restores that snapshot before each input, and WriteGameFile puts an
 * input where the game reads its files. Passes and PassesCasting then drive the main loop. Start
 * must come first, because Baseline restores the start-up snapshot that Start takes.
 */
#include "game_session.h"

#include "demo_copy.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/winmain.h"
#include "core/alert.h"
#include "harness.h"
#include "platform/dik.h"
#include "platform/headless/headless.h"

namespace fuzzgame {
namespace {

// Stays empty until Folder is first asked, so the demo folder is copied once per process.
std::filesystem::path g_folder;
bool g_started = false;
// Taken once by Start after start-up; Baseline copies these back for every input.
Role g_startRole;
std::vector<std::string> g_startClocks;
int32_t g_startClockEnabled = 0;

plat::headless::HeadlessPlatform& Headless() { return static_cast<plat::headless::HeadlessPlatform&>(plat::P()); }

} // namespace

const std::filesystem::path& Folder()
{
    if (g_folder.empty())
        g_folder = fuzzdemo::CopyDemoFolder();
    return g_folder;
}

void Start()
{
    // Later calls return at once, so each input reuses the game that is already running.
    if (g_started)
        return;
    g_started = true;
    harness::Config cfg;
    cfg.platform.root = Folder();
    cfg.platform.passes = 1;
    cfg.platform.echoStderr = false;
    // TEV_FUZZ_LOG names a file for the game's log (reports, scripts, frames)
    // when an input is to be looked at closely.
    if (const char* log = std::getenv("TEV_FUZZ_LOG"); log && *log)
        cfg.platform.logFile = log;
    cfg.map = "demo";
    if (harness::Run(cfg) != 0) {
        std::fprintf(stderr, "fuzz: the game did not start in %s\n", Folder().c_str());
        std::abort();
    }
    // The run above ended its loop the orderly way; the game goes on from
    // here as if that had not happened.
    g_Quit = 0;
    g_DebugLines.assign(20, std::string());
    g_startRole = g_Role;
    g_startClocks = g_Script.clockScripts;
    g_startClockEnabled = g_Script.clockEnabled;
    Baseline();
}

void WriteGameFile(const std::string& relative, const uint8_t* data, size_t size)
{
    std::string name = relative;
    // Backslashes become '/', so "Script\\fuzz.jsr" is written as "Script/fuzz.jsr" and its parts
    // resolve as folders.
    std::replace(name.begin(), name.end(), '\\', '/');
    std::ofstream out(Folder() / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    // The path cache is invalidated so that a file written after start-up is found by the game.
    plat::P().paths().Invalidate();
}

void Baseline()
{
    // A script left running by the previous input is fed "eof" until it stops. The 1000-call limit
    // keeps a script that never stops from stalling the reset.
    for (int i = 0; i < 1000 && g_Script.running == 1; ++i)
        g_Script.Control("eof");
    g_Script.Reset();
    // The clock scripts start-up opened, and none an input added.
    g_Script.clockScripts = g_startClocks;
    g_Script.clockEnabled = g_startClockEnabled;
    g_Script.runToEndCap = script::kRunToEndCap;
    // Frames above "main_frame" go; the frame itself stays loaded, since
    // loading its pictures costs more than most inputs.
    const bool mainAtBottom = !g_Ui.frames.empty() && g_Ui.frames[0].name == "main_frame";
    // If "main_frame" is not at the bottom of the stack, every frame is unloaded, and "main_frame"
    // is loaded again further down once the stack is empty.
    if (!mainAtBottom)
        g_Ui.UnloadAll();
    // Frames are unloaded from the top, so the index passed is always the last valid one.
    while (g_Ui.frames.size() > 1)
        g_Ui.UnloadFrameAt(static_cast<uint32_t>(g_Ui.frames.size() - 1));
    // The map is changed only when another map is current, so the usual case skips a reload.
    if (g_Map.name != "demo")
        g_Map.ChangeMap("demo");
    g_GameState = 3;
    g_Quit = 0;
    g_Paused = 0;
    g_DialogOpen = 0;
    g_Role = g_startRole;
    g_Npcs.clear();
    g_Monsters.clear();
    g_Magics.clear();
    DropMagicKinds();
    g_Sound.ReleaseAllWaves();
    if (g_Ui.frames.empty())
        g_Ui.LoadFrame("main_frame");
    g_Control.suspended = 0;
    ResetAlertHistory();
    auto& dialogs = Headless().recordingDialogs();
    dialogs.boxes.clear();
    dialogs.debugLines.clear();
}

void Passes(int count)
{
    int32_t logoSoundPlayed = 1;
    for (int i = 0; i < count && g_Quit == 0; ++i) {
        if (g_Control.suspended == 0)
            RunFrame(logoSoundPlayed);
        plat::WinMsg msg;
        // Every pending message is taken on each pass, but only Activate messages reach
        // WindowProc; the others are dropped.
        while (plat::P().PeekMessage(msg)) {
            if (msg.type == plat::MsgType::Activate)
                WindowProc(msg);
        }
    }
}

void PassesCasting(int count, int32_t kind)
{
    // A kind of 0 or more is used as given. With -1 the last listed kind is used, and with no
    // kinds listed the role keeps the kind it had.
    if (kind >= 0)
        g_Role.magicKind = kind;
    else if (!g_MagicKinds.empty())
        g_Role.magicKind = static_cast<int32_t>(g_MagicKinds.size()) - 1;
    // A fresh cooldown, so the first cast of these passes is not held back by an earlier one.
    g_MagicCooldown = MagicCooldown{};
    auto& input = Headless().headlessInput();
    for (int key : {plat::dik::LCONTROL, plat::dik::D})
        input.SetKey(key, true);
    Passes(count);
    // The keys are released afterwards so that the next input does not start with them held.
    for (int key : {plat::dik::LCONTROL, plat::dik::D})
        input.SetKey(key, false);
}

} // namespace fuzzgame
