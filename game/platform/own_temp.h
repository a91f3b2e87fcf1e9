#pragma once
// Temporary files of a save: each save writes its own file beside the
// target and renames it over the target once it is whole. The name is its
// own (the writer's process id and a count), so two programs saving one
// target at once never remove or rename each other's file in progress.
#include <string>

namespace plat {

// The temporary name for one save of a file whose name (without its folder)
// is `stem`: "<stem>.<pid>-<count>.tmp". Each call gives a new name.
std::string OwnTempName(const std::string& stem);

// Removes the temporary files of `stem` in the folder `dir` that a save left
// behind when its process was killed (their process is gone). Folders and
// the files of living processes are left alone.
void RemoveAbandonedTemps(const std::string& dir, const std::string& stem);

} // namespace plat
