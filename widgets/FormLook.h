// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The forms kit: what every window of the program shares in its look (the
// form font, a fixed client size centred on the screen, the tooltip timing)
// and the pieces the dialogs are made of: the fixed dialog frame, push
// buttons, labels, text fields and bevels at the places the forms give them.

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

class IScreen;
class QApplication;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

// `family` when it is installed, else the desktop's sans-serif; always at
// `pixelHeight` pixels (the character height the forms are laid out for).
QFont FormFont(const QString& family, int pixelHeight);

// The dialog forms' font: "MS Sans Serif", 8 point (11 pixels).
QFont DialogFont();

// Gives `window` a fixed client area of `width` x `height` and centres it in
// the available area of the monitor that holds the bar.
void SetFixedClientSizeCentred(IScreen& screen, QWidget& window, int width, int height);

// A dialog of the program asks the window manager for a fixed frame with
// only a close box. Some window managers (openbox) still offer to minimize
// it; a minimized dialog could not be found again (the program has no
// taskbar entry, and the dialog blocks the bar), so it comes straight back.
void KeepFromStayingMinimized(QWidget& dialog);

class QApplication;

// Tooltips show once the pointer has rested 500 ms on a control.
void UseProgramHintTiming(QApplication& application);

// A fixed-size dialog with a close box and no other frame buttons, the
// dialogs' font, `caption`, a client area of `width` x `height` centred on the
// screen.
void SetUpDialogForm(IScreen& screen, QDialog& form, const char* name, const QString& caption, int width, int height);

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry);
QLineEdit* MakeEdit(QWidget* parent, const char* name, const QRect& geometry);

// A label of plain text drawn from the top. When the form's font needs more
// room than `geometry` gives for its longest line, the label grows: downwards,
// and to the left for a right-aligned label, to both sides for a centred one,
// to the right for a left-aligned one, so its text is never cut.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                  Qt::Alignment alignment);

// A separator line or a sunken frame, drawn in the palette's shadow and light.
class TBevel : public QWidget {
    Q_OBJECT
public:
    enum class Shape { RightLine, TopLine, LoweredBox };
    TBevel(QWidget* parent, const char* name, Shape shape, const QRect& geometry);
    Shape shape() const { return shape_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape shape_;
};
