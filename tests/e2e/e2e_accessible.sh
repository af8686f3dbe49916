#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bar and every dialog as a screen reader gets them: the program's tree
# read over the accessibility bus (AT-SPI, through libatspi as Orca reads it)
# while the bar is open and while each dialog is shown. The bar's selectors are
# radio buttons named by the bars, one of them checked; the program buttons
# are named by their titles and described by their commands; the menu button
# and the clock say what they are; every field is named by its
# label; the lists announce their items; a message box is read with its text.
# A press through the reader chooses a bar, as a click does. A German user
# hears German.
source "$(dirname "$0")/lib.sh"

READER=$(dirname "$0")/atspi_reader.py

cat >"$SETTINGS" <<INI
[Buttons.StrHolder1_Strings]
Count=2
Item0=Editor|/bin/true||||0|
Item1=|/bin/false||||0|
[Buttons.StrHolder4_Strings]
Count=3
Item0=Work
Item1=Games
Item2=Tools
INI

# The tree of the running program, one object a line:
# role | name | states | description | labelled by
tree() { timeout 30 /usr/bin/python3 "$READER" tree Dovrane >"$WORK/tree" 2>"$WORK/reader.log" || fail "the reader failed: $(cat "$WORK/reader.log")"; }

# Whether some line of the tree matches the extended regular expression $1
# (leading blanks of the lines are not part of it). The tree is handed over
# whole, not through a pipe: grep -q stops at its first match, and under
# pipefail the writer's broken pipe counted as no match, now and then.
tree_has() { grep -Eq -- "$1" <<<"$(sed 's/^ *//' "$WORK/tree")"; }

# Each argument is an extended regular expression that some line of the tree
# must match.
expect() {
  local pattern
  for pattern in "$@"; do
    tree_has "$pattern" || { cat "$WORK/tree" >&2; fail "no object in the tree matches: $pattern"; }
  done
}

# Waits until the tree holds an object that matches $1.
wait_tree() {
  for _ in $(seq 40); do
    tree
    tree_has "$1" && return 0
    sleep 0.1
  done
  cat "$WORK/tree" >&2
  fail "no object in the tree matches: $1"
}

keep_tree() { cp "$WORK/tree" "$ARTIFACTS/$E2E_NAME-$1.txt"; }

close_dialog() {
  xdotool key Escape
  for _ in $(seq 60); do xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0; sleep 0.05; done
  fail "the dialog $1 did not close"
}

start_x
start_session_bus
# The accessibility bus, as a desktop session starts it for a screen reader.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/atspi.log" 2>&1 &
PIDS+=("$!")
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_dovrane

# The open bar.
xdotool mousemove 300 300 sleep 0.05 mousemove 0 0
wait_geometry_size 38
wait_tree '^radio button \| Work \|'
keep_tree bar
expect '^(window|frame) \| Dovrane \|' '^tool bar \| Work \|' \
  '^radio button \| Work \| [^|]*checked' \
  '^radio button \| Games \| [^|]*\|' \
  '^radio button \| Tools \| [^|]*\|' \
  '^push button \| Editor \| [^|]* \| /bin/true \|' \
  '^push button \| /bin/false \| [^|]* \| /bin/false \|' \
  '^push button \| Dovrane menu \| [^|]* \| Customize \|' \
  '^label \| [0-9]{2}:[0-9]{2} [^|]+ \|'
tree_has '^radio button \| Games \| [^|]*checked' && fail "two bars are checked"


# A press through the reader chooses bar 2, as a click does.
timeout 30 /usr/bin/python3 "$READER" press Dovrane "radio button" Games || fail "the reader could not press Games"
wait_tree '^radio button \| Games \| [^|]*checked'
expect '^tool bar \| Games \|'
tree_has '^radio button \| Work \| [^|]*checked' && fail "Work is still checked"
timeout 30 /usr/bin/python3 "$READER" press Dovrane "radio button" Work || fail "the reader could not press Work"

# Customize, the definition editor, the icon picker.
choose_menu_item c
customize=$(wait_window "Customize Dovrane")
wait_active "$customize"
wait_tree '^dialog \| Customize Dovrane \|'
keep_tree customize
expect '^list \| Programs \|' '^list item \| Editor \|' \
  '^push button \| Add \|' '^push button \| Edit \|' '^push button \| Delete \|' \
  '^push button \| Move Up \|' '^push button \| Move Down \|' '^push button \| OK \|' '^push button \| Cancel \|'
xdotool key --window "$customize" alt+e
specs=$(wait_window "Program Specifications")
wait_active "$specs"
wait_tree '^dialog \| Program Specifications \|'
keep_tree definition-editor
expect '^text \| Title: \| [^|]*focused[^|]* \| [^|]* \| Title:$' \
  '^text \| Command Line: \| [^|]* \| [^|]* \| Command Line:$' \
  '^text \| Parameters \| [^|]* \| [^|]* \| Parameters$' \
  '^text \| Start In: \| [^|]* \| [^|]* \| Start In:$' \
  '^push button \| Browse \|' '^push button \| Change Icon... \|'
xdotool key --window "$specs" alt+c
picker=$(wait_window "Select Icon")
wait_active "$picker"
wait_tree '^dialog \| Select Icon \|'
keep_tree select-icon
expect '^filler \| Icons \|' '^radio button \| Icon 1 of [0-9]+ \| [^|]*checked' '^push button \| Browse... \|'
close_dialog "Select Icon"
close_dialog "Program Specifications"
close_dialog "Customize Dovrane"

# Set Bar Names, and its message box.
choose_menu_item s
names=$(wait_window "Set Bar Names")
wait_active "$names"
wait_tree '^dialog \| Set Bar Names \|'
keep_tree set-bar-names
expect '^text \| Bar 1 \| [^|]*focused[^|]* \| [^|]* \| Bar 1$' '^text \| Bar 2 \|' '^text \| Bar 3 \|'
xdotool key ctrl+a BackSpace Return
box=$(wait_window "Information")
wait_active "$box"
wait_tree '^alert \| Information \|'
keep_tree message-box
expect '^label \| You must supply a name for each bar\. \|'
xdotool key Return
for _ in $(seq 60); do xdotool search --onlyvisible --name '^Information$' >/dev/null 2>&1 || break; sleep 0.05; done
close_dialog "Set Bar Names"

# Run.
choose_menu_item r
run=$(wait_window "Run")
wait_active "$run"
wait_tree '^dialog \| Run \|'
keep_tree run
expect '^combo box \| Run: \|' '^push button \| Browse... \|'
close_dialog "Run"

# About.
choose_menu_item a
about=$(wait_window "About Dovrane")
wait_active "$about"
wait_tree '^dialog \| About Dovrane \|'
keep_tree about
expect '^link \| https?://[^|]+ \|' '^label \| Version [0-9.]+ \|'
xdotool key Return
kill "$DOVRANE_PID"
wait_exit "$DOVRANE_PID"

# A German user hears German: the program loads its translation for the
# language the environment asks for.
LANG=de_DE.UTF-8 LANGUAGE=de start_dovrane
choose_menu_item n
names=$(wait_window "Leistennamen festlegen")
wait_active "$names"
wait_tree '^dialog \| Leistennamen festlegen \|'
keep_tree german
expect '^push button \| Dovrane-Menü \| [^|]* \| Anpassen \|' '^text \| Nr\. 1 \| [^|]*focused' \
  '^push button \| Abbrechen \|'
close_dialog "Leistennamen festlegen"
log "passed"
