// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of Windows executables' icon groups and of icon files: which
// image an icon number gives, every bitmap depth, PNG entries, and files whose
// tables lie.

#include "platform/ByteSource.h"
#include "platform/posix/FileSource.h"
#include "platform/IcoReader.h"
#include "tests/testkit/IconFixtures.h"
#include "platform/IconImages.h"
#include "platform/PeIconReader.h"

#include <QtTest>

using IconFixtures::Image;
using IconFixtures::Picture;
using IconFixtures::PutU16;
using IconFixtures::PutU32;

namespace {

// Colours that name the image a reader chose.
constexpr QRgb kRed = 0xFFCC2222;
constexpr QRgb kGreen = 0xFF22CC22;
constexpr QRgb kBlue = 0xFF2222CC;
constexpr QRgb kYellow = 0xFFCCCC22;
constexpr QRgb kCyan = 0xFF22CCCC;

// The opaque colour of a picture made by Picture() (its bottom-right pixel).
QRgb ColourOf(const QImage& image)
{
    // The whole pixel is compared by the tests, alpha included, which is why the colour constants
    // all carry alpha FF. The opposite corner, (0, 0), is transparent in these pictures and would
    // tell nothing about the image chosen.
    return image.pixel(image.width() - 1, image.height() - 1);
}

// Three groups: the exact size at the best depth, the nearest larger size, PNG entries.
QList<QList<Image>> ThreeGroups()
{
    // At a target of 32 the first group offers two exact sizes and the 32-bit blue beats the 4-bit
    // green; the second has no 32, so 48 green beats 64 blue; the third gives its 32 yellow. At 64
    // the answers become 48 yellow, 64 blue and 256 cyan. Changing an image here changes the
    // expected rows and the counts in hostilePeFiles.
    return {
        {{Picture(16, kRed), 32}, {Picture(32, kGreen), 4}, {Picture(32, kBlue), 32}, {Picture(48, kYellow), 32}},
        {{Picture(16, kRed), 32}, {Picture(48, kGreen), 8}, {Picture(64, kBlue), 32}},
        {{Picture(256, kCyan), 32, true}, {Picture(32, kYellow), 32, true}},
    };
}

// A count of 0 means a PE file without icon groups, which the tests keep apart from -1.
struct Read {
    int count = -1;  // -1: not a PE file
    QList<QImage> icons;
};

// Opens the bytes as a source, reads the directory once and then asks for each group's icon with
// that directory, as a caller of the two reader functions would.
Read ReadAll(const QByteArray& bytes, int targetSize = 32)
{
    MemorySource source(bytes);
    Read read;
    const auto directory = ReadPeIconDirectory(source);
    if (!directory)
        return read;
    read.count = static_cast<int>(directory->groups.size());
    // Null images are appended too, so icons[i] stays the answer for group i and hostilePeFiles
    // can count those that decoded.
    for (int i = 0; i < read.count; ++i)
        read.icons.append(ReadPeIcon(source, *directory, i, targetSize));
    return read;
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table of rows first,
// and the test of the same name runs once per row and takes its values with QFETCH.
class IconReadersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void peGroupsInDirectoryOrder_data()
    {
        QTest::addColumn<bool>("pe32Plus");
        QTest::addColumn<int>("targetSize");
        QTest::addColumn<QList<QRgb>>("colours");
        // The side is checked beside the colour, so an image chosen rightly but scaled by the
        // reader would fail.
        QTest::addColumn<QList<int>>("sides");
        QTest::newRow("PE32 at 32") << false << 32 << QList<QRgb>{kBlue, kGreen, kYellow} << QList<int>{32, 48, 32};
        // PE32+ has wider fields in its optional header, so its data directories start at byte 112
        // instead of 96; the icons found must be the same.
        QTest::newRow("PE32+ at 32") << true << 32 << QList<QRgb>{kBlue, kGreen, kYellow} << QList<int>{32, 48, 32};
        // A dense screen wants 64: the largest smaller image when nothing is as large.
        QTest::newRow("PE32 at 64") << false << 64 << QList<QRgb>{kYellow, kBlue, kCyan} << QList<int>{48, 64, 256};
    }

    void peGroupsInDirectoryOrder()
    {
        QFETCH(bool, pe32Plus);
        QFETCH(int, targetSize);
        QFETCH(QList<QRgb>, colours);
        QFETCH(QList<int>, sides);
        const Read read = ReadAll(IconFixtures::MakePeFile(ThreeGroups(), pe32Plus).bytes, targetSize);
        // QCOMPARE leaves the test when it fails, so the loop below does not index a list with
        // fewer than three icons.
        QCOMPARE(read.count, 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(!read.icons[i].isNull(), qPrintable(QString::number(i)));
            QCOMPARE(read.icons[i].width(), sides[i]);
            QCOMPARE(ColourOf(read.icons[i]), colours[i]);
            QCOMPARE(qAlpha(read.icons[i].pixel(0, 0)), 0);  // the transparent quarter
        }
    }

    // A directory larger than the block the reader takes first, read from
    // memory and from a file: every group keeps its place.
    void manyGroups_data()
    {
        QTest::addColumn<bool>("fromFile");
        QTest::newRow("memory") << false;
        QTest::newRow("file") << true;
    }

    void manyGroups()
    {
        QFETCH(bool, fromFile);
        constexpr int kGroups = 1500;
        QList<QList<Image>> groups;
        // Red holds i % 256 and green i / 256, so each group has a colour of its own: group 777
        // gets (9, 3, 7). A group that slipped to a neighbour's place would show. Depths alternate
        // between 8 and 32 bits to mix palette images with direct colour.
        for (int i = 0; i < kGroups; ++i)
            groups.append({{Picture(16, qRgb(i % 256, i / 256, 7)), i % 2 == 0 ? 8 : 32}});
        const QByteArray bytes = IconFixtures::MakePeFile(groups).bytes;

        // Declared before the source, so it is destroyed after it and the file exists for as long
        // as the source may read.
        QTemporaryFile file;
        std::unique_ptr<ByteSource> source;
        if (fromFile) {
            QVERIFY(file.open());
            file.write(bytes);
            // FileSource opens the file by name, so buffered bytes must have reached it first.
            file.flush();
            source = std::make_unique<FileSource>(file.fileName());
        } else {
            source = std::make_unique<MemorySource>(bytes);
        }
        const auto directory = ReadPeIconDirectory(*source);
        QVERIFY(directory.has_value());
        QCOMPARE(directory->groups.size(), kGroups);
        // The samples take both ends of the directory and one place well inside it.
        for (int i : {0, 1, 777, 1498, kGroups - 1})
            QCOMPARE(ColourOf(ReadPeIcon(*source, *directory, i, 32)), qRgb(i % 256, i / 256, 7));
    }

    void iconNumberOutsideTheGroupsIsNull()
    {
        const auto pe = IconFixtures::MakePeFile(ThreeGroups());
        MemorySource source(pe.bytes);
        const auto directory = ReadPeIconDirectory(source);
        QVERIFY(directory.has_value());
        // Three groups have the numbers 0 to 2, so 3 is the first one past the end. The -1 below
        // must be refused before it is used as an index.
        QVERIFY(ReadPeIcon(source, *directory, 3, 32).isNull());
        QVERIFY(ReadPeIcon(source, *directory, -1, 32).isNull());
    }

    void peWithoutIconsHasNone()
    {
        const Read read = ReadAll(IconFixtures::MakePeFile({}).bytes);
        QCOMPARE(read.count, 0);
    }

    void bitmapDepths_data()
    {
        QTest::addColumn<int>("bitCount");
        for (int bits : {1, 4, 8, 24, 32})
            QTest::newRow(qPrintable(QStringLiteral("%1 bits").arg(bits))) << bits;
    }

    void bitmapDepths()
    {
        QFETCH(int, bitCount);
        // Two colours and a transparent corner; 1-bit images get white and black.
        QImage picture = Picture(20, bitCount == 1 ? 0xFFFFFFFF : kGreen);
        // The bottom row gets a colour of its own because bitmaps store their rows from the bottom
        // up: a decoder that forgot to turn them would put it at the top. A width of 20 also needs
        // padding at some depths: 20 bits fill 4 bytes at 1 bit, and 10 bytes become 12 at 4 bits.
        for (int x = 0; x < 20; ++x)
            picture.setPixel(x, 19, bitCount == 1 ? 0xFF000000 : kBlue);
        const QImage decoded = DecodeIconImage(IconFixtures::ImageBytes({picture, bitCount}));
        QCOMPARE(decoded.size(), QSize(20, 20));
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const QRgb want = picture.pixel(x, y);
                const QRgb got = decoded.pixel(x, y);
                // Where the picture is transparent only the alpha counts, as the colour under a
                // masked pixel has no meaning. Elsewhere the match must be exact.
                if (qAlpha(want) == 0 ? qAlpha(got) != 0 : got != want)
                    QFAIL(qPrintable(
                        QStringLiteral("pixel (%1, %2): %3 for %4").arg(x).arg(y).arg(got, 8, 16).arg(want, 8, 16)));
            }
    }

    void thirtyTwoBitsKeepPartialAlpha()
    {
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(qRgba(10, 20, 30, 100));
        const QImage decoded = DecodeIconImage(IconFixtures::ImageBytes({picture, 32}));
        // The alpha of 100 must come back as it was, neither made opaque nor cut to 0 by the mask,
        // and the colours must not be multiplied by it.
        QCOMPARE(decoded.pixel(3, 3), qRgba(10, 20, 30, 100));
    }

    void thirtyTwoBitsWithoutAlphaUseTheMask()
    {
        // Pixels follow the 40-byte header at 4 bytes each with alpha last, so pixel 1 has its
        // alpha at byte 40 + 4 + 3 = 47. The mask after the pixels is left as it was.
        QByteArray bytes = IconFixtures::ImageBytes({Picture(8, kRed), 32});
        for (int i = 0; i < 64; ++i)
            bytes[40 + i * 4 + 3] = 0;  // an old 32-bit image: alpha all zero
        const QImage decoded = DecodeIconImage(bytes);
        // Opaque here and transparent at (0, 0): alpha of zero throughout is neither taken at its
        // word nor replaced by full opacity for the whole image.
        QCOMPARE(decoded.pixel(7, 7), kRed);
        QCOMPARE(qAlpha(decoded.pixel(0, 0)), 0);
    }

    void icoFileBestImage_data()
    {
        QTest::addColumn<int>("targetSize");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("32: exact at the highest depth") << 32 << kBlue;
        // No image has 24 pixels, so both 32s are nearest from above and the deeper one wins. At
        // 300 nothing is large enough and the 128 is taken.
        QTest::newRow("24: nearest larger") << 24 << kBlue;
        QTest::newRow("64: the PNG") << 64 << kCyan;
        QTest::newRow("300: the largest there is") << 300 << kYellow;
    }

    void icoFileBestImage()
    {
        QFETCH(int, targetSize);
        QFETCH(QRgb, colour);
        const QByteArray ico = IconFixtures::IcoFile({{Picture(16, kRed), 8},
                                                      {Picture(32, kGreen), 8},
                                                      {Picture(32, kBlue), 32},
                                                      {Picture(64, kCyan), 32, true},
                                                      {Picture(128, kYellow), 24}});
        MemorySource source(ico);
        QVERIFY(IsIcoFile(source));
        QCOMPARE(ColourOf(ReadIcoIcon(source, targetSize)), colour);
    }

    void brokenImagesFallBackToTheNextBest()
    {
        const auto pe = IconFixtures::MakePeFile({{{Picture(32, kRed), 32}, {Picture(48, kGreen), 32}}});
        QByteArray bytes = pe.bytes;
        // Spoil the best image (the first in the data): its header claims 16 bits.
        const qsizetype header = bytes.indexOf(QByteArray("\x28\0\0\0\x20\0\0\0\x40\0\0\0", 12));
        // The pattern sought is the start of a bitmap header: size 40, width 32, height 64. An
        // icon's height counts the colour rows and the mask rows together, hence twice 32; the
        // 48-pixel image cannot match.
        QVERIFY(header > 0);
        // Byte 14 of the header is the bit count. The group's table still names this image as the
        // best fit, so the fault shows when it is decoded and the reader must go on to the 48.
        PutU16(bytes, header + 14, 16);
        QCOMPARE(ColourOf(ReadAll(bytes).icons.first()), kGreen);
    }

    // Files whose tables claim what is not there: a clear answer, never a crash.
    void hostilePeFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");      // -1: not a PE file; -2: at least the real ones
        QTest::addColumn<int>("decodable");  // icons that still decode (at least, with -2)

        const auto pe = IconFixtures::MakePeFile(ThreeGroups());
        // The bytes are taken by value, so b can be reset and spoilt again for the next row.
        const auto add = [](const char* name, QByteArray bytes, int count, int decodable) {
            QTest::newRow(name) << bytes << count << decodable;
        };
        add("empty", QByteArray(), -1, 0);
        add("MZ only", QByteArray("MZ"), -1, 0);
        add("cut in the DOS header", pe.bytes.left(40), -1, 0);
        QByteArray b = pe.bytes;
        // 0x3C holds the offset of the PE header, which is 0x40 in these files. A value this near
        // 2^32 would wrap if a header's length were added in 32 bits.
        PutU32(b, 0x3C, 0xFFFFFFF0);
        add("PE header offset past the end", b, -1, 0);
        // The signature fills 0x40 to 0x43, so it is complete and the answer is a PE file with no
        // icons, not -1.
        add("cut after the signature", pe.bytes.left(0x46), 0, 0);
        // The section table starts at 0x138 and a row takes 40 bytes; a cut at 0x150 leaves 24 of
        // them.
        add("cut in the section table", pe.bytes.left(0x150), 0, 0);
        add("cut at the resource root", pe.bytes.left(pe.resourceRoot + 10), 0, 0);

        b = pe.bytes;
        PutU16(b, 0x40 + 4 + 2, 0xFFFF);  // 65535 sections claimed, one there
        add("section count of 65535", b, 3, 3);
        b = pe.bytes;
        PutU16(b, 0x40 + 4 + 16, 0);  // no optional header
        add("optional header of size 0", b, 0, 0);
        b = pe.bytes;
        PutU16(b, 0x58, 0x1234);
        add("unknown optional header magic", b, 0, 0);
        b = pe.bytes;
        // In PE32 the data directories start 96 bytes into the optional header at 0x58. Each takes
        // 8 bytes and the resources are the third, hence 16 more.
        PutU32(b, 0x58 + 96 + 16, 0x7FFFF000);
        add("resource address in no section", b, 0, 0);
        b = pe.bytes;
        PutU32(b, 0x138 + 16, 0xFFFFFFFF);  // SizeOfRawData
        add("section of 4 GB claimed", b, 3, 3);
        b = pe.bytes;
        PutU32(b, 0x138 + 20, 0xFFFFF000);  // PointerToRawData
        add("section data past the end", b, 0, 0);

        b = pe.bytes;
        PutU16(b, pe.resourceRoot + 14, 0xFFFF);
        add("65535 resource types claimed", b, 3, 3);
        b = pe.bytes;
        // A resource directory counts its named entries at byte 12 and its numbered ones at byte
        // 14, and both counts are raised. How many claimed entries fall on readable bytes depends
        // on what follows, so the row asks for at least the three real groups.
        PutU16(b, pe.groupTypeDirectory + 12, 0xFFFF);
        PutU16(b, pe.groupTypeDirectory + 14, 0xFFFF);
        // The entries that are there count; the rest lie past the section's end.
        add("131070 groups claimed", b, -2, 3);
        b = pe.bytes;
        // Entries start 16 bytes into a directory and hold a number, then an offset from the root.
        // The high bit marks a further directory, so 0x80000000 is the root itself. The group is
        // still counted, but its data cannot be reached: 3 groups, 2 icons.
        PutU32(b, pe.groupTypeDirectory + 16 + 4, 0x80000000u);  // group 1's languages: the root
        add("group table looping to the root", b, 3, 2);
        b = pe.bytes;
        // This is the root's second entry. Read as a table of groups, the root offers its own two
        // entries, hence a count of 2 and nothing to decode.
        PutU32(b, pe.resourceRoot + 16 + 8 + 4, 0x80000000u);  // the groups' table: the root itself
        add("type table looping to itself", b, 2, 0);
        b = pe.bytes;
        // A data entry starts with its address and has its size 4 bytes on. The rows below spoil
        // one group each by these two fields, and the other two must still decode.
        PutU32(b, pe.groupDataEntries[0] + 4, 0xFFFFFFFF);
        add("group data of 4 GB", b, 3, 2);
        b = pe.bytes;
        PutU32(b, pe.groupDataEntries[1], 0xFFFFFF00);
        add("group data address past the end", b, 3, 2);
        b = pe.bytes;
        PutU32(b, pe.groupDataEntries[2] + 4, 0);
        add("group data of size 0", b, 3, 2);
        b = pe.bytes;
        // Byte 4 of a group's data is its image count. The group gives nothing although its four
        // real entries are intact.
        PutU16(b, pe.groupData[0] + 4, 0xFFFF);
        add("65535 images claimed in a group", b, 3, 2);
        b = pe.bytes;
        PutU16(b, pe.groupData[0] + 2, 2);
        add("group of cursors", b, 3, 2);
        b = pe.bytes;
        // Entries of 14 bytes follow the 6-byte header, with the image number at byte 12 of each;
        // the last one lies at 6 + 42 + 12 = 60. All four are changed, as one good entry left
        // would be fallen back on.
        for (int i = 0; i < 4; ++i)
            PutU16(b, pe.groupData[0] + 6 + 14 * i + 12, 999);
        add("group naming images that do not exist", b, 3, 2);
        b = pe.bytes;
        // The first image is lost to the loop, but each group has at least two images, so all
        // three still give an icon.
        PutU32(b, pe.iconTypeDirectory + 16 + 4, 0x80000000u | (pe.iconTypeDirectory - pe.resourceRoot));
        add("image language table looping to its type", b, 3, 3);
        QTest::newRow("garbage after MZ") << QByteArray("MZ") + QByteArray(300, '\xFF') << -1 << 0;
    }

    void hostilePeFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        QFETCH(int, decodable);
        const Read read = ReadAll(bytes);
        const auto decoded =
            std::count_if(read.icons.begin(), read.icons.end(), [](const QImage& i) { return !i.isNull(); });
        if (count == -2) {
            QVERIFY(read.count >= 3);
            QVERIFY(decoded >= decodable);
        } else {
            QCOMPARE(read.count, count);
            QCOMPARE(decoded, decodable);
        }
    }

    void everyTruncationIsSurvived()
    {
        const QByteArray full = IconFixtures::MakePeFile(ThreeGroups()).bytes;
        // An odd step moves the cut through each position within a 4-byte field, so numbers are
        // cut in their middle as well as between them.
        for (qsizetype size = 0; size < full.size(); size += 7) {
            const Read read = ReadAll(full.left(size));
            // Short cuts give -1 or 0 and longer ones up to 3; a truncated file must not show more
            // groups than the whole one.
            QVERIFY(read.count <= 3);
        }
        const QByteArray ico = IconFixtures::IcoFile({{Picture(32, kRed), 8}, {Picture(48, kGreen), 32, true}});
        for (qsizetype size = 0; size < ico.size(); size += 3) {
            MemorySource source(QByteArrayView(ico).first(size));
            ReadIcoIcon(source, 32);
        }
    }

    void hostileImages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray bmp = IconFixtures::ImageBytes({Picture(16, kRed), 8});
        // The offsets used below are those of the bitmap header: 0 its size, 4 the width, 8 the
        // height, 16 the compression, 32 the number of palette colours.
        const auto patched32 = [&bmp](int offset, quint32 value) {
            QByteArray b = bmp;
            PutU32(b, offset, value);
            return b;
        };
        QTest::newRow("width 2^31-1") << patched32(4, 0x7FFFFFFF);
        QTest::newRow("width 0") << patched32(4, 0);
        // As a signed number this is -32, the stored height of a 16-pixel icon with its sign
        // turned, which in a bitmap means rows from the top down. The decoder refuses it.
        QTest::newRow("negative height") << patched32(8, 0xFFFFFFE0);
        QTest::newRow("height 2^31-1") << patched32(8, 0x7FFFFFFF);
        QTest::newRow("header size 4 GB") << patched32(0, 0xFFFFFFFF);
        // Four bytes per colour would come to about 16 GB, and the product wraps in 32 bits.
        QTest::newRow("palette of 4 billion colours") << patched32(32, 0xFFFFFFFF);
        QTest::newRow("run-length compressed") << patched32(16, 1);
        // The header and the palette of 256 colours are whole, but only 100 of the 16 * 16 = 256
        // pixel bytes are there.
        QTest::newRow("cut in the colours") << bmp.left(40 + 1024 + 100);
        QTest::newRow("PNG signature then garbage") << QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(200, 'x');
        QByteArray png = IconFixtures::ImageBytes({Picture(16, kRed), 32, true});
        // The width follows the 8-byte signature and the chunk's length and type, 4 bytes each.
        // PNG numbers are big-endian, so the value is turned round before it is stored.
        PutU32(png, 16, qToBigEndian<quint32>(100000));  // IHDR width
        QTest::newRow("PNG 100000 pixels wide") << png;
        QTest::newRow("nothing") << QByteArray();
    }

    void hostileImages()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(DecodeIconImage(bytes).isNull());
    }

    void bitmapWithoutMaskIsOpaque()
    {
        const QByteArray bmp = IconFixtures::ImageBytes({Picture(16, kRed), 24});
        // A row of 16 pixels at 3 bytes is 48 bytes and needs no padding, so the cut falls right
        // after the last colour row and drops the whole mask.
        const QImage decoded = DecodeIconImage(bmp.left(40 + 16 * 48));
        QCOMPARE(decoded.size(), QSize(16, 16));
        // With its mask this corner would be transparent.
        QCOMPARE(qAlpha(decoded.pixel(0, 0)), 255);
    }

    void hostileIcoFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // What makes an icon file is its 6-byte header: type 1 and a count above 0. A broken entry
        // behind a good header still leaves it one, though no image comes of it.
        QTest::addColumn<bool>("isIco");
        const QByteArray ico = IconFixtures::IcoFile({{Picture(32, kRed), 32}});
        QByteArray b = ico;
        // The single real entry is intact, yet the expected answer is a null image.
        PutU16(b, 4, 0xFFFF);
        QTest::newRow("65535 images claimed") << b << true;
        b = ico;
        // Entries follow the 6-byte header and keep the image's size at byte 8 and its offset at
        // byte 12.
        PutU32(b, 6 + 8, 0xFFFFFFFF);
        QTest::newRow("image of 4 GB") << b << true;
        b = ico;
        PutU32(b, 6 + 12, 0xFFFFFFF0);
        QTest::newRow("image offset past the end") << b << true;
        b = ico;
        PutU32(b, 6 + 8, 0);
        QTest::newRow("image of 0 bytes") << b << true;
        b = ico;
        PutU16(b, 4, 0);
        QTest::newRow("no images") << b << false;
        b = ico;
        PutU16(b, 2, 2);
        QTest::newRow("a cursor file") << b << false;
    }

    void hostileIcoFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isIco);
        MemorySource source(bytes);
        QCOMPARE(IsIcoFile(source), isIco);
        QVERIFY(ReadIcoIcon(source, 32).isNull());
    }

    void fitIntoSquareKeepsAspect()
    {
        QImage wide(40, 20, QImage::Format_ARGB32);
        wide.fill(kRed);
        // The scale is 32 / 40, so the picture becomes 32 by 16 and fills rows 8 to 23, with 8
        // transparent rows on either side.
        const QImage fitted = FitIntoSquare(wide, 32);
        QCOMPARE(fitted.size(), QSize(32, 32));
        QCOMPARE(qAlpha(fitted.pixel(16, 2)), 0);  // padding above
        QCOMPARE(fitted.pixel(16, 16), kRed);
        QCOMPARE(qAlpha(fitted.pixel(16, 29)), 0);  // and below
    }
};

// QImage works without a GUI application, so these tests need no display.
QTEST_GUILESS_MAIN(IconReadersTest)
#include "tst_icon_readers.moc"
