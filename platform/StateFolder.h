// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program keeps its state between runs.

#include <QString>

// $XDG_STATE_HOME/dovrane, or ~/.local/state/dovrane when that is unset,
// empty or relative.
QString StateFolder();
