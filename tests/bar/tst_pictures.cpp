// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own pictures: drawn at the pixel density they are shown at,
// with the key colour at the bottom-left, and readable on light and dark
// palettes.

#include "widgets/BuiltInPictures.h"
#include "widgets/SpeedButton.h"
#include "tests/testkit/Palettes.h"

#include <QMenu>
#include <QPainter>
#include <QtTest>

#include <functional>

namespace {

using GlyphMaker = std::function<QImage(const QPalette&, qreal)>;

GlyphMaker Maker(const QString& name)
{
    if (name == QLatin1String("tools"))
        return ToolsGlyph;
    const ArrowDirection direction = name == QLatin1String("up") ? ArrowDirection::Up : ArrowDirection::Down;
    return [direction](const QPalette& palette, qreal ratio) { return ArrowGlyph(direction, palette, ratio); };
}

// Whether every aligned 2 x 2 block of `image` holds one colour: an image
// enlarged from one of half the density.
bool PixelDoubled(const QImage& image)
{
    for (int y = 0; y + 1 < image.height(); y += 2) {
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb c = image.pixel(x, y);
            if (image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c || image.pixel(x + 1, y + 1) != c)
                return false;
        }
    }
    return true;
}

// How far, on average, the drawn pixels of one image of a glyph lie from the
// button face in lightness; key-coloured pixels are not drawn.
double MeanContrast(const QImage& glyph, int imageIndex, const QColor& face)
{
    const QRgb key = glyph.pixel(0, glyph.height() - 1);
    const int width = glyph.width() / 2;
    double sum = 0;
    int count = 0;
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = imageIndex * width; x < (imageIndex + 1) * width; ++x) {
            const QRgb pixel = glyph.pixel(x, y);
            if (pixel == key)
                continue;
            sum += std::abs(QColor(pixel).lightness() - face.lightness());
            ++count;
        }
    }
    return count ? sum / count : 0;
}

}  // namespace

class TestPictures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void glyphsAtEveryDensity_data();
    void glyphsAtEveryDensity();
    void buttonGivesBackItsGlyphAsGiven_data();
    void buttonGivesBackItsGlyphAsGiven();
    void denseGlyphsAreNotEnlargedOnes_data();
    void denseGlyphsAreNotEnlargedOnes();
    void programPictureIsDrawnAtItsDensity();
    void dropDownMarkIsSmoothWhenDense();
    void disabledArrowsAreFainterThanEnabledOnes_data();
    void disabledArrowsAreFainterThanEnabledOnes();
    void toolsGlyphReadsOnBothPalettes_data();
    void toolsGlyphReadsOnBothPalettes();
    void buttonRedrawsItsGlyphForANewPalette();
};

void TestPictures::glyphsAtEveryDensity_data()
{
    QTest::addColumn<QString>("glyph");
    QTest::addColumn<qreal>("ratio");
    for (const char* glyph : {"tools", "up", "down"}) {
        for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0})
            QTest::newRow(QStringLiteral("%1 at %2").arg(QLatin1String(glyph)).arg(ratio).toLatin1().constData())
                << QString::fromLatin1(glyph) << ratio;
    }
}

void TestPictures::glyphsAtEveryDensity()
{
    QFETCH(QString, glyph);
    QFETCH(qreal, ratio);
    const QImage image = Maker(glyph)(LightPalette(), ratio);
    QCOMPARE(image.height(), qRound(16 * ratio));
    QCOMPARE(image.width(), 2 * image.height());
    QCOMPARE(image.deviceIndependentSize().toSize(), QSize(32, 16));
    QVERIFY(!image.hasAlphaChannel());

    // The button takes the bottom-left pixel as transparent and finds the
    // normal and the disabled image side by side.
    TSpeedButton button;
    button.setGlyph(image);
    QCOMPARE(button.numGlyphs(), 2);
    QCOMPARE(button.transparentColor(), image.pixel(0, image.height() - 1));
    const QRgb key = button.transparentColor();
    QCOMPARE(image.pixel(image.width() - 1, image.height() - 1), key);  // the whole bottom row
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            drawn += image.pixel(x, y) != key;
    }
    QVERIFY2(drawn > image.width() * image.height() / 10, qPrintable(QString::number(drawn)));
    QCOMPARE(button.glyph(), image);
    QCOMPARE(button.glyph().devicePixelRatio(), image.devicePixelRatio());
}

void TestPictures::buttonGivesBackItsGlyphAsGiven_data()
{
    QTest::addColumn<QImage>("glyph");
    const QRgb key = qRgb(255, 0, 255);
    QImage opaque(20, 10, QImage::Format_RGB32);  // two images, the key colour around a square
    opaque.fill(key);
    for (int y = 2; y < 8; ++y) {
        for (int x = 2; x < 18; ++x)
            opaque.setPixel(x, y, x < 10 ? qRgb(0, 0, 0) : qRgb(10 * x, 200, 3 * y));
    }
    QTest::newRow("opaque, two images") << opaque;
    QImage translucent = opaque.convertToFormat(QImage::Format_ARGB32);
    translucent.setPixel(4, 4, qRgba(200, 100, 50, 128));
    translucent.setPixel(5, 5, qRgba(20, 10, 5, 0));
    QTest::newRow("with alpha") << translucent;
    QTest::newRow("eight bits") << opaque.convertToFormat(QImage::Format_Indexed8);
    QImage dense = opaque.scaled(40, 20);
    dense.setDevicePixelRatio(2);
    QTest::newRow("dense") << dense;
}

void TestPictures::buttonGivesBackItsGlyphAsGiven()
{
    // The button keeps only the pictures it paints of an opaque glyph, and
    // makes the glyph again from them.
    QFETCH(QImage, glyph);
    TSpeedButton button;
    button.setGlyph(glyph);
    QCOMPARE(button.glyph(), glyph);
    QCOMPARE(button.glyph().format(), glyph.format());
    QCOMPARE(button.glyph().devicePixelRatio(), glyph.devicePixelRatio());
    button.setGlyph({});
    QVERIFY(button.glyph().isNull());
}

void TestPictures::denseGlyphsAreNotEnlargedOnes_data()
{
    QTest::addColumn<QString>("glyph");
    for (const char* glyph : {"tools", "up", "down"})
        QTest::newRow(glyph) << QString::fromLatin1(glyph);
}

void TestPictures::denseGlyphsAreNotEnlargedOnes()
{
    QFETCH(QString, glyph);
    const QImage dense = Maker(glyph)(LightPalette(), 2);
    QVERIFY(!PixelDoubled(dense));
    // Nor is it the ordinary glyph enlarged in any other way: it differs from
    // that one scaled up.
    const QImage ordinary = Maker(glyph)(LightPalette(), 1);
    QVERIFY(dense != ordinary.scaled(dense.size()).convertToFormat(dense.format()));
}

void TestPictures::programPictureIsDrawnAtItsDensity()
{
    for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
        const QPixmap picture = ProgramPicture(32, ratio);
        QCOMPARE(picture.deviceIndependentSize().toSize(), QSize(32, 32));
        QCOMPARE(picture.width(), qRound(32 * ratio));
    }
    QVERIFY(!PixelDoubled(ProgramPicture(32, 2).toImage()));
    // The tray asks the icon for whatever size its panel has.
    const QIcon icon = ProgramIcon();
    for (const int side : {16, 22, 24, 48, 64}) {
        const QImage image = icon.pixmap(QSize(side, side)).toImage();
        QCOMPARE(image.size(), QSize(side, side));
        QVERIFY(qAlpha(image.pixel(side / 2, side / 2)) == 255);  // drawn in the middle
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);                   // a rounded corner
    }
}

void TestPictures::dropDownMarkIsSmoothWhenDense()
{
    QMenu menu;
    TSpeedButton button;
    button.setDropDownMenu(&menu);
    button.resize(40, 25);
    QPixmap target(80, 50);
    target.setDevicePixelRatio(2);
    target.fill(Qt::white);
    button.render(&target);
    // The mark sits right of the middle; it must not be drawn in 2 x 2 blocks.
    const QImage mark = target.toImage().copy(56, 18, 24, 16);
    QVERIFY(mark != QImage(mark.size(), mark.format()));
    bool anyNonWhite = false;
    for (int y = 0; y < mark.height(); ++y) {
        for (int x = 0; x < mark.width(); ++x)
            anyNonWhite |= mark.pixel(x, y) != qRgb(255, 255, 255);
    }
    QVERIFY(anyNonWhite);
    QVERIFY(!PixelDoubled(mark));
}

void TestPictures::disabledArrowsAreFainterThanEnabledOnes_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QString>("glyph");
    for (const char* glyph : {"up", "down"}) {
        QTest::addRow("light %s", glyph) << LightPalette() << QString::fromLatin1(glyph);
        QTest::addRow("dark %s", glyph) << DarkPalette() << QString::fromLatin1(glyph);
    }
}

void TestPictures::disabledArrowsAreFainterThanEnabledOnes()
{
    QFETCH(QPalette, palette);
    QFETCH(QString, glyph);
    const QImage image = Maker(glyph)(palette, 1);
    const QColor face = palette.color(QPalette::Button);
    const double enabled = MeanContrast(image, 0, face);
    const double disabled = MeanContrast(image, 1, face);
    QVERIFY2(disabled < enabled, qPrintable(QStringLiteral("%1 %2").arg(disabled).arg(enabled)));
    QVERIFY2(disabled > 30, qPrintable(QString::number(disabled)));  // still seen
}

void TestPictures::toolsGlyphReadsOnBothPalettes_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << LightPalette();
    QTest::newRow("dark") << DarkPalette();
}

void TestPictures::toolsGlyphReadsOnBothPalettes()
{
    QFETCH(QPalette, palette);
    const QImage image = ToolsGlyph(palette, 1);
    const QColor face = palette.color(QPalette::Button);
    QVERIFY2(MeanContrast(image, 0, face) > 70, qPrintable(QString::number(MeanContrast(image, 0, face))));
    QVERIFY(MeanContrast(image, 1, face) > 30);
}

void TestPictures::buttonRedrawsItsGlyphForANewPalette()
{
    TSpeedButton button;
    button.resize(25, 25);
    button.setPalette(LightPalette());
    button.setGlyphDrawing(ToolsGlyph);
    const QImage light = button.glyph();
    QCOMPARE(light.pixel(light.width() / 4, light.height() / 2),
             ToolsGlyph(LightPalette(), 1).pixel(light.width() / 4, light.height() / 2));
    button.setPalette(DarkPalette());
    button.grab();  // painting draws the glyph again for the new palette
    QCOMPARE(button.glyph(), ToolsGlyph(DarkPalette(), button.devicePixelRatioF()));
    QVERIFY(button.glyph() != light);
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
