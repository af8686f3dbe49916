// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The string lists a window keeps in the settings file: a section per list,
// "<window section>.<item name>", with "Count" and "Item0", "Item1", ... (no
// section for an empty list).

#include <QString>
#include <QStringList>
#include <optional>

class IniDocument;

// A "Count" up to this is taken as it stands, missing items reading as empty
// entries. A larger one is taken only as far as the highest "Item" key below
// it, and never for more entries than the section has keys plus this many: a
// damaged count neither hangs nor exhausts memory.
inline constexpr int kPlausibleListCount = 1000;

// Replaces `section` with the list's entries; an empty list leaves no section.
void SaveStoredList(IniDocument& doc, const QString& section, const QStringList& list);

// The entries that `section` holds; nothing when its "Count" gives none, so
// that the list keeps what it held.
std::optional<QStringList> RestoreStoredList(const IniDocument& doc, const QString& section);
