// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Right-button releases over widgets of the bar, which open its menus.

#include <QObject>
#include <QPoint>

#include <functional>

class QWidget;

class RightClicks : public QObject {
public:
    // Runs for a right-button release over a watched widget, with the
    // widget, the place in it and the place on the screen; returns whether
    // it took the release.
    using Handler = std::function<bool(QWidget& widget, const QPoint& at, const QPoint& global)>;

    explicit RightClicks(Handler handler) : handler_(std::move(handler)) {}
    void Watch(QWidget& widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler handler_;
};
