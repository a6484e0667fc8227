# Shared set-up of tools/run and tools/test: install missing Debian packages, configure, build.
# Sourced, not run. NUBO_BUILD_DIR picks another build folder (default: build/ in the project).
set -euo pipefail
NUBO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
NUBO_BUILD_DIR=${NUBO_BUILD_DIR:-$NUBO_ROOT/build}

# What the package check depends on: the list and the system's package database. While neither
# changed since the last check found everything installed, the check is skipped.
nubo_packages_key() {
  { cat "$NUBO_ROOT/tools/debian-packages.txt"; stat -c '%Y %s' /var/lib/dpkg/status 2>/dev/null; } |
    cksum | awk '{print $1 "-" $2}'
}

nubo_install_packages() {
  local wanted missing=() pkg key stamp="$NUBO_BUILD_DIR/.nubo-packages-checked"
  key=$(nubo_packages_key)
  [ -f "$stamp" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$key" ] && return 0
  wanted=$(grep -v '^[[:space:]]*#' "$NUBO_ROOT/tools/debian-packages.txt" | awk 'NF {print $1}')
  # One query for the whole list: one dpkg-query per package took seconds.
  local -A installed=()
  while read -r pkg; do
    [ -n "$pkg" ] && installed[$pkg]=1
  done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' $wanted 2>/dev/null | awk '$2 == "installed" {print $1}')
  for pkg in $wanted; do
    [ -n "${installed[$pkg]:-}" ] || missing+=("$pkg")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    mkdir -p "$NUBO_BUILD_DIR" && echo "$key" >"$stamp" || true
    return 0
  fi
  echo "Installing ${#missing[@]} missing Debian package(s): ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo=(sudo -n)
    else
      echo "error: these packages are missing and installing them needs root or password-less sudo:" >&2
      echo "  ${missing[*]}" >&2
      exit 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  mkdir -p "$NUBO_BUILD_DIR" && nubo_packages_key >"$stamp" || true
}

# Number tests check that files never carry a decimal comma even when the process locale uses one;
# they need a German locale, generated here once when we may.
nubo_prepare_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
  [ "$(id -u)" -eq 0 ] || return 0
  command -v localedef >/dev/null 2>&1 || return 0
  localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null || true
}

nubo_jobs() {
  local n
  # NUBO_JOBS caps the parallel work when several builds share a machine.
  n=${NUBO_JOBS:-$(nproc 2>/dev/null || echo 2)}
  echo "$n"
}

# nubo_build [target...]: configure once, then build the given targets (default: all).
nubo_build() {
  # A configured build folder configures itself again when a CMake file changed (ninja checks
  # that on every build), so cmake runs here only for a new folder or one configured otherwise.
  local cache="$NUBO_BUILD_DIR/CMakeCache.txt"
  if ! [ -f "$NUBO_BUILD_DIR/build.ninja" ] || ! [ -f "$cache" ] ||
    ! grep -qxF "CMAKE_BUILD_TYPE:STRING=RelWithDebInfo" "$cache" ||
    ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$NUBO_ROOT" "$cache"; then
    cmake -S "$NUBO_ROOT" -B "$NUBO_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build "$NUBO_BUILD_DIR" --parallel "$(nubo_jobs)" "${targets[@]}"
}
