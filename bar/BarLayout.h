// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where things sit on the bar, in pixels.

namespace BarLayout {

constexpr int kHeight = 38;           // of the open bar
constexpr int kFixedWidth = 116;      // of the open bar without program buttons
constexpr int kFirstButtonLeft = 45;  // of program button 0
constexpr int kButtonPitch = 36;      // 34 pixels of button and a 2-pixel gap
constexpr int kButtonSize = 34;
constexpr int kClockFromRight = 66;  // the clock's left, counted from the bar's right edge

}  // namespace BarLayout
