// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folders that hold the system's programs.

#include <QString>

// Whether `folder` is one of the system's folders of programs: /usr/bin,
// /bin, /usr/local/bin, /usr/games, /usr/sbin or a folder along PATH. A
// closing "/" and a symbolic link on the way make no difference.
bool IsProgramFolder(const QString& folder);
