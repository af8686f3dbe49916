// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the bar makes of items dropped onto it: files, folders, desktop entries
// and web addresses become one definition each; anything else is refused with
// a sentence that says why.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class IIconService;
class IShell;
class QMimeData;

struct DroppedItems {
    QStringList definitions;  // in the order of the drop
    QStringList refusals;     // one sentence per refused item
};

// More items than this in one drop are refused as a whole: a selection that
// large is a slip of the hand, and every button costs an icon lookup.
inline constexpr qsizetype kMaxDroppedItems = 100;

// Paths and addresses longer than this (in bytes, as the system sees them) are
// refused.
inline constexpr qsizetype kMaxDroppedPathBytes = 4096;

// The items a drag carries that the bar may take: its URL list, or a web
// address as plain text. Empty when it carries nothing of the kind.
QList<QUrl> DroppableItems(const QMimeData& data);

// The definitions for the dropped items. Nothing is added for an item that is
// refused, and no definition ever holds a "|" or a line break in a field.
DroppedItems DefinitionsForDrop(const QList<QUrl>& items, IIconService& icons, IShell& shell);

// The refusals as the text of one message.
QString RefusalMessage(const QStringList& refusals);
