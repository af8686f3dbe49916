// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/IcoReader.h"

#include "platform/ByteSource.h"
#include "platform/IconImages.h"

namespace {

constexpr int kEntrySize = 16;
// How many images are tried, best first, before the file counts as undecodable.
constexpr int kMaxImagesTried = 16;

int EntryCount(ByteSource& source)
{
    char header[6];
    if (!source.ReadInto(0, header, sizeof header))
        return -1;
    return IconDirCount(QByteArrayView(header, sizeof header));
}

}  // namespace

bool IsIcoFile(ByteSource& source)
{
    return EntryCount(source) > 0;
}

QImage ReadIcoIcon(ByteSource& source, int targetSize)
{
    const int count = EntryCount(source);
    if (count <= 0)
        return {};
    // The table must be there in full before anything is taken for it.
    const QByteArray table = source.Read(6, static_cast<quint64>(count) * kEntrySize);
    if (table.isEmpty())
        return {};

    QList<IconDirEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries.append(ReadIconDirEntry(table.constData() + i * kEntrySize, IconDirKind::File));
    int tried = 0;
    for (int i : PreferredEntryOrder(entries, targetSize)) {
        const IconDirEntry& entry = entries[i];
        if (entry.bytes == 0 || !source.Holds(entry.locator, entry.bytes))
            continue;
        if (++tried > kMaxImagesTried)
            break;
        const QImage decoded = DecodeIconImage(source.Read(entry.locator, entry.bytes));
        if (!decoded.isNull())
            return decoded;
    }
    return {};
}
