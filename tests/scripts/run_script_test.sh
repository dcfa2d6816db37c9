#!/usr/bin/env bash
# The set-up commands with stand-ins for the tools they call: installing installs only what is
# missing; the run command builds only the program before starting it; the test command builds
# everything with warnings as errors, then runs ctest and the format check while tidy and the
# sanitizer builds run beside them.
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
stand_in ctest "echo \"ctest \$*\" >> '$calls'; echo '100% tests passed, 0 tests failed out of 1'"
stand_in clang-format "echo clang-format >> '$calls'"
stand_in run-clang-tidy "echo \"run-clang-tidy \$*\" >> '$calls'"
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
sanitizer_calls() {  # FOLDER SANITIZERS
  printf 'cmake -S %s -B %s -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG -DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG -DTAVRINEL_SANITIZE=%s -DTAVRINEL_BUILD_WEB=OFF -DTAVRINEL_BUILD_BENCH=OFF\ncmake --build %s -j %s --target tavrinel_headless_tests' \
    "$root" "$1" "$2" "$1" "$jobs"
}
# Tidy and the sanitizer stages run beside the main tests, so only the order within each of the
# two sequences is fixed; both start after the main build.
all_calls="$(cat "$calls")"
background_calls='run-clang-tidy|build-asan|build-tsan|setarch|-LE '
main_build="$(printf 'cmake %s -DTAVRINEL_WERROR=ON\ncmake --build %s' "$work/build" "$work/build")"
head -n 2 "$calls" > "$calls.first"
grep -v -E "$background_calls" <<<"$all_calls" > "$calls"
expect_calls "test.sh builds every target with warnings as errors, runs ctest, then checks the format" \
  "$(printf '%s\nctest --output-on-failure -j %s -R some_test\nclang-format' "$main_build" "$jobs")"
grep -E "$background_calls" <<<"$all_calls" > "$calls"
expect_calls "test.sh runs tidy, then the ASan and TSan builds and their tests, beside the main tests" \
  "$(printf 'run-clang-tidy -p %s -j %s -quiet %s/src/\n%s\nctest --output-on-failure -j %s -LE x11|e2e|web|fuzz\n%s\nsetarch %s -R\nctest --output-on-failure -j %s -LE x11|e2e|web|fuzz' \
    "$work/build" "$jobs" "$root" \
    "$(sanitizer_calls "$work/build-asan" address,undefined)" "$jobs" \
    "$(sanitizer_calls "$work/build-tsan" thread)" "$(uname -m)" "$jobs")"
mv "$calls.first" "$calls"
expect_calls "test.sh starts the other stages only after the main build" "$main_build"

exit "$failures"
