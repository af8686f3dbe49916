#pragma once
// What every window of the program shares in its look: the form font and a
// fixed client size centred on the screen.

#include <QFont>
#include <QString>

class QWidget;

// `family` when it is installed, else the desktop's sans-serif; always at
// `pixelHeight` pixels (the character height the forms are laid out for).
QFont FormFont(const QString& family, int pixelHeight);

// The dialog forms' font: "MS Sans Serif", 8 point (11 pixels).
QFont DialogFont();

// Gives `window` a fixed client area of `width` x `height` and centres it in
// the available area of the monitor that holds the bar.
void SetFixedClientSizeCentred(QWidget& window, int width, int height);

// A dialog of the program asks the window manager for a fixed frame with
// only a close box. Some window managers (openbox) still offer to minimize
// it; a minimized dialog could not be found again (the program has no
// taskbar entry, and the dialog blocks the bar), so it comes straight back.
void KeepFromStayingMinimized(QWidget& dialog);

// Moves `window` the least distance that puts it inside the available area of
// the monitor that holds the bar (a position saved on another monitor, or for
// monitors that are no longer there).
void KeepInsideBarMonitor(QWidget& window);

class QApplication;

// Tooltips show once the pointer has rested 500 ms on a control.
void UseProgramHintTiming(QApplication& application);
