#include "alert.h"

#include <set>
#include <utility>

#include "platform/gbk.h"
#include "platform/platform.h"
#include "upcalls.h"

int IntervalElapsed(int32_t* start, int32_t* armed, uint32_t interval)
{
    if (*armed == -1)
        return 0;
    if (*start == 0) {
        *start = 1;
        return 1;
    }
    if (*armed == 0) {
        *start = static_cast<int32_t>(plat::P().clock().Ticks());
        *armed = 1;
    }
    const uint32_t now = plat::P().clock().Ticks();
    // Elapsed time in wrapping arithmetic, so the tick count's wrap after
    // 49.7 days cannot stall a timer.
    return static_cast<uint32_t>(now - static_cast<uint32_t>(*start)) >= interval ? 1 : 0;
}

namespace {
// Never destroyed: the destructors of the global objects still report.
std::set<std::string>& ShownTexts()
{
    static auto* shown = new std::set<std::string>;
    return *shown;
}

int g_holds = 0;
// Boxes waiting while held: text and caption.
std::vector<std::pair<std::string, std::string>>& Waiting()
{
    static auto* waiting = new std::vector<std::pair<std::string, std::string>>;
    return *waiting;
}

int g_actions = 0;
// The numbers handed out, and the action whose texts ShownInAction holds.
uint64_t g_lastAct = 0;
uint64_t g_shownFor = 0;
// The texts that had their box in the player's action under way.
std::set<std::string>& ShownInAction()
{
    static auto* shown = new std::set<std::string>;
    return *shown;
}

void Report(const std::string& text)
{
    plat::P().dialogs().DebugOutput(text);
    // A report raised every frame must not bury the game under boxes; one
    // that answers the player's action is news each time the player acts.
    const bool newInRun = ShownTexts().insert(text).second;
    const bool newInAction = g_actions > 0 && ShownInAction().insert(text).second;
    if (!newInRun && !newInAction)
        return;
    ShowMessageBox(text.c_str(), "");
}
} // namespace

uint64_t PlayerAction::NewAct() { return ++g_lastAct; }

PlayerAction::PlayerAction(uint64_t act) : counted_(act != 0)
{
    if (!counted_)
        return;
    // Another action begins afresh; one inside an action under way is a
    // part of it.
    if (g_actions == 0 && act != g_shownFor) {
        ShownInAction().clear();
        g_shownFor = act;
    }
    ++g_actions;
}

PlayerAction::~PlayerAction()
{
    if (counted_)
        --g_actions;
}

void ResetAlertHistory()
{
    ShownTexts().clear();
    ShownInAction().clear();
    g_shownFor = 0;
}

HeldBoxes::HeldBoxes() { ++g_holds; }

HeldBoxes::~HeldBoxes()
{
    if (--g_holds > 0)
        return;
    std::vector<std::pair<std::string, std::string>> waiting;
    waiting.swap(Waiting());
    for (const auto& [text, caption] : waiting)
        ShowMessageBox(text.c_str(), caption.c_str());
}

void ShowMessageBox(const char* textGbk, const char* captionGbk)
{
    if (g_holds > 0) {
        Waiting().emplace_back(textGbk, captionGbk);
        return;
    }
    plat::Dialogs& dialogs = plat::P().dialogs();
    if (!dialogs.ShowsBoxes())
        return;
    // The box takes the window's focus and gives it back. Before the game
    // has input (a slip in the configuration, said before play begins)
    // there is nothing to suspend, but the box is framed by the same traces.
    WindowActivation& window = Upcall<WindowActivation>::Get();
    const bool focusDance = InputInitialised();
    const bool framed = focusDance || window.WindowMade();
    auto focus = [&](bool active) {
        if (!framed)
            return;
        dialogs.SetBoxFocusTraces(true);
        if (focusDance)
            window.Activated(active);
        else
            dialogs.DebugOutput(FocusTrace(active));
        dialogs.SetBoxFocusTraces(false);
    };
    focus(false);
    dialogs.MessageBox(textGbk, captionGbk);
    focus(true);
    // The box's own focus changes were just emulated; drop the real ones.
    if (focusDance)
        plat::P().FlushFocusMessages();
}

const char* FocusTrace(bool active) { return active ? plat::GBK("跳入游戏 ") : plat::GBK("跳到桌面 "); }

void Alert(const char* text)
{
    if (!text || text[0] == '~')
        return;
    Report(text);
}

void AlertStr(const std::string& text)
{
    if (!text.empty() && text[0] == '~')
        return;
    Report(text);
}

void AlertInt(int32_t value) { Report(std::to_string(value)); }

void SetDebugLineNum(int32_t value, int32_t line) { SetDebugLineStr(std::to_string(value), line); }

void SetDebugLineStr(const std::string& text, int32_t line)
{
    if (line >= 0 && line < static_cast<int32_t>(g_DebugLines.size()) && line < 20)
        g_DebugLines[static_cast<size_t>(line)] = text;
}
