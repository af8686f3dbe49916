// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When the open bar folds by itself: a timer ticks once a second from the
// first movement over the bar; a tick after a movement only forgets it
// (MouseSeen), the tick after that folds the bar. So the bar folds one to
// two seconds after the pointer last moved over it, and exactly two seconds
// after a single movement that opened it. A drag over the bar holds it open.

#include <QTimer>

class FoldState {
public:
    FoldState();

    // The timer whose ticks go to the bar's tick handler.
    QTimer& Timer1() { return timer_; }
    bool TimerRunning() const { return timer_.isActive(); }
    bool MouseSeen() const { return mouseSeen_; }

    // The pointer moved over the bar (or a key was used): the timer starts
    // unless it runs, and a running timer keeps its period.
    void Moved();
    // A tick of the timer: true when the bar folds now.
    bool Tick();
    // The bar folded: the timer stops.
    void Stop();
    // A drag came over the bar: it stays open while the drag is there.
    void HoldOpen();
    // The drag left or dropped: the bar folds by the timer, one to two
    // seconds from now.
    void EndHold();

private:
    QTimer timer_;
    bool mouseSeen_ = false;
    bool held_ = false;
};
