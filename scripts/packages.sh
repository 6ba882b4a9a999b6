# Sourced by run.sh, test.sh and bench.sh: installs the Debian packages that are missing.
# One `apt-get update` only when something is missing; nothing is installed when all is present.
ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# What building Tarvik and its tests needs.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev libfreetype-dev libfontconfig-dev
  libpng-dev libjpeg-dev libtiff-dev fonts-dejavu-core libsdl2-dev)

# How many compilers may run at once: one per core, but no more than the free memory holds
# (a sanitizer compile of one test file takes about 0.5 GiB), so that several builds on one
# machine do not drive it into swapping.
build_jobs() {
  local cores avail_kb by_memory
  cores=$(nproc)
  avail_kb=$(awk '/MemAvailable/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
  by_memory=$(( avail_kb / (600 * 1024) ))
  [ "$by_memory" -lt 1 ] && by_memory=1
  [ "$by_memory" -lt "$cores" ] && echo "$by_memory" || echo "$cores"
}
