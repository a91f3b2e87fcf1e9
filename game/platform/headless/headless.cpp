/*
 * Stands in for the real platform in automated runs with a fake clock, display, input, audio and
 * message boxes. Each writes what happens to one shared event log, keyed by pass and tick. A run
 * moves in passes. Every PeekMessage call advances the clock by a fixed step, increments the pass
 * and applies the scripted input events due by then. Those events change device state or queue
 * window messages, which PeekMessage then hands out one at a time. LoadInputFile checks the script
 * beforehand and orders it by pass. Presented frames can be hashed and written as PPM images, and
 * each message box can be drawn to a picture with its layout.
 */
#include "headless.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <fstream>
#include <sstream>

#include "../dik.h"
#include "../gbk.h"
#include "../midi.h"
#include "../report_box.h"

namespace plat::headless {

// ---------------------------------------------------------------- clock
uint32_t FakeClock::Ticks()
{
    // A busy wait that never advances the clock would spin forever; after
    // enough reads without an advance, time moves on by itself.
    if (++reads_ >= 100000) {
        // Example: 100000 reads with no Advance move the clock on by 1 ms.
        reads_ = 0;
        ++now_;
    }
    return now_;
}

// Whole seconds of fake time only: at tick 2500, this is epoch_ + 2.
int64_t FakeClock::CalendarSeconds() { return epoch_ + now_ / 1000; }

// ---------------------------------------------------------------- display
bool HeadlessDisplay::CreateWindow(std::string_view, int, int, int, int)
{
    // Logs 640x480 whatever size is asked for.
    if (p_.opts_.windowFails)
        return false;
    p_.Log("window create 640x480");
    return true;
}

bool HeadlessDisplay::SetDesktopDepth(int depth)
{
    if (p_.opts_.depthSwitchFails) {
        p_.Log("display depth switch " + std::to_string(depth) + " failed");
        return false;
    }
    // Marks switched_ on the first request for a depth other than the current one. Example with
    // desktop depth 32: 16 is logged as a switch, and a later 32 as a restore, which
    // depthRestoreFails can refuse while leaving depth_ at 16.
    if (depth_ != depth && !switched_) {
        switched_ = true;
    }
    // Switching back is the restore; it may be made to fail for tests.
    if (switched_ && depth == p_.opts_.desktopDepth) {
        if (p_.opts_.depthRestoreFails) {
            p_.Log("display depth restore " + std::to_string(depth) + " failed");
            return false;
        }
        p_.Log("display depth restore " + std::to_string(depth));
    } else {
        p_.Log("display depth switch " + std::to_string(depth));
    }
    depth_ = depth;
    return true;
}

void HeadlessDisplay::ResetDisplaySettings()
{
    // Always succeeds and returns to the desktop depth; switched_ is left as it was.
    depth_ = p_.opts_.desktopDepth;
    p_.Log("display reset");
}

int HeadlessDisplay::Present(const Surface& frame)
{
    // A copy of the frame is kept for inspection. presents_ counts from 1 and numbers frame dumps
    // and hash lines.
    last_ = frame;
    ++presents_;
    p_.Log("present " + std::to_string(presents_));
    p_.DumpFrame(last_, presents_);
    return kOk;
}

void HeadlessDisplay::WarpSystemCursor(Point p)
{
    // The window sits at the screen's top-left corner: the system pointer
    // stops at the screen's left and top edges.
    cursor_ = Point{std::max(p.x, 0), std::max(p.y, 0)};
    // Logs the requested point, not the clamped one.
    p_.Log("syscursor warp " + std::to_string(p.x) + " " + std::to_string(p.y));
}

// ---------------------------------------------------------------- input
int HeadlessInput::Create()
{
    // The fail flags are public, so a test can make each creation step fail. Keyboard and mouse
    // also fail until Create has succeeded.
    if (failCreate)
        return -1;
    created_ = true;
    return 0;
}
int HeadlessInput::CreateKeyboard()
{
    if (!created_ || failKeyboard)
        return -1;
    kb_ = true;
    return 0;
}
int HeadlessInput::CreateMouse()
{
    if (!created_ || failMouse)
        return -1;
    mouse_ = true;
    return 0;
}
void HeadlessInput::SetButton(int b, bool down)
{
    // b & 3 keeps the index inside the four-slot array. A release only clears the current state.
    buttons_[b & 3] = down ? 0x80 : 0;
    if (!down)
        return;
    // A press also goes to latch_, which GetMouseState lays over the current buttons.
    latch_.Button(b);
    // While the system has the mouse, the press is a window message.
    if (!mouseAcq_) {
        const Point c = p_.display().SystemCursor();
        p_.PostMessage(WinMsg{MsgType::MouseDown, b & 3, c.x, c.y});
    }
}

int HeadlessInput::Acquire(Device d)
{
    const bool exists = d == Device::Keyboard ? kb_ : mouse_;
    // Acquiring needs the device created, no forced failure and an active window.
    if (!exists || failAcquire || !p_.display().IsActive())
        return kInputErrNotAcquired;
    // What was pressed while the game did not hold the device is not its.
    if (d == Device::Keyboard)
        latch_.ClearKeys();
    else
        latch_.ClearButtons();
    (d == Device::Keyboard ? kbAcq_ : mouseAcq_) = true;
    return 0;
}
void HeadlessInput::Unacquire(Device d) { (d == Device::Keyboard ? kbAcq_ : mouseAcq_) = false; }
void HeadlessInput::Release()
{
    created_ = kb_ = mouse_ = kbAcq_ = mouseAcq_ = false;
}
// Any failure also drops the acquisition, so the game has to Acquire again, which in turn needs
// the window active.
int HeadlessInput::GetKeyboardState(uint8_t dik[256])
{
    if (!kbAcq_ || kbStateFails || !p_.display().IsActive()) {
        kbAcq_ = false;
        return kInputErrNotAcquired;
    }
    std::memcpy(dik, keys_, 256);
    // Latched key presses are laid over the copied key state.
    latch_.ApplyKeys(dik);
    return 0;
}
int HeadlessInput::GetMouseState(MouseState& state)
{
    if (!mouseAcq_ || mouseStateFails || !p_.display().IsActive()) {
        mouseAcq_ = false;
        return kInputErrNotAcquired;
    }
    // Motion is relative: what AddMotion gathered since the last read is reported, then reset. The
    // wheel is always 0.
    state.lX = dx_;
    state.lY = dy_;
    state.lZ = 0;
    std::memcpy(state.buttons, buttons_, 4);
    latch_.ApplyButtons(state.buttons);
    dx_ = dy_ = 0;
    return 0;
}

// ---------------------------------------------------------------- audio
int FakeAudio::Open()
{
    // With noAudioDevice set, effects return kNoEffect and InitMusic fails, because open_ stays
    // false.
    if (p_.options().noAudioDevice) {
        p_.Log("audio open failed");
        return -1;
    }
    open_ = true;
    return 0;
}
int FakeAudio::InitMusic() { return open_ ? 0 : -1; }
void FakeAudio::Close()
{
    if (open_)
        p_.Log("audio close");
    open_ = false;
}

EffectId FakeAudio::CreateEffect(const WaveData& wave, const std::string& nameGbk)
{
    if (!open_)
        return kNoEffect;
    Effect e;
    e.name = GbkToUtf8(nameGbk);
    // The length from rate and block size; a field that is 0 (never in a
    // parsed file) gives an effect that is over at once.
    const uint64_t bytesPerSec = static_cast<uint64_t>(wave.fmt.samplesPerSec) * wave.fmt.blockAlign;
    // Example: 22050 samples/s with blockAlign 2 is 44100 bytes/s, so 88200 data bytes last 2000
    // ms.
    e.lengthMs = bytesPerSec ? static_cast<uint32_t>(static_cast<uint64_t>(wave.data.size()) * 1000 / bytesPerSec) : 0;
    p_.Log("audio create " + e.name + " " + std::to_string(e.lengthMs) + "ms");
    return effects_.Add(std::move(e));
}
int FakeAudio::SetVolume(EffectId id, int centibels)
{
    Effect* e = effects_.Find(id);
    if (!e)
        return -1;
    e->volume = centibels;
    return 0;
}
int FakeAudio::Play(EffectId id)
{
    Effect* e = effects_.Find(id);
    if (!e)
        return -1;
    e->playing = true;
    // Playing again restarts the timing. played_ keeps every name ever played, for tests to check.
    e->startedAt = p_.fakeClock().Now();
    played_.insert(e->name);
    p_.Log("audio play " + e->name);
    return 0;
}
bool FakeAudio::IsPlaying(EffectId id)
{
    Effect* e = effects_.Find(id);
    if (!e)
        return false;
    // An effect stops only when asked about, once its length has passed. The unsigned difference
    // stays right across tick wrap-around.
    if (e->playing && p_.fakeClock().Now() - e->startedAt >= e->lengthMs)
        e->playing = false;
    return e->playing;
}
void FakeAudio::Stop(EffectId id)
{
    if (Effect* e = effects_.Find(id))
        e->playing = false;
}
void FakeAudio::Release(EffectId id)
{
    if (Effect* e = effects_.Find(id)) {
        e->playing = false;
        p_.Log("audio release " + e->name);
        effects_.Free(id);
    }
}

void FakeAudio::UpdateMusic()
{
    const uint32_t now = p_.fakeClock().Now();
    // Time is added only while running and unpaused, but the mark always moves to now, so paused
    // time is never counted. Example: run at 1000, pause at 3000 (2000 played), resume at 9000
    // (still 2000), check at 12000 (5000): done with the default length.
    if (musicRunning_ && !musicPaused_) {
        musicPlayed_ += now - musicMark_;
        uint32_t length = 5000;
        auto it = p_.options().musicLength.find(music_);
        if (it != p_.options().musicLength.end())
            length = it->second;
        if (musicPlayed_ >= length) {
            musicRunning_ = false;
            musicDone_ = true;
        }
    }
    musicMark_ = now;
}
int FakeAudio::MusicLoad(const std::filesystem::path& path, const std::string& nameGbk)
{
    music_ = GbkToUtf8(nameGbk);
    // Taken as the real mixer takes a piece: whole, and only if it reads as
    // music the synthesizer can play.
    std::vector<uint8_t> bytes;
    musicLoaded_ = ReadCheckedMidi(path, &bytes);
    // Loading, even when it fails, stops any piece and clears pending completion. A failed load
    // leaves musicLoaded_ false, so MusicRun returns -1.
    musicRunning_ = musicPaused_ = musicDone_ = false;
    p_.Log("audio music-load " + music_ + (musicLoaded_ ? "" : " failed"));
    return musicLoaded_ ? 0 : -1;
}
int FakeAudio::MusicRun()
{
    if (!musicLoaded_)
        return -1;
    musicRunning_ = true;
    musicPaused_ = false;
    musicPlayed_ = 0;
    musicMark_ = p_.fakeClock().Now();
    return 0;
}
int FakeAudio::MusicPause()
{
    // Pausing with nothing loaded succeeds and does nothing, while resuming fails.
    if (!musicLoaded_)
        return 0;
    UpdateMusic();
    musicPaused_ = true;
    return 0;
}
int FakeAudio::MusicResume()
{
    // Resuming runs the music again, which fails without a loaded file.
    if (!musicLoaded_)
        return -1;
    UpdateMusic();
    musicPaused_ = false;
    return 0;
}
int FakeAudio::MusicStop()
{
    musicRunning_ = musicPaused_ = musicDone_ = false;
    return 0;
}
void FakeAudio::MusicRelease()
{
    musicLoaded_ = musicRunning_ = musicPaused_ = musicDone_ = false;
}
bool FakeAudio::MusicTakeComplete()
{
    UpdateMusic();
    // Completion is reported once, then cleared.
    const bool d = musicDone_;
    musicDone_ = false;
    return d;
}

// ---------------------------------------------------------------- dialogs
void RecordingDialogs::MessageBox(std::string_view textGbk, std::string_view captionGbk)
{
    // Records whether the display could be drawn on when the box came up.
    Box b{GbkToUtf8(textGbk), GbkToUtf8(captionGbk), p_.headlessDisplay().Drawable()};
    boxes.push_back(b);
    p_.Log("msgbox caption=\"" + b.captionUtf8 + "\" text=\"" + b.textUtf8 + "\"");
    if (p_.options().echoStderr)
        stderr_.Write("[box] " + b.textUtf8, p_.fakeClock().Now());
    // With a dump folder, each box as the real window shows it (on black),
    // and where it and its OK button lie: box-N.ppm and box-N.txt
    // ("x y w h" of the box, then of OK).
    if (!p_.options().dumpDir.empty()) {
        const ReportBoxLayout layout = LayoutReportBox(textGbk, captionGbk, p_.text());
        Surface picture(kReportPictureW, kReportPictureH);
        PaintReportBox(picture, layout, p_.text());
        // Counted after the push, so the first box is box-1.
        const std::string n = std::to_string(boxes.size());
        WritePpm(picture, p_.options().dumpDir / ("box-" + n + ".ppm"));
        if (FILE* f = std::fopen((p_.options().dumpDir / ("box-" + n + ".txt")).c_str(), "wb")) {
            std::fprintf(f, "%d %d %d %d %d %d %d %d\n", layout.box.left, layout.box.top, layout.box.Width(),
                         layout.box.Height(), layout.ok.left, layout.ok.top, layout.ok.Width(), layout.ok.Height());
            std::fclose(f);
        }
    }
}

void RecordingDialogs::DebugOutput(std::string_view textGbk)
{
    std::string t = GbkToUtf8(textGbk);
    debugLines.push_back(t);
    p_.Log("debug " + t);
    if (p_.options().echoStderr)
        stderr_.Write(t, p_.fakeClock().Now(), !boxFocusTraces_);
}

// ---------------------------------------------------------------- platform
HeadlessPlatform::HeadlessPlatform(Options opts)
    : opts_(std::move(opts)), clock_(opts_.startTick, opts_.epoch), display_(*this), input_(*this), audio_(*this),
      dialogs_(*this), text_(std::make_unique<BoxTextRenderer>()), paths_(opts_.root)
{
    // The display starts at the desktop depth, so the first different depth counts as a switch.
    display_.depth_ = opts_.desktopDepth;
    // Without a log file, Log writes nothing.
    if (!opts_.logFile.empty())
        log_ = std::fopen(opts_.logFile.c_str(), "wb");
    if (!opts_.dumpDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(opts_.dumpDir, ec);
        // The hash file is opened only with a dump folder; otherwise hashes reach only the log.
        if (opts_.hash)
            hashes_ = std::fopen((opts_.dumpDir / "hashes.txt").c_str(), "wb");
    }
}

HeadlessPlatform::~HeadlessPlatform()
{
    if (log_)
        std::fclose(log_);
    if (hashes_)
        std::fclose(hashes_);
}

bool HeadlessPlatform::TraceOn(std::string_view category) const
{
    // An empty trace set lets every category through.
    if (opts_.trace.empty())
        return true;
    return opts_.trace.count(std::string(category)) > 0;
}

void HeadlessPlatform::Log(std::string_view utf8Event)
{
    if (!log_)
        return;
    std::fprintf(log_, "P%d T%" PRIu32 " %.*s\n", pass_, clock_.Now(), static_cast<int>(utf8Event.size()),
                 utf8Event.data());
    std::fflush(log_);
}

void HeadlessPlatform::Trace(std::string_view eventGbk)
{
    const std::string e = GbkToUtf8(eventGbk);
    // The category is the first word of the event: "save slot 2" is checked as "save".
    const auto sp = e.find(' ');
    if (!TraceOn(e.substr(0, sp)))
        return;
    Log(e);
}

// Each line is "<pass> <event words>". Blank lines and lines starting with '#' are skipped. The
// first line that fails a check stops loading with "file:line: reason: text".
bool HeadlessPlatform::LoadInputFile(std::string* error)
{
    if (opts_.inputFile.empty())
        return true;
    std::ifstream in(opts_.inputFile);
    if (!in) {
        *error = "cannot open input file " + opts_.inputFile.string();
        return false;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream ss(line);
        std::vector<std::string> words;
        for (std::string w; ss >> w;)
            words.push_back(w);
        if (words.empty() || words[0][0] == '#')
            continue;
        auto bad = [&](const std::string& why) {
            *error = opts_.inputFile.string() + ":" + std::to_string(lineNo) + ": " + why + ": " + line;
            return false;
        };
        char* end = nullptr;
        const long pass = std::strtol(words[0].c_str(), &end, 10);
        // The whole first word must be a non-negative number: "3x" and "-1" are refused.
        if (*end || pass < 0)
            return bad("the line must start with a pass number");
        InputEvent ev{static_cast<int>(pass), std::vector<std::string>(words.begin() + 1, words.end()), lineNo};
        if (ev.words.empty())
            return bad("no event");
        const std::string& cmd = ev.words[0];
        const size_t n = ev.words.size();
        bool ok = false;
        if (cmd == "key")
            ok = n == 3 && dik::FromName(ev.words[1].c_str()) >= 0 && (ev.words[2] == "down" || ev.words[2] == "up");
        else if (cmd == "mouse" || cmd == "syscursor")
            ok = n == 3;
        else if (cmd == "button")
            ok = n == 3 && (ev.words[1] == "l" || ev.words[1] == "r") && (ev.words[2] == "down" || ev.words[2] == "up");
        else if (cmd == "focus")
            ok = n == 2 && (ev.words[1] == "lost" || ev.words[1] == "gained");
        else if (cmd == "close")
            ok = n == 1;
        else if (cmd == "devfail")
            ok = n == 3 && (ev.words[1] == "kb" || ev.words[1] == "mouse") && (ev.words[2] == "on" || ev.words[2] == "off");
        else if (cmd == "clock")
            ok = n == 2 && ev.words[1].size() > 1 && ev.words[1][0] == '+';
        if (!ok)
            return bad("unknown or malformed event");
        events_.push_back(ev);
    }
    // A stable sort keeps the file order of the events within one pass.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.pass < b.pass; });
    return true;
}

void HeadlessPlatform::ApplyEvents(int pass)
{
    // nextEvent_ moves only forward, so each event is applied once, at the first pass at or after
    // its own.
    while (nextEvent_ < events_.size() && events_[nextEvent_].pass <= pass) {
        const InputEvent& ev = events_[nextEvent_++];
        const auto& w = ev.words;
        if (w[0] == "key") {
            input_.SetKey(dik::FromName(w[1].c_str()), w[2] == "down");
        } else if (w[0] == "mouse") {
            input_.AddMotion(std::atoi(w[1].c_str()), std::atoi(w[2].c_str()));
        } else if (w[0] == "button") {
            input_.SetButton(w[1] == "l" ? 0 : 1, w[2] == "down");
        } else if (w[0] == "focus") {
            const bool gained = w[1] == "gained";
            // The window's active state changes before the Activate message is queued, so input
            // calls fail or succeed by the new state at once.
            display_.SetActive(gained);
            queue_.push_back(WinMsg{MsgType::Activate, gained ? WA_CLICKACTIVE : WA_INACTIVE});
        } else if (w[0] == "syscursor") {
            display_.SetSystemCursor(Point{std::atoi(w[1].c_str()), std::atoi(w[2].c_str())});
        } else if (w[0] == "close") {
            queue_.push_back(WinMsg{MsgType::Close, 0});
        } else if (w[0] == "devfail") {
            (w[1] == "kb" ? input_.kbStateFails : input_.mouseStateFails) = w[2] == "on";
        } else if (w[0] == "clock") {
            // Skips the '+', then advances by that many ms on top of the per-pass step.
            clock_.Advance(static_cast<uint32_t>(std::strtoul(w[1].c_str() + 1, nullptr, 10)));
        }
    }
}

bool HeadlessPlatform::CloseRequested()
{
    // Events are applied at the start of their pass (those of pass 1 before
    // start-up): only a close already applied has arrived.
    return std::any_of(queue_.begin(), queue_.end(), [](const WinMsg& m) { return m.type == MsgType::Close; });
}

// Every call is one pass, also when it hands out a message: draining three queued messages moves
// three passes and 3 * msPerPass ms.
bool HeadlessPlatform::PeekMessage(WinMsg& msg)
{
    // The pump ends every pass: time moves on and the next pass's events
    // arrive. After the last pass the window is closed.
    clock_.Advance(opts_.msPerPass);
    // The close is queued once, on the first call after pass_ reaches opts_.passes; passes of 0
    // never queue it.
    if (opts_.passes > 0 && pass_ >= opts_.passes && !closeQueued_) {
        closeQueued_ = true;
        queue_.push_back(WinMsg{MsgType::Close, 0});
    }
    ++pass_;
    ApplyEvents(pass_);
    if (queue_.empty())
        return false;
    msg = queue_.front();
    queue_.pop_front();
    return true;
}

void HeadlessPlatform::DumpFrame(const Surface& frame, int n)
{
    const bool listed = opts_.dumpList.count(n) > 0;
    const bool every = opts_.dumpEvery > 0 && n % opts_.dumpEvery == 0;
    if (opts_.hash) {
        const uint64_t h = FrameHash(frame);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
        Log("hash " + std::to_string(n) + " " + buf);
        // Every frame's hash is logged. The hash file takes listed or interval frames, or every
        // frame when neither a list nor an interval is set.
        if (hashes_ && (listed || every || (opts_.dumpList.empty() && opts_.dumpEvery == 0)))
            std::fprintf(hashes_, "%d %d %s\n", n, pass_, buf), std::fflush(hashes_);
    }
    // Example with dumpEvery 10 and no list: frame-10.ppm, frame-20.ppm and so on.
    if (opts_.dumpDir.empty() || !(listed || every))
        return;
    WritePpm(frame, opts_.dumpDir / ("frame-" + std::to_string(n) + ".ppm"));
}

uint64_t FrameHash(const Surface& s)
{
    // FNV-1a over each 16-bit pixel, low byte first, then high byte.
    uint64_t h = 1469598103934665603ull;
    for (uint16_t p : s.px) {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

bool WritePpm(const Surface& s, const std::filesystem::path& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // A binary P6 image with 8-bit channels; each 565 pixel is widened by Expand565.
    std::fprintf(f, "P6\n%d %d\n255\n", s.w, s.h);
    std::vector<uint8_t> row(static_cast<size_t>(s.w) * 3);
    for (int y = 0; y < s.h; ++y) {
        const uint16_t* r = s.Row(y);
        for (int x = 0; x < s.w; ++x)
            Expand565(r[x], row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
        std::fwrite(row.data(), 1, row.size(), f);
    }
    // A failed fwrite shows only if fclose then fails; a failure to open gives false at once.
    return std::fclose(f) == 0;
}

} // namespace plat::headless
