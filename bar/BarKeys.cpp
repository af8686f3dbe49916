// SPDX-License-Identifier: GPL-3.0-or-later
#include "bar/BarKeys.h"

#include <algorithm>

// Maps key presses to bar commands and keeps the index of the marked button. BarKeyFor turns a
// press into a BarKey, and KeepsBarOpen then tells whether that key also counts as use of the bar.
// The mark's index is checked only against the count passed in, so after a rebuild KeepWithin
// needs the new count.
BarKey BarKeyFor(int key, Qt::KeyboardModifiers modifiers)
{
    // Keypad Enter arrives with the keypad flag set and would otherwise fail the no-modifier test
    // below.
    modifiers &= ~Qt::KeypadModifier;
    if (key == Qt::Key_Down && modifiers == Qt::AltModifier)
        return BarKey::OpenMenu;
    if (modifiers != Qt::NoModifier)
        return BarKey::None;
    switch (key) {
    case Qt::Key_Escape: return BarKey::Fold;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: return BarKey::StartMarked;
    case Qt::Key_Menu: return BarKey::OpenMarkMenu;
    case Qt::Key_1: return BarKey::ShowBar1;
    case Qt::Key_2: return BarKey::ShowBar2;
    case Qt::Key_3: return BarKey::ShowBar3;
    case Qt::Key_Left: return BarKey::MarkLeft;
    case Qt::Key_Right: return BarKey::MarkRight;
    case Qt::Key_Home: return BarKey::MarkFirst;
    case Qt::Key_End: return BarKey::MarkLast;
    default: return BarKey::None;
    }
}

bool KeepsBarOpen(BarKey key)
{
    return key != BarKey::None && key != BarKey::OpenMenu && key != BarKey::OpenMarkMenu && key != BarKey::Fold &&
           key != BarKey::StartMarked;
}

void KeyboardMark::MoveTo(int index, int count)
{
    // With no buttons the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    index_ = count == 0 ? -1 : std::clamp(index, 0, count - 1);
}

void KeyboardMark::KeepWithin(int count)
{
    if (index_ >= count)
        index_ = count - 1;
}

void KeyboardMark::FollowMove(int from, int to)
{
    if (index_ == from)
        index_ = to;
}
