// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own library of standard program icons: freedesktop standard
// icon names, each with a picture of the program's own for a desktop whose
// icon theme lacks the name (or that has no theme at all).

#include <QImage>
#include <QString>

namespace FallbackIcons {

// Positions of pictures the icon service also uses on their own.
enum : int {
    GenericProgram = 0,
    WebBrowser = 3,
    Folder = 7,
    Document = 17,
};

int Count();
// The standard icon name of icon `index` (0 <= index < Count()).
QString ThemeName(int index);
// The program's own picture of icon `index`, `side` pixels square, ARGB32.
QImage Draw(int index, int side);

}  // namespace FallbackIcons
