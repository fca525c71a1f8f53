#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, starts the local content service on
# loopback and opens Pelmora on the current display. Arguments go to the
# application.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup/common.sh

pelmora_install_packages
pelmora_build -DPELMORA_WERROR=OFF

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display to open the window on. Run it under a virtual display instead:" >&2
  echo "  xvfb-run -a -s '-screen 0 1280x800x24' ./run.sh" >&2
  exit 1
fi

# The local content service answers for every server the application talks
# to; the default build settings point at it.
primary=$(pelmora_setting PELMORA_PRIMARY_HOST)
port=$(printf '%s' "$primary" | sed -E 's#^[a-z]+://[^:/]+:([0-9]+).*#\1#')
case "$port" in (*[!0-9]*|'') port=8765 ;; esac
data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/Pelmora/content-service"
log=$(mktemp)
./build/bin/pelmora-content-service --port "$port" --data-dir "$data_dir" >"$log" 2>&1 &
service=$!
trap 'kill "$service" 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 1 100); do
  grep -q '^listening' "$log" && break
  if ! kill -0 "$service" 2>/dev/null; then
    echo "The local content service did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.1
done
echo "Content service: $(grep -m1 '^listening' "$log")"

./build/bin/pelmora "$@"
