// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drag and drop on the bar: where a drop lands, the mark that shows it, and
// the bar's own drag of a program button. That drag carries
// "<process id> <bar> <index>", so that only this bar, showing the same bar,
// takes it.

#include <QFrame>
#include <QMimeData>

#include <optional>

class QDragMoveEvent;

class BarDrops {
public:
    // What a drag over the bar brings.
    enum class Kind { None, Button, Items };
    struct ButtonMove {
        int from;
        int to;
    };

    explicit BarDrops(QWidget& panel);

    // Before the button under `x`, or past the last of `buttonCount`.
    static int DropIndex(int x, int buttonCount);
    // What a drag of the button at `index` of bar `bar` carries.
    static QMimeData* ButtonDragData(int bar, int index);
    // The index a drag's data names when it is a drag of a button of `bar`
    // in this program, within the `listSize` lines of that bar.
    static std::optional<int> ButtonDragIndex(const QMimeData& data, int bar, int listSize);

    // A drag entered the bar bringing `kind`.
    void Enter(Kind kind) { kind_ = kind; }
    // The drag is over drop place `index`: the mark shows it and the event
    // is answered; nothing is accepted of a drag that brings nothing.
    void Over(QDragMoveEvent& event, int index);
    // The drag left the bar or dropped.
    void End();

    // The bar's own button drag runs while the dragged button is inside its
    // mouse handler: a drop of it waits until the drag has ended.
    void BeginButtonDrag();
    bool ButtonDragRunning() const { return buttonDragRunning_; }
    void KeepMove(ButtonMove move) { pendingMove_ = move; }
    std::optional<ButtonMove> EndButtonDrag();

private:
    QFrame* dropMark_;  // where a drop would land
    Kind kind_ = Kind::None;
    bool buttonDragRunning_ = false;
    std::optional<ButtonMove> pendingMove_;  // a drop of the running button drag
};
