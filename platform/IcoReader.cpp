#include "IcoReader.h"

#include "ByteSource.h"
#include "IconImages.h"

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

bool IsIcoFile(ByteSource& source) { return EntryCount(source) > 0; }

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
    for (int i = 0; i < count; ++i) {
        const char* e = table.constData() + i * kEntrySize;
        IconDirEntry entry;
        entry.width = static_cast<uchar>(e[0]) == 0 ? 256 : static_cast<uchar>(e[0]);
        entry.height = static_cast<uchar>(e[1]) == 0 ? 256 : static_cast<uchar>(e[1]);
        entry.colorCount = static_cast<uchar>(e[2]);
        entry.bitCount = LittleU16(e + 6);
        entry.bytes = LittleU32(e + 8);
        entry.locator = LittleU32(e + 12);
        entries.append(entry);
    }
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
