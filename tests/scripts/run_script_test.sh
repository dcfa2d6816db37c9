#!/usr/bin/env bash
# The set-up commands with stand-ins for the tools they call: the run command builds only the
# program before starting it, and the test command builds everything before running ctest.
set -euo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/build/src"
touch "$work/build/build.ninja"
calls="$work/calls"

stand_in() {
  printf '#!/usr/bin/env bash\n%s\n' "$2" > "$work/bin/$1"
  chmod +x "$work/bin/$1"
}
stand_in cmake "echo \"cmake \$*\" >> '$calls'"
stand_in ctest "echo \"ctest \$*\" >> '$calls'"
stand_in npm "echo \"npm \$*\" >> '$calls'"
stand_in dpkg-query "echo 'install ok installed'"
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

bash "$root/scripts/test.sh" -R some_test
expect_calls "test.sh builds every target, then runs ctest" \
  "$(printf 'cmake --build %s\nctest --output-on-failure -j %s -R some_test' "$work/build" "$(nproc)")"

exit "$failures"
