/*
 * Turns the platform's raw keyboard and mouse state into one GameKey and one MouseInfo per frame,
 * routes them through the InputRoutes upcall either to the UI frames or to play, moves and paints
 * the game's cursor, and saves and loads the input switches. InitInput must run before any read.
 * Each frame, ReadKeyboard and ReadMouse come before their Dispatch calls. PaintCursor applies the
 * mouse motion that ReadMouse fetched in the same frame. Any failed acquire or read sets
 * `suspended`, and pushing the cursor off the screen hands the mouse to the system, recording
 * where in handbackX/handbackY.
 */
#include "control.h"

#include <algorithm>
#include <string>

#include "alert.h"
#include "game_state.h"
#include "graph.h"
#include "platform/dik.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "upcalls.h"

using plat::GBK;
namespace dik = plat::dik;

namespace {
// Mirrors `initialised` in a plain global, so code that runs during static
// destruction (a report from another destructor) can still ask safely.
bool g_inputReady = false;
} // namespace

// False before InitInput finishes, while ReinitInput rebuilds the devices, and after the
// destructor has run.
bool InputInitialised() { return g_inputReady; }

control::control()
{
    for (auto& k : keyEnabled)
        k = 1;
}

control::~control()
{
    Alert("~control");
    ReleaseDevices();
    g_inputReady = false;
}

void control::ReleaseDevices()
{
    // Without an installed platform the device calls are skipped altogether, and the flags keep
    // their values.
    if (!plat::PlatformInstalled())
        return;
    auto& in = plat::P().input();
    if (keyboardDevice)
        in.Unacquire(plat::Device::Keyboard);
    if (mouseDevice)
        in.Unacquire(plat::Device::Mouse);
    // The input object is released only if something was made; clearing the flags makes a second
    // call do nothing.
    if (keyboardDevice || mouseDevice || inputObject)
        in.Release();
    keyboardDevice = mouseDevice = inputObject = false;
}

// Failures are reported and the remaining steps still run, and `initialised` is set even if
// nothing could be made.
void control::InitInput()
{
    auto& in = plat::P().input();
    if (in.Create() < 0)
        Alert(GBK("建立DINPUT对象失败！"));
    else
        inputObject = true;

    // Each device: create, data format, exclusive foreground access, and
    // acquire; a device that could not be made is left out.
    struct Steps {
        plat::Device device;
        bool* made;
        const char* create;
        const char* format;
        const char* cooperative;
    };
    const Steps devices[] = {
        {plat::Device::Keyboard, &keyboardDevice, "建立DINPUT键盘失败！", "设置DINPUT键盘数据格式失败！",
         "设置DINPUT键盘协调层失败！"},
        {plat::Device::Mouse, &mouseDevice, "建立DINPUT鼠标失败！", "设置DINPUT鼠标数据格式失败！",
         "设置DINPUT鼠标协调层失败！"},
    };
    for (const Steps& d : devices) {
        const int made = d.device == plat::Device::Keyboard ? in.CreateKeyboard() : in.CreateMouse();
        if (made < 0) {
            Alert(GBK(d.create));
            continue;
        }
        *d.made = true;
        // A device that was created stays marked as made even when its format or cooperative level
        // fails.
        if (in.SetDataFormat(d.device) < 0)
            Alert(GBK(d.format));
        if (in.SetCooperativeLevel(d.device) < 0)
            Alert(GBK(d.cooperative));
        // A failed acquire is not reported; it only suspends the input.
        if (in.Acquire(d.device) < 0)
            suspended = 1;
    }
    initialised = 1;
    g_inputReady = true;
}

void control::ReinitInput()
{
    plat::P().Trace("input reinit");
    ReleaseDevices();
    // Readiness drops while the devices are rebuilt, so InputInitialised reads false until
    // InitInput sets it again.
    initialised = 0;
    g_inputReady = false;
    InitInput();
}

GameKey control::ReadKeyboard()
{
    using namespace gamekey;
    plat::P().Trace("input read");
    // keyHit is cleared on every read, so it reflects only this frame's match.
    keyHit = 0;
    if (keyboardOn == 0)
        return kNone;
    // A failed read suspends the input; the table is still evaluated on
    // what the buffer held before.
    if (plat::P().input().GetKeyboardState(keyStates) < 0)
        suspended = 1;
    // Only the high bit of a state byte means the key is down.
    auto down = [&](int code) { return (keyStates[code] & 0x80) != 0; };
    const bool w = down(dik::W), s = down(dik::S), a = down(dik::A), d = down(dik::D);
    const bool lctrl = down(dik::LCONTROL);
    const bool ctrl = lctrl || down(dik::RCONTROL);
    auto hit = [&](GameKey k) {
        keyHit = 1;
        return k;
    };
    // A match counts as a hit even when its key is switched off, and then
    // hides every later row.
    auto gated = [&](GameKey k) {
        keyHit = 1;
        return keyEnabled[k] ? k : kNone;
    };

    // The first matching row wins, so its order is the priority: left-Ctrl arrows, then Ctrl with
    // diagonals, Ctrl with one key, plain diagonals, and finally single keys. For example, W+A
    // with right Ctrl gives kCtrlWA, W+A alone gives kWA, and W+S has no row of its own, so it
    // falls to W.
    if (lctrl && down(dik::LEFT))
        return hit(kLCtrlLeft);
    if (lctrl && down(dik::RIGHT))
        return hit(kLCtrlRight);
    if (lctrl && down(dik::UP))
        return hit(kLCtrlUp);
    if (lctrl && down(dik::DOWN))
        return hit(kLCtrlDown);
    if (w && a && ctrl)
        return hit(kCtrlWA);
    if (w && d && ctrl)
        return hit(kCtrlWD);
    if (s && a && ctrl)
        return hit(kCtrlSA);
    if (s && d && ctrl)
        return hit(kCtrlSD);
    if (w && ctrl)
        return hit(kCtrlW);
    if (s && ctrl)
        return hit(kCtrlS);
    if (a && ctrl)
        return hit(kCtrlA);
    if (d && ctrl)
        return hit(kCtrlD);
    if (w && a)
        return hit(kWA);
    if (w && d)
        return hit(kWD);
    if (s && a)
        return hit(kSA);
    if (s && d)
        return hit(kSD);
    // From here on a match is gated: with keyEnabled[kW] at 0, holding W and Space returns kNone
    // with keyHit 1, and Space is never looked at.
    if (w)
        return gated(kW);
    if (s)
        return gated(kS);
    if (a)
        return gated(kA);
    if (d)
        return gated(kD);
    if (down(dik::SPACE))
        return gated(kSpace);
    if (down(dik::ESCAPE))
        return gated(kEsc);
    // Assumes K1..K9 are consecutive key codes and kDigit1..kDigit9 consecutive game keys.
    for (int i = 0; i < 9; ++i)
        if (down(dik::K1 + i))
            return gated(kDigit1 + i);
    if (down(dik::K0))
        return gated(kDigit0);
    // Ctrl on its own is checked last, after every combination that includes it.
    if (ctrl)
        return gated(kCtrl);
    return kNone;
}

MouseInfo control::ReadMouse()
{
    // 'N' stands for no button; a press reports 'l', 'r' or 'a'.
    char button = 'N';
    motionFresh_ = false;
    if (mouseOn != 0) {
        // When the read fails, the buttons are judged on the state left from the last good read.
        if (plat::P().input().GetMouseState(mouseState) < 0)
            suspended = 1;
        else
            motionFresh_ = true;
        const bool left = (mouseState.buttons[0] & 0x80) != 0;
        const bool right = (mouseState.buttons[1] & 0x80) != 0;
        auto press = [&](char b) {
            // pressCount grows only when a button goes down, not on every frame it stays down.
            if (!buttonHeld)
                ++pressCount;
            button = b;
            lastButton_ = b;
            buttonHeld = 1;
            buttonReleased = 0;
        };
        // Later rows overwrite earlier ones: both buttons down with bothOn gives 'a', and with
        // bothOn off but rightOn gives 'r'.
        if (leftOn && left)
            press('l');
        if (rightOn && right)
            press('r');
        if (bothOn && left && right)
            press('a');
        // The frame after a release reports the released button once more,
        // now with buttonReleased set: that is a click.
        if (button == 'N' && buttonHeld) {
            button = lastButton_;
            buttonHeld = 0;
            buttonReleased = 1;
        }
    }
    // The position is the one PaintCursor left last frame, before this frame's motion.
    return MouseInfo{cursorX, cursorY, button};
}

void control::DispatchKey(GameKey key)
{
    using namespace gamekey;
    // Keys reach the frames or play only in state 3.
    if (g_GameState != 3)
        return;
    InputRoutes& routes = Upcall<InputRoutes>::Get();
    const uint32_t now = plat::P().clock().Ticks();
    if (routes.FramesHaveFocus()) {
        // The frames sample the keyboard at most twice a second, whatever
        // the key.
        if (now - lastUiKeyTime_ > 500) {
            routes.KeyToFrames(key);
            lastUiKeyTime_ = now;
        }
        return;
    }
    // Esc opens the menu at most once per 500 ms, but the key is passed to play either way.
    const bool openMenu = key == kEsc && now - lastUiKeyTime_ > 500;
    if (openMenu)
        lastUiKeyTime_ = now;
    routes.KeyToPlay(key, openMenu);
}

void control::DispatchMouse(MouseInfo info)
{
    InputRoutes& routes = Upcall<InputRoutes>::Get();
    if (routes.FramesHaveFocus()) {
        routes.MouseToFrames(info);
        return;
    }
    routes.MouseToPlay(info);
}

void control::ScriptKey(GameKey key, MouseInfo info)
{
    // buttonReleased persists until the next press, so any later Space also dismisses the talk
    // until then.
    if ((key == gamekey::kSpace || info.button == 'l') && buttonReleased == 1)
        Upcall<InputRoutes>::Get().DismissTalk();
}

void control::PaintCursor(int32_t alpha, int32_t stipple)
{
    // Movement watch: cursorMoved tells whether the cursor stood still for
    // the last 60 frames, judged before this frame's motion.
    if (watchCount_ < 60) {
        if (cursorX == watchX_ && cursorY == watchY_) {
            cursorMoved = 0;
            ++watchCount_;
        } else {
            cursorMoved = 1;
            watchCount_ = 60;
        }
    } else {
        watchX_ = cursorX;
        watchY_ = cursorY;
        watchCount_ = 0;
    }

    // Motion only from a state read this frame: a stale one would move the
    // cursor again on every frame.
    const int64_t dx = motionFresh_ ? mouseState.lX : 0;
    const int64_t dy = motionFresh_ ? mouseState.lY : 0;
    motionFresh_ = false;
    const PICRESOURCESTRUCT& pic = g_Graph.getpicre(PIC_CURSOR);
    const plat::Rect c0 = pic.rects.empty() ? plat::Rect{} : pic.rects[0];
    const int64_t x = cursorX, y = cursorY;
    // The cursor may move while any part of it overlaps the 640x480 screen. With a 32-wide cursor,
    // x = -31 stays on the screen and x = -32 counts as pushed off.
    if (x + c0.Width() + dx > 0 && y + c0.Height() + dy > 0 && x + dx < 640 && y + dy < 480) {
        if (dx != 0 || dy != 0) {
            cursorX = static_cast<int32_t>(x + dx);
            cursorY = static_cast<int32_t>(y + dy);
            plat::P().Trace("cursor " + std::to_string(cursorX) + " " + std::to_string(cursorY));
        }
    } else {
        // Pushed off the screen: the game steps back and hands the mouse to
        // the system where the game's cursor would have gone.
        Upcall<WindowActivation>::Get().Activated(false);
        auto& in = plat::P().input();
        if (keyboardDevice)
            in.Unacquire(plat::Device::Keyboard);
        if (mouseDevice)
            in.Unacquire(plat::Device::Mouse);
        // Clamped so an extreme sum cannot overflow the narrowing to int32.
        auto clamp = [](int64_t v) { return static_cast<int32_t>(std::max<int64_t>(-100000, std::min<int64_t>(v, 100000))); };
        plat::Display& display = plat::P().display();
        display.WarpSystemCursor(plat::Point{clamp(x + dx), clamp(y + dy)});
        // The system stops its pointer at the screen's edges; where it
        // really stands now is where the mouse was handed back.
        const plat::Point at = display.SystemCursor();
        handedBack = true;
        handbackX = at.x;
        handbackY = at.y;
        clickedInside = false;
    }

    plat::Rect cell;
    // A cursor with no cell 0 is not painted and not reported; only a failed paint is reported.
    if (g_Graph.GetCell(PIC_CURSOR, 0, &cell) &&
        g_Graph.PaintPic(g_Graph.BUF, PIC_CURSOR, cell, static_cast<float>(cursorX), static_cast<float>(cursorY), 1,
                         alpha, stipple) < 0)
        Alert(GBK("PaintCursor 失败！"));
}

std::array<int32_t*, 6> control::LockSwitches()
{
    // These six switches are turned on and off together by SetInputEnabled, and Save can write
    // them as unlocked.
    return {&keyMoveOn, &mouseActionOn, &keyEnabled[gamekey::kCtrl], &keyEnabled[gamekey::kEsc], &rightOn, &bothOn};
}

void control::SetInputEnabled(int32_t on)
{
    for (int32_t* s : LockSwitches())
        *s = on ? 1 : 0;
    // Turning input off leaves the own values alone, so an unlocked save still writes the Ctrl and
    // Esc settings made by SetKeyEnabled.
    if (on)
        ownCtrl_ = ownEsc_ = 1;
}

void control::SetKeyEnabled(GameKey key, int32_t on)
{
    // Keys outside 0..255 are ignored, which matches the 256 entries that Save and Load handle.
    if (key < 0 || key > 255)
        return;
    keyEnabled[key] = on;
    if (key == gamekey::kCtrl)
        ownCtrl_ = on;
    if (key == gamekey::kEsc)
        ownEsc_ = on;
}

void control::SetCursor(int32_t x, int32_t y)
{
    cursorX = x;
    cursorY = y;
    plat::P().Trace("cursor " + std::to_string(x) + " " + std::to_string(y));
}

void control::TakeCursorFromSystem(int32_t x, int32_t y)
{
    const PICRESOURCESTRUCT& pic = g_Graph.getpicre(PIC_CURSOR);
    const plat::Rect c0 = pic.rects.empty() ? plat::Rect{} : pic.rects[0];
    // At least one pixel of the cursor stays on the screen. For a pointer at (10,5) with a 32x32
    // cursor, x = max(-22,-31) = -22 and y = max(-27,-31) = -27.
    const int64_t minX = 1 - static_cast<int64_t>(std::max(c0.Width(), 1));
    const int64_t minY = 1 - static_cast<int64_t>(std::max(c0.Height(), 1));
    SetCursor(static_cast<int32_t>(std::max<int64_t>(int64_t{x} - 32, minX)),
              static_cast<int32_t>(std::max<int64_t>(int64_t{y} - 32, minY)));
    handedBack = false;
    clickedInside = false;
}

int32_t* control::SavedSwitch(int i)
{
    // The index is not checked, so it must be 0..11; this order is the order in the save file.
    int32_t* const fields[12] = {&keyMoveOn,  &mouseActionOn, &keyboardOn, &mouseOn, &keyHit,      &buttonHeld,
                                 &buttonReleased, &leftOn,    &rightOn,    &bothOn,  &cursorMoved, &suspended};
    return fields[i];
}

void control::Save(FILE* file, bool unlocked)
{
    const std::array<int32_t*, 6> locks = LockSwitches();
    auto value = [&](int32_t* s) {
        // In a normal save every switch is written as it stands. In an unlocked save, a locked
        // switch is written as 1, except Ctrl and Esc, which are written with their own values.
        if (!unlocked || std::find(locks.begin(), locks.end(), s) == locks.end())
            return *s;
        if (s == &keyEnabled[gamekey::kCtrl])
            return ownCtrl_;
        if (s == &keyEnabled[gamekey::kEsc])
            return ownEsc_;
        return 1;
    };
    // The file layout is 256 key flags followed by the 12 switches, 268 ints in all.
    for (int32_t& k : keyEnabled)
        WriteInt(file, value(&k));
    for (int i = 0; i < 12; ++i)
        WriteInt(file, value(SavedSwitch(i)));
}

bool control::Load(FILE* file)
{
    int32_t values[256 + 12];
    // All 268 values are read before any is applied, so a short file changes nothing and returns
    // false.
    for (int32_t& v : values)
        if (!ReadInt(file, &v))
            return false;
    for (int i = 0; i < 256; ++i)
        keyEnabled[i] = values[i];
    // The own Ctrl and Esc values follow the loaded flags, so a later SetInputEnabled(1) sets them
    // to 1.
    ownCtrl_ = keyEnabled[gamekey::kCtrl];
    ownEsc_ = keyEnabled[gamekey::kEsc];
    for (int i = 0; i < 12; ++i)
        *SavedSwitch(i) = values[256 + i];
    return true;
}
