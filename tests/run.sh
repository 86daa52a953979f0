#!/usr/bin/env bash
# Installs what the tests need and runs the whole suite: the C++ tests of the parsing
# core (GoogleTest, through CTest) and the Python tests of both modules.
# Usage: tests/run.sh [PYTHON]   (default python3; the venv goes to .venv, or $VENV)
# The modules are built from the work tree, unless $WHEEL names a wheel already built from it
# for this interpreter, which is then installed instead (CI builds one wheel and tests that).
# The pre-commit hooks' tests, which build the package three times more in pre-commit's own
# environments, and the slow tests (a cluster whose worker is killed) are left to CI (`.ci/run`),
# which runs them as steps of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
python=${1:-python3}
venv=${VENV:-.venv}
distribution=${WHEEL:-.}

if [ ! -f /usr/include/gtest/gtest.h ]; then
  sudo=$([ "$(id -u)" -eq 0 ] || echo sudo)
  $sudo apt-get install -y -q libgtest-dev || { $sudo apt-get update -q && $sudo apt-get install -y -q libgtest-dev; }
fi

"$python" -m venv "$venv"
"$venv/bin/python" -m pip install -q --upgrade pip
# CMake and Ninja from PyPI, as the package build takes them: a fresh machine need not have
# either. A build folder made before keeps the generator it was made with.
"$venv/bin/python" -m pip install -q cmake ninja
tools=$(cd "$venv/bin" && pwd)
PATH="$tools:$PATH" CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja} \
  "$tools/cmake" -S tests/cpp -B build/cpp -DCMAKE_BUILD_TYPE=Debug
PATH="$tools:$PATH" "$tools/cmake" --build build/cpp --parallel 2
"$tools/ctest" --test-dir build/cpp --output-on-failure

if [ -n "${WHEEL:-}" ]; then
  # A venv kept from an earlier run may hold the same version, which pip would not replace.
  "$venv/bin/python" -m pip install -q --force-reinstall --no-deps "$WHEEL"
fi
"$venv/bin/python" -m pip install -q "$distribution[test]"
"$venv/bin/python" -m pytest -m "not builds_package and not slow"
