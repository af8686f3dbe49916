// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own pictures, drawn in code at the pixel density of the
// screen they are shown on, so that they stay sharp at any scale, and in
// colours that read on the palette they are shown against.

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

class QPalette;

// Whether `palette` is a dark one: its text is lighter than its buttons.
bool IsDarkPalette(const QPalette& palette);

// The colour of a disabled picture on `palette`: halfway between the button
// text and the button face, so it is always fainter than an enabled one.
QColor DisabledInk(const QPalette& palette);

// Button glyphs of two images side by side, normal and disabled, each 16 x 16
// logical pixels at `ratio`. Their bottom-left pixel holds the key colour,
// which the button shows as transparent; the other pixels are opaque, their
// edges smoothed against the palette's button face.
QImage ToolsGlyph(const QPalette& palette, qreal ratio);
enum class ArrowDirection { Up, Down };
QImage ArrowGlyph(ArrowDirection direction, const QPalette& palette, qreal ratio);

// The program's picture, `side` logical pixels square at `ratio`.
QPixmap ProgramPicture(int side, qreal ratio);
// The program's icon at every size it is asked for (the tray's included),
// drawn when a size is first needed.
QIcon ProgramIcon();
