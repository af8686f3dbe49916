// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/IconImages.h"

#include "platform/ByteSource.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <algorithm>

namespace {

// Turns the stored bytes of icon images into ARGB32 pictures and decides which image of a
// directory to try first. ReadIconDirEntry unpacks the rows of the table, PreferredEntryOrder
// ranks them by the size and depth they claim, and DecodeIconImage chooses the PNG or the bitmap
// decoder by the data's first bytes. Unusable data gives a null image, on which a caller can go on
// to the next entry. Scaling is a separate step, done by FitIntoSquare.
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr int kBitmapInfoHeaderSize = 40;

// A directory may leave the bit count at 0; the depth then follows from the number of colours,
// with 8 for anything but 2 or 16. It serves for ranking only, as the decoders read the depth from
// the image itself.
int ClaimedDepth(const IconDirEntry& entry)
{
    if (entry.bitCount > 0)
        return entry.bitCount;
    switch (entry.colorCount) {
    case 2: return 1;
    case 16: return 4;
    default: return 8;
    }
}

int Side(const IconDirEntry& entry)
{
    return qMax(entry.width, entry.height);
}

QImage DecodePng(QByteArrayView data)
{
    // This wraps the caller's bytes without copying them, so they must stay valid until the image
    // has been read.
    QByteArray bytes = QByteArray::fromRawData(data.data(), data.size());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Qt's own PNG reader alone: QImageReader loads every image plugin to ask
    // it about the data, even when the format is named, unless told not to.
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    // The size comes from the PNG's header, so an oversized picture is refused before memory is
    // taken for its pixels.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxIconImageSide || size.height() > kMaxIconImageSide)
        return {};
    QImage image = reader.read();
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A bottom-up device-independent bitmap of an icon: the colour rows, then the
// one-bit AND mask rows (1: transparent). The header's height counts both.
QImage DecodeBitmap(QByteArrayView data)
{
    const quint64 size = static_cast<quint64>(data.size());
    if (size < kBitmapInfoHeaderSize)
        return {};
    const char* p = data.data();
    const quint32 headerSize = LittleU32(p);
    const qint32 width = LittleI32(p + 4);
    const qint32 doubledHeight = LittleI32(p + 8);
    const int bitCount = LittleU16(p + 14);
    const quint32 compression = LittleU32(p + 16);
    const quint32 colorsUsed = LittleU32(p + 32);

    if (headerSize < kBitmapInfoHeaderSize || headerSize > size)
        return {};
    // The lower limit of 2 also refuses negative heights, which mark bitmaps stored from the top
    // down.
    if (width < 1 || width > kMaxIconImageSide || doubledHeight < 2 || doubledHeight / 2 > kMaxIconImageSide)
        return {};
    const int height = doubledHeight / 2;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return {};
    // Plain colours; 32-bit images may name their (standard) channel masks.
    if (compression != 0 && !(compression == 3 && bitCount == 32))
        return {};

    quint64 paletteSize = 0;
    if (bitCount <= 8) {
        // A count of 0 means the full palette, such as 16 colours at 4 bits.
        paletteSize = colorsUsed != 0 ? colorsUsed : (1u << bitCount);
        if (paletteSize > 256)
            return {};
    }
    // Rows are padded to whole groups of 4 bytes: 17 pixels of 24 bits are 408 bits, hence 13
    // groups or 52 bytes, and the mask row for them takes 4. The 64-bit arithmetic keeps the
    // offsets below from overflowing.
    const quint64 colourStride = ((static_cast<quint64>(width) * bitCount + 31) / 32) * 4;
    const quint64 maskStride = ((static_cast<quint64>(width) + 31) / 32) * 4;
    // The three channel masks of a 32-bit image follow a plain info header.
    const quint64 paletteOffset = headerSize + (compression == 3 && headerSize == kBitmapInfoHeaderSize ? 12 : 0);
    const quint64 colourOffset = paletteOffset + paletteSize * 4;
    const quint64 maskOffset = colourOffset + colourStride * height;
    if (maskOffset > size)
        return {};
    // The colour rows must be complete, but a missing or cut-off mask is accepted and the image
    // then counts as opaque.
    const bool hasMask = maskOffset + maskStride * height <= size;

    QList<QRgb> palette(static_cast<qsizetype>(paletteSize));
    for (quint64 i = 0; i < paletteSize; ++i) {
        const char* e = p + paletteOffset + i * 4;
        // Palette entries are stored as blue, green, red and an unused byte.
        palette[i] = qRgb(static_cast<uchar>(e[2]), static_cast<uchar>(e[1]), static_cast<uchar>(e[0]));
    }
    // A palette may be shorter than the depth allows: with 10 colours at 4 bits, a pixel of value
    // 12 becomes black instead of reading past the end.
    const auto paletteColour = [&palette](unsigned index) {
        return index < static_cast<unsigned>(palette.size()) ? palette[index] : qRgb(0, 0, 0);
    };

    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        // Stored rows run from the bottom up, so y = 0 takes the last one.
        const auto* row = reinterpret_cast<const uchar*>(p + colourOffset + colourStride * (height - 1 - y));
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            switch (bitCount) {
            // The leftmost pixel sits in the highest bits: at one bit, x = 10 is bit 5 of byte 1;
            // at four bits, x = 3 is the low half of byte 1.
            case 1: out[x] = paletteColour((row[x / 8] >> (7 - x % 8)) & 1); break;
            case 4: out[x] = paletteColour((row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF); break;
            case 8: out[x] = paletteColour(row[x]); break;
            case 24: out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]); break;
            case 32:
                out[x] = qRgba(row[x * 4 + 2], row[x * 4 + 1], row[x * 4], row[x * 4 + 3]);
                anyAlpha = anyAlpha || row[x * 4 + 3] != 0;
                break;
            }
        }
    }
    // A 32-bit image with an alpha channel carries its own transparency; the
    // others (and 32-bit ones whose alpha is all zero) take it from the mask.
    if (bitCount == 32 && anyAlpha)
        return image;
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* mask =
            hasMask ? reinterpret_cast<const uchar*>(p + maskOffset + maskStride * (height - 1 - y)) : nullptr;
        for (int x = 0; x < width; ++x) {
            const bool transparent = mask != nullptr && ((mask[x / 8] >> (7 - x % 8)) & 1) != 0;
            // Masked pixels lose their colour as well as their alpha. The others are forced
            // opaque, without which a 32-bit image with zero alpha would stay invisible.
            out[x] = transparent ? 0u : (out[x] | 0xFF000000);
        }
    }
    return image;
}

}  // namespace

// Gives -1 when the header is not that of an icon directory, and 0 for a valid one without images,
// so callers must test for more than 0.
int IconDirCount(QByteArrayView header)
{
    if (header.size() < 6)
        return -1;
    const char* p = header.data();
    if (LittleU16(p) != 0 || LittleU16(p + 2) != 1)
        return -1;
    return LittleU16(p + 4);
}

// Returns indices into `entries`, best first. For a target of 32, sides of 16, 24, 48, 64 and 32
// come out as 32, 48, 64, 24, 16. At equal sides the greater depth wins, and the stable sort
// leaves full ties in directory order.
QList<int> PreferredEntryOrder(const QList<IconDirEntry>& entries, int targetSize)
{
    QList<int> order(entries.size());
    for (int i = 0; i < entries.size(); ++i)
        order[i] = i;
    // Rank 0: the exact size; 1: larger, nearest first; 2: smaller, largest first.
    const auto rank = [targetSize](int side) { return side == targetSize ? 0 : side > targetSize ? 1 : 2; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const IconDirEntry& ea = entries[a];
        const IconDirEntry& eb = entries[b];
        const int ra = rank(Side(ea));
        const int rb = rank(Side(eb));
        if (ra != rb)
            return ra < rb;
        if (Side(ea) != Side(eb))
            return ra == 1 ? Side(ea) < Side(eb) : Side(ea) > Side(eb);
        return ClaimedDepth(ea) > ClaimedDepth(eb);
    });
    return order;
}

QImage DecodeIconImage(QByteArrayView data)
{
    if (data.size() >= 8 && QByteArrayView(data.data(), 8) == QByteArrayView(kPngSignature, 8))
        return DecodePng(data);
    return DecodeBitmap(data);
}

QImage FitIntoSquare(const QImage& image, int side)
{
    if (image.isNull() || side <= 0)
        return {};
    if (image.width() == side && image.height() == side) {
        QImage exact = image.convertToFormat(QImage::Format_ARGB32);
        // With a ratio of 1 the picture's size in pixels is also its size when drawn.
        exact.setDevicePixelRatio(1);
        return exact;
    }
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    source.setDevicePixelRatio(1);
    // A 64 x 16 image becomes 32 x 8 for a side of 32 and is drawn 12 rows down. The lower bound
    // matters for very thin images: 256 x 1 would shrink to a height of 0.
    const QSize fitted = source.size().scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const QImage scaled = source.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&canvas);
    painter.drawImage((side - fitted.width()) / 2, (side - fitted.height()) / 2, scaled);
    painter.end();
    return canvas.convertToFormat(QImage::Format_ARGB32);
}

IconDirEntry ReadIconDirEntry(const char* e, IconDirKind kind)
{
    IconDirEntry entry;
    // One byte cannot hold 256, so the format stores that side as 0.
    entry.width = static_cast<uchar>(e[0]) == 0 ? 256 : static_cast<uchar>(e[0]);
    entry.height = static_cast<uchar>(e[1]) == 0 ? 256 : static_cast<uchar>(e[1]);
    entry.colorCount = static_cast<uchar>(e[2]);
    entry.bitCount = LittleU16(e + 6);
    entry.bytes = LittleU32(e + 8);
    // The last field is four bytes wide in a file's table and two in the other kind, so `e` must
    // have 16 or 14 readable bytes.
    entry.locator = kind == IconDirKind::File ? LittleU32(e + 12) : LittleU16(e + 12);
    return entry;
}
