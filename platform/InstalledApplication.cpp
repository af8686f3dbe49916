// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InstalledApplication.h"

#include <algorithm>

// Tests each space-separated word on its own, so "edit gnome" can match through a name "gedit" and
// a keyword "GNOME".
bool ApplicationMatches(const InstalledApplication& application, const QString& search)
{
    const QStringList words = search.split(u' ', Qt::SkipEmptyParts);
    // Blank text leaves no words, and all_of is true for an empty list.
    return std::all_of(words.cbegin(), words.cend(), [&application](const QString& word) {
        const auto in = [&word](const QString& text) { return text.contains(word, Qt::CaseInsensitive); };
        return in(application.name) || in(application.genericName) ||
               std::any_of(application.keywords.cbegin(), application.keywords.cend(), in);
    });
}
