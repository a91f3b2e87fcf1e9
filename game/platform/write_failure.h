#pragma once
// Why a file could not be written, in the words the game and the editor
// both give the player.

namespace plat {

// The words (UTF-8) for a write's errno value, or nullptr where there are
// none (the system's own text serves then).
const char* WriteFailureWords(int err);

} // namespace plat
