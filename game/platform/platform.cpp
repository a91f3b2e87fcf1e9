/*
 * Keeps the one process-wide pointer to the installed platform, which PlatformHolder sets and
 * clears as it takes and drops ownership.
 */
#include "platform.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace plat {
namespace {
Platform* g_current = nullptr;
}

Platform& P()
{
    if (!g_current) {
        std::fputs("tevlegend: no platform installed\n", stderr);
        std::abort();
    }
    return *g_current;
}

bool PlatformInstalled() { return g_current != nullptr; }

void KeepWritesFromKilling()
{
    // Ignoring SIGXFSZ makes an oversized write fail with EFBIG; ignoring SIGPIPE makes a write to
    // a closed pipe fail with EPIPE.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

PlatformHolder::~PlatformHolder() { Reset(); }

void PlatformHolder::Install(std::unique_ptr<Platform> platform)
{
    // The old platform is destroyed before the new one is installed, so two never exist at once.
    Reset();
    platform_ = std::move(platform);
    g_current = platform_.get();
}

void PlatformHolder::Reset()
{
    if (platform_) {
        // The pointer is cleared only after the reset, so P() still returns the old platform while
        // its destructor runs.
        platform_.reset();
        g_current = nullptr;
    }
}

} // namespace plat
