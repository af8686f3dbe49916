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

// Gives `window` a fixed client area of `width` x `height` and centres it on
// the screen it will appear on.
void SetFixedClientSizeCentred(QWidget& window, int width, int height);

class QApplication;

// Tooltips show once the pointer has rested 500 ms on a control.
void UseProgramHintTiming(QApplication& application);
