// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ScreenReaders.h"

#include <QAccessible>
#include <QWidget>
#include <QWindow>

// Drops the event, without queueing it for later, unless the widget's top-level window is visible.
void TellScreenReaders(const QWidget& widget, QAccessibleEvent& event)
{
    // The handle is null until the native window has been created.
    const QWindow* window = widget.window()->windowHandle();
    if (window && window->isVisible())
        QAccessible::updateAccessibility(&event);
}
