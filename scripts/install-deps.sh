#!/usr/bin/env bash
# Installs the Debian packages in scripts/packages.txt that are missing, then the page's npm packages.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"

mapfile -t wanted < <(grep -v '^\s*#' "$here/packages.txt" | grep -v '^\s*$')
# One query for all of them; a package dpkg does not know is left out of its answer.
declare -A installed=()
while IFS=$'\t' read -r pkg status; do
  if [ "$status" = "install ok installed" ]; then installed[$pkg]=1; fi
done < <(dpkg-query -W -f='${Package}\t${Status}\n' "${wanted[@]}" 2>/dev/null || true)
missing=()
for pkg in "${wanted[@]}"; do
  [ -n "${installed[$pkg]:-}" ] || missing+=("$pkg")
done
# Node.js and npm come with the machine; Debian's own are only a fallback.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing ${#missing[@]} missing packages: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ -f "$root/src/app/web/package-lock.json" ]; then
  if [ ! -d "$root/src/app/web/node_modules" ] || [ "$root/src/app/web/package-lock.json" -nt "$root/src/app/web/node_modules/.package-lock.json" ]; then
    (cd "$root/src/app/web" && npm ci --no-audit --no-fund)
  fi
fi
