// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A flat image button. Its glyph takes the colour of its bottom-left pixel as
// transparent; a glyph whose width is a whole multiple of its height holds that
// many images side by side (normal, disabled, ...), a ratio above 5 counting as 1.
// Buttons of one group (on one parent) behave as radio buttons: a button is
// "down" when it is checked; checking one puts the others of its group up.

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>

#include <functional>

class QMenu;

class TSpeedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    int Tag = 0;

    void setGlyph(const QImage& glyph);  // empty image: no picture
    // A glyph drawn for the button's palette and pixel density, when it is
    // first painted or asked for; drawn again when either changes (another
    // screen, another theme).
    using GlyphDrawing = std::function<QImage(const QPalette& palette, qreal ratio)>;
    void setGlyphDrawing(GlyphDrawing drawing);
    QImage glyph();
    QRgb transparentColor();
    int numGlyphs();

    void setFlat(bool flat);
    bool isFlat() const { return flat_; }
    // Radio group: 0 none; buttons of one group on one parent are exclusive.
    void setGroupIndex(int group);
    int groupIndex() const { return group_; }
    // Whether a click on the down button of the group puts it up again.
    void setAllowAllUp(bool allow) { allowAllUp_ = allow; }
    bool allowAllUp() const { return allowAllUp_; }

    // A menu opened on the left button's press, below the button.
    void setDropDownMenu(QMenu* menu) { dropDownMenu_ = menu; }
    QMenu* dropDownMenu() const { return dropDownMenu_; }

    // Whether pressing the left button and moving further than the desktop's
    // drag distance drags the button (dragStarted) instead of clicking it.
    void setDragEnabled(bool enabled) { dragEnabled_ = enabled; }
    // The keyboard's mark: a focus frame inside the button.
    void setFocusMark(bool shown);
    bool hasFocusMark() const { return focusMark_; }
    // Opens the drop-down menu as a press on the button does.
    void ShowDropDownMenu();

    QSize sizeHint() const override;

Q_SIGNALS:
    // The pointer moved over the button, or entered it.
    void mouseMoved();
    // A drag of the button begins; the press no longer ends in a click. The
    // button may be destroyed by what the drag leads to: a receiver changes
    // nothing of it before returning.
    void dragStarted();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void nextCheckState() override;
    void checkStateSet() override;

private:
    void PutOthersOfGroupUp();
    QPixmap CurrentPicture() const;
    void TakeGlyph(const QImage& glyph);
    void RedrawGlyphIfStale();
    QImage GlyphFromPictures() const;

    QList<QPixmap> pictures_;  // the glyph's images with the transparent colour cut out
    // The glyph as given, unless it is opaque (RGB32, as the program makes
    // them): that one is made again from its pictures when asked for, and
    // not kept twice.
    QImage glyph_;
    QRgb transparent_ = 0;
    int numGlyphs_ = 1;
    bool flat_ = false;
    bool hovered_ = false;
    bool menuOpen_ = false;
    int group_ = 0;
    bool allowAllUp_ = false;
    QMenu* dropDownMenu_ = nullptr;
    GlyphDrawing drawing_;
    qreal drawnRatio_ = 0;
    qint64 drawnPalette_ = 0;
    bool dragEnabled_ = false;
    bool focusMark_ = false;
    QPoint pressPosition_;
};
