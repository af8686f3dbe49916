// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeping the bar window at its corner, and bringing the program to the
// front, with what Qt does on any windowing system.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>

class BarPlacement : public QObject {
public:
    // `corner` tells where the bar belongs now.
    explicit BarPlacement(std::function<QPoint()> corner) : corner_(std::move(corner)) {}

    // Puts `bar` at its corner at `size`; nothing when it is there already.
    // From the first call on, the bar is kept there.
    void Place(QWidget& bar, QSize size);
    // The corner may have moved (a monitor or a panel came or went): the bar
    // follows as it is, folded or open.
    void FollowCorner();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Keep(QWidget& bar);

    std::function<QPoint()> corner_;
    QPointer<QWidget> bar_;
    QPoint at_;                            // the corner the bar is kept at
    std::optional<QPoint> movedBackFrom_;  // where a window manager last put the bar instead
};

// Whether a window the toolkit still counts as active is asked to become
// active all the same: the window system says another program's window has
// the keyboard (the toolkit hears of a lost keyboard only a moment later).
enum class KeyboardOwner { AsTheToolkitSays, AnotherProgram };

// The program's open modal dialog, else `bar`, becomes the active window,
// provided it is on the screen, enabled and not active already.
void BringProgramToFront(QWidget& bar, KeyboardOwner owner = KeyboardOwner::AsTheToolkitSays);

// `bar` becomes the active window with the keyboard focus, unless a modal
// dialog of the program is open.
void GiveBarTheKeyboard(QWidget& bar);

// A window of the program on the primary monitor, which holds the bar:
// centred in its work area, or moved the least distance into it.
void CentreOnPrimaryMonitor(QWidget& window);
void KeepOnPrimaryMonitor(QWidget& window);
