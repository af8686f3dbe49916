// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/I2BConvert.h"

#include <QtMath>
#include <algorithm>

namespace {

// Half of full alpha: below it a pixel counts as transparent.
constexpr int kOpaqueFrom = 128;

// `colour` drawn over the opaque `face` with the colour's own alpha.
QRgb OverFace(QRgb colour, QRgb face)
{
    const int a = qAlpha(colour);
    if (a == 255)
        return colour | 0xFF000000;
    const auto mix = [a](int over, int under) { return (over * a + under * (255 - a) + 127) / 255; };
    return qRgb(mix(qRed(colour), qRed(face)), mix(qGreen(colour), qGreen(face)), mix(qBlue(colour), qBlue(face)));
}

}  // namespace

void IconToBitmap(const QImage& icon, QRgb keyColor, QImage& target, QColor face)
{
    if (icon.isNull()) {
        target = QImage();
        return;
    }
    const QImage source = icon.format() == QImage::Format_ARGB32 ? icon : icon.convertToFormat(QImage::Format_ARGB32);
    const int width = source.width();
    const int height = source.height();
    // The extra key-coloured row is one logical pixel high, so that a sharp
    // glyph for a dense screen keeps the layout of the ordinary one.
    const qreal ratio = source.devicePixelRatio();
    const int extraRows = qMax(1, qRound(ratio));

    // An opaque format: the key colour reads back unchanged from every pixel.
    target = QImage(width, height + extraRows, QImage::Format_RGB32);
    target.setDevicePixelRatio(ratio);
    const QRgb key = keyColor | 0xFF000000;
    const QRgb faceRgb = face.rgb();

    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = qAlpha(in[x]) < kOpaqueFrom ? key : OverFace(in[x], faceRgb);
    }
    for (int y = height; y < height + extraRows; ++y) {
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        std::fill(out, out + width, key);
    }
}
