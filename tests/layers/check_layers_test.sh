#!/usr/bin/env bash
# scripts/check-layers run on small trees of its own: each case adds one file with one include
# to a tree that passes, and says whether the checker must pass it or name it.
#   tests/layers/check_layers_test.sh [CHECKER]   (ctest runs it as Layers.CheckLayers)
set -euo pipefail
checker="${1:-$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers}"

# file | include | expected: ok, or a piece of the message that must name the file
cases=(
  "src/run/Crash.cpp|platform/backends/sdl/GameWindow.h|src/run/Crash.cpp:1 includes platform/backends/sdl/GameWindow.h: only the back ends"
  "src/content/Scene.cpp|platform/backends/openal/OpenAlMixer.h|src/content/Scene.cpp:1 includes platform/backends/openal"
  "src/platform/core/Clock.cpp|platform/backends/sdl/GameWindow.h|src/platform/core/Clock.cpp:1 includes platform/backends/sdl"
  "src/app/Main.cpp|platform/backends/sdl/GameWindow.h|ok"
  "src/platform/backends/sdl/Window.cpp|platform/backends/openal/OpenAlMixer.h|ok"
  "src/run/Spawn.cpp|road/MapController.h|run/ may not use road/"
  "src/road/Piece.cpp|run/Player.h|ok"
  "src/road/Piece.cpp|../run/Player.h|name it by its path under src/"
  "tests/run/RunTest.cpp|platform/backends/sdl/GameWindow.h|ok"
  "tests/run/RunTest.cpp|content/Scenes.h|ok"
  "tests/platform/WorldTest.cpp|run/Player.h|the engine's tests may not use run/"
  "tests/platform/WorldTest.cpp|support/GameFixture.h|the engine's tests use only the engine's helpers"
  "tests/platform/WorldTest.cpp|support/TestWorld.h|ok"
  "tests/support/TestWorld.h|profile/Global.h|the engine's tests may not use profile/"
  "bench/bench_frame.cpp|content/Scenes.h|ok"
  "fuzz/FuzzText.cpp|platform/backends/sdl/GameWindow.h|ok"
)

# A tree every include of which is allowed: one header per folder the cases name.
make_tree() {
  local dir=$1 header
  for header in platform/backends/sdl/GameWindow.h platform/backends/openal/OpenAlMixer.h \
    platform/core/World.h run/Player.h road/MapController.h content/Scenes.h profile/Global.h \
    app/Options.h; do
    mkdir -p "$dir/src/$(dirname "$header")"
    echo '#pragma once' >"$dir/src/$header"
  done
  mkdir -p "$dir/tests/support" "$dir/bench" "$dir/fuzz"
  printf '#pragma once\n#include "platform/core/World.h"\n' >"$dir/tests/support/TestWorld.h"
  printf '#pragma once\n#include "run/Player.h"\n' >"$dir/tests/support/GameFixture.h"
  printf '#include "platform/core/World.h"\n' >"$dir/src/run/Player.cpp"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

make_tree "$work/clean"
if ! out=$("$checker" "$work/clean" 2>&1); then
  echo "FAIL: the clean tree does not pass: $out"
  failures=$((failures + 1))
fi

n=0
for case in "${cases[@]}"; do
  IFS='|' read -r file include expected <<<"$case"
  n=$((n + 1))
  tree="$work/case$n"
  make_tree "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  echo "#include \"$include\"" >"$tree/$file"
  status=0
  out=$("$checker" "$tree" 2>&1) || status=$?
  if [ "$expected" = ok ]; then
    if [ $status -ne 0 ]; then
      echo "FAIL: $file including $include should pass, got: $out"
      failures=$((failures + 1))
    fi
  elif [ $status -eq 0 ] || [[ "$out" != *"$expected"* ]]; then
    echo "FAIL: $file including $include should fail with '$expected', got ($status): $out"
    failures=$((failures + 1))
  fi
done

echo "check-layers test: $n cases, $failures failed"
[ $failures -eq 0 ]
