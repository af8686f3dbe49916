// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up work that the first sight of a window need not wait for.

#include <functional>

class QWindow;

// Runs `work` once, from the event loop, when `window` is first exposed: the
// window system has mapped it and shows it. A window mapped under another one
// is not exposed; the work then runs when `latestMs` have passed. Nothing runs
// once the window is gone.
void RunWhenFirstExposed(QWindow& window, std::function<void()> work, int latestMs = 1000);
