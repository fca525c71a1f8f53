#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check_packages.sh SOURCE_DIR VERSION BUILDS_DIR [CMAKE_OPTION...]
# Builds the packages twice in two folders (packaging/build-packages.sh) and
# checks what a Debian maintainer would: lintian finds no error or warning,
# every binary passes hardening-check, the binaries are stripped and their
# symbols are in the debug packages, the packages depend on each other as
# they should, no build path is left in them, and the two builds are the
# same bytes.
# The two build folders stay in BUILDS_DIR, so that a later run compiles
# only what changed, in both; what the checks unpack is thrown away.
set -euo pipefail
src=$1
version=$2
builds=$3
shift 3

mkdir -p "$builds"
work=$(mktemp -d "$builds/check.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for build in first second; do
  echo "== build $build"
  "$src/packaging/build-packages.sh" "$builds/$build" "$@" >"$work/$build.log" 2>&1 \
    || { tail -n 40 "$work/$build.log" >&2; echo "FAIL: the $build build" >&2; exit 1; }
done
packages="$builds/first/packages"
expected="pelmora-content-service-dbgsym_${version}_amd64.ddeb pelmora-content-service_${version}_amd64.deb pelmora-data_${version}_all.deb pelmora-dbgsym_${version}_amd64.ddeb pelmora_${version}_amd64.deb"
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
expected=${expected//amd64/$arch}
found=$(cd "$packages" && ls | tr '\n' ' ' | sed 's/ $//')
[ "$found" = "$expected" ] || fail "packages: $found (expected $expected)"

echo "== same bytes"
for package in $expected; do
  cmp -s "$packages/$package" "$builds/second/packages/$package" || fail "$package differs between the two builds"
done

echo "== lintian"
status=0
lintian --pedantic --display-info --display-experimental --fail-on error,warning \
  "$packages"/*.deb "$packages"/*.ddeb >"$work/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings"

echo "== contents"
field() { dpkg-deb -f "$packages/$1" "$2"; }
[ "$(field "pelmora-data_${version}_all.deb" Architecture)" = all ] || fail "pelmora-data is not Architecture: all"
field "pelmora_${version}_${arch}.deb" Depends | grep -q "pelmora-data (= $version)" \
  || fail "pelmora does not depend on pelmora-data (= $version)"
mkdir -p "$work/root" "$work/control"
for package in $expected; do
  dpkg-deb -x "$packages/$package" "$work/root"
  dpkg-deb -e "$packages/$package" "$work/control/${package%%_*}"
done
for file in usr/share/pelmora/assets/bible.db usr/share/pelmora/assets/bible_hant.db \
            usr/share/pelmora/assets/names.rcc usr/share/doc/pelmora-data/CREDITS \
            usr/share/man/man1/pelmora.1.gz usr/share/man/man1/pelmora-content-service.1.gz; do
  [ -s "$work/root/$file" ] || fail "$file is missing"
done
dpkg-deb -c "$packages/pelmora_${version}_${arch}.deb" | grep -q 'usr/share/pelmora/assets' \
  && fail "the databases are in the architecture-dependent package"
[ -x "$work/control/pelmora-content-service/prerm" ] && [ -x "$work/control/pelmora-content-service/postrm" ] \
  || fail "the service package has no prerm and postrm"

echo "== hardening"
# Debian 12's C start files carry no IBT/SHSTK property, so nothing linked on
# it has one: control-flow protection is not checked. The online module's
# only checkable functions (memcpy, memmove) copy into objects of sizes the
# compiler cannot know, so hardening-check finds no fortified call in the
# modules to count; the flag is checked on the programs.
binaries=0
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] || continue
  binaries=$((binaries + 1))
  options=(--nocfprotection)
  case "$file" in *.so) options+=(--nofortify) ;; esac
  hardening-check "${options[@]}" "$file" || fail "hardening-check: ${file#"$work/root/"}"
  file -b "$file" | grep -q ', stripped' || fail "${file#"$work/root/"} is not stripped"
  id=$(readelf -n "$file" | sed -n 's/.*Build ID: \([0-9a-f]*\)/\1/p')
  [ -f "$work/root/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ] \
    || fail "no debug symbols for ${file#"$work/root/"}"
done < <(find "$work/root" -path "$work/root/usr/lib/debug" -prune -o -type f -print0)
# The two programs and the three modules the reader loads (online, SWORD,
# speech).
[ "$binaries" -ge 5 ] || fail "only $binaries binaries"

echo "== build paths"
for path in "$src" "$builds"; do
  if grep -rlaF "$path" "$work/root" "$work/control"; then
    fail "the packages name $path"
  fi
done

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "packages: all checks passed"
