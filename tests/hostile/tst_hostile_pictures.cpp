// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures that cost more than an icon is worth: a compressed SVG that
// inflates far beyond its size, a PNG of huge dimensions, a huge SVG. Each
// gives no icon, cheaply; pictures of sensible size still give theirs.

#include "platform/linux/LinuxIconService.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Makes its pictures once in a temporary folder, then asks a new LinuxIconService about one of
// them for each data row. The accepted pictures must come back as a 32 x 32 image that is magenta
// at its centre; the refused ones must give the kind None and a count of zero. Gzip builds the
// compressed pictures by hand, with Crc32 and AppendLittle32 supplying the trailer that the format
// demands. Some rows reach a picture by its path, others through a desktop entry and a small icon
// theme whose files link to the same pictures.
constexpr QRgb kMagenta = 0xFFFF00FF;

quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        // When the low bit is set, 0u - 1u is all ones and the polynomial is mixed in; otherwise
        // the mask is zero and the step is a plain shift.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void AppendLittle32(QByteArray& out, quint32 value)
{
    // Least significant byte first, as gzip stores its numbers: 0x01020304 is appended as 04 03 02
    // 01.
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A gzip file of `text`: qCompress gives a zlib stream, whose deflate data
// lies between its 2-byte header and 4-byte checksum.
QByteArray Gzip(const QByteArray& text)
{
    const QByteArray zlib = qCompress(text, 9).mid(4);  // without Qt's length prefix
    // The length is given because the header holds zero bytes, at the first of which a plain C
    // string would end.
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03", 10);
    // The 6 bytes taken off are the 2 in front and the 4 behind: of a 100-byte stream, 94 bytes
    // are kept, from offset 2.
    out.append(zlib.mid(2, zlib.size() - 6));
    AppendLittle32(out, Crc32(text));
    // The trailer holds the size of the text before compression, after its checksum; a reader
    // compares both with what it inflated.
    AppendLittle32(out, quint32(text.size()));
    return out;
}

const QByteArray kSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"32\">"
                        "<rect width=\"64\" height=\"32\" fill=\"#ff00ff\"/></svg>\n";

}  // namespace

class tst_HostilePictures : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    QString At(const QString& name) const { return root_.filePath(name); }

    // A failed check leaves only this helper, not its caller, but QtTest records it and runs no
    // test function once initTestCase has failed.
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(At(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(root_.isValid());
        Write("small.svgz", Gzip(kSvg));
        // Valid SVG followed by 20 MB of blanks: 20 KB on disk.
        Write("bomb.svgz", Gzip(kSvg + QByteArray(20 * 1024 * 1024, ' ')));
        const QByteArray small = Gzip(kSvg);
        // Half the file keeps the gzip header but loses the end of the deflate data and the
        // trailer, so inflating starts well and then runs out of input.
        Write("cut.svgz", small.left(small.size() / 2));
        Write("huge.svg", kSvg + QByteArray(17 * 1024 * 1024, ' '));
        // The comment takes 5 + 300 + 5 bytes, so the svg tag starts at offset 310; a check of
        // only the first 256 bytes would miss it.
        Write("commented.svg", "<!-- " + QByteArray(300, 'x') + " -->\n" + kSvg);
        {
            // One bit for each pixel keeps this image near 3 MB here, while the same 25 million
            // pixels decoded to 32 bits would take 100 MB.
            QImage huge(5000, 5000, QImage::Format_Mono);
            huge.fill(1);
            QVERIFY(huge.save(At("huge.png"), "PNG"));
            QImage wide(4096, 2048, QImage::Format_RGB32);
            wide.fill(kMagenta);
            QVERIFY(wide.save(At("wide.png"), "PNG"));
        }
        Write("bomb-icon.desktop", "[Desktop Entry]\nType=Application\nName=B\nExec=true\nIcon=" +
                                       QFile::encodeName(At("bomb.svgz")) + "\n");

        // A theme holding the same pictures under icon names, and entries naming them.
        QVERIFY(QDir().mkpath(At("icons/hostile/32x32/apps")));
        Write("icons/hostile/index.theme",
              "[Icon Theme]\nName=hostile\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\nType=Fixed\n");
        // The compressed pictures get names ending in plain .svg, so the name alone does not tell
        // that the content is gzip.
        const QList<std::pair<QString, QString>> themed = {{"small.svgz", "theme-small.svg"},
                                                           {"bomb.svgz", "theme-bomb.svg"},
                                                           {"huge.svg", "theme-huge.svg"},
                                                           {"huge.png", "theme-huge-png.png"}};
        for (const auto& [file, iconFile] : themed) {
            // Both endings, .svg and .png, are four characters long: theme-huge-png.png becomes
            // theme-huge-png, the name an entry's Icon line uses.
            const QString iconName = iconFile.chopped(4);
            QVERIFY(QFile::link(At(file), At("icons/hostile/32x32/apps/" + iconFile)));
            Write(iconName + ".desktop",
                  "[Desktop Entry]\nType=Application\nName=T\nExec=true\nIcon=" + iconName.toUtf8() + "\n");
        }
    }

    void picturesAndTheirCost_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("icon");
        QTest::newRow("compressed SVG") << "small.svgz" << true;
        QTest::newRow("SVG opening with a long comment") << "commented.svg" << true;
        QTest::newRow("compressed SVG inflating to 20 MB") << "bomb.svgz" << false;
        QTest::newRow("desktop entry naming that SVG") << "bomb-icon.desktop" << false;
        QTest::newRow("compressed SVG cut short") << "cut.svgz" << false;
        QTest::newRow("SVG of 17 MB") << "huge.svg" << false;
        QTest::newRow("PNG of 5000 x 5000 pixels") << "huge.png" << false;
        QTest::newRow("PNG 4096 pixels wide") << "wide.png" << true;
        QTest::newRow("theme's compressed SVG") << "theme-small.desktop" << true;
        QTest::newRow("theme's SVG inflating to 20 MB") << "theme-bomb.desktop" << false;
        QTest::newRow("theme's SVG of 17 MB") << "theme-huge.desktop" << false;
        QTest::newRow("theme's PNG of 5000 x 5000 pixels") << "theme-huge-png.desktop" << false;
    }

    void picturesAndTheirCost()
    {
        QFETCH(QString, file);
        QFETCH(bool, icon);
        LinuxIconService::Places places;
        places.themeSearchPaths = {At("icons")};
        places.themeName = QStringLiteral("hostile");
        // A service for each row, so that nothing the object keeps from one picture can answer for
        // the next.
        LinuxIconService icons(1.0, places);
        const IconAnswer answer = icons.ExtractIcon(At(file), 0);
        if (!icon) {
            QCOMPARE(answer.kind, IconAnswer::Kind::None);
            QCOMPARE(icons.IconCount(At(file)), 0);
            return;
        }
        QCOMPARE(answer.kind, IconAnswer::Kind::Icon);
        QCOMPARE(answer.image.size(), QSize(32, 32));
        // Both kinds of accepted picture are twice as wide as high while the answer is square, so
        // the centre is checked and not the edges.
        QCOMPARE(answer.image.pixel(16, 16), kMagenta);
    }
};

QTEST_MAIN(tst_HostilePictures)
#include "tst_hostile_pictures.moc"
