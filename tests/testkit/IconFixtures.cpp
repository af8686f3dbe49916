// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/testkit/IconFixtures.h"

#include <QBuffer>
#include <QtEndian>

namespace IconFixtures {

namespace {

// Builds icon images, icon files and small PE files byte by byte, in little-endian order whatever
// the host. ImageBytes encodes one picture as a PNG or as a bitmap with its mask; IcoFile and
// MakePeFile both build on it and share the head of their directory entries. MakePeFile works out
// the offsets of the resource section first, then writes its parts in exactly that order, and last
// wraps the section in headers. Offsets and written parts must therefore be changed together.
constexpr quint32 kResourceRva = 0x1000;
// The section has two addresses: a part at 0x300 inside it has RVA 0x1300 but lies at 0x500 in the
// file. Data entries hold the RVA, while the offsets returned in PeFile are file offsets.
constexpr quint32 kResourceFileOffset = 0x200;

void AppendU16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void AppendU32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

QByteArray PngBytes(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Writes the header, the palette for 8 bits or fewer, the colour rows and then the mask rows.
QByteArray BitmapBytes(const Image& image)
{
    const QImage picture = image.picture.convertToFormat(QImage::Format_ARGB32);
    const int w = picture.width();
    const int h = picture.height();
    const int bits = image.bitCount;

    QList<QRgb> palette;
    if (bits <= 8) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Alpha is forced to opaque so that pixels differing only in alpha share one
                // palette entry; a clear pixel of value 0 is entered as black.
                const QRgb c = picture.pixel(x, y) | 0xFF000000;
                if (!palette.contains(c) && palette.size() < (1 << bits))
                    palette.append(c);
            }
        // The header gives 0 for the colours used, which means a full table, so the palette is
        // filled up to 2, 16 or 256 entries.
        while (palette.size() < (1 << bits))
            palette.append(qRgb(0, 0, 0));
    }

    QByteArray out;
    AppendU32(out, 40);
    AppendU32(out, static_cast<quint32>(w));
    // The height in the header counts the colour rows and the mask rows together: a picture 32
    // high is stored as 64.
    AppendU32(out, static_cast<quint32>(h * 2));
    AppendU16(out, 1);
    AppendU16(out, static_cast<quint16>(bits));
    for (int i = 0; i < 6; ++i)
        AppendU32(out, 0);  // compression, image size, resolutions, colours used and important
    for (QRgb c : palette)
        AppendU32(out, c & 0x00FFFFFF);

    // Rows are padded to whole groups of 4 bytes: 17 pixels of 4 bits are 68 bits, which take 12
    // bytes.
    const int colourStride = ((w * bits + 31) / 32) * 4;
    // Bitmap rows are stored bottom row first, and the mask below follows the same order.
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(colourStride, '\0');
        for (int x = 0; x < w; ++x) {
            const QRgb c = picture.pixel(x, y);
            // A colour that found no room in the palette gives -1 here and falls back to entry 0.
            const int index = bits <= 8 ? qMax(0, static_cast<int>(palette.indexOf(c | 0xFF000000))) : 0;
            switch (bits) {
            // The leftmost pixel takes the highest bit: x = 10 goes to byte 1, shifted by 5.
            case 1: row[x / 8] = static_cast<char>(row[x / 8] | (index << (7 - x % 8))); break;
            case 4: row[x / 2] = static_cast<char>(row[x / 2] | (index << (x % 2 == 0 ? 4 : 0))); break;
            case 8: row[x] = static_cast<char>(index); break;
            case 24:
                row[x * 3] = static_cast<char>(qBlue(c));
                row[x * 3 + 1] = static_cast<char>(qGreen(c));
                row[x * 3 + 2] = static_cast<char>(qRed(c));
                break;
            case 32:
                row[x * 4] = static_cast<char>(qBlue(c));
                row[x * 4 + 1] = static_cast<char>(qGreen(c));
                row[x * 4 + 2] = static_cast<char>(qRed(c));
                row[x * 4 + 3] = static_cast<char>(qAlpha(c));
                break;
            }
        }
        out.append(row);
    }
    const int maskStride = ((w + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < w; ++x) {
            // A set mask bit means transparent: alpha 127 sets it, 128 does not. The mask is
            // written for 32-bit images as well.
            if (qAlpha(picture.pixel(x, y)) < 128)
                row[x / 8] = static_cast<char>(row[x / 8] | (1 << (7 - x % 8)));
        }
        out.append(row);
    }
    return out;
}

// The fields shared by icon file entries and group entries, up to the size.
void AppendEntryHead(QByteArray& out, const Image& image, quint32 bytes)
{
    const int w = image.picture.width();
    const int h = image.picture.height();
    const int bits = image.png ? 32 : image.bitCount;
    // One byte cannot hold 256, so the format writes that size as 0.
    out.append(static_cast<char>(w >= 256 ? 0 : w));
    out.append(static_cast<char>(h >= 256 ? 0 : h));
    // 4 bits give 16 colours; from 8 bits on the count no longer fits the byte and is 0.
    out.append(static_cast<char>(bits < 8 ? (1 << bits) : 0));
    out.append('\0');
    AppendU16(out, 1);
    AppendU16(out, static_cast<quint16>(bits));
    // The head ends here at 12 bytes. An icon file adds a 4-byte offset to make 16, a group table
    // a 2-byte image number to make 14.
    AppendU32(out, bytes);
}

void Align(QByteArray& out, int to)
{
    while (out.size() % to != 0)
        out.append('\0');
}

}  // namespace

QImage Picture(int side, QRgb colour)
{
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(colour | 0xFF000000);
    // The halves round down, so a side of 5 gets a clear corner of 2 by 2 and a side of 1 none.
    for (int y = 0; y < side / 2; ++y)
        for (int x = 0; x < side / 2; ++x)
            picture.setPixel(x, y, 0);
    return picture;
}

QByteArray ImageBytes(const Image& image)
{
    return image.png ? PngBytes(image.picture) : BitmapBytes(image);
}

QByteArray IcoFile(const QList<Image>& images)
{
    // All images are encoded first because the entries ahead of them need their sizes.
    QList<QByteArray> data;
    for (const Image& image : images)
        data.append(ImageBytes(image));
    QByteArray out;
    AppendU16(out, 0);
    AppendU16(out, 1);
    AppendU16(out, static_cast<quint16>(images.size()));
    // The data starts after the 6-byte header and 16 bytes per entry: with two images the first
    // lies at 38, the second at 38 plus the first one's size.
    quint32 offset = 6 + 16 * images.size();
    for (int i = 0; i < images.size(); ++i) {
        AppendEntryHead(out, images[i], data[i].size());
        AppendU32(out, offset);
        offset += data[i].size();
    }
    for (const QByteArray& d : data)
        out.append(d);
    return out;
}

// Overwrites in place and never grows the array, so the offset and the value's full width must lie
// inside it.
void PutU16(QByteArray& bytes, quint32 offset, quint16 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}
void PutU32(QByteArray& bytes, quint32 offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

PeFile MakePeFile(const QList<QList<Image>>& groups, bool pe32Plus)
{
    // The images, numbered from 1 in group order.
    QList<QByteArray> images;
    QList<QByteArray> groupTables;
    for (const QList<Image>& group : groups) {
        QByteArray table;
        AppendU16(table, 0);
        AppendU16(table, 1);
        AppendU16(table, static_cast<quint16>(group.size()));
        for (const Image& image : group) {
            images.append(ImageBytes(image));
            AppendEntryHead(table, image, images.last().size());
            // The number is the count so far, running on across groups: groups of two and one
            // images use 1 and 2, then 3. The icon directory below must give out the same numbers.
            AppendU16(table, static_cast<quint16>(images.size()));
        }
        groupTables.append(table);
    }

    // The resource directory: root, two type tables, a language table and a
    // data entry per resource, then the data.
    const quint32 nImages = images.size();
    const quint32 nGroups = groups.size();
    const quint32 root = 0;
    // A directory table takes 16 bytes plus 8 per entry. With two images and one group, iconType
    // is 32, groupType 64, languages 88, dataEntries 160 and dataStart 208.
    const quint32 iconType = root + 16 + 2 * 8;
    const quint32 groupType = iconType + 16 + 8 * nImages;
    const quint32 languages = groupType + 16 + 8 * nGroups;  // images first, then groups
    const quint32 dataEntries = languages + 24 * (nImages + nGroups);
    quint32 dataStart = dataEntries + 16 * (nImages + nGroups);

    QByteArray rsrc;
    // Writes only the table's head; the caller must follow it with exactly `idEntries` entries of
    // 8 bytes.
    const auto directory = [&rsrc](quint16 idEntries) {
        AppendU32(rsrc, 0);
        AppendU32(rsrc, 0);
        AppendU16(rsrc, 4);
        AppendU16(rsrc, 0);
        AppendU16(rsrc, 0);
        AppendU16(rsrc, idEntries);
    };
    directory(2);
    // Entries stand in ascending order of their id. The high bit of an offset says that it leads
    // to another directory, not to a data entry.
    AppendU32(rsrc, 3);
    AppendU32(rsrc, 0x80000000u | iconType);
    AppendU32(rsrc, 14);
    AppendU32(rsrc, 0x80000000u | groupType);
    directory(static_cast<quint16>(nImages));
    for (quint32 i = 0; i < nImages; ++i) {
        AppendU32(rsrc, i + 1);
        AppendU32(rsrc, 0x80000000u | (languages + 24 * i));
    }
    directory(static_cast<quint16>(nGroups));
    for (quint32 i = 0; i < nGroups; ++i) {
        AppendU32(rsrc, i + 1);
        AppendU32(rsrc, 0x80000000u | (languages + 24 * (nImages + i)));
    }
    // One language table is 16 + 8 = 24 bytes, the step used above. Its offset lacks the high bit
    // because it leads to a data entry.
    for (quint32 i = 0; i < nImages + nGroups; ++i) {
        directory(1);
        AppendU32(rsrc, 1033);
        AppendU32(rsrc, dataEntries + 16 * i);
    }
    QList<quint32> dataOffsets;
    quint32 at = dataStart;
    for (const QByteArray& d : images + groupTables) {
        dataOffsets.append(at);
        // Each blob takes a multiple of 8 bytes, 13 becoming 16. The tables before the data also
        // add up to a multiple of 8, so the Align calls below land on these same offsets.
        at += (d.size() + 7) & ~7;
    }
    const QList<QByteArray> blobs = images + groupTables;
    for (int i = 0; i < blobs.size(); ++i) {
        AppendU32(rsrc, kResourceRva + dataOffsets[i]);
        AppendU32(rsrc, blobs[i].size());
        AppendU32(rsrc, 0);
        AppendU32(rsrc, 0);
    }
    for (const QByteArray& d : blobs) {
        rsrc.append(d);
        Align(rsrc, 8);
    }
    // Taken before the padding: the section header gives this true size in memory and the padded
    // one in the file.
    const quint32 virtualSize = rsrc.size();
    Align(rsrc, 0x200);

    // Headers: DOS stub header, PE signature, file header, optional header, one section.
    const quint16 optionalSize = pe32Plus ? 240 : 224;
    QByteArray out(64, '\0');
    out[0] = 'M';
    out[1] = 'Z';
    // The DOS header's last field points to the PE signature, which follows directly at 0x40.
    PutU32(out, 0x3C, 0x40);
    out.append("PE\0\0", 4);
    AppendU16(out, pe32Plus ? 0x8664 : 0x14C);
    AppendU16(out, 1);
    AppendU32(out, 0);
    AppendU32(out, 0);
    AppendU32(out, 0);
    AppendU16(out, optionalSize);
    AppendU16(out, 0x2102);  // executable image, 32-bit machine, library
    const quint32 optional = out.size();
    // Starts as zeros, with the needed fields then patched in by their offsets.
    out.append(QByteArray(optionalSize, '\0'));
    PutU16(out, optional, pe32Plus ? 0x20B : 0x10B);
    // The image size is in whole pages of 0x1000: a section of 0x350 bytes gives 0x2000.
    const quint32 sizeOfImage = kResourceRva + ((virtualSize + 0xFFF) & ~0xFFFu);
    if (pe32Plus) {
        // The 64-bit layout has no base-of-data field, so its wider image base starts 4 bytes
        // earlier. From offset 32 to the subsystem both layouts agree.
        PutU32(out, optional + 24, 0x400000);  // image base (low half)
    } else {
        PutU32(out, optional + 28, 0x400000);
    }
    PutU32(out, optional + 32, 0x1000);  // section alignment
    PutU32(out, optional + 36, 0x200);   // file alignment
    PutU16(out, optional + 48, 4);       // subsystem version
    PutU32(out, optional + 56, sizeOfImage);
    PutU32(out, optional + 60, kResourceFileOffset);
    PutU16(out, optional + 68, 2);  // Windows GUI
    const quint32 dirs = optional + (pe32Plus ? 112 : 96);
    // The number of directories stands just before the first one. Sixteen of 8 bytes each fill the
    // rest of both optional header sizes; the third is the resource directory.
    PutU32(out, dirs - 4, 16);
    PutU32(out, dirs + 2 * 8, kResourceRva);
    PutU32(out, dirs + 2 * 8 + 4, virtualSize);
    out.append(".rsrc\0\0\0", 8);
    AppendU32(out, virtualSize);
    AppendU32(out, kResourceRva);
    AppendU32(out, rsrc.size());
    AppendU32(out, kResourceFileOffset);
    AppendU32(out, 0);
    AppendU32(out, 0);
    AppendU16(out, 0);
    AppendU16(out, 0);
    AppendU32(out, 0x40000040u);  // initialised data, readable
    // The headers end at 352 or 368 bytes and are filled up to the section's place at 512.
    out.append(QByteArray(kResourceFileOffset - out.size(), '\0'));
    out.append(rsrc);

    PeFile file;
    file.bytes = out;
    file.resourceRoot = kResourceFileOffset + root;
    file.iconTypeDirectory = kResourceFileOffset + iconType;
    file.groupTypeDirectory = kResourceFileOffset + groupType;
    for (quint32 i = 0; i < nGroups; ++i) {
        // The blobs list images first, so group i is found at nImages + i.
        file.groupData.append(kResourceFileOffset + dataOffsets[nImages + i]);
        file.groupDataEntries.append(kResourceFileOffset + dataEntries + 16 * (nImages + i));
    }
    return file;
}

}  // namespace IconFixtures
