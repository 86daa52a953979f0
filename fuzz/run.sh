#!/usr/bin/env bash
# Builds and runs the fuzz targets (see fuzz/README.md).
#   fuzz/run.sh smoke            every target for a short while, from the seeds only (CI)
#   fuzz/run.sh long [RUNS [TARGET...]]
#                                the C++ targets (ldf, ncf, asc, blf; all by default) side by
#                                side, RUNS executions each (default 10 million; "300s" for
#                                300 seconds each), corpus kept in build/fuzz/corpus
#   fuzz/run.sh python [SECONDS] the Python-level target (default 60 s)
#   fuzz/run.sh coverage [TARGET...]
#                                line coverage of the grammar, core and log reader sources
#                                reached by the corpus that the long run kept
#   fuzz/run.sh build            only build the C++ targets
# A crash stops the run with a non-zero exit; the input is saved in build/fuzz/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-smoke}
out=build/fuzz
smoke_seconds=${FUZZ_SMOKE_SECONDS:-25}
# Large enough for every section of both grammars and for a few dozen log lines or objects;
# huge inputs are the stress tests' job.
max_len=2048
# The keyword tables are hashed at compile time, beyond clang's default constexpr budget.
cxx="clang++ -std=c++17 -I. -fconstexpr-steps=16777216"
# One per grammar, one per native log reader.
targets=(ldf ncf asc blf)

install_clang() {
    local runtime
    runtime=$(ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a 2>/dev/null | head -n 1 || true)
    if command -v clang++ >/dev/null && [ -n "$runtime" ]; then return; fi
    local sudo version
    sudo=$([ "$(id -u)" -eq 0 ] || echo sudo)
    $sudo apt-get update -q
    version=$(apt-cache policy clang | sed -n 's/^ *Candidate: [0-9]*:\([0-9]*\).*/\1/p')
    $sudo apt-get install -y -q clang "libclang-rt-${version}-dev"
}

# The sources a target is built from besides its own: a grammar's, without the module
# definition (it needs Python); the log readers are headers, without their bindings.
target_sources() {
    case $1 in
        ldf | ncf) ls "$1"/*.cpp | grep -v module.cpp ;;
    esac
}

# The sources whose coverage a target measures.
covered_sources() {
    case $1 in
        ldf | ncf) echo core/*.hpp "$1"/*.[ch]pp ;;
        *) echo logs/*.hpp ;;
    esac
}

build_targets() {
    install_clang
    mkdir -p "$out"
    local format pid pids=() failed=0
    for format in "${targets[@]}"; do
        $cxx -g -O2 -Wall -Wextra \
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
            "fuzz/${format}_fuzzer.cpp" $(target_sources "$format") -o "$out/${format}_fuzzer" &
        pids+=($!)
        # Two compilers at a time, one per core.
        if [ ${#pids[@]} -eq 2 ]; then
            # A bare `wait` would report success whatever the compilers said.
            for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
            pids=()
        fi
    done
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    return $failed
}

# Seeds: the test fixtures, the examples and the shared real-file corpus when present; for
# BLF, the object streams that fuzz/blf_seeds.py takes out of the corpus's logs and writes.
collect_seeds() {
    local format=$1 seeds="$out/seeds/$1" file logs=()
    rm -rf "$seeds"
    mkdir -p "$seeds"
    if [ "$format" = blf ]; then
        for file in ../shared/corpus/logs/blf/*.blf; do
            [ -f "$file" ] && logs+=("$file")
        done
        # The tests' venv, where there is one, has what the bench's BLF writer needs.
        PYTHONPATH=. "$(seed_python)" fuzz/blf_seeds.py "$seeds" "${logs[@]}" >&2
    else
        for file in tests/python/fixtures/"$format"/*."$format" examples/*."$format" ../shared/corpus/"$format"/* \
            ../shared/corpus/logs/"$format"/*; do
            [ -f "$file" ] && cp "$file" "$seeds/$(basename "$file")"
        done
    fi
    echo "$seeds"
}

seed_python() {
    if [ -x .venv/bin/python ]; then echo .venv/bin/python; else echo python3; fi
}

# run_target FORMAT CORPUS_DIR [libFuzzer options...]
run_target() {
    local format=$1 corpus=$2
    shift 2
    mkdir -p "$corpus" "$out/artifacts"
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
        "$out/${format}_fuzzer" -dict="fuzz/$format.dict" -max_len=$max_len -timeout=10 \
        -artifact_prefix="$out/artifacts/$format-" -print_final_stats=1 "$@" "$corpus" "$(collect_seeds "$format")"
}

# The extension modules built with clang for atheris: the sanitizers, and coverage
# that guides it. atheris's runtime has no handlers for the function and vptr checks.
python_target() {
    local seconds=$1 venv=.venv-fuzz runtime
    local flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize=function,vptr"
    flags+=" -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"
    install_clang
    [ -x "$venv/bin/python" ] || python3 -m venv "$venv"
    # A system Python's venv may start with a pip too old for the -C build settings below.
    "$venv/bin/python" -m pip install -q --upgrade pip
    "$venv/bin/python" -m pip install -q scikit-build-core pybind11 ninja cmake atheris
    CXX=clang++ "$venv/bin/python" -m pip install -q --no-build-isolation --no-deps --force-reinstall . \
        -Cbuild-dir=build/python-fuzz -Ccmake.build-type=RelWithDebInfo \
        -Ccmake.define.CMAKE_CXX_FLAGS="$flags"
    # libstdc++ has to be there when the runtime starts, or its exception hook aborts.
    # Leaks are not looked for here: the interpreter's own caches would be reported, and
    # the C++ targets, tests/sanitize.sh and the memory stress test cover them.
    runtime="$("$venv/bin/python" -c 'import atheris; print(atheris.path())')/asan_with_fuzzer.so"
    mkdir -p "$out/artifacts"
    LD_PRELOAD="$runtime $(g++ -print-file-name=libstdc++.so)" UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        ASAN_OPTIONS=detect_leaks=0 \
        "$venv/bin/python" fuzz/python_fuzzer.py -max_total_time="$seconds" -max_len=$max_len -timeout=10 \
        -artifact_prefix="$out/artifacts/python-" -print_final_stats=1 "$(collect_seeds ldf)" "$(collect_seeds ncf)"
}

# Replays the kept corpus through a build with source-based coverage and reports it
# for the sources under test (not the harness).
coverage_report() {
    install_clang
    local format tools
    tools=$(dirname "$(readlink -f "$(command -v clang++)")")
    for format in "${targets[@]}"; do
        [ -d "$out/corpus/$format" ] || { echo "no corpus for $format: run '$0 long' first" >&2; exit 1; }
        $cxx -O1 -fsanitize=fuzzer -fprofile-instr-generate -fcoverage-mapping \
            "fuzz/${format}_fuzzer.cpp" $(target_sources "$format") -o "$out/${format}_coverage"
        LLVM_PROFILE_FILE="$out/$format.profraw" "$out/${format}_coverage" -runs=0 "$out/corpus/$format" \
            >/dev/null 2>&1
        "$tools/llvm-profdata" merge -sparse "$out/$format.profraw" -o "$out/$format.profdata"
        echo "== $format"
        "$tools/llvm-cov" report "$out/${format}_coverage" -instr-profile="$out/$format.profdata" \
            $(covered_sources "$format") | grep -v -e bindings -e python -e repr -e module.cpp
    done
}

case "$mode" in
    build)
        build_targets
        ;;
    smoke)
        build_targets
        for format in "${targets[@]}"; do
            work=$(mktemp -d)
            run_target "$format" "$work" -max_total_time="$smoke_seconds" 2>&1 | tail -n 12
            rm -rf "$work"
        done
        python_target "$smoke_seconds" 2>&1 | tail -n 12
        ;;
    long)
        runs=${2:-10000000}
        limit=-runs=$runs
        [[ $runs == *s ]] && limit=-max_total_time=${runs%s}
        [ $# -gt 2 ] && targets=("${@:3}")
        build_targets
        pids=()
        for format in "${targets[@]}"; do
            run_target "$format" "$out/corpus/$format" "$limit" >"$out/$format-long.log" 2>&1 &
            pids+=($!)
        done
        status=0
        for pid in "${pids[@]}"; do wait "$pid" || status=1; done
        for format in "${targets[@]}"; do
            echo "== $format (full log: $out/$format-long.log)"
            grep -E "INITED|DONE|^stat::|ERROR|broken" "$out/$format-long.log" || true
        done
        exit $status
        ;;
    python)
        python_target "${2:-60}"
        ;;
    coverage)
        [ $# -gt 1 ] && targets=("${@:2}")
        coverage_report
        ;;
    *)
        echo "usage: $0 smoke | long [RUNS [TARGET...]] | python [SECONDS] | coverage [TARGET...] | build" >&2
        exit 2
        ;;
esac
