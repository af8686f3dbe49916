// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// News of the program's own widgets for screen readers.

class QAccessibleEvent;
class QWidget;

// Sends `event` about `widget` to screen readers once the widget's window has
// been mapped: none can know the widget before, and the first news of any
// widget opens the connection to screen readers (over the session bus, with a
// thread of its own), which a window about to show does not need yet.
void TellScreenReaders(const QWidget& widget, QAccessibleEvent& event);
