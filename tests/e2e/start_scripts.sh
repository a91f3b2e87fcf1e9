#!/usr/bin/env bash
# tools/play.sh and tools/edit.sh given a folder that is not there, or is no
# game folder: said at once, in the words the game and the editor say it
# in, before set-up or the build runs. The scripts run in a checkout of
# their own whose apt-get, dpkg-query, sudo and cmake only write down that
# they were called; a game folder given (its folder in another letter
# case) goes on to the set-up and the build.
set -u
H=${TEVLEGEND_HEADLESS:?}
T=${TILESMITH:?}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
work_folder
mkdir -p "$work/checkout/tools" "$work/bin" "$work/empty" "$work/game/mAp" "$work/game/Editor"
cp "$HERE/../../tools/"{play,edit,setup}.sh "$work/checkout/tools/"
for tool in apt-get dpkg-query sudo cmake; do
  printf '#!/bin/sh\necho %s >> "%s/calls"\n' "$tool" "$work" > "$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done

# Runs tools/$1 of the checkout on the folder $2 from the work folder; sets
# $out (standard error and output), $rc and $calls (the stand-ins called).
run_script() {
  rm -f "$work/calls"
  out=$(cd "$work" && PATH="$work/bin:$PATH" timeout 20 bash checkout/tools/"$1" "$2" 2>&1)
  rc=$?
  calls=
  [ -f "$work/calls" ] && calls=$(awk '!seen[$0]++' "$work/calls" | tr '\n' ' ')
}

# The words of the programs themselves, from where they are said now.
# The headless game says it on stderr, then again as the box it would show;
# Qt may say something of its own before the editor's line.
game_words=$(timeout 20 "$H" --root "$work/empty" --passes 1 2>&1 >/dev/null)
editor_words=$(QT_QPA_PLATFORM=offscreen timeout 20 "$T" "$work/empty" 2>&1 >/dev/null | grep '^tilesmith: ')

run_script play.sh nowhere
check "play.sh on a folder not there: fails before set-up ($rc; ${calls:-nothing called})" \
  "[ $rc -ne 0 ] && [ -z \"\$calls\" ]"
check "play.sh on a folder not there: says so, naming it ($out)" \
  "[[ \"\$out\" == 'checkout/tools/play.sh: line '*': cd: $work/nowhere: No such file or directory' ]]"

run_script play.sh empty
check "play.sh on no game folder: fails with the game's status before set-up ($rc; ${calls:-nothing called})" \
  "[ $rc -eq 1 ] && [ -z \"\$calls\" ]"
check "play.sh on no game folder: the game's own words ($out)" \
  "[ -n \"\$out\" ] && [ \"\${game_words:0:\${#out}}\" = \"\$out\" ] && [[ \"\$out\" == *'$work/empty'* ]]"

run_script play.sh game
check "play.sh on a game folder goes on to the set-up and the build (${calls:-nothing called})" \
  "[[ \"\$calls\" == dpkg-query*cmake* ]]"

for folder in nowhere empty; do
  run_script edit.sh $folder
  said=${editor_words/"$work/empty"/"$work/$folder"}
  check "edit.sh on $folder: fails with the editor's status before set-up ($rc; ${calls:-nothing called})" \
    "[ $rc -eq 2 ] && [ -z \"\$calls\" ]"
  check "edit.sh on $folder: the editor's own words ($out)" \
    "[ -n \"\$out\" ] && [ \"\$out\" = \"\$said\" ] && [[ \"\$out\" == *'$work/$folder' ]]"
done

run_script edit.sh game
check "edit.sh on a game folder goes on to the set-up and the build (${calls:-nothing called})" \
  "[[ \"\$calls\" == dpkg-query*cmake* ]]"

echo "start script checks: $fails failed"
[ $fails -eq 0 ]
