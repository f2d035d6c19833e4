# Set-up shared by ./test, ./run and the scripts beside this file. Source it from bash.

set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

fail() {
  echo "$*" >&2
  exit 1
}

# Installs the packages of scripts/packages.txt that are missing.
install_packages() {
  local packages package missing=() sudo=()
  mapfile -t packages < <(grep -Ev '^(#|$)' "$root/scripts/packages.txt")
  if ! command -v apt-get >/dev/null; then
    echo "No apt here. Vantor needs the equivalents of these Debian 12 packages: ${packages[*]}" >&2
    return
  fi

  for package in "${packages[@]}"; do
    [[ $(dpkg-query --show --showformat='${db:Status-Status}' "$package" 2>/dev/null) == installed* ]] ||
      missing+=("$package")
  done
  ((${#missing[@]})) || return 0

  echo "Installing ${missing[*]}" >&2
  ((EUID == 0)) || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq >&2
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -qq --no-install-recommends "${missing[@]}" >&2
}

# configure PRESET: afterwards $build is the preset's build directory.
configure() {
  build=$root/build/$1
  install_packages
  [[ -f $build/build.ninja ]] || cmake -S "$root" --preset "$1" >&2
}

# compile TARGET...: on as many cores as the memory allows, since a file with ITK filters can take 1.5 GiB.
compile() {
  local cores by_memory
  cores=$(nproc)
  by_memory=$(awk '/^MemTotal/ { print int($2 / 1572864) + 1 }' /proc/meminfo)
  cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$((cores < by_memory ? cores : by_memory))}" \
    --target "$@" >&2
}
