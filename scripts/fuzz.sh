#!/usr/bin/env bash
# Fuzzes the readers of the files that come from outside the program (README, "Soak and fuzz"):
# builds the fuzz targets with clang and libFuzzer in build-fuzz (cmake -DGAME_FUZZ=ON, the
# targets only) and runs each on its seed corpus in fuzz/corpus/, for 20 s each, or for a number
# of inputs each:
#
#   bash scripts/fuzz.sh                  # 20 s per target (the test run)
#   bash scripts/fuzz.sh --seconds 600    # ten minutes per target
#   bash scripts/fuzz.sh --runs 1000000   # one million inputs per target (the long run)
#
# A crash, a sanitizer report, a leak, an input that takes over 10 s or 2 GB fails the run; the
# input that did it is kept in build-fuzz/crashes/ and its first bytes are shown. Inputs the
# fuzzer finds on the way are thrown away with the run's temporary folder; the seed corpus stays
# as committed.
set -euo pipefail
cd "$(dirname "$0")/.."
limit=(-max_total_time=20)
while (($#)); do
    case "$1" in
        --seconds) limit=(-max_total_time="$2"); shift 2 ;;
        --runs) limit=(-runs="$2"); shift 2 ;;
        *) echo "usage: scripts/fuzz.sh [--seconds S | --runs N]" >&2; exit 2 ;;
    esac
done
build=build-fuzz
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DGAME_FUZZ=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_targets
work="$(mktemp -d "${TMPDIR:-/tmp}/portrait-puzzle-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT
crashes="$build/crashes"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
# Scene files far larger and deeper than any committed seed: 30 MB of opened arrays, 60,000
# levels of children (1.7 MB) and one array of 200,000 small objects (600 KB), made here so that
# the repository keeps only small files. The scene target takes inputs up to 32 MB to reach them.
mkdir -p "$work/scene-large"
head -c $((30 << 20)) /dev/zero | tr '\0' '[' >"$work/scene-large/arrays-30mb.json"
{
    printf '{"name": "o", "children": [%.0s' $(seq 60000)
    printf '{"name": "leaf"}'
    printf ']}%.0s' $(seq 60000)
} >"$work/scene-large/children-60000-levels.json"
{
    printf '{"name": "o", "children": [{}'
    printf ',{}%.0s' $(seq 199999)
    printf ']}'
} >"$work/scene-large/objects-200000-wide.json"
for target in store scene texts walkthrough content picture clip settings; do
    mkdir -p "$work/$target"
    start=$SECONDS
    seeds=("fuzz/corpus/$target")
    extra=()
    if [ "$target" = scene ]; then
        seeds+=("$work/scene-large")
        extra=(-max_len=$((32 << 20)))
    fi
    # The first folder takes what the fuzzer finds; the seed corpus is only read.
    if "$build/bin/fuzz_$target" "${limit[@]}" "${extra[@]}" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$work/$target-" "$work/$target" \
        "${seeds[@]}" >"$work/$target.log" 2>&1; then
        inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log")
        echo "fuzz_$target: ${inputs:-?} inputs in $((SECONDS - start)) s, no fault"
    else
        tail -n 60 "$work/$target.log"
        mkdir -p "$crashes"
        for found in "$work/$target"-*; do
            [ -e "$found" ] || continue
            cp "$found" "$crashes/"
            echo "fuzz_$target: the input is kept as $crashes/$(basename "$found"):"
            od -A d -c "$found" | head -n 8
        done
        echo "fuzz_$target: FAILED"
        failed+=("fuzz_$target")
    fi
done
if ((${#failed[@]})); then
    echo "fuzz: faults found by ${failed[*]}" >&2
    exit 1
fi
