// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/StoredLists.h"

#include "core/IntegerText.h"
#include "platform/IniDocument.h"

#include <algorithm>
#include <iterator>

namespace {

const QString kCountKey = QStringLiteral("Count");

QString ItemKey(int index)
{
    return QStringLiteral("Item") + QString::number(index);
}

// ItemKey in a string kept from one item to the next (no allocation per item).
void SetItemKey(QString& key, int index)
{
    char digits[12];
    char* first = std::end(digits);
    unsigned value = unsigned(index);  // indexes are never negative
    do {
        *--first = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    key = QLatin1String("Item");  // reuses the string's room
    key.append(QLatin1String(first, std::end(digits)));
}

// The index of an "Item<n>" key (any ASCII case, n in plain decimal), or -1.
int ItemIndexOf(const QString& key)
{
    constexpr char16_t prefix[] = u"item";
    constexpr int prefixLength = 4;
    if (key.size() <= prefixLength || key.size() > prefixLength + 10)
        return -1;
    for (int i = 0; i < prefixLength; ++i) {
        char16_t c = key.at(i).unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + (u'a' - u'A'));
        if (c != prefix[i])
            return -1;
    }
    const QStringView digits = QStringView(key).mid(prefixLength);
    if (digits.size() > 1 && digits.front() == u'0')
        return -1;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
    }
    bool ok = false;
    const int index = digits.toInt(&ok);
    return ok ? index : -1;
}

// How many entries a list section with this "Count" gives (see kPlausibleListCount).
int ListLength(const IniDocument& doc, const QString& section, int count)
{
    if (count <= kPlausibleListCount)
        return count;
    // A whole list is the common case: its last item is there, and the
    // section holds about as many keys as the list has items.
    const int keys = doc.KeyCount(section);
    if (count - keys <= kPlausibleListCount && doc.HasKey(section, ItemKey(count - 1)))
        return count;
    int highest = -1;
    int present = 0;
    for (const QString& key : doc.KeyNames(section)) {
        const int index = ItemIndexOf(key);
        if (index >= 0 && index < count) {
            highest = std::max(highest, index);
            ++present;
        }
    }
    return std::min(highest + 1, present + kPlausibleListCount);
}

}  // namespace

void SaveStoredList(IniDocument& doc, const QString& section, const QStringList& list)
{
    // The section goes whether or not the list has entries; an empty list has none.
    doc.ReplaceSection(section, [&list](const IniDocument::KeyWriter& write) {
        if (list.isEmpty())
            return;
        write(kCountKey, QString::number(list.size()));
        QString key;
        for (int i = 0; i < list.size(); ++i) {
            SetItemKey(key, i);
            write(key, list.at(i));
        }
    });
}

std::optional<QStringList> RestoreStoredList(const IniDocument& doc, const QString& section)
{
    const int count = ReadSettingsInteger(doc.ReadString(section, kCountKey, QStringLiteral("0")), false).value_or(0);
    if (count <= 0)
        return std::nullopt;

    const int length = ListLength(doc, section, count);
    if (length <= 0)
        return std::nullopt;

    QStringList items;
    items.reserve(length);
    QString key;
    for (int i = 0; i < length; ++i) {
        SetItemKey(key, i);
        items.append(doc.ReadString(section, key, QString()));
    }
    return items;
}
