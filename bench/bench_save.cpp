// The save of a large world: the largest map with 600 actors on it, each
// walking a path of 15 000 cells (a save of some 51 MB), saved to a slot as
// the player saves. Beside it the two floors a save can't go under: its
// lines formatted alone (each number of the saved file printed again, into
// nothing), and that many bytes written to a file of the same folder,
// synced and renamed into place as a save is. world_MiB is the process's
// resident memory before the runs, peak_MiB its peak while they ran,
// save_MB the size of one save.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_setup.h"
#include "platform/fsys.h"

namespace {

namespace fs = std::filesystem;

// A line of /proc/self/status in MiB.
double StatusMiB(const char* key)
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0)
            return std::strtod(line.c_str() + std::char_traits<char>::length(key), nullptr) / 1024.0;
    return 0;
}

// Starts the peak of resident memory anew from what is resident now.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A folder of the benchmark's own with a "Save" folder in it, removed at exit.
const fs::path& SaveRoot()
{
    static const fs::path root = [] {
        std::string dir = (fs::temp_directory_path() / "tevbench-save-XXXXXX").string();
        if (!::mkdtemp(dir.data()))
            std::abort();
        fs::create_directories(fs::path(dir) / "Save");
        std::atexit([] { fs::remove_all(SaveRoot()); });
        return fs::path(dir);
    }();
    return root;
}

// The huge map with 300 NPCs and 300 monsters, each on a path of 15 000
// cells spread over the map.
void MakeLargeWorld()
{
    SetUpGame();
    if (g_Map.name != "huge")
        g_Map.ChangeMap("huge");
    g_Npcs.assign(300, Npc());
    g_Monsters.assign(300, Monster());
    int32_t cell = 0;
    auto walk = [&](People& p, int i) {
        p.name = "walker" + std::to_string(i);
        p.aiMode = 1;
        p.path.resize(15000);
        for (int32_t& c : p.path)
            c = cell = (cell + 7919) % g_Map.tileCount;
    };
    for (size_t i = 0; i < g_Npcs.size(); ++i)
        walk(g_Npcs[i], static_cast<int>(i));
    for (size_t i = 0; i < g_Monsters.size(); ++i)
        walk(g_Monsters[i], static_cast<int>(i + g_Npcs.size()));
}

// Saves and its floor run with the game's names resolved in the benchmark's
// own folder, so the demo folder gets no save.
class InSaveRoot {
public:
    InSaveRoot() : old_(plat::P().paths().Root()) { plat::P().paths().SetRoot(SaveRoot()); }
    ~InSaveRoot() { plat::P().paths().SetRoot(old_); }

private:
    fs::path old_;
};

void Report(benchmark::State& state, double worldMiB, uintmax_t bytes)
{
    state.counters["world_MiB"] = worldMiB;
    state.counters["peak_MiB"] = StatusMiB("VmHWM:");
    state.counters["save_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_SaveLargeWorld(benchmark::State& state)
{
    MakeLargeWorld();
    InSaveRoot in;
    const double world = StatusMiB("VmRSS:");
    ResetPeak();
    for (auto _ : state)
        if (g_Ui.SaveGame(1) != 1) {
            state.SkipWithError("the save failed");
            break;
        }
    Report(state, world, fs::file_size(SaveRoot() / "Save" / "tev1.jsv"));
}
BENCHMARK(BM_SaveLargeWorld)->Unit(benchmark::kMillisecond);

// As many bytes written to a temporary file of the Save folder in one
// write, synced, renamed over a file and the folder synced.
void BM_WriteSaveSizedFile(benchmark::State& state)
{
    MakeLargeWorld();
    InSaveRoot in;
    const fs::path target = SaveRoot() / "Save" / "floor.jsv";
    const fs::path temp = SaveRoot() / "Save" / "floor.tmp";
    if (!fs::exists(SaveRoot() / "Save" / "tev1.jsv") && g_Ui.SaveGame(1) != 1) {
        state.SkipWithError("the save failed");
        return;
    }
    const std::string bytes(fs::file_size(SaveRoot() / "Save" / "tev1.jsv"), '7');
    const double world = StatusMiB("VmRSS:");
    ResetPeak();
    for (auto _ : state) {
        int err = 0;
        FILE* f = plat::CreateFresh(temp, &err);
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || plat::SyncFile(f) != 0) {
            state.SkipWithError("the write failed");
            if (f)
                std::fclose(f);
            break;
        }
        std::fclose(f);
        fs::rename(temp, target);
        plat::SyncFolderOf(target);
    }
    Report(state, world, bytes.size());
}
BENCHMARK(BM_WriteSaveSizedFile)->Unit(benchmark::kMillisecond);

// Each line of a saved large world printed again into nothing: an integer
// as "%d", a decimal as "%f", a text as it is.
void BM_FormatSaveLines(benchmark::State& state)
{
    MakeLargeWorld();
    InSaveRoot in;
    if (!fs::exists(SaveRoot() / "Save" / "tev1.jsv") && g_Ui.SaveGame(1) != 1) {
        state.SkipWithError("the save failed");
        return;
    }
    // The lines by kind, in their order, and each kind's values.
    enum Kind : char { kInt, kFloat, kText };
    std::vector<Kind> kinds;
    std::vector<int32_t> ints;
    std::vector<double> decimals;
    std::vector<std::string> texts;
    std::ifstream saved(SaveRoot() / "Save" / "tev1.jsv", std::ios::binary);
    for (std::string l; std::getline(saved, l);) {
        const char* end = l.data() + l.size();
        int32_t v = 0;
        double d = 0;
        if (auto r = std::from_chars(l.data(), end, v); r.ec == std::errc() && r.ptr == end) {
            kinds.push_back(kInt);
            ints.push_back(v);
        } else if (auto f = std::from_chars(l.data(), end, d); f.ec == std::errc() && f.ptr == end) {
            kinds.push_back(kFloat);
            decimals.push_back(d);
        } else {
            kinds.push_back(kText);
            texts.push_back(l);
        }
    }
    FILE* nowhere = std::fopen("/dev/null", "w");
    std::setvbuf(nowhere, nullptr, _IOFBF, size_t{1} << 16);
    const double world = StatusMiB("VmRSS:");
    ResetPeak();
    for (auto _ : state) {
        size_t i = 0, f = 0, t = 0;
        for (Kind k : kinds) {
            if (k == kInt)
                std::fprintf(nowhere, "%d\n", ints[i++]);
            else if (k == kFloat)
                std::fprintf(nowhere, "%f\n", decimals[f++]);
            else
                std::fprintf(nowhere, "%s\n", texts[t++].c_str());
        }
    }
    std::fclose(nowhere);
    Report(state, world, fs::file_size(SaveRoot() / "Save" / "tev1.jsv"));
}
BENCHMARK(BM_FormatSaveLines)->Unit(benchmark::kMillisecond);

} // namespace
