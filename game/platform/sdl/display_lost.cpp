#include "display_lost.h"

#include <X11/Xlib.h>
#include <unistd.h>

namespace plat::sdl {
namespace {

[[noreturn]] int OnConnectionLost(Display*)
{
    // Only what is safe wherever Xlib stands: one write, then the end
    // without running any destructor.
    static const char kLine[] = "tevlegend: the connection to the display was lost; the game ends\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
    ::_exit(1);
}

} // namespace

void EndGameWhenDisplayGoes() { XSetIOErrorHandler(OnConnectionLost); }

} // namespace plat::sdl
