/*
 * Stands in for the machine in tests: a clock that moves only when told, a display that keeps
 * frames instead of showing them, scripted keyboard and mouse, silent audio that tracks what was
 * started, and dialogs that record boxes and debug lines. HeadlessPlatform owns one of each by
 * value, and each keeps a reference back to it. The game reaches them through the Platform
 * interface. Tests reach them through the typed accessors and the public test hooks. Scripted
 * input events are tagged with a pass number and applied by ApplyEvents, and onLoopStart and
 * onPassEnd let a harness act at the main loop's start and after each pass.
 */
#pragma once
// The headless backend: a virtual clock, scripted input, recorded message
// boxes, debug lines and frames. It drives whole frames deterministically.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../platform.h"
#include "../stderr_reports.h"

namespace plat::headless {

// Held by value in the platform's opts_ and read back through options(); the failure switches make
// the matching fake step refuse.
struct Options {
    std::filesystem::path root = ".";
    int passes = 0;               // 0 = no limit
    uint32_t msPerPass = 16;
    uint32_t startTick = 100000;
    int64_t epoch = 1000000000;
    int desktopDepth = 16;
    bool depthSwitchFails = false;
    bool depthRestoreFails = false;
    bool windowFails = false;
    bool noAudioDevice = false;
    bool echoStderr = true;       // reports also go to stderr
    std::filesystem::path inputFile;
    std::filesystem::path logFile;
    std::set<std::string> trace;  // empty = every category
    std::filesystem::path dumpDir;
    int dumpEvery = 0;            // dump every K-th present (0 = off)
    std::set<int> dumpList;       // or these presents
    bool hash = false;
    std::map<std::string, uint32_t> musicLength; // ms by UTF-8 name
};

class HeadlessPlatform;

// Time moves only through Advance, or through Spin, which adds 1 ms so a wait loop built on Spin
// always gets further. now_ is unsigned 32-bit and wraps after 2^32 ms, about 49.7 days of virtual
// time.
class FakeClock final : public Clock {
public:
    explicit FakeClock(uint32_t start, int64_t epoch) : now_(start), epoch_(epoch) {}
    uint32_t Ticks() override;
    int64_t CalendarSeconds() override;
    void Spin() override { Advance(1); }
    void Advance(uint32_t ms)
    {
        now_ += ms;
        // Every advance zeroes reads_, so its count covers only the reads made at the current
        // time.
        reads_ = 0;
    }
    uint32_t Now() const { return now_; }

private:
    uint32_t now_;
    int64_t epoch_;
    uint64_t reads_ = 0;
};

// A display with no screen: each device step reports success, and Present's frames are kept as the
// last frame and a running count that tests read back. The test sets focus and the system cursor
// through SetActive and SetSystemCursor.
class HeadlessDisplay final : public Display {
public:
    explicit HeadlessDisplay(HeadlessPlatform& p) : p_(p) {}
    bool CreateWindow(std::string_view titleGbk, int x, int y, int w, int h) override;
    void Show() override {}
    int DesktopDepth() override { return depth_; }
    bool SetDesktopDepth(int depth) override;
    void ResetDisplaySettings() override;
    bool CreateDevice() override { return true; }
    bool SetCooperation(bool) override { return true; }
    bool SetFullscreenMode() override { return true; }
    // The argument is ignored; making the primary surface is what marks the window drawable.
    bool CreatePrimary(bool) override
    {
        drawable_ = true;
        return true;
    }
    bool AttachBackBuffer() override { return true; }
    int Present(const Surface& frame) override;
    bool Restore() override { return true; }
    void LeaveFullscreen() override {}
    bool IsActive() override { return active_; }
    Point SystemCursor() override { return cursor_; }
    void WarpSystemCursor(Point p) override;

    void SetActive(bool a) { active_ = a; }
    void SetSystemCursor(Point p) { cursor_ = p; }
    const Surface& LastFrame() const { return last_; }
    int PresentCount() const { return presents_; }
    // True once the game can show pictures in the window (its primary
    // surface is made), as a real window can then show the game's own box.
    bool Drawable() const { return drawable_; }

private:
    // HeadlessPlatform reads and sets these private fields directly.
    friend class HeadlessPlatform;
    HeadlessPlatform& p_;
    int depth_ = 16;
    bool switched_ = false;
    bool active_ = true;
    bool drawable_ = false;
    Point cursor_{320, 240};
    Surface last_;
    int presents_ = 0;
};

// Scripted keyboard and mouse: tests set keys, buttons and motion, and the public fail flags make
// the matching calls report failure.
class HeadlessInput final : public Input {
public:
    explicit HeadlessInput(HeadlessPlatform& p) : p_(p) {}
    int Create() override;
    int CreateKeyboard() override;
    int CreateMouse() override;
    // Either flag turns its call into -1 for both devices alike.
    int SetDataFormat(Device) override { return failDataFormat ? -1 : 0; }
    int SetCooperativeLevel(Device) override { return failCooperative ? -1 : 0; }
    int Acquire(Device d) override;
    void Unacquire(Device d) override;
    void Release() override;
    int GetKeyboardState(uint8_t dik[256]) override;
    int GetMouseState(MouseState& state) override;

    // Test hooks: keys and buttons change as their events would, so a press
    // and release between two reads is still seen once.
    void SetKey(int code, bool down)
    {
        // Masking with 0xFF maps any int onto the 256-entry table; 0x80 is the held bit.
        keys_[code & 0xFF] = down ? 0x80 : 0;
        // Only a press is latched; a release touches just keys_, so a press and release before the
        // next read still shows the key down once.
        if (down)
            latch_.Key(code);
    }
    void AddMotion(int dx, int dy)
    {
        // Motion adds up until it is read, so moves of (3,0) and then (-1,2) give (2,2).
        dx_ += dx;
        dy_ += dy;
    }
    void SetButton(int b, bool down);
    bool MouseAcquired() const { return mouseAcq_; }
    bool failCreate = false, failKeyboard = false, failMouse = false, failAcquire = false;
    bool failDataFormat = false, failCooperative = false;
    bool kbStateFails = false, mouseStateFails = false;

private:
    HeadlessPlatform& p_;
    uint8_t keys_[256] = {};
    int dx_ = 0, dy_ = 0;
    uint8_t buttons_[4] = {};
    PressLatch latch_;
    bool created_ = false, kb_ = false, mouse_ = false, kbAcq_ = false, mouseAcq_ = false;
};

// Audio that plays nothing: effects live in reusable slots of effects_, each name ever started is
// added to played_, and music is tracked by flags and counters.
class FakeAudio final : public Audio {
public:
    explicit FakeAudio(HeadlessPlatform& p) : p_(p) {}
    int Open() override;
    int InitMusic() override;
    void Close() override;
    EffectId CreateEffect(const WaveData& wave, const std::string& nameGbk) override;
    int SetVolume(EffectId id, int centibels) override;
    int Play(EffectId id) override;
    bool IsPlaying(EffectId id) override;
    void Stop(EffectId id) override;
    void Release(EffectId id) override;
    int MusicLoad(const std::filesystem::path& path, const std::string& nameGbk) override;
    int MusicRun() override;
    int MusicPause() override;
    int MusicResume() override;
    int MusicStop() override;
    void MusicRelease() override;
    bool MusicTakeComplete() override;

    struct Effect {
        std::string name;
        uint32_t lengthMs = 0;
        bool playing = false;
        uint32_t startedAt = 0;
        int volume = 0;
    };
    // Every slot by id, held or released; a released one is reused.
    const EffectTable<Effect>& Effects() const { return effects_; }
    // Whether an effect of that name was ever started.
    bool Played(const std::string& nameUtf8) const { return played_.count(nameUtf8) != 0; }

private:
    HeadlessPlatform& p_;
    bool open_ = false;
    EffectTable<Effect> effects_;
    std::set<std::string> played_;
    std::string music_;
    bool musicLoaded_ = false, musicRunning_ = false, musicPaused_ = false, musicDone_ = false;
    uint32_t musicPlayed_ = 0, musicMark_ = 0;
    void UpdateMusic();
};

// Records every message box and debug line as UTF-8 in public vectors that tests read or clear
// directly.
class RecordingDialogs final : public Dialogs {
public:
    explicit RecordingDialogs(HeadlessPlatform& p) : p_(p) {}
    void MessageBox(std::string_view textGbk, std::string_view captionGbk) override;
    void DebugOutput(std::string_view textGbk) override;

    struct Box {
        std::string textUtf8, captionUtf8;
        bool drawable = false; // the window could show pictures then
    };
    std::vector<Box> boxes;
    std::vector<std::string> debugLines; // UTF-8

private:
    HeadlessPlatform& p_;
    StderrReports stderr_;
};

// One scripted step of the input file: the pass it belongs to, its words, and its line.
struct InputEvent {
    int pass = 0;
    std::vector<std::string> words;
    int line = 0;
};

class HeadlessPlatform final : public Platform {
public:
    explicit HeadlessPlatform(Options opts);
    ~HeadlessPlatform() override;

    // text() dereferences text_ without a check, so SetTextRenderer must be called before any text
    // call.
    Clock& clock() override { return clock_; }
    Display& display() override { return display_; }
    Input& input() override { return input_; }
    Audio& audio() override { return audio_; }
    TextRenderer& text() override { return *text_; }
    Dialogs& dialogs() override { return dialogs_; }
    PathResolver& paths() override { return paths_; }
    bool PeekMessage(WinMsg& msg) override;
    // Posted messages wait in arrival order; PeekMessage takes them from this queue.
    void PostMessage(const WinMsg& msg) override { queue_.push_back(msg); }
    bool CloseRequested() override;
    void FlushFocusMessages() override {}
    void Trace(std::string_view eventGbk) override;
    bool Headless() const override { return true; }
    // The hooks are empty std::function objects by default, so each call does nothing until a test
    // assigns one.
    void LoopStarting() override
    {
        if (onLoopStart)
            onLoopStart();
    }
    void PassEnded() override
    {
        if (onPassEnd)
            onPassEnd();
    }
    std::function<void()> onLoopStart;
    std::function<void()> onPassEnd;

    // Reads the input file; false (with a message on stderr) when it is bad.
    bool LoadInputFile(std::string* error);
    void SetTextRenderer(std::unique_ptr<TextRenderer> r) { text_ = std::move(r); }

    // Writes one log line "P<pass> T<tick> <event>" (UTF-8).
    void Log(std::string_view utf8Event);
    bool TraceOn(std::string_view category) const;

    int Pass() const { return pass_; }
    FakeClock& fakeClock() { return clock_; }
    HeadlessDisplay& headlessDisplay() { return display_; }
    HeadlessInput& headlessInput() { return input_; }
    FakeAudio& fakeAudio() { return audio_; }
    RecordingDialogs& recordingDialogs() { return dialogs_; }
    const Options& options() const { return opts_; }

    void ApplyEvents(int pass);

private:
    friend class HeadlessDisplay;
    void DumpFrame(const Surface& frame, int n);

    // Members are built in declaration order: opts_ is set before the backends, which receive
    // *this while the platform is still being constructed.
    Options opts_;
    FakeClock clock_;
    HeadlessDisplay display_;
    HeadlessInput input_;
    FakeAudio audio_;
    RecordingDialogs dialogs_;
    std::unique_ptr<TextRenderer> text_;
    PathResolver paths_;
    std::deque<WinMsg> queue_;
    std::vector<InputEvent> events_;
    size_t nextEvent_ = 0;
    // Passes are counted from 1.
    int pass_ = 1;
    bool closeQueued_ = false;
    // Both files start unopened as null.
    FILE* log_ = nullptr;
    FILE* hashes_ = nullptr;
};

// 64-bit FNV-1a of the raw RGB565 pixels (little-endian bytes).
uint64_t FrameHash(const Surface& s);
// Writes the surface as a binary PPM (RGB565 expanded to 8 bits).
bool WritePpm(const Surface& s, const std::filesystem::path& path);

} // namespace plat::headless
