#!/usr/bin/env bash
# The set-up commands with stand-ins for the tools they call: installing installs only what is
# missing; the run command builds only the program before starting it; the test command builds
# everything with warnings as errors, then runs ctest and the format check, while the two
# sanitizer builds run beside them from the start and tidy from the end of the main build; the
# sanitized program runs after the main tests.
set -euo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/build/src" "$work/build-asan" "$work/build-tsan"
touch "$work/build/build.ninja" "$work/build/compile_commands.json"
calls="$work/calls"

stand_in() {
  printf '#!/usr/bin/env bash\n%s\n' "$2" > "$work/bin/$1"
  chmod +x "$work/bin/$1"
}
stand_in cmake "echo \"cmake \$*\" >> '$calls'"
stand_in ctest "echo \"ctest \$* (in \${PWD##*/})\" >> '$calls'; echo '100% tests passed, 0 tests failed out of 1'"
stand_in clang-format "echo clang-format >> '$calls'"
# Finds something when the file tidy-finds is there.
stand_in run-clang-tidy "echo \"run-clang-tidy \$*\" >> '$calls'; [ ! -e '$work/tidy-finds' ]"
stand_in setarch "echo \"setarch \$1 \$2\" >> '$calls'; shift 2; \"\$@\""
stand_in npm "echo \"npm \$*\" >> '$calls'"
# Every package asked about is installed, but those named in the file not-installed.
stand_in dpkg-query "skip=\"\$(cat '$work/not-installed' 2>/dev/null)\"
for p in \"\$@\"; do
  case \"\$p\" in -*) continue ;; esac
  [[ \$'\\n'\"\$skip\"\$'\\n' == *\$'\\n'\"\$p\"\$'\\n'* ]] || printf '%s\\tinstall ok installed\\n' \"\$p\"
done"
stand_in apt-get "echo \"apt-get \$*\" >> '$calls'"
stand_in sudo "\"\$@\""
stand_in tavrinel "echo \"tavrinel \$*\" >> '$calls'"
mv "$work/bin/tavrinel" "$work/build/src/tavrinel"

export PATH="$work/bin:$PATH" TAVRINEL_BUILD_DIR="$work/build" DISPLAY=":stand-in"

failures=0
expect_calls() {
  local what="$1" expected="$2" got
  got="$(grep -v '^npm ' "$calls" || true)"
  if [ "$got" != "$expected" ]; then
    printf 'FAIL %s\n  expected: %s\n  got:      %s\n' "$what" "$expected" "$got"
    failures=$((failures + 1))
  else
    printf 'ok   %s\n' "$what"
  fi
  : > "$calls"
}

: > "$calls"
bash "$root/scripts/run.sh" --autostart
expect_calls "run.sh builds the program only, then starts it" \
  "$(printf 'cmake --build %s --target tavrinel\ntavrinel --autostart' "$work/build")"

printf '%s\n' xclip afl++ > "$work/not-installed"
bash "$root/scripts/install-deps.sh" >/dev/null
expect_calls "install-deps.sh installs only the packages that are missing" \
  "$(printf 'apt-get update -qq\napt-get install -y -qq --no-install-recommends xclip afl++')"
rm "$work/not-installed"

bash "$root/scripts/test.sh" -R some_test >/dev/null
jobs="$(nproc)"
sanitizer_calls() {  # FOLDER SANITIZERS OPTIMISATION OTHER_TARGETS [RUNNER]
  local folder="$work/$1" flags="$3 -g1 -DNDEBUG"
  printf 'cmake -S %s -B %s -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON -DCMAKE_C_FLAGS_RELWITHDEBINFO=%s -DCMAKE_CXX_FLAGS_RELWITHDEBINFO=%s -DTAVRINEL_SANITIZE=%s -DTAVRINEL_BUILD_WEB=OFF -DTAVRINEL_BUILD_BENCH=OFF\ncmake --build %s -j %s --target tavrinel_headless_tests%s\n%sctest --output-on-failure -j %s -LE x11|e2e|web|fuzz (in %s)' \
    "$root" "$folder" "$flags" "$flags" "$2" "$folder" "$(((jobs + 1) / 2))" "${4:+ $4}" "${5:+$5$'\n'}" "$jobs" "$1"
}
# Tidy and the two sanitizer stages run beside the main build or tests and beside each other, so
# only the order within each sequence is fixed, and that tidy starts after the main build.
all_calls="$(cat "$calls")"
calls_of() {  # PATTERN: the calls that match, in their order
  grep -E "$1" <<<"$all_calls" > "$calls" || true
}
main_build="$(printf 'cmake %s -DTAVRINEL_WERROR=ON\ncmake --build %s' "$work/build" "$work/build")"
main_calls='^(cmake [^ ]+/build |cmake --build [^ ]+/build$|ctest .*\(in build\)|clang-format)'
other_calls='run-clang-tidy|build-asan|build-tsan|setarch'

grep -A 1000 -x -F "cmake --build $work/build" <<<"$all_calls" | grep -c '^run-clang-tidy' > "$calls" || true
expect_calls "test.sh starts tidy only after the main build" 1
grep -A 1000 -F "(in build)" <<<"$all_calls" | grep -c -x -F \
  "ctest --output-on-failure -j $jobs -L sanitized_program (in build-asan)" > "$calls" || true
expect_calls "test.sh runs the sanitized program only after the main tests" 1
calls_of "$main_calls"
expect_calls "test.sh builds every target with warnings as errors, runs ctest, then checks the format" \
  "$(printf '%s\nctest --output-on-failure -j %s -R some_test (in build)\nclang-format' "$main_build" "$jobs")"
calls_of 'run-clang-tidy'
expect_calls "test.sh runs clang-tidy over src/" \
  "$(printf 'run-clang-tidy -p %s -j %s -quiet %s/src/' "$work/build" "$jobs" "$root")"
calls_of 'build-asan'
expect_calls "test.sh builds the program and runs the tests that need no display, then the program, with ASan and UBSan" \
  "$(sanitizer_calls build-asan address,undefined -O0 tavrinel)
ctest --output-on-failure -j $jobs -L sanitized_program (in build-asan)"
calls_of 'build-tsan|setarch'
expect_calls "test.sh builds and runs them with TSan, without address randomisation" \
  "$(sanitizer_calls build-tsan thread -O1 "" "setarch $(uname -m) -R")"
grep -v -E "^npm |$main_calls|$other_calls" <<<"$all_calls" > "$calls" || true
expect_calls "test.sh makes no other call" ""

touch "$work/tidy-finds"
if output="$(bash "$root/scripts/test.sh" 2>&1)"; then
  printf 'FAIL test.sh passed although a stage beside the main tests failed\n'
  failures=$((failures + 1))
elif ! grep -q '^Failed stages: tidy $' <<<"$output"; then
  printf 'FAIL test.sh did not name the failed stage:\n%s\n' "$(tail -n 8 <<<"$output")"
  failures=$((failures + 1))
else
  printf 'ok   test.sh fails, naming the stage, when a stage beside the main tests fails\n'
fi
rm "$work/tidy-finds"

exit "$failures"
