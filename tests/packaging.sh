#!/usr/bin/env bash
# Builds the distribution as a user or an index would and checks what comes out: the sdist
# holds everything the build needs (the wheel is built from it, not from the work tree), the
# wheel holds both modules, lin_tools and the stubs, the metadata is complete, and the wheel
# installed into a fresh venv runs lin-check on the bundled examples and lin-fmt on a copy of one.
# Usage: tests/packaging.sh [PYTHON [DIST]]   (default python3). Exits non-zero if any check
# fails. With DIST, the checked sdist and wheel are kept in that folder, for other steps to
# install instead of building the modules again.
set -euo pipefail
cd "$(dirname "$0")/.."
repository=$PWD
python=${1:-python3}
keep=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

pass() { echo "ok   $1"; }
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
# check DESCRIPTION COMMAND...: runs the command quietly, its output shown only on failure.
check() {
  local description=$1 output
  shift
  if output=$("$@" 2>&1); then pass "$description"; else fail "$description"; echo "$output" | tail -n 20; fi
}
# has FILE REGEX DESCRIPTION: some line of FILE matches the extended REGEX.
has() { if grep -Eq -- "$2" "$1"; then pass "$3"; else fail "$3"; fi; }
# lacks FILE REGEX DESCRIPTION: no line of FILE matches.
lacks() { if grep -Eq -- "$2" "$1"; then fail "$3"; grep -E -- "$2" "$1" | head -n 5; else pass "$3"; fi; }

echo "== building the sdist, then the wheel from the sdist (python -m build)"
"$python" -m venv "$work/build-venv"
"$work/build-venv/bin/python" -m pip install -q build > "$work/pip.log" 2>&1 \
  || { cat "$work/pip.log"; echo "FAIL installing build"; exit 1; }
"$work/build-venv/bin/python" -m build --outdir "$work/dist" "$repository" > "$work/build.log" 2>&1 \
  || { tail -n 40 "$work/build.log"; echo "FAIL python -m build"; exit 1; }
sdists=("$work"/dist/*.tar.gz)
wheels=("$work"/dist/*.whl)
[ -f "${sdists[0]}" ] && pass "sdist built: ${sdists[0]##*/}" || fail "sdist built"
[ -f "${wheels[0]}" ] && pass "wheel built: ${wheels[0]##*/}" || fail "wheel built"
[ "$failures" -eq 0 ] || exit 1
grep -q "Building wheel from sdist" "$work/build.log" && pass "wheel built from the sdist" \
  || fail "wheel built from the sdist"

# One archive member a line; the sdist's members without their top folder.
"$python" - "${sdists[0]}" "${wheels[0]}" "$work" <<'EOF'
import pathlib, sys, tarfile, zipfile
sdist, wheel, work = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
with tarfile.open(sdist) as archive:
    names = [name.partition("/")[2] for name in archive.getnames()]
(work / "sdist.txt").write_text("\n".join(names) + "\n")
with zipfile.ZipFile(wheel) as archive:
    (work / "wheel.txt").write_text("\n".join(archive.namelist()) + "\n")
    metadata = next(n for n in archive.namelist() if n.endswith(".dist-info/METADATA"))
    (work / "METADATA").write_bytes(archive.read(metadata))
    entry_points = next(n for n in archive.namelist() if n.endswith(".dist-info/entry_points.txt"))
    (work / "entry_points.txt").write_bytes(archive.read(entry_points))
EOF

echo "== sdist contents"
for path in core/ ldf/ ncf/ logs/ CMakeLists.txt pyproject.toml LICENSE README.md lin_tools/check/command.py \
    stubs/quillane-stubs/__init__.pyi stubs/marvessa-stubs/__init__.pyi stubs/_lin_logs-stubs/__init__.pyi \
    examples/cluster.ldf examples/drive.asc docs/rules.md PKG-INFO; do
  has "$work/sdist.txt" "^${path//./\\.}" "sdist has $path"
done
lacks "$work/sdist.txt" '^(\.venv[^/]*|build|dist|\.git)(/|$)' "sdist has no venv, build output or git data"

echo "== wheel contents"
has "$work/wheel.txt" '^quillane\..*\.so$' "wheel has the quillane extension"
has "$work/wheel.txt" '^marvessa\..*\.so$' "wheel has the marvessa extension"
has "$work/wheel.txt" '^_lin_logs\..*\.so$' "wheel has the log readers' extension"
has "$work/wheel.txt" '^_lin_logs-stubs/__init__\.pyi$' "wheel has _lin_logs-stubs/__init__.pyi"
has "$work/wheel.txt" '^lin_tools/check/command\.py$' "wheel has lin_tools/ and its checker"
has "$work/wheel.txt" '^lin_tools/rules\.md$' "wheel has the rules page lin_tools/rules.md"
has "$work/wheel.txt" '^quillane-stubs/__init__\.pyi$' "wheel has quillane-stubs/__init__.pyi"
has "$work/wheel.txt" '^marvessa-stubs/__init__\.pyi$' "wheel has marvessa-stubs/__init__.pyi"
has "$work/entry_points.txt" '^lin-check = lin_tools\.check\.command:main$' "wheel declares the lin-check command"
has "$work/entry_points.txt" '^lin-fmt = lin_tools\.writer\.command:main$' "wheel declares the lin-fmt command"
has "$work/entry_points.txt" '^lin-decode = lin_tools\.logs\.command:main$' "wheel declares the lin-decode command"

echo "== wheel metadata"
for field in Name Version Summary Requires-Python Classifier; do
  has "$work/METADATA" "^$field: .+" "METADATA has $field"
done
has "$work/METADATA" '^(License-Expression|License): .+' "METADATA has a licence"

echo "== the wheel in a fresh venv"
"$python" -m venv "$work/run-venv"
check "the wheel installs" "$work/run-venv/bin/python" -m pip install -q "${wheels[0]}"
# From the temporary folder, so that nothing can come from the work tree.
cd "$work"
check "import quillane, marvessa" "$work/run-venv/bin/python" -c "import quillane, marvessa"
check "lin-check on the bundled examples exits 0" \
  "$work/run-venv/bin/lin-check" "$repository/examples/cluster.ldf" "$repository/examples/node.ncf"
cp "$repository/examples/cluster.ldf" "$work/cluster.ldf"
check "lin-fmt formats a copy of the cluster example" "$work/run-venv/bin/lin-fmt" "$work/cluster.ldf"
check "lin-fmt --check passes on what it wrote" "$work/run-venv/bin/lin-fmt" --check "$work/cluster.ldf"
# Logs need numpy, which the core install leaves out: saying so is the whole answer.
check "read_log without numpy names the extra to install" "$work/run-venv/bin/python" -c "
import lin_tools
try:
    lin_tools.read_log('$repository/examples/drive.asc')
except ImportError as error:
    assert 'lin-description-parsers[logs]' in str(error), error
else:
    raise SystemExit('read_log ran without numpy')"
check "the logs extra installs" "$work/run-venv/bin/python" -m pip install -q "${wheels[0]}[logs]"
check "lin-decode decodes the bundled log" \
  "$work/run-venv/bin/lin-decode" "$repository/examples/drive.asc" --ldf "$repository/examples/cluster.ldf" -o "$work/decoded"
check "lin-decode wrote a Parquet file per frame" test -f "$work/decoded/BcmCommand/drive.parquet"

if [ "$failures" -ne 0 ]; then echo "$failures packaging check(s) failed"; exit 1; fi
echo "all packaging checks passed"
if [ -n "$keep" ]; then
  cd "$repository"
  mkdir -p "$keep"
  cp "${sdists[0]}" "${wheels[0]}" "$keep/"
  echo "kept in $keep: ${sdists[0]##*/} ${wheels[0]##*/}"
fi
