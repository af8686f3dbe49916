// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows icon files and executables made in memory, for the tests, the
// benchmark and the fuzzer's first inputs.

#include <QByteArray>
#include <QImage>
#include <QList>

namespace IconFixtures {

// One image of an icon, and how it is stored.
struct Image {
    QImage picture;     // its alpha decides the AND mask (and the alpha of 32-bit images)
    int bitCount = 32;  // 1, 4, 8, 24 or 32 for a bitmap; ignored for a PNG
    bool png = false;
};

// A picture of one colour, opaque but for a transparent top-left quarter.
QImage Picture(int side, QRgb colour);

// The bytes of one icon image: a bitmap with its AND mask, or a PNG. For a
// bitmap of 8 bits or fewer the palette holds the picture's first colours.
QByteArray ImageBytes(const Image& image);

// An icon file holding `images`.
QByteArray IcoFile(const QList<Image>& images);

// A PE file whose resource section holds one icon group per entry of `groups`.
struct PeFile {
    QByteArray bytes;
    // File offsets of its parts, for tests that break them.
    quint32 resourceRoot = 0;         // the root directory table
    quint32 groupTypeDirectory = 0;   // the directory table of the icon groups
    quint32 iconTypeDirectory = 0;    // the directory table of the icon images
    QList<quint32> groupData;         // each group's header (GRPICONDIR)
    QList<quint32> groupDataEntries;  // each group's data entry (RVA, size)
};
PeFile MakePeFile(const QList<QList<Image>>& groups, bool pe32Plus = false);

// Writes little-endian values into bytes made above.
void PutU16(QByteArray& bytes, quint32 offset, quint16 value);
void PutU32(QByteArray& bytes, quint32 offset, quint32 value);

}  // namespace IconFixtures
