// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/BuiltInPictures.h"

#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPolygonF>

#include <algorithm>

namespace {

// Glyphs are drawn on a 16 x 16 grid per image; the last row stays empty, so
// the bottom-left pixel is always the key colour.
constexpr int kGlyphGrid = 16;
constexpr QRgb kToolsKey = 0xFFFF00FF;
constexpr QRgb kArrowKey = 0xFF808000;
// Below half of full alpha a smoothed edge pixel counts as transparent.
constexpr int kOpaqueFrom = 128;

QRgb OverFace(QRgb colour, QRgb face)
{
    const int a = qAlpha(colour);  // premultiplied: the colour already carries its alpha
    const auto mix = [a](int over, int under) { return qMin(255, over + (under * (255 - a) + 127) / 255); };
    return qRgb(mix(qRed(colour), qRed(face)), mix(qGreen(colour), qGreen(face)), mix(qBlue(colour), qBlue(face)));
}

// Draws the normal and the disabled image side by side at `ratio` and turns
// them into a glyph with the key colour `key`.
template <class Draw>
QImage DrawGlyph(const QPalette& palette, qreal ratio, QRgb key, Draw draw)
{
    const int side = qMax(kGlyphGrid, qRound(kGlyphGrid * ratio));
    QImage drawing(2 * side, side, QImage::Format_ARGB32_Premultiplied);
    drawing.fill(Qt::transparent);
    {
        QPainter painter(&drawing);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(qreal(side) / kGlyphGrid, qreal(side) / kGlyphGrid);
        draw(painter, true);
        painter.translate(kGlyphGrid, 0);
        draw(painter, false);
    }
    QImage glyph(drawing.size(), QImage::Format_RGB32);
    const QRgb face = palette.color(QPalette::Button).rgb();
    for (int y = 0; y < side; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(drawing.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(glyph.scanLine(y));
        for (int x = 0; x < drawing.width(); ++x) {
            QRgb pixel = qAlpha(in[x]) < kOpaqueFrom ? key : OverFace(in[x], face);
            if (qAlpha(in[x]) >= kOpaqueFrom && pixel == key)
                pixel ^= 1;  // a drawn pixel never turns transparent
            out[x] = pixel;
        }
    }
    // The empty last row of the grid: key colour whatever the smoothing left.
    for (int y = (side * (kGlyphGrid - 1) + kGlyphGrid - 1) / kGlyphGrid; y < side; ++y) {
        auto* out = reinterpret_cast<QRgb*>(glyph.scanLine(y));
        std::fill(out, out + glyph.width(), key);
    }
    glyph.setDevicePixelRatio(qreal(side) / kGlyphGrid);
    return glyph;
}

QColor Mix(const QColor& a, const QColor& b, qreal share)
{
    return QColor::fromRgbF(a.redF() * (1 - share) + b.redF() * share, a.greenF() * (1 - share) + b.greenF() * share,
                            a.blueF() * (1 - share) + b.blueF() * share);
}

QPen Line(const QColor& colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

// The tools: a pick whose head lies top right, and a screwdriver whose handle
// lies bottom right. On a dark palette the steel is lighter, so that it reads.
void DrawTools(QPainter& p, const QPalette& palette, bool enabled)
{
    const bool dark = IsDarkPalette(palette);
    const QColor ink = DisabledInk(palette);
    const QColor head = enabled ? (dark ? QColor(0xC8, 0xC8, 0xC8) : QColor(0x50, 0x50, 0x50)) : ink;
    const QColor shaft = enabled ? (dark ? QColor(0xE0, 0xE0, 0xE0) : QColor(0xA0, 0xA0, 0xA0)) : ink;
    const QColor handle = enabled ? (dark ? QColor(0xC8, 0x8A, 0x4E) : QColor(0x8B, 0x5A, 0x2B)) : ink;
    const QColor grip = enabled ? QColor(0xD0, 0xA0, 0x20) : ink;

    p.setPen(Line(shaft, 1.2));
    p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
    p.setPen(Qt::NoPen);
    p.setBrush(grip);
    p.drawRect(QRectF(11, 11, 4, 4));
    p.setPen(Line(handle, 2));
    p.drawLine(QPointF(2.5, 14.5), QPointF(10, 7));
    p.setPen(Qt::NoPen);
    p.setBrush(head);
    p.drawPolygon(QPolygonF({{9, 0.6}, {14.9, 6.5}, {12.6, 8.8}, {6.7, 2.9}}));
}

// An arrow pointing up; the down arrow is its mirror image. Disabled, it is
// an outline only, on a light palette with the engraved highlight of
// disabled controls.
void DrawArrow(QPainter& p, const QPalette& palette, bool enabled, ArrowDirection direction)
{
    // Straight edges on pixel centres, so that they are whole pixels at 1x.
    const QPolygonF arrow({{8, 1.8}, {14.2, 8.5}, {10.5, 8.5}, {10.5, 13.5}, {5.5, 13.5}, {5.5, 8.5}, {1.8, 8.5}});
    p.save();
    if (direction == ArrowDirection::Down) {
        p.translate(0, 16);
        p.scale(1, -1);
    }
    p.setBrush(Qt::NoBrush);
    if (enabled) {
        p.setBrush(QColor(0xFF, 0x00, 0x00));
        p.setPen(Line(IsDarkPalette(palette) ? palette.color(QPalette::ButtonText) : QColor(Qt::black), 1));
    } else {
        if (!IsDarkPalette(palette)) {
            p.setPen(Line(palette.color(QPalette::Light), 1));
            p.drawPolygon(arrow.translated(1, direction == ArrowDirection::Down ? -1 : 1));
        }
        p.setPen(Line(DisabledInk(palette), 1));
    }
    p.drawPolygon(arrow);
    p.restore();
}

// The program's picture on a 32 x 32 grid, as the installed icon shows it:
// a bar of program buttons with its title strip and the arrow that points at
// the corner.
void DrawProgram(QPainter& p)
{
    const QColor yellow(0xFF, 0xD2, 0x3F);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Line(QColor(0x0B, 0x1F, 0x4F), 1));
    p.setBrush(QColor(0x1D, 0x3F, 0x8F));
    p.drawRoundedRect(QRectF(1.5, 3.5, 29, 25), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(yellow);
    p.drawRect(QRectF(5, 8, 21, 3));
    p.setBrush(Qt::white);
    for (const qreal left : {5.0, 11.5, 18.0})
        p.drawRect(QRectF(left, 13, 5, 10));
    p.setBrush(yellow);
    p.drawPolygon(QPolygonF({{24.5, 14.5}, {28, 18}, {24.5, 21.5}}));
}

class ProgramIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 32.0, rect.height() / 32.0);
        DrawProgram(*painter);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap picture(size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return picture;
    }
    QIconEngine* clone() const override { return new ProgramIconEngine; }
    QString key() const override { return QStringLiteral("DovraneProgramIcon"); }
};

}  // namespace

bool IsDarkPalette(const QPalette& palette)
{
    return palette.color(QPalette::ButtonText).lightness() > palette.color(QPalette::Button).lightness();
}

QColor DisabledInk(const QPalette& palette)
{
    return Mix(palette.color(QPalette::Button), palette.color(QPalette::ButtonText), 0.5);
}

QImage ToolsGlyph(const QPalette& palette, qreal ratio)
{
    return DrawGlyph(palette, ratio, kToolsKey,
                     [&palette](QPainter& p, bool enabled) { DrawTools(p, palette, enabled); });
}

QImage ArrowGlyph(ArrowDirection direction, const QPalette& palette, qreal ratio)
{
    return DrawGlyph(palette, ratio, kArrowKey,
                     [&palette, direction](QPainter& p, bool enabled) { DrawArrow(p, palette, enabled, direction); });
}

QPixmap ProgramPicture(int side, qreal ratio)
{
    const int pixels = qMax(1, qRound(side * ratio));
    QPixmap picture(pixels, pixels);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.scale(pixels / 32.0, pixels / 32.0);
        DrawProgram(painter);
    }
    picture.setDevicePixelRatio(qreal(pixels) / side);
    return picture;
}

QIcon ProgramIcon()
{
    return QIcon(new ProgramIconEngine);
}
