// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turning an icon into a button glyph with a key colour.

#include <QColor>
#include <QImage>

// The program's one key colour: red 0x56, green 0x34, blue 0x12.
inline constexpr QRgb GlyphKeyColor = 0xFF563412;

// Makes the glyph of `icon` in `target`: W x (H + 1) pixels, where W x H is the
// icon's size. A pixel is `keyColor` where the icon is transparent (alpha below
// half) and the icon's colour, laid over `face`, where it is opaque; the extra
// bottom row is `keyColor` throughout, so the bottom-left pixel always is.
// An icon with a device pixel ratio above 1 gives a glyph at that ratio whose
// extra row is one logical pixel high (that many pixel rows).
void IconToBitmap(const QImage& icon, QRgb keyColor, QImage& target, QColor face = QColor(0xEF, 0xEF, 0xEF));
