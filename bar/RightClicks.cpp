// SPDX-License-Identifier: GPL-3.0-or-later
#include "bar/RightClicks.h"

#include <QMouseEvent>
#include <QWidget>

void RightClicks::Watch(QWidget& widget)
{
    widget.installEventFilter(this);
}

// Only the release is examined; presses and all other events go on to the widget unchanged.
bool RightClicks::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    const auto* release = static_cast<QMouseEvent*>(event);
    const QPoint at = release->position().toPoint();
    // Released elsewhere, the click is taken back.
    if (!widget || release->button() != Qt::RightButton || !widget->rect().contains(at))
        return QObject::eventFilter(watched, event);
    // True ends delivery here, so the widget never sees a release the handler took; false lets it
    // through as usual.
    return handler_(*widget, at, release->globalPosition().toPoint());
}
