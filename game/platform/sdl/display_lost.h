#pragma once

namespace plat::sdl {

// From here on, the game ends at once when its connection to the X server
// breaks (the window killed by the server, the server ended, a logout):
// one line on stderr and status 1. Left to itself, Xlib would call exit(),
// and the teardown of the globals would then wait on the dead connection
// for good. The game runs on one thread and touches the display only
// between its own steps, never inside a save, so a save is either done or
// not begun when this ends it.
void EndGameWhenDisplayGoes();

} // namespace plat::sdl
