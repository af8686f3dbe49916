// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The images inside Windows icon files and icon resources: choosing the one
// that best fits a size, decoding it (a device-independent bitmap with its AND
// mask, or a PNG), and fitting a picture into the square of an icon.

#include <QByteArrayView>
#include <QImage>
#include <QList>

// One image as an icon directory describes it (the claims may be false).
struct IconDirEntry {
    int width = 0;  // pixels; a stored 0 means 256
    int height = 0;
    int bitCount = 0;  // colour depth as claimed
    int colorCount = 0;
    quint32 locator = 0;  // where the reader finds the image: resource id or file offset
    quint32 bytes = 0;    // the image's size in bytes as claimed
};

// Reads one directory entry: 16 bytes in an icon file, whose image is found by
// its file offset, or 14 in an icon group resource, whose image is found by
// its 16-bit resource id. `e` must hold the whole entry.
enum class IconDirKind { File, GroupResource };
IconDirEntry ReadIconDirEntry(const char* e, IconDirKind kind);

// Reads the six-byte header shared by icon files and icon group resources:
// reserved 0, type 1, a count of entries. Returns the count, or -1.
int IconDirCount(QByteArrayView header);

// Positions in `entries`, best first, for an icon `targetSize` pixels square:
// the exact size at the highest colour depth, then the nearest larger sizes
// (scaled down when used), then the smaller ones from the largest down.
QList<int> PreferredEntryOrder(const QList<IconDirEntry>& entries, int targetSize);

// The largest side of an icon image the readers accept.
inline constexpr int kMaxIconImageSide = 1024;

// Decodes one icon image: a PNG, or a bitmap of 1, 4, 8, 24 or 32 bits per
// pixel followed by its AND mask. ARGB32; null when the bytes are no such image.
QImage DecodeIconImage(QByteArrayView data);

// `image` fitted into a transparent square of `side` pixels: scaled with its
// aspect kept and centred. ARGB32.
QImage FitIntoSquare(const QImage& image, int side);
