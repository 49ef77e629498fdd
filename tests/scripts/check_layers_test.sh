#!/usr/bin/env bash
# scripts/check-layers on small trees made for the purpose: each case puts one include (or folder)
# into an otherwise sound tree and says whether the check must refuse it and what it must print.
# Usage: check_layers_test.sh path/to/check-layers
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A sound tree: every layer includes its own and lower folders, third-party headers in angles.
make_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/scripts" "$work/tree/tests/match"
  cp "$check" "$work/tree/scripts/check-layers"
  local folder
  for folder in platform/core record match bot controls modes audio content/visuals app/sim; do
    mkdir -p "$work/tree/src/$folder"
  done
  printf '#include <glm/glm.hpp>\n#include "platform/core/b.hpp"\n' >"$work/tree/src/platform/core/a.cpp"
  printf '#include "platform/core/a.hpp"\n' >"$work/tree/src/record/a.cpp"
  printf '#include "record/a.hpp"\n#include "match/b.hpp"\n' >"$work/tree/src/match/a.cpp"
  printf '#include "match/a.hpp"\n' >"$work/tree/src/bot/a.cpp"
  printf '#include "match/a.hpp"\n' >"$work/tree/src/controls/a.hpp"
  printf '#include "match/a.hpp"\n' >"$work/tree/src/modes/a.cpp"
  printf '#include "modes/a.hpp"\n' >"$work/tree/src/audio/a.cpp"
  printf '#include "bot/a.hpp"\n#include "controls/a.hpp"\n#include "audio/a.hpp"\n' >"$work/tree/src/content/visuals/a.cpp"
  printf '#include "content/a.hpp"\n#include "platform/core/a.hpp"\n' >"$work/tree/src/app/sim/a.cpp"
  printf '#include "app/sim/a.hpp"\n' >"$work/tree/src/app/main.cpp"
  # The tests may include anything.
  printf '#include "app/sim/a.hpp"\n' >"$work/tree/tests/match/a_test.cpp"
}

failures=0
# expect NAME FILE LINE-TO-ADD EXIT OUTPUT-PATTERN
expect() {
  local name=$1 file=$2 text=$3 want=$4 pattern=$5
  make_tree
  if [ -n "$file" ]; then
    mkdir -p "$(dirname "$work/tree/$file")"
    printf '%s\n' "$text" >>"$work/tree/$file"
  fi
  local out status
  out=$("$work/tree/scripts/check-layers" 2>&1)
  status=$?
  if [ "$status" -ne "$want" ]; then
    echo "FAIL $name: exit $status, expected $want; printed:"
    echo "$out"
    failures=$((failures + 1))
  elif [ -n "$pattern" ] && ! grep -qF -- "$pattern" <<<"$out"; then
    echo "FAIL $name: the output lacks '$pattern'; printed:"
    echo "$out"
    failures=$((failures + 1))
  elif [ -z "$pattern" ] && [ -n "$out" ]; then
    echo "FAIL $name: a sound tree printed:"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

expect "a sound tree passes" "" "" 0 ""
expect "match includes a mode" src/match/a.cpp '#include "modes/a.hpp"' 1 \
  "src/match/a.cpp:3: match/ includes modes/, which sits above it"
expect "match includes the opponent" src/match/c.hpp '#include "bot/a.hpp"' 1 \
  "src/match/c.hpp:1: match/ includes bot/, which sits above it"
expect "the engine includes game code" src/platform/core/a.cpp '  #  include "record/a.hpp"' 1 \
  "src/platform/core/a.cpp:3: platform/ includes record/, which sits above it"
expect "the opponent includes the controls" src/bot/a.cpp '#include "controls/a.hpp"' 1 \
  "src/bot/a.cpp:2: bot/ includes controls/: the two sit side by side"
expect "the controls include the opponent" src/controls/a.hpp '#include <bot/a.hpp>' 1 \
  "src/controls/a.hpp:2: controls/ includes bot/: the two sit side by side"
expect "the record includes content" src/record/a.cpp '#include "content/visuals/a.hpp"' 1 \
  "src/record/a.cpp:2: record/ includes content/, which sits above it"
expect "a quoted include of no layer" src/audio/a.cpp '#include "sound/a.hpp"' 1 \
  "src/audio/a.cpp:2: includes sound/, which is no folder of the layer order"
expect "a folder outside the order" src/screens/a.cpp '#include "match/a.hpp"' 1 \
  "src/screens/: a folder that is not in the layer order"
expect "a third-party header in angles" src/match/a.cpp '#include <spdlog/spdlog.h>' 0 ""
expect "the top includes the bottom" src/app/sim/b.cpp '#include "record/a.hpp"' 0 ""

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
