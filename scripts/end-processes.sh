# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# end_processes PID...: ends the processes with SIGTERM, and with SIGKILL those
# still running 5 s later. A window manager or tray host can hang in its own
# signal handler (fluxbox's calls Xlib, and deadlocks when the signal comes
# while it is inside an Xlib call), so waiting for it could last for ever.
# Sourced by the end-to-end tests and the benchmarks.
end_processes() {
  local pid alive
  [ "$#" -gt 0 ] || return 0
  for pid in "$@"; do kill "$pid" 2>/dev/null || true; done
  for _ in $(seq 50); do
    alive=
    for pid in "$@"; do kill -0 "$pid" 2>/dev/null && alive=1; done
    [ -z "$alive" ] && break
    sleep 0.1
  done
  for pid in "$@"; do kill -KILL "$pid" 2>/dev/null || true; done
  for pid in "$@"; do wait "$pid" 2>/dev/null || true; done
}
