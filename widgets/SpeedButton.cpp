// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/SpeedButton.h"

#include "widgets/AccessibleButton.h"
#include "widgets/BuiltInPictures.h"
#include "widgets/ScreenReaders.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>
#include <qdrawutil.h>

namespace {

// The images of a glyph: width / height of them when the width is a whole
// multiple of the height (more than 5 counts as one), each with every pixel of
// the transparent colour cut out.
QList<QPixmap> CutPictures(const QImage& glyph, QRgb transparent)
{
    const int w = glyph.width();
    const int h = glyph.height();
    int count = (h > 0 && w % h == 0) ? w / h : 1;
    if (count < 1 || count > 5)
        count = 1;
    QImage masked = glyph.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = transparent | 0xFF000000u;
    for (int y = 0; y < masked.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x) {
            if ((line[x] | 0xFF000000u) == key)
                line[x] = 0;
        }
    }
    QList<QPixmap> pictures;
    const int imageWidth = w / count;
    for (int i = 0; i < count; ++i) {
        QPixmap picture = QPixmap::fromImage(masked.copy(i * imageWidth, 0, imageWidth, h));
        picture.setDevicePixelRatio(glyph.devicePixelRatio());
        pictures.append(picture);
    }
    return pictures;
}

// The drop-down mark, a triangle 7 pixels wide and 4 high: at one device pixel
// per pixel rows of 7, 5, 3 and 1 pixels, on denser screens a smooth triangle.
void DrawDropDownMark(QPainter& painter, QPoint topLeft, const QColor& colour)
{
    if (painter.device()->devicePixelRatioF() == 1.0) {
        for (int row = 0; row < 4; ++row)
            painter.fillRect(topLeft.x() + row, topLeft.y() + row, 7 - 2 * row, 1, colour);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QPointF at(topLeft);
    painter.drawPolygon(QPolygonF({at, at + QPointF(7, 0), at + QPointF(3.5, 3.7)}));
    painter.restore();
}

}  // namespace

TSpeedButton::TSpeedButton(QWidget* parent) : QAbstractButton(parent)
{
    TAccessibleSpeedButton::Install();
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover, false);
}

void TSpeedButton::setGlyph(const QImage& glyph)
{
    drawing_ = nullptr;
    TakeGlyph(glyph);
    update();
}

void TSpeedButton::setGlyphDrawing(GlyphDrawing drawing)
{
    drawing_ = std::move(drawing);
    drawnRatio_ = 0;
    update();
}

QImage TSpeedButton::glyph()
{
    RedrawGlyphIfStale();
    if (pictures_.isEmpty() || !glyph_.isNull())
        return glyph_;
    return GlyphFromPictures();
}

QImage TSpeedButton::GlyphFromPictures() const
{
    // Exact for an opaque glyph: only the pixels of the transparent colour
    // were cut out.
    const QSize size = pictures_.front().size();
    QImage glyph(size.width() * static_cast<int>(pictures_.size()), size.height(), QImage::Format_RGB32);
    const QRgb key = transparent_ | 0xFF000000u;
    for (qsizetype i = 0; i < pictures_.size(); ++i) {
        const QImage picture = pictures_.at(i).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            auto* to = reinterpret_cast<QRgb*>(glyph.scanLine(y)) + i * size.width();
            for (int x = 0; x < size.width(); ++x)
                to[x] = qAlpha(from[x]) == 0 ? key : from[x];
        }
    }
    glyph.setDevicePixelRatio(pictures_.front().devicePixelRatio());
    return glyph;
}

QRgb TSpeedButton::transparentColor()
{
    RedrawGlyphIfStale();
    return transparent_;
}

int TSpeedButton::numGlyphs()
{
    RedrawGlyphIfStale();
    return numGlyphs_;
}

void TSpeedButton::RedrawGlyphIfStale()
{
    if (!drawing_)
        return;
    const qreal ratio = devicePixelRatioF();
    const qint64 paletteKey = palette().cacheKey();
    if (ratio == drawnRatio_ && paletteKey == drawnPalette_)
        return;
    drawnRatio_ = ratio;
    drawnPalette_ = paletteKey;
    TakeGlyph(drawing_(palette(), ratio));
}

void TSpeedButton::TakeGlyph(const QImage& glyph)
{
    glyph_ = QImage();
    pictures_.clear();
    numGlyphs_ = 1;
    transparent_ = 0;
    if (!glyph.isNull()) {
        transparent_ = glyph.pixel(0, glyph.height() - 1);
        pictures_ = CutPictures(glyph, transparent_);
        numGlyphs_ = static_cast<int>(pictures_.size());
        if (glyph.format() != QImage::Format_RGB32)
            glyph_ = glyph;
    }
}

void TSpeedButton::setFlat(bool flat)
{
    flat_ = flat;
    update();
}

void TSpeedButton::setGroupIndex(int group)
{
    group_ = group;
    setCheckable(group > 0);
}

void TSpeedButton::setFocusMark(bool shown)
{
    if (focusMark_ == shown)
        return;
    focusMark_ = shown;
    update();
    // A screen reader follows the keyboard's mark as it follows the focus.
    QAccessible::State changed;
    changed.focused = true;
    QAccessibleStateChangeEvent stateChange(this, changed);
    TellScreenReaders(*this, stateChange);
    if (shown && window()->isActiveWindow()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        TellScreenReaders(*this, focus);
    }
}

QSize TSpeedButton::sizeHint() const
{
    return {25, 25};
}

void TSpeedButton::nextCheckState()
{
    if (group_ == 0)
        return;
    if (!isChecked()) {
        setChecked(true);
        PutOthersOfGroupUp();  // a click does not reach checkStateSet()
    } else if (allowAllUp_) {
        setChecked(false);
    }
}

void TSpeedButton::checkStateSet()
{
    if (isChecked())
        PutOthersOfGroupUp();
    update();
}

void TSpeedButton::PutOthersOfGroupUp()
{
    if (group_ == 0 || !parentWidget())
        return;
    const auto siblings = parentWidget()->findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly);
    for (TSpeedButton* other : siblings) {
        if (other != this && other->group_ == group_ && other->isChecked())
            other->setChecked(false);
    }
}

QPixmap TSpeedButton::CurrentPicture() const
{
    if (pictures_.isEmpty())
        return {};
    if (isEnabled())
        return pictures_.front();
    if (pictures_.size() > 1)
        return pictures_.at(1);
    return style()->generatedIconPixmap(QIcon::Disabled, pictures_.front(), nullptr);
}

bool TSpeedButton::event(QEvent* event)
{
    // The tooltip (a title, a bar's name) names the button for a screen reader.
    if (event->type() == QEvent::ToolTipChange && accessibleName().isEmpty()) {
        QAccessibleEvent nameChange(this, QAccessible::NameChanged);
        TellScreenReaders(*this, nameChange);
    }
    // Tooltips are titles and bar names, which are plain text: "<b>Editor</b>"
    // shows as typed, never as markup.
    if (event->type() == QEvent::ToolTip && !toolTip().isEmpty()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(toolTip(), Qt::WhiteSpaceNoWrap), this, {},
                           toolTipDuration());
        return true;
    }
    return QAbstractButton::event(event);
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    RedrawGlyphIfStale();
    QPainter painter(this);
    const QRect frame = rect();
    const bool pressed = isDown() || isChecked() || menuOpen_;
    if (pressed)
        qDrawShadePanel(&painter, frame, palette(), true, 1);
    else if (!flat_ || (hovered_ && isEnabled()))
        qDrawShadePanel(&painter, frame, palette(), false, 1);

    int markWidth = dropDownMenu_ ? 9 : 0;
    const QPixmap picture = CurrentPicture();
    if (!picture.isNull()) {
        const QSize size = picture.deviceIndependentSize().toSize();
        QPoint at((width() - markWidth - size.width()) / 2, (height() - size.height()) / 2);
        if (pressed)
            at += QPoint(1, 1);
        painter.drawPixmap(at, picture);
    }
    if (dropDownMenu_)
        DrawDropDownMark(painter,
                         QPoint(width() - markWidth - 1, height() / 2 - 2) + (pressed ? QPoint(1, 1) : QPoint()),
                         isEnabled() ? palette().color(QPalette::ButtonText) : DisabledInk(palette()));
    if (focusMark_) {
        QPen pen(palette().color(QPalette::Highlight), 2, Qt::DotLine);
        painter.setPen(pen);
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

void TSpeedButton::mousePressEvent(QMouseEvent* event)
{
    if (dropDownMenu_) {
        if (event->button() == Qt::LeftButton && isEnabled())
            ShowDropDownMenu();
        event->accept();  // the press that opens the menu never counts as a click
        return;
    }
    pressPosition_ = event->position().toPoint();
    QAbstractButton::mousePressEvent(event);
}

void TSpeedButton::ShowDropDownMenu()
{
    menuOpen_ = true;
    repaint();
    // A press on the button while the menu is open only closes the menu.
    dropDownMenu_->setAttribute(Qt::WA_NoMouseReplay);
    dropDownMenu_->exec(mapToGlobal(QPoint(-1, height())));
    menuOpen_ = false;
    hovered_ = rect().contains(mapFromGlobal(QCursor::pos()));
    update();
}

void TSpeedButton::mouseMoveEvent(QMouseEvent* event)
{
    Q_EMIT mouseMoved();
    if (dragEnabled_ && isDown() && event->buttons() == Qt::LeftButton &&
        (event->position().toPoint() - pressPosition_).manhattanLength() >= QApplication::startDragDistance()) {
        setDown(false);  // the release that ends the drag is no click
        Q_EMIT dragStarted();
        return;  // the drag may have taken this button away
    }
    QAbstractButton::mouseMoveEvent(event);
    // The movement is the button's own and never reaches the panel beneath:
    // a button without a move handler (a bar selector) does not count.
    event->accept();
}

void TSpeedButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    // Qt drops a move to the position it saw last, so coming back to the same
    // pixel only enters: count it as a movement.
    Q_EMIT mouseMoved();
    QAbstractButton::enterEvent(event);
}

void TSpeedButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}
