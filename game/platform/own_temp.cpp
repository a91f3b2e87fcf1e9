/*
 * Gives each save a temporary name that carries the writer's process id and a per-process count,
 * and sweeps a folder for such names whose process no longer exists.
 */
#include "own_temp.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace plat {

std::string OwnTempName(const std::string& stem)
{
    // Static and atomic, so calls from any thread of this process get distinct counts, the first
    // being 1.
    static std::atomic<unsigned long> count{0};
    return stem + "." + std::to_string(static_cast<long>(::getpid())) + "-" + std::to_string(++count) + ".tmp";
}

namespace {
// The process id in a temporary name of `stem`, or 0 when `name` is none.
long PidOf(const std::string& name, const std::string& stem)
{
    const std::string tail = ".tmp";
    // The size test requires at least one character between "stem." and ".tmp".
    if (name.size() <= stem.size() + 1 + tail.size() || name.compare(0, stem.size(), stem) != 0 ||
        name[stem.size()] != '.' || name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return 0;
    const std::string middle = name.substr(stem.size() + 1, name.size() - stem.size() - 1 - tail.size());
    const size_t dash = middle.find('-');
    // For stem "save.dat" and name "save.dat.1234-7.tmp", middle is "1234-7" and dash is 4. The
    // dash must not be first or last, and the digit loop below rejects a second dash.
    if (dash == 0 || dash == std::string::npos || dash + 1 >= middle.size())
        return 0;
    for (size_t i = 0; i < middle.size(); ++i)
        if (i != dash && (middle[i] < '0' || middle[i] > '9'))
            return 0;
    // At most nine digits, so the value fits a long and a 32-bit pid_t.
    if (dash > 9)
        return 0;
    return std::strtol(middle.substr(0, dash).c_str(), nullptr, 10);
}
} // namespace

void RemoveAbandonedTemps(const std::string& dir, const std::string& stem)
{
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        const long pid = PidOf(name, stem);
        if (pid <= 0 || pid == static_cast<long>(::getpid()))
            continue;
        // kill with signal 0 only tests whether the process exists; any result but ESRCH (EPERM
        // for another user's process) is taken as alive.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue; // its writer may still be at work
        const std::string path = dir + "/" + name;
        struct stat st {};
        // lstat does not follow links, so a symbolic link of that name is itself unlinked, and
        // directories are skipped.
        if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            ::unlink(path.c_str());
    }
    ::closedir(d);
}

} // namespace plat
