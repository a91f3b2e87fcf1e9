#pragma once
#include <cstdint>

namespace plat {

struct MouseState {
    int32_t lX = 0, lY = 0, lZ = 0;
    uint8_t buttons[4] = {0, 0, 0, 0}; // 0x80 = held
};

enum class Device { Keyboard, Mouse };

// Presses a backend saw in its events between two state reads. The next
// read shows each of them down once, even when the key or button was let go
// before that read (a tap shorter than a frame); the read after shows the
// real state, so the release follows.
struct PressLatch {
    uint8_t keys[256] = {};
    uint8_t buttons[4] = {};

    void Key(int code) { keys[code & 0xFF] = 0x80; }
    void Button(int b) { buttons[b & 3] = 0x80; }
    void ApplyKeys(uint8_t dik[256])
    {
        for (int i = 0; i < 256; ++i) {
            dik[i] |= keys[i];
            keys[i] = 0;
        }
    }
    void ApplyButtons(uint8_t state[4])
    {
        for (int i = 0; i < 4; ++i) {
            state[i] |= buttons[i];
            buttons[i] = 0;
        }
    }
    void ClearKeys()
    {
        for (uint8_t& k : keys)
            k = 0;
    }
    void ClearButtons()
    {
        for (uint8_t& b : buttons)
            b = 0;
    }
};

// The rest of a double click on a report box's OK. The box closes when the
// first click's button is let go; the second press comes a moment later
// and would land on whatever follows the box: the next box (its OK often
// lies where this one's was), the game at its own cursor, a screen's button
// (a slot that saves, say). After a box closed by a click, a press within
// the double-click time is the box's, wherever it lands: no one sees it,
// nor its release, nor the button held between them.
class BoxClickTail {
public:
    static constexpr uint32_t kDoubleClickMs = 500;

    // The box closed on a button let go at `ticks`.
    void ClosedByClick(uint32_t ticks)
    {
        armed_ = true;
        closedAt_ = ticks;
    }
    // Button b (0 left, 1 right, 2 middle) pressed at `ticks`: true when
    // the press is the box's and must not reach the game.
    bool Press(int b, uint32_t ticks)
    {
        if (armed_ && ticks - closedAt_ <= kDoubleClickMs) {
            held_ |= 1u << (b & 3);
            return true;
        }
        armed_ = false;
        return false;
    }
    void Release(int b) { held_ &= ~(1u << (b & 3)); }
    // Whether button b is down for the box, not for the game.
    bool Held(int b) const { return (held_ >> (b & 3)) & 1u; }
    // Whether a press (down) or release of button b at `ticks` goes on to
    // whoever reads the input next; the box's own are kept back.
    bool Passes(bool down, int b, uint32_t ticks)
    {
        if (down)
            return !Press(b, ticks);
        const bool boxs = Held(b);
        Release(b);
        return !boxs;
    }

private:
    bool armed_ = false;
    uint32_t closedAt_ = 0;
    uint32_t held_ = 0;
};

// Exclusive foreground keyboard and mouse. Results: 0 success, negative
// failure (a device that is not acquired cannot deliver its state).
class Input {
public:
    virtual ~Input() = default;
    virtual int Create() = 0;
    virtual int CreateKeyboard() = 0;
    virtual int CreateMouse() = 0;
    // The data layout and the exclusive foreground access of a device. They
    // always succeed on a real machine; the headless backend can refuse them.
    virtual int SetDataFormat(Device) { return 0; }
    virtual int SetCooperativeLevel(Device) { return 0; }
    virtual int Acquire(Device d) = 0;
    virtual void Unacquire(Device d) = 0;
    virtual void Release() = 0;
    // 256 entries by key position (the codes of dik.h); bit 7 set = held.
    virtual int GetKeyboardState(uint8_t dik[256]) = 0;
    // Motion since the last read, and the buttons.
    virtual int GetMouseState(MouseState& state) = 0;
};

constexpr int kInputErrNotAcquired = -2147024866;
constexpr int kInputErrLost = -2147024868;

} // namespace plat
