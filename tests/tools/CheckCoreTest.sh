#!/usr/bin/env bash
# The folder rule's check (tools/check-core.sh) on small trees of its own: it passes a core
# that includes only the standard library, ICU, libsodium and other core headers, and fails,
# naming the file, the line and the include, on each kind of include that core may not have.
set -uo pipefail
check=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fresh_tree() {
  rm -rf "$scratch/src"
  mkdir -p "$scratch/src/core/entries" "$scratch/src/gui/main"
  cat > "$scratch/src/core/entries/Fine.h" <<'CPP'
#pragma once
#include <string>
#include <queue>
#include <unicode/unistr.h>
#include <sodium.h>
#include "core/entries/Other.h"
// A comment that names <QString> and "gui/main/MainWindow.h" is no include.
CPP
  printf '#pragma once\n' > "$scratch/src/core/entries/Other.h"
  printf '#include <QWidget>\n' > "$scratch/src/gui/main/MainWindow.h"
}

expect_pass() {
  if ! out=$("$check" "$scratch/src" 2>&1); then
    echo "FAIL ($1): the check failed a clean core:"; echo "$out"; failures=$((failures + 1))
  fi
}

# plant FILE LINE: adds LINE to FILE under core and expects the check to fail naming both.
expect_fail() {
  fresh_tree
  mkdir -p "$(dirname "$scratch/src/$1")"
  printf '%s\n' "$2" >> "$scratch/src/$1"
  out=$("$check" "$scratch/src" 2>&1); rc=$?
  if [ $rc -ne 1 ]; then
    echo "FAIL: '$2' in $1 was let through (exit $rc):"; echo "$out"; failures=$((failures + 1))
  elif [[ $out != *"$1:"*"$2"* ]]; then
    echo "FAIL: the message for '$2' in $1 names neither:"; echo "$out"; failures=$((failures + 1))
  fi
}

fresh_tree
expect_pass "clean tree"
expect_fail core/entries/Fine.h '#include <QString>'
expect_fail core/entries/Fine.cpp '#include <QtCore/QString>'
expect_fail core/entries/Fine.cpp '#include <QtWidgets>'
expect_fail core/entries/Fine.cpp '#  include <qglobal.h>'
expect_fail core/grid/Deep.h '#include "gui/main/MainWindow.h"'
expect_fail core/grid/Deep.cpp '#include "../../gui/main/MainWindow.h"'

if [ $failures -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "the check passes a clean core and catches every planted include"
