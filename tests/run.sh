#!/usr/bin/env bash
# Installs what the tests need and runs the whole suite: the C++ tests of the parsing
# core (GoogleTest, through CTest) and the Python tests of both modules.
# Usage: tests/run.sh [PYTHON]   (default python3; the venv goes to .venv, or $VENV)
set -euo pipefail
cd "$(dirname "$0")/.."
python=${1:-python3}
venv=${VENV:-.venv}

if [ ! -f /usr/include/gtest/gtest.h ]; then
  sudo=$([ "$(id -u)" -eq 0 ] || echo sudo)
  $sudo apt-get install -y -q libgtest-dev || { $sudo apt-get update -q && $sudo apt-get install -y -q libgtest-dev; }
fi

cmake -S tests/cpp -B build/cpp -DCMAKE_BUILD_TYPE=Debug
cmake --build build/cpp --parallel 2
ctest --test-dir build/cpp --output-on-failure

"$python" -m venv "$venv"
"$venv/bin/python" -m pip install -q --upgrade pip
"$venv/bin/python" -m pip install -q ".[test]"
"$venv/bin/python" -m pytest
