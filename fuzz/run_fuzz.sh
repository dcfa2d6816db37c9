#!/usr/bin/env bash
# Runs a fuzz harness under afl-fuzz for a bounded time and fails if any crash was found.
# Usage: run_fuzz.sh HARNESS CORPUS_DIR [SECONDS]
set -euo pipefail
harness="$1"
corpus="$2"
seconds="${3:-60}"
work="$(mktemp -d "${TMPDIR:-/tmp}/tavrinel-fuzz-XXXXXX")"
trap 'rm -rf "$work"' EXIT

export AFL_NO_UI=1 AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1
export AFL_NO_AFFINITY=1 AFL_QUIET=1
# The harness is built with ASan and UBSan: any report aborts, which afl-fuzz counts as a crash.
# Leaks are left to the ASan test build, which runs the reader tests.
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:symbolize=0
afl-fuzz -V "$seconds" -m none -t 1000+ -i "$corpus" -o "$work/out" -- "$harness" >"$work/log" 2>&1 || {
    echo "afl-fuzz failed to run:"; tail -n 40 "$work/log"; exit 1; }

crashes="$(find "$work/out" -path '*/crashes/id:*' -type f | wc -l)"
execs="$(grep -h '^execs_done' "$work"/out/*/fuzzer_stats 2>/dev/null | awk '{print $3}' | head -n1)"
echo "afl-fuzz ran ${execs:-?} inputs in ${seconds}s; crashes: $crashes"
if [ "$crashes" -ne 0 ]; then
    for crash in "$work"/out/*/crashes/id:*; do
        echo "crashing input ($crash):"; od -c "$crash" | head -n 20
    done
    exit 1
fi
