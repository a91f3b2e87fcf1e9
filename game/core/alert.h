#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The game's one timer: fires once `interval` ms have passed since it was
// armed. start 0 fires at once; armed -1 never fires; armed 0 arms it.
int IntervalElapsed(int32_t* start, int32_t* armed, uint32_t interval);

// Failure reports: debugger output, then a message box with an empty
// caption; the game goes on. Texts starting with '~' are traces and do
// nothing. Each distinct text gets its box once per run (once per action
// for the player's own, see PlayerAction); every report still reaches the
// debugger output.
void Alert(const char* text);
void AlertStr(const std::string& text);
void AlertInt(int32_t value);

// A message box that takes the focus the way a real one does: the window is
// deactivated around it (input suspended, music paused) and reactivated.
// Every box shown is framed in the debugger output by the focus traces,
// those shown before the game has input to suspend too.
void ShowMessageBox(const char* textGbk, const char* captionGbk);

// The trace of the window losing the focus ("跳到桌面 ") or having it again
// ("跳入游戏 "), GBK.
const char* FocusTrace(bool active);

// While one of these lives, message boxes wait instead of showing; they show
// in turn when the last one ends. The window exists before the game can draw
// in it: a report raised in between waits for the game's own box rather
// than going to a system box beside the window.
class HeldBoxes {
public:
    HeldBoxes();
    ~HeldBoxes();
    HeldBoxes(const HeldBoxes&) = delete;
    HeldBoxes& operator=(const HeldBoxes&) = delete;
};

// While one of these lives the game is answering the player's own action (a
// save, a load): its reports show their boxes even when their texts had one
// before in the run, so a refusal is seen each time the player tries. Within
// the one action a text still shows once (a report raised in a loop does not
// bury the game under boxes). An action is known by its number: one click
// on a slot, or one script run the player began, whose saves and loads,
// however many and over however many frames, are that one action.
class PlayerAction {
public:
    // A part of the action numbered `act` (from NewAct); 0 is no action of
    // the player's (the game's own doing), and the scope changes nothing.
    explicit PlayerAction(uint64_t act);
    ~PlayerAction();
    // A number no action had before.
    static uint64_t NewAct();
    PlayerAction(const PlayerAction&) = delete;
    PlayerAction& operator=(const PlayerAction&) = delete;

private:
    bool counted_ = false;
};

// Forget which texts already had their box (tests).
void ResetAlertHistory();

void SetDebugLineNum(int32_t value, int32_t line);
void SetDebugLineStr(const std::string& text, int32_t line);

extern std::vector<std::string> g_DebugLines;
extern int32_t g_LastResult;
