# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by run.sh and test.sh: install what is missing, configure, build.
# Sourced, not run.

PELMORA_PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-svg-dev qt6-httpserver-dev qt6-translations-l10n
  qcoro-qt6-dev
  libmicrohttpd-dev
  libvlc-dev vlc-plugin-base
  libopencc-dev libopencc-data
  libfontconfig-dev
  fonts-noto-core fonts-noto-cjk fonts-material-design-icons-iconfont
  ffmpeg
  libbenchmark-dev
  libsqlite3-dev
  xvfb xauth imagemagick xdotool sqlite3
  clang libclang-rt-14-dev
  librsvg2-bin desktop-file-utils appstream dpkg-dev fakeroot lintian devscripts
  at-spi2-core python3-pyatspi dbus openbox
  libsword-dev libsword-utils sword-text-web sword-text-kjv
  qt6-speech-dev qt6-speech-speechd-plugin speech-dispatcher espeak-ng
)

pelmora_install_packages() {
  local missing=()
  local pkg
  for pkg in "${PELMORA_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "These packages are missing and this is not root: ${missing[*]}" >&2
      return 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

pelmora_build() {
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build build -j"$jobs"
}

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, in
# build-sanitize/ (no benchmarks: they measure nothing useful instrumented).
pelmora_build_sanitize() {
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DPELMORA_SANITIZE=ON -DPELMORA_BUILD_BENCH=OFF "$@" >/dev/null
  cmake --build build-sanitize -j"$jobs"
}

# The libFuzzer targets, built with clang in build-fuzz/.
pelmora_build_fuzz() {
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ "$@" >/dev/null
  cmake --build build-fuzz -j"$jobs"
}

# The port of a base URL in the build settings (for the local content service).
pelmora_setting() {
  grep -E "^$1:" build/CMakeCache.txt | head -n1 | cut -d= -f2-
}
