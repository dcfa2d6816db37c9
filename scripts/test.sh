#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every check, in stages:
#   main tests  the full build (warnings are errors) and all of ctest, page tests included
#   format      clang-format over the C++ of src/ tests/ bench/ fuzz/
#   tidy        clang-tidy over src/ with the main build's compile_commands.json
#   asan        ASan+UBSan build of the tests that need no display and of the program (build-asan/
#               beside build/), and ctest
#   tsan        TSan build of the same tests (build-tsan/), and ctest
#   asan run    the ASan+UBSan program run whole on its own display (a ctest entry of build-asan/),
#               after the main tests: it serves phones on the fixed port, as some of theirs do
# asan and tsan start with the main build, tidy after it; the three run side by side at a lower
# CPU priority, so the main build and tests keep the CPU first. Their output follows the main
# tests'. A failed main build stops at once; any other failed stage is reported and fails the
# script at the end. Extra arguments go to the main ctest run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVRINEL_BUILD_DIR:-$root/build}"
jobs="$(nproc)"
# Tests that need a display, a browser or a long time; the sanitizer stages leave them out.
display_labels='x11|e2e|web|fuzz'

started=$SECONDS
# Stage outcomes and ctest counts, kept in files: the background stages write them too.
results="$(mktemp -d)"
touch "$results/summary" "$results/failed" "$results/counts"
# Each background stage is a job with a process group of its own (job control is on while it
# starts), so that a script that ends early (a failure, Ctrl+C) ends them with all they started.
background_stages=()
background_pids=()
trap 'for pid in ${background_pids[@]+"${background_pids[@]}"}; do kill -TERM -- "-$pid" 2>/dev/null || true; done; rm -rf "$results"' EXIT

stage() {
    echo
    echo "==== [$1] $2 ($((SECONDS - started)) s in) ===="
}

finish_stage() {  # NAME STATUS STAGE_START
    local outcome=passed
    if [ "$2" -ne 0 ]; then
        outcome=FAILED
        echo "$1" >>"$results/failed"
    fi
    printf '%-11s %-6s %4d s\n' "$1" "$outcome" $((SECONDS - $3)) >>"$results/summary"
    echo "==== [$1] $outcome ===="
}

# Runs ctest in build folder $1 with the remaining arguments (under the command in the array
# ctest_runner, when set), showing its output, and records its closing count.
ctest_runner=()
run_ctest() {
    local dir="$1" log
    shift
    log="$(mktemp)"
    local status=0
    (cd "$dir" && ${ctest_runner[@]+"${ctest_runner[@]}"} ctest --output-on-failure -j "$jobs" "$@") 2>&1 |
        tee "$log" || status=$?
    local line
    line="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n1 || true)"
    rm -f "$log"
    if [ -n "$line" ]; then
        local failed total
        failed="$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$line")"
        total="$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")"
        echo "$((total - failed)) $failed" >>"$results/counts"
    elif [ "$status" -eq 0 ]; then
        status=1  # ctest ran no test
    fi
    return "$status"
}

# Configures a sanitizer build folder, builds the tests that need no display (and the targets
# named besides, e.g. the program) and runs those tests.
# A unity build with line tables only builds in about 40 % less time, and the reports keep
# their lines. The main build checks each file on its own. Half the jobs each: the two builds
# start beside the main build.
sanitizer_stage() {  # NAME FOLDER SANITIZERS OPTIMISATION "OTHER TARGETS" [RUNNER...]
    local name="$1" dir="$2" sanitizers="$3" flags="$4 -g1 -DNDEBUG" others=()
    read -r -a others <<<"$5"
    shift 5
    ctest_runner=("$@")
    local t0=$SECONDS status=0
    stage "$name" "$sanitizers build of the tests that need no display${others[0]+ and of ${others[*]}}, in ${dir#"$root"/}"
    {
        cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON \
            -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
            -DTAVRINEL_SANITIZE="$sanitizers" -DTAVRINEL_BUILD_WEB=OFF -DTAVRINEL_BUILD_BENCH=OFF \
            >/dev/null &&
            cmake --build "$dir" -j "$(((jobs + 1) / 2))" --target tavrinel_headless_tests \
                ${others[@]+"${others[@]}"} &&
            touch "$results/$name.built" &&
            run_ctest "$dir" -LE "$display_labels"
    } || status=$?
    ctest_runner=()
    finish_stage "$name" "$status" "$t0"
}

# The program of the ASan+UBSan build, run whole once: the ctest entry labelled
# sanitized_program (tests/e2e/sanitized_program_test.py), which fails on any report.
sanitized_program_stage() {
    local t0=$SECONDS status=0
    stage "asan run" "the ASan+UBSan program run whole on its own display, in ${build#"$root"/}-asan"
    if [ -e "$results/asan.built" ]; then
        run_ctest "$build-asan" -L sanitized_program || status=$?
    else
        echo "The ASan+UBSan build did not finish: the program was not run."
        status=1
    fi
    finish_stage "asan run" "$status" "$t0"
}

tidy_stage() {
    local t0=$SECONDS status=0
    stage tidy "clang-tidy over src/ (.clang-tidy), $jobs at a time"
    local tidy_log
    tidy_log="$(mktemp)"
    run-clang-tidy -p "$build" -j "$jobs" -quiet "$root/src/" >"$tidy_log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        grep -v -E '^(clang-tidy|[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed [0-9]+ warnings|Use -header-filter|Error while processing)' \
            "$tidy_log" || true
    else
        echo "$(grep -c '"file"' "$build/compile_commands.json") compile commands; no finding in src/"
    fi
    rm -f "$tidy_log"
    finish_stage tidy "$status" "$t0"
}

format_stage() {
    local t0=$SECONDS status=0
    stage format "clang-format --dry-run --Werror over src/ tests/ bench/ fuzz/"
    local cxx_files
    if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        mapfile -t cxx_files < <(cd "$root" && git ls-files --cached --others --exclude-standard -- \
            'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
            'fuzz/*.cpp' 'fuzz/*.h')
    else
        mapfile -t cxx_files < <(cd "$root" && find src tests bench fuzz -name node_modules -prune -o \
            \( -name '*.cpp' -o -name '*.h' \) -type f -print)
    fi
    (cd "$root" && clang-format --dry-run --Werror "${cxx_files[@]}") || status=$?
    [ "$status" -eq 0 ] && echo "${#cxx_files[@]} files are formatted (fix others with clang-format -i)"
    finish_stage format "$status" "$t0"
}

stage setup "installing missing packages"
bash "$root/scripts/install-deps.sh"

start_background_stage() {  # NAME FUNCTION [ARGUMENTS...]
    local name="$1"
    shift
    set -m
    (
        renice -n 10 -p "$BASHPID" >/dev/null || true
        "$@"
    ) </dev/null >"$results/$name.log" 2>&1 &
    set +m
    background_stages+=("$name")
    background_pids+=("$!")
}

# ASan at -O0: it builds in a sixth less time, and its tests stay short. TSan at -O1: it
# builds no slower than at -O0, and its tests run twice as fast.
start_background_stage asan sanitizer_stage asan "$build-asan" address,undefined -O0 tavrinel
# TSan maps its shadow memory at fixed addresses: without address randomisation it never
# collides with a randomised mapping.
start_background_stage tsan sanitizer_stage tsan "$build-tsan" thread -O1 "" setarch "$(uname -m)" -R

t0=$SECONDS
stage "main tests" "full build in ${build#"$root"/} (warnings are errors), then ctest"
if [ ! -f "$build/build.ninja" ]; then
    # Line tables only: backtraces keep their lines, and the build takes a third less time.
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRINEL_WERROR=ON \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
else
    cmake "$build" -DTAVRINEL_WERROR=ON >/dev/null
fi
TAVRINEL_BUILD_DIR="$build" bash "$root/scripts/build.sh" || {
    finish_stage "main tests" 1 "$t0"
    echo "The main build failed; no further stage runs."
    exit 1
}
# Tidy reads the main build's compile commands and generated headers.
start_background_stage tidy tidy_stage

status=0
run_ctest "$build" "$@" || status=$?
finish_stage "main tests" "$status" "$t0"

format_stage

echo
echo "==== waiting for ${background_stages[*]}, which ran beside the main tests ===="
for i in "${!background_pids[@]}"; do
    wait "${background_pids[$i]}" || true
    cat "$results/${background_stages[$i]}.log"
    # Once the main tests are over: the program serves phones on their fixed port.
    if [ "${background_stages[$i]}" = asan ]; then
        sanitized_program_stage
    fi
done

echo
echo "==== summary ($((SECONDS - started)) s) ===="
cat "$results/summary"
if [ -s "$results/failed" ]; then
    echo "Failed stages: $(tr '\n' ' ' <"$results/failed")"
fi
awk '{ passed += $1; failed += $2 } END { printf "ctest: %d passed, %d failed\n", passed, failed }' \
    "$results/counts"
[ ! -s "$results/failed" ]
