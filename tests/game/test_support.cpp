/*
 * Helpers shared by the game tests. They install a headless platform into g_PlatformHolder and
 * hand it back, and make per-test folders under one temporary root for each process. They also
 * read and write files byte for byte, take search settings and kept cases from the environment or
 * a seed file, and build FILE streams over bytes, a tiny MIDI piece and GBK strings.
 * ProcessTempRoot's exit handler removes every TempDir folder at once when the owning process
 * ends.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/globals.h"
#include "platform/gbk.h"

namespace tevtest {

plat::headless::HeadlessPlatform& InstallHeadless(plat::headless::Options opts)
{
    // Forced off whatever the caller set in `opts`.
    opts.echoStderr = false;
    auto p = std::make_unique<plat::headless::HeadlessPlatform>(opts);
    // The pointer is taken before the move, because `p` is empty once ownership passes to the
    // holder.
    auto* raw = p.get();
    g_PlatformHolder.Install(std::move(p));
    return *raw;
}

plat::headless::HeadlessPlatform& Headless()
{
    // Valid only after InstallHeadless, since the cast assumes the installed platform is the
    // headless one.
    return static_cast<plat::headless::HeadlessPlatform&>(plat::P());
}

namespace {

// This process's own folder of test files, removed when the process ends,
// so that runs of the tests do not fill the disk. A child forked by a test
// leaves it to its parent.
const std::filesystem::path& ProcessTempRoot()
{
    // The pid is fixed on the first call, so a forked child, whose pid differs, skips the cleanup.
    static const pid_t owner = ::getpid();
    // Never destroyed, so it is still there when the exit handler runs.
    static const auto* root = [] {
        auto* path = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                               ("tevtest-" + std::to_string(owner)));
        std::atexit([] {
            if (::getpid() != owner)
                return;
            std::error_code ec;
            std::filesystem::remove_all(ProcessTempRoot(), ec);
        });
        return path;
    }();
    return *root;
}

} // namespace

std::filesystem::path TempDir(const std::string& name)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test, the folder is named notest.
    std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "notest";
    // Parameterized suites and tests carry '/' in their names, which would otherwise nest extra
    // folders.
    for (auto& c : test)
        if (c == '/')
            c = '_';
    auto dir = ProcessTempRoot() / test / name;
    // Cleared first, so a folder made by an earlier call in the same test starts empty again.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void WriteFile(const std::filesystem::path& p, const std::string& bytes)
{
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> ReadLines(const std::filesystem::path& p)
{
    std::vector<std::string> lines;
    std::ifstream in(p, std::ios::binary);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

int EnvInt(const char* name, int otherwise)
{
    const char* v = std::getenv(name);
    // An unset or empty variable gives `otherwise`, and text that atoi cannot read as a number
    // gives 0.
    return v && *v ? std::atoi(v) : otherwise;
}

std::vector<std::string> KeptCases(const char* oneCase, const std::filesystem::path& seedFile)
{
    const char* one = std::getenv(oneCase);
    if (one && *one)
        return {one};
    std::vector<std::string> cases;
    for (std::string& line : ReadLines(seedFile))
        if (!line.empty() && line[0] != '#')
            cases.push_back(std::move(line));
    return cases;
}

FILE* MemFile(const std::string& bytes)
{
    FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

std::string Midi()
{
    // The track's length is written as three zero bytes followed by its size, 12, which fits in
    // that one byte only while the track stays under 256 bytes.
    const std::string track("\x00\x90\x3c\x50\x60\x80\x3c\x00\x00\xff\x2f\x00", 12);
    return std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14) + "MTrk" + std::string("\0\0\0", 3) +
           static_cast<char>(track.size()) + track;
}

std::string G(const char* utf8) { return plat::Utf8ToGbk(utf8); }

} // namespace tevtest
