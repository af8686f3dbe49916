#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program: --help and --version print and exit 0, a wrong option
# fails with a message on stderr; none of them needs a display or touches the
# settings file.
set -euo pipefail
DOVRANE=${1:?usage: $0 path/to/dovrane}
WORK=$(mktemp -d /tmp/dovrane-cli.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/config" "$WORK/runtime" "$WORK/home"
chmod 700 "$WORK/runtime"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs the program with no display; "$WORK/out", "$WORK/err" and "$WORK/rc" hold the result.
run() {
  local rc=0
  env -i PATH="$PATH" HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime" \
    "$DOVRANE" "$@" >"$WORK/out" 2>"$WORK/err" </dev/null || rc=$?
  echo "$rc" >"$WORK/rc"
}

run --help
[ "$(cat "$WORK/rc")" = 0 ] || fail "--help exited $(cat "$WORK/rc"): $(cat "$WORK/err")"
for option in --open --run --customize --quit --version; do
  grep -q -- "$option" "$WORK/out" || fail "--help does not list $option"
done
[ ! -s "$WORK/err" ] || fail "--help wrote to stderr: $(cat "$WORK/err")"

run --version
[ "$(cat "$WORK/rc")" = 0 ] || fail "--version exited $(cat "$WORK/rc")"
grep -Eq '^Dovrane [0-9]+\.[0-9]+\.[0-9]+$' "$WORK/out" || fail "--version printed '$(cat "$WORK/out")'"

for wrong in --frobnicate -x stray-argument "--open --quit"; do
  # shellcheck disable=SC2086 # "--open --quit" is two arguments on purpose
  run $wrong
  [ "$(cat "$WORK/rc")" != 0 ] || fail "'$wrong' exited 0"
  [ -s "$WORK/err" ] || fail "'$wrong' gave no message on stderr"
  [ ! -s "$WORK/out" ] || fail "'$wrong' wrote to stdout"
done

# Without a display, a start says so and ends, instead of being aborted by Qt.
for command in "" --open --quit; do
  # shellcheck disable=SC2086 # no command is no argument
  run $command
  rc=$(cat "$WORK/rc")
  [ "$rc" = 1 ] || fail "a start '$command' without a display exited $rc: $(cat "$WORK/err")"
  grep -q "no display" "$WORK/err" || fail "a start without a display said '$(cat "$WORK/err")'"
done

# An argument is printed escaped: its escape sequences do not reach the terminal.
run "$(printf 'x\033]2;owned\007')"
if grep -q "$(printf '\033')" "$WORK/err"; then fail "an escape sequence was printed raw"; fi
grep -qF 'x\x1b]2;owned\x07' "$WORK/err" || fail "the argument was printed as '$(cat "$WORK/err")'"

# Nothing was written anywhere: no settings file, no lock, no socket.
written=$(find "$WORK/config" "$WORK/runtime" "$WORK/home" -mindepth 1)
[ -z "$written" ] || fail "files were written: $written"
echo "passed"
