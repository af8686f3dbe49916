// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drag and drop on the bar: where a drop lands, the mark that shows it, and
// the bar's own drag of a program button. That drag carries
// "<process id> <bar> <index>", so that only this bar, showing the same bar,
// takes it. Items brought onto the middle of a program button are opened
// with its program, which is drawn pressed while they are over it; at its
// edges and between buttons they are added as new buttons.

#include <QFrame>
#include <QHash>
#include <QMimeData>
#include <QPointer>

#include <functional>
#include <optional>

class QDragMoveEvent;
class QDropEvent;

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
    // The program button whose middle is under `x`: items dropped there open
    // with its program. Nothing at a button's outer quarters, between
    // buttons, or past the last of `buttonCount`.
    static std::optional<int> OpenIndex(int x, int buttonCount);
    // Accepts files or addresses dragged or dropped on the bar, whether it
    // adds them or opens them, as a copy, or else a link, of what the source
    // offers; never its move, after which the source deletes the files that
    // the new buttons name. Refuses them, and returns false, when the source
    // offers neither.
    static bool TakeItems(QDropEvent& event);
    // What a drag of the button at `index` of bar `bar` carries.
    static QMimeData* ButtonDragData(int bar, int index);
    // The index a drag's data names when it is a drag of a button of `bar`
    // in this program, within the `listSize` lines of that bar.
    static std::optional<int> ButtonDragIndex(const QMimeData& data, int bar, int listSize);

    // A drag entered the bar bringing `kind`.
    void Enter(Kind kind);
    Kind Brings() const { return kind_; }
    // The drag is over drop place `index`: the mark shows it and the event
    // is answered; nothing is accepted of a drag that brings nothing.
    void Over(QDragMoveEvent& event, int index);
    // The drag is over the middle of `button`, whose program would open the
    // items: an empty `refusal` accepts them and draws the button pressed;
    // otherwise nothing is accepted and the refusal shows as its tooltip.
    void OverOpener(QDragMoveEvent& event, QWidget& button, const QString& refusal);
    // Why the program of button `index` refuses the items, asked once per drag.
    QString RefusalOf(int index, const std::function<QString()>& ask);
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
    QPointer<QWidget> opener_;      // the button drawn pressed
    QHash<int, QString> refusals_;  // of this drag, by button
    bool buttonDragRunning_ = false;
    std::optional<ButtonMove> pendingMove_;  // a drop of the running button drag
};
