// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PeIconReader.h"

#include "platform/ByteSource.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr quint16 kResourceTypeIcon = 3;
constexpr quint16 kResourceTypeGroupIcon = 14;
constexpr int kMaxSections = 96;  // the format's own limit
constexpr quint32 kHighBit = 0x80000000u;
constexpr int kGroupEntrySize = 14;
// How many of a group's images are tried, best first, before the icon counts
// as undecodable; it bounds the work a group of broken entries can cause.
constexpr int kMaxImagesTried = 16;

struct Section {
    quint32 virtualAddress = 0;
    quint32 rawSize = 0;
    quint32 rawOffset = 0;
};

// The headers of a PE file that lead to its resources.
struct PeLayout {
    QList<Section> sections;
    quint32 resourceRva = 0;
};

std::optional<quint64> PeHeaderOffset(ByteSource& source)
{
    char dos[64];
    if (!source.ReadInto(0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z')
        return std::nullopt;
    const quint64 peOffset = LittleU32(dos + 0x3C);
    char signature[4];
    if (!source.ReadInto(peOffset, signature, sizeof signature) ||
        QByteArrayView(signature, 4) != QByteArrayView("PE\0\0", 4))
        return std::nullopt;
    return peOffset;
}

// Reads the resource directory's address and the section table; nullopt when
// the headers are cut short or name no resources.
std::optional<PeLayout> ReadLayout(ByteSource& source, quint64 peOffset)
{
    char coff[20];
    if (!source.ReadInto(peOffset + 4, coff, sizeof coff))
        return std::nullopt;
    const int sectionCount = qMin<int>(LittleU16(coff + 2), kMaxSections);
    const quint16 optionalSize = LittleU16(coff + 16);
    const quint64 optionalOffset = peOffset + 24;

    char magic[2];
    if (!source.ReadInto(optionalOffset, magic, sizeof magic))
        return std::nullopt;
    quint64 countField = 0;  // NumberOfRvaAndSizes, then the data directories
    switch (LittleU16(magic)) {
    case 0x10B: countField = 92; break;   // PE32
    case 0x20B: countField = 108; break;  // PE32+
    default: return std::nullopt;
    }
    const quint64 resourceEntry = countField + 4 + 2 * 8;
    if (resourceEntry + 8 > optionalSize)
        return std::nullopt;
    char fields[4 + 3 * 8];
    if (!source.ReadInto(optionalOffset + countField, fields, sizeof fields) || LittleU32(fields) < 3)
        return std::nullopt;

    PeLayout layout;
    layout.resourceRva = LittleU32(fields + 4 + 2 * 8);
    if (layout.resourceRva == 0)
        return std::nullopt;
    const quint64 tableOffset = optionalOffset + optionalSize;
    for (int i = 0; i < sectionCount; ++i) {
        char header[40];
        if (!source.ReadInto(tableOffset + 40ull * i, header, sizeof header))
            break;
        layout.sections.append({LittleU32(header + 12), LittleU32(header + 16), LittleU32(header + 20)});
    }
    return layout;
}

// The file offset of `length` bytes at `rva`, when a section holds them all.
std::optional<quint64> RvaToOffset(const PeLayout& layout, quint32 rva, quint64 length)
{
    for (const Section& s : layout.sections) {
        if (rva < s.virtualAddress)
            continue;
        const quint64 within = rva - s.virtualAddress;
        if (within < s.rawSize && length <= s.rawSize - within)
            return s.rawOffset + within;
    }
    return std::nullopt;
}

// The resource directory: three levels (type, name, language) below one root,
// every offset relative to the root and bounded by the section that holds it.
class ResourceTree {
public:
    ResourceTree(ByteSource& source, const PeLayout& layout) : source_(source), layout_(layout)
    {
        for (const Section& s : layout.sections) {
            if (layout.resourceRva >= s.virtualAddress && layout.resourceRva - s.virtualAddress < s.rawSize) {
                const quint64 within = layout.resourceRva - s.virtualAddress;
                base_ = s.rawOffset + within;
                limit_ = s.rawSize - within;
                valid_ = true;
                break;
            }
        }
    }

    bool Valid() const { return valid_; }

    struct Entry {
        bool named = false;
        quint16 id = 0;
        bool subdirectory = false;
        quint32 offset = 0;  // of the subdirectory or the data entry
    };

    // The entries of the directory table at `offset`; the loop ends at the
    // first entry that lies outside the section, so a claimed count costs no
    // more than the bytes that are there.
    template <class Visit>
    void ForEachEntry(quint32 offset, Visit&& visit)
    {
        char header[16];
        if (!ReadTree(offset, header, sizeof header))
            return;
        const int count = LittleU16(header + 12) + LittleU16(header + 14);
        for (int i = 0; i < count; ++i) {
            char raw[8];
            if (!ReadTree(offset + 16ull + 8ull * i, raw, sizeof raw))
                return;
            const quint32 name = LittleU32(raw);
            const quint32 data = LittleU32(raw + 4);
            const Entry entry{(name & kHighBit) != 0, static_cast<quint16>(name & 0xFFFF), (data & kHighBit) != 0,
                              data & ~kHighBit};
            if (!visit(entry))
                return;
        }
    }

    // The first entry of the directory table at `offset`.
    std::optional<Entry> FirstEntry(quint32 offset)
    {
        std::optional<Entry> first;
        ForEachEntry(offset, [&first](const Entry& e) {
            first = e;
            return false;
        });
        return first;
    }

    // The bytes a name-level entry stands for: through its language table (its
    // first language) to the data entry, or the data entry itself.
    PeIconDirectory::DataRef DataOf(const Entry& nameEntry)
    {
        Entry leaf = nameEntry;
        if (leaf.subdirectory) {
            const auto language = FirstEntry(leaf.offset);
            if (!language || language->subdirectory)
                return {};
            leaf = *language;
        }
        char data[16];
        if (!ReadTree(leaf.offset, data, sizeof data))
            return {};
        const quint32 rva = LittleU32(data);
        const quint32 size = LittleU32(data + 4);
        const auto offset = RvaToOffset(layout_, rva, size);
        if (!offset || size == 0 || !source_.Holds(*offset, size))
            return {};
        return {*offset, size};
    }

private:
    // The tables lie together at the start of the section: its first bytes are
    // read in growing blocks, so that a walk through thousands of entries costs
    // a few reads. Tables further in are read one by one.
    static constexpr quint64 kFirstBlock = 64 * 1024;
    static constexpr quint64 kMaxBlock = 4 * 1024 * 1024;

    bool ReadTree(quint64 offset, void* out, quint64 length)
    {
        if (offset > limit_ || length > limit_ - offset)
            return false;
        const quint64 end = offset + length;
        if (end > static_cast<quint64>(start_.size()) && end <= kMaxBlock)
            GrowStart(end);
        if (end <= static_cast<quint64>(start_.size())) {
            std::memcpy(out, start_.constData() + offset, length);
            return true;
        }
        return source_.ReadInto(base_ + offset, out, length);
    }

    void GrowStart(quint64 end)
    {
        const quint64 have = start_.size();
        const quint64 inFile = source_.Size() > base_ ? source_.Size() - base_ : 0;
        const quint64 want = std::min({std::max({end, have * 2, kFirstBlock}), kMaxBlock, limit_, inFile});
        if (want <= have)
            return;
        const QByteArray more = source_.Read(base_ + have, want - have);
        if (!more.isEmpty())
            start_.append(more);
    }

    ByteSource& source_;
    const PeLayout& layout_;
    quint64 base_ = 0;
    quint64 limit_ = 0;
    bool valid_ = false;
    QByteArray start_;  // the section's first bytes
};

// The first subdirectory of the type with id `type`, taken once: a type named
// again later is not read twice.
std::optional<quint32> TypeDirectory(ResourceTree& tree, quint16 type)
{
    std::optional<quint32> found;
    tree.ForEachEntry(0, [&](const ResourceTree::Entry& e) {
        if (!e.named && e.id == type && e.subdirectory) {
            found = e.offset;
            return false;
        }
        return true;
    });
    return found;
}

}  // namespace

bool IsPeFile(ByteSource& source)
{
    return PeHeaderOffset(source).has_value();
}

std::optional<PeIconDirectory> ReadPeIconDirectory(ByteSource& source)
{
    const auto peOffset = PeHeaderOffset(source);
    if (!peOffset)
        return std::nullopt;
    PeIconDirectory directory;
    const auto layout = ReadLayout(source, *peOffset);
    if (!layout)
        return directory;
    ResourceTree tree(source, *layout);
    if (!tree.Valid())
        return directory;

    if (const auto groups = TypeDirectory(tree, kResourceTypeGroupIcon)) {
        tree.ForEachEntry(*groups, [&](const ResourceTree::Entry& e) {
            directory.groups.append(tree.DataOf(e));
            return true;
        });
    }
    if (const auto images = TypeDirectory(tree, kResourceTypeIcon)) {
        tree.ForEachEntry(*images, [&](const ResourceTree::Entry& e) {
            if (!e.named && !directory.images.contains(e.id)) {
                const auto data = tree.DataOf(e);
                if (data.size != 0)
                    directory.images.insert(e.id, data);
            }
            return true;
        });
    }
    return directory;
}

QImage ReadPeIcon(ByteSource& source, const PeIconDirectory& directory, int index, int targetSize)
{
    if (index < 0 || index >= directory.groups.size())
        return {};
    const PeIconDirectory::DataRef group = directory.groups[index];
    if (group.size < 6)
        return {};
    const QByteArray table = source.Read(group.offset, group.size);
    const int count = IconDirCount(table);
    if (count <= 0 || 6ull + static_cast<quint64>(count) * kGroupEntrySize > static_cast<quint64>(table.size()))
        return {};

    QList<IconDirEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i)
        entries.append(ReadIconDirEntry(table.constData() + 6 + i * kGroupEntrySize, IconDirKind::GroupResource));
    int tried = 0;
    for (int i : PreferredEntryOrder(entries, targetSize)) {
        const auto image = directory.images.constFind(static_cast<quint16>(entries[i].locator));
        if (image == directory.images.constEnd())
            continue;
        if (++tried > kMaxImagesTried)
            break;
        const QImage decoded = DecodeIconImage(source.Read(image->offset, image->size));
        if (!decoded.isNull())
            return decoded;
    }
    return {};
}
