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
  libpng-dev fonts-dejavu-core libsdl2-dev)
