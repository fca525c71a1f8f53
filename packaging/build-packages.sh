#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages the way a Debian package build makes them:
# Debian's compiler and linker flags with every hardening feature
# (dpkg-buildflags, hardening=+all), a build without tests or benchmarks, and
# the same bytes from every build of one commit (dates from the last commit,
# build paths mapped away).
#
#   packaging/build-packages.sh BUILD_DIR [CMAKE_OPTION...]
#
# The packages land in BUILD_DIR/packages: pelmora, pelmora-data,
# pelmora-content-service (.deb) and the debug symbols of the two
# architecture-dependent ones (-dbgsym, .ddeb).
# PELMORA_PACKAGE_JOBS sets the number of compile jobs (default: the cores,
# at most four).
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [CMAKE_OPTION...]" >&2
  exit 2
fi
src=$(cd "$(dirname "$0")/.." && pwd -P)
mkdir -p "$1"
build=$(cd "$1" && pwd -P)
shift
# At most four compiles at once by default: each takes up to a gigabyte, and
# the test runs this twice on machines that build other things meanwhile.
jobs=${PELMORA_PACKAGE_JOBS:-$(nproc 2>/dev/null || echo 2)}
[ -n "${PELMORA_PACKAGE_JOBS:-}" ] || [ "$jobs" -le 4 ] || jobs=4

umask 022
export LC_ALL=C.UTF-8 TZ=UTC
# Every date that reaches a package (resource files, archive members) is the
# date of the last commit; without git, the date of the newest changelog entry.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if ! SOURCE_DATE_EPOCH=$(git -C "$src" log -1 --format=%ct 2>/dev/null); then
    SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*>  //p' "$src/packaging/changelog.in" | head -n1)" +%s)
  fi
fi
export SOURCE_DATE_EPOCH

# dpkg-buildflags maps the folder it runs in (the sources) to "."; the build
# folder gets a fixed name of its own, so that neither path is recorded.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=+all"
eval "$(cd "$src" && dpkg-buildflags --export=sh)"
map="-ffile-prefix-map=$build=build"
# moc then names each header by its include folder (AUTOMOC_PATH_PREFIX)
# rather than by a relative path from the build folder to the sources, which
# would spell out both folders.
ldflags="$LDFLAGS"

cmake -S "$src" -B "$build" \
  -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_C_FLAGS="$CFLAGS $CPPFLAGS $map" \
  -DCMAKE_CXX_FLAGS="$CXXFLAGS $CPPFLAGS $map" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
  -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
  -DPELMORA_BUILD_TESTS=OFF \
  -DPELMORA_BUILD_BENCH=OFF \
  -DCMAKE_AUTOMOC_PATH_PREFIX=ON \
  "$@" >/dev/null
cmake --build "$build" -j"$jobs"

out="$build/packages"
rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)

# CPack's packages get what debhelper would have given them, and are then
# built again by dpkg-deb: the binaries lose their compiler notes (.comment,
# as dh_strip does it), the debug packages get plain file modes, the
# documentation link to their package's folder and an md5sums list of their
# own files (CPack's names its staging folder), and every date is the
# commit's.
work="$out/_CPack_Packages/fix-up"
rm -rf "$work"
mkdir -p "$work"
for package in "$out"/*.deb "$out"/*.ddeb; do
  root="$work/$(basename "$package")"
  dpkg-deb -R "$package" "$root"
  name=$(dpkg-deb -f "$package" Package)
  if [ "$(dpkg-deb -f "$package" Package-Type)" = ddeb ]; then
    find "$root/usr/lib/debug" -type f -exec chmod 0644 {} +
    mkdir -p "$root/usr/share/doc"
    ln -s "${name%-dbgsym}" "$root/usr/share/doc/$name"
  else
    while IFS= read -r -d '' file; do
      if [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ]; then
        objcopy --remove-section=.comment --remove-section=.note "$file"
      fi
    done < <(find "$root" -path "$root/DEBIAN" -prune -o -type f -perm -u+r -print0)
  fi
  (cd "$root" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z | xargs -0 -r md5sum) \
    > "$root/DEBIAN/md5sums"
  find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  rm "$package"
  dpkg-deb --root-owner-group -Zxz --build "$root" "$package" >/dev/null
done
rm -rf "$out/_CPack_Packages"
ls "$out"
