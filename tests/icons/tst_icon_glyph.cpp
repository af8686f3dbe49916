// SPDX-License-Identifier: GPL-3.0-or-later
// Glyphs made from icons: the key colour where the icon is transparent and in
// the extra bottom row, the icon's colours (over the button face) elsewhere.

#include "widgets/I2BConvert.h"

#include <QtTest>

namespace {

// Feeds small hand-made icons to IconToBitmap and compares the glyph pixel by pixel. Mask rows of
// letters are turned into icons by IconFromMask, with PixelColour giving the opaque pixels; the
// same mask and colours then predict the glyph. Further tests cover partial alpha, premultiplied
// input, a device pixel ratio of 2 and a key colour other than the usual one. The face colour is
// passed in as a constant, so the blended values expected here do not depend on a desktop's
// palette.
const QColor kFace(0xEF, 0xEF, 0xEF);

// A colour that differs from pixel to pixel, so that a shifted or lost pixel shows.
QRgb PixelColour(int x, int y)
{
    // Stays in range up to 32 x 32: at (31, 31) it gives 227, 206 and 138. Blue never drops below
    // 138 there, so no opaque pixel can be mistaken for the key, whose blue is 0x12.
    return qRgb(10 + x * 7, 20 + y * 6, 200 - x - y);
}

// An icon from mask rows: 'B' opaque (black mask), 'W' transparent (white mask).
QImage IconFromMask(const QStringList& rows)
{
    // The first row sets the width, so there must be at least one row and all must be equally
    // long. Transparent pixels still carry a grey, which would show up if a glyph took the colour
    // and ignored the alpha.
    QImage icon(rows.first().size(), rows.size(), QImage::Format_ARGB32);
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            icon.setPixel(x, y, rows[y][x] == u'B' ? PixelColour(x, y) : qRgba(90, 90, 90, 0));
    return icon;
}

QStringList Repeated(const QString& row, int count)
{
    return QStringList(count, row);
}

}  // namespace

class IconGlyphTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keyColourIsTheProgramsOne()
    {
        QCOMPARE(qRed(GlyphKeyColor), 0x56);
        QCOMPARE(qGreen(GlyphKeyColor), 0x34);
        QCOMPARE(qBlue(GlyphKeyColor), 0x12);
    }

    void maskDecidesEveryPixel_data()
    {
        QTest::addColumn<QStringList>("mask");
        const QString black32(32, u'B');
        const QString white32(32, u'W');
        QTest::newRow("all black 32x32") << Repeated(black32, 32);
        QTest::newRow("all white 32x32") << Repeated(white32, 32);
        // The button reads its transparent colour from the bottom-left pixel. Here the icon is
        // opaque in that corner, so without the extra row its own colour would be taken as the
        // key.
        QStringList bottomLeft = Repeated(white32, 32);
        bottomLeft.last() = QStringLiteral("B") + QString(31, u'W');
        QTest::newRow("opaque bottom-left pixel") << bottomLeft;
        QTest::newRow("white-black-white to the right edge")
            << QStringList{QStringLiteral("WWBBBWWW"), QStringLiteral("WBBBBBBW"), QStringLiteral("WWWWWWWW")};
        QTest::newRow("rows starting black")
            << QStringList{QStringLiteral("BBWWWW"), QStringLiteral("BWBWBW"), QStringLiteral("BBBBBW")};
        QTest::newRow("one pixel") << QStringList{QStringLiteral("B")};
        QTest::newRow("wider than high") << QStringList{QStringLiteral("WBWBWBWBWB"), QStringLiteral("BWBWBWBWBW")};
    }

    void maskDecidesEveryPixel()
    {
        QFETCH(QStringList, mask);
        const QImage icon = IconFromMask(mask);
        // Starts with the wrong size, an alpha channel and a red fill, so leftovers of the old
        // image would fail the checks on size, format or pixels.
        QImage glyph(5, 5, QImage::Format_ARGB32);
        glyph.fill(Qt::red);  // earlier size and content play no part

        IconToBitmap(icon, GlyphKeyColor, glyph, kFace);

        QCOMPARE(glyph.size(), QSize(icon.width(), icon.height() + 1));
        // Transparency is carried by the key colour alone, so the glyph must have no alpha of its
        // own.
        QVERIFY(!glyph.hasAlphaChannel());
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                const QRgb expected = mask[y][x] == u'W' ? GlyphKeyColor : PixelColour(x, y);
                // Compared by hand so that a failure names the pixel and prints both colours in
                // hexadecimal.
                if (glyph.pixel(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(glyph.pixel(x, y), 8, 16)
                                         .arg(expected, 8, 16)));
            }
        for (int x = 0; x < icon.width(); ++x)
            QCOMPARE(glyph.pixel(x, icon.height()), GlyphKeyColor);
        // What the button takes as its transparent colour.
        QCOMPARE(glyph.pixel(0, glyph.height() - 1), GlyphKeyColor);
    }

    void opaquePixelOfTheKeyColourReadsAsKey()
    {
        QImage icon(4, 4, QImage::Format_ARGB32);
        icon.fill(qRgb(0x56, 0x34, 0x12));
        QImage glyph;
        IconToBitmap(icon, GlyphKeyColor, glyph, kFace);
        // The button shows it as transparent: it cannot be told from the key.
        QCOMPARE(glyph.pixel(2, 2), GlyphKeyColor);
        // The icon's rows are 0 to 3, so row 4 is the added one.
        QCOMPARE(glyph.pixel(0, 4), GlyphKeyColor);
    }

    // Alpha counts as transparent below 128; from there on the pixel is mixed with the face, so
    // the two rows at 127 and 128 pin the switch.
    void alphaEdges_data()
    {
        QTest::addColumn<QRgb>("iconPixel");
        QTest::addColumn<QRgb>("glyphPixel");
        QTest::newRow("alpha 0") << qRgba(255, 0, 0, 0) << GlyphKeyColor;
        QTest::newRow("alpha 127: below half") << qRgba(255, 0, 0, 127) << GlyphKeyColor;
        // 255*128/255 + 0xEF*127/255, rounded: the edge blends into the face.
        QTest::newRow("alpha 128: over the face") << qRgba(255, 0, 0, 128) << qRgb(247, 119, 119);
        // Black adds nothing, which leaves 239 * 55 / 255 = 51.5 of the face, rounded to 52.
        QTest::newRow("alpha 200") << qRgba(0, 0, 0, 200) << qRgb(52, 52, 52);
        QTest::newRow("alpha 255: its own colour") << qRgba(1, 2, 3, 255) << qRgb(1, 2, 3);
    }

    void alphaEdges()
    {
        QFETCH(QRgb, iconPixel);
        QFETCH(QRgb, glyphPixel);
        QImage icon(2, 2, QImage::Format_ARGB32);
        icon.fill(iconPixel);
        QImage glyph;
        IconToBitmap(icon, GlyphKeyColor, glyph, kFace);
        QCOMPARE(glyph.pixel(1, 1), glyphPixel);
    }

    void premultipliedIconGivesTheSameGlyph()
    {
        QImage icon(3, 1, QImage::Format_ARGB32);
        icon.setPixel(0, 0, qRgba(200, 100, 50, 255));
        icon.setPixel(1, 0, qRgba(200, 100, 50, 160));
        icon.setPixel(2, 0, qRgba(200, 100, 50, 20));
        QImage straight;
        QImage premultiplied;
        IconToBitmap(icon, GlyphKeyColor, straight, kFace);
        // Red 200 at alpha 160 is stored premultiplied as 125, which gives back 199 when divided
        // out; hence the tolerance of one for that pixel. The opaque pixel loses nothing and the
        // one at alpha 20 becomes the key either way.
        IconToBitmap(icon.convertToFormat(QImage::Format_ARGB32_Premultiplied), GlyphKeyColor, premultiplied, kFace);
        QCOMPARE(premultiplied.pixel(0, 0), straight.pixel(0, 0));
        QCOMPARE(premultiplied.pixel(2, 0), GlyphKeyColor);
        // Premultiplying loses a little precision at partial alpha.
        QVERIFY(qAbs(qRed(premultiplied.pixel(1, 0)) - qRed(straight.pixel(1, 0))) <= 1);
    }

    void denseScreenGlyphKeepsItsRatio()
    {
        QImage icon(64, 64, QImage::Format_ARGB32);
        icon.fill(qRgb(10, 20, 30));
        // Clears the icon's own bottom-left pixel, to tell its last row from the added ones: only
        // this pixel of row 63 turns into the key, and its neighbours keep their colour.
        icon.setPixel(0, 63, qRgba(0, 0, 0, 0));
        icon.setDevicePixelRatio(2.0);
        QImage glyph;
        IconToBitmap(icon, GlyphKeyColor, glyph, kFace);
        // The extra row is one layout row, which at ratio 2 takes two device rows: 64 + 2 = 66,
        // and 66 / 2 = 33.
        QCOMPARE(glyph.size(), QSize(64, 66));
        QCOMPARE(glyph.devicePixelRatio(), 2.0);
        QCOMPARE(glyph.deviceIndependentSize(), QSizeF(32, 33));  // the layout's 32 x 33
        QCOMPARE(glyph.pixel(0, 63), GlyphKeyColor);
        QCOMPARE(glyph.pixel(5, 63), qRgb(10, 20, 30));
        for (int x : {0, 31, 63}) {
            QCOMPARE(glyph.pixel(x, 64), GlyphKeyColor);
            QCOMPARE(glyph.pixel(x, 65), GlyphKeyColor);
        }
    }

    void otherKeyColourIsUsedAsGiven()
    {
        QImage icon(2, 1, QImage::Format_ARGB32);
        // The value 0 is fully transparent black, so this pixel must take the key that was passed;
        // a fixed GlyphKeyColor would fail here and in the added row.
        icon.setPixel(0, 0, 0);
        icon.setPixel(1, 0, qRgb(1, 1, 1));
        QImage glyph;
        IconToBitmap(icon, qRgb(0, 255, 0), glyph, kFace);
        QCOMPARE(glyph.pixel(0, 0), qRgb(0, 255, 0));
        QCOMPARE(glyph.pixel(1, 1), qRgb(0, 255, 0));
    }
};

// Runs without a GUI application, so the conversion has to keep to QImage; a QPixmap needs a
// QGuiApplication.
QTEST_GUILESS_MAIN(IconGlyphTest)
#include "tst_icon_glyph.moc"
