# Shared set-up of tools/run and tools/test: install missing Debian packages, configure, build.
# Sourced, not run. NUBO_BUILD_DIR picks another build folder (default: build/ in the project).
set -euo pipefail
NUBO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
NUBO_BUILD_DIR=${NUBO_BUILD_DIR:-$NUBO_ROOT/build}

nubo_install_packages() {
  local wanted missing=() pkg
  wanted=$(grep -v '^[[:space:]]*#' "$NUBO_ROOT/tools/debian-packages.txt" | awk 'NF {print $1}')
  for pkg in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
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
  cmake -S "$NUBO_ROOT" -B "$NUBO_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build "$NUBO_BUILD_DIR" --parallel "$(nubo_jobs)" "${targets[@]}"
}
