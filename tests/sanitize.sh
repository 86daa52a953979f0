#!/usr/bin/env bash
# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer: the C++
# core tests built with both sanitizers and leak checking, then the extension modules
# built with them into their own venv and the Python tests run with the ASan runtime
# preloaded. Any sanitizer report fails the run.
# Usage: tests/sanitize.sh [PYTHON]   (default python3; the venv goes to .venv-asan)
set -euo pipefail
cd "$(dirname "$0")/.."
python=${1:-python3}
venv=.venv-asan
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"

if [ ! -f /usr/include/gtest/gtest.h ]; then
  sudo=$([ "$(id -u)" -eq 0 ] || echo sudo)
  $sudo apt-get install -y -q libgtest-dev || { $sudo apt-get update -q && $sudo apt-get install -y -q libgtest-dev; }
fi

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:check_initialization_order=1

# C++ side: every leak counts.
cmake -S tests/cpp -B build/cpp-asan -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build build/cpp-asan --parallel 2
ctest --test-dir build/cpp-asan --output-on-failure

# Python side: the modules are built with g++'s sanitizers; the interpreter is not, so
# the ASan runtime has to be loaded before anything else.
"$python" -m venv "$venv"
"$venv/bin/python" -m pip install -q --upgrade pip
# The build tools, and what the tests import besides the modules: lin_tools needs orjson.
"$venv/bin/python" -m pip install -q scikit-build-core pybind11 ninja cmake pytest hypothesis orjson
"$venv/bin/python" -m pip install -q --no-build-isolation --force-reinstall --no-deps . \
  -Cbuild-dir=build/asan -Ccmake.build-type=RelWithDebInfo \
  -Ccmake.define.CMAKE_CXX_FLAGS="$flags" \
  -Ccmake.define.CMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -Ccmake.define.CMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
# The extension's own libstdc++ must be there when ASan starts too, or the runtime
# cannot find the C++ exception entry it wraps and aborts at the first throw.
runtime="$(g++ -print-file-name=libasan.so) $(g++ -print-file-name=libstdc++.so)"

# Leak checking stays on without suppressions: CPython keeps what it still uses
# reachable at exit, so every reported block would be a real leak. PYTHONMALLOC=malloc
# sends every Python object through ASan too, so a reference-count error in the
# bindings shows up as a use after free instead of passing unseen.
# The typing tests are left out: they run mypy and basedpyright (a Node program), which
# would be sanitized too, and check the stubs, not the modules' behaviour. So is the
# pre-commit hook's test, which builds the package (compilers and all) in a venv of its own.
sanitized_pytest() {
  PYTHONMALLOC=malloc LD_PRELOAD="$runtime" "$venv/bin/python" -m pytest -q -p no:cacheprovider "$@"
}
# Every test that runs lin-check or imports its output module, which imports orjson.
cli_tests=(tests/python/test_cli.py tests/python/test_cli_documents.py tests/python/test_cli_corpus.py
  tests/python/test_cli_rules.py tests/python/test_rules_page.py)
# The test that bounds a load's memory with tracemalloc, whose tables stay allocated to the
# end of the process where LeakSanitizer reports them.
traced_tests=(tests/python/test_codec_cluster.py::test_a_bogus_size_is_refused_before_it_is_laid_out)
sanitized_pytest --ignore=tests/python/test_typing.py --ignore=tests/python/test_typing_signatures.py \
  --ignore=tests/python/test_pre_commit.py \
  "${cli_tests[@]/#/--ignore=}" "${traced_tests[@]/#/--deselect=}"
# lin-check writes JSON with orjson, which keeps a few blocks from its import to the end of
# the process where LeakSanitizer cannot see them, and whose allocations cannot be told from
# CPython's own in a report. Its tests, and the traced ones, run with every check but the leak
# check; the modules' leaks are looked for in the run above, which parses the same real files
# and many more texts.
ASAN_OPTIONS=${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0} sanitized_pytest "${cli_tests[@]}" "${traced_tests[@]}"
# The log readers' tests need numpy, which keeps blocks from its import to the end of the
# process as orjson does: installed only now, so that the runs above stay as they were, and
# run with every check but the leak check.
"$venv/bin/python" -m pip install -q numpy
ASAN_OPTIONS=${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0} sanitized_pytest tests/python/test_logs_asc.py \
  tests/python/test_logs_blf.py tests/python/test_logs_reading.py tests/python/test_log_parts.py
