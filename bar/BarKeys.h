// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keyboard use of the bar: what each key does, and the keyboard's mark on
// the program buttons, which only keys move and which folding takes away.

#include <Qt>

enum class BarKey {
    None,          // not the bar's key
    OpenMenu,      // Alt+Down: the command menu
    OpenMarkMenu,  // the menu key: the marked button's menu, else the command menu
    Fold,          // Esc
    StartMarked,   // Enter, keypad Enter, Space: as a click on the marked button
    ShowBar1,      // 1, 2, 3: as a click on that bar selector
    ShowBar2,
    ShowBar3,
    MarkLeft,  // Left, Right, Home, End: move the mark
    MarkRight,
    MarkFirst,
    MarkLast,
};

BarKey BarKeyFor(int key, Qt::KeyboardModifiers modifiers);

// Whether a key counts as use of the bar, as a movement of the pointer does,
// and keeps it open: switching bars and moving the mark.
bool KeepsBarOpen(BarKey key);

// The index of the marked program button, -1 for none.
class KeyboardMark {
public:
    int Index() const { return index_; }
    // Onto button `index`, kept within the `count` buttons there are.
    void MoveTo(int index, int count);
    // Within the buttons after a rebuild.
    void KeepWithin(int count);
    // The marked button was moved from `from` to `to`.
    void FollowMove(int from, int to);
    void Clear() { index_ = -1; }

private:
    int index_ = -1;
};
