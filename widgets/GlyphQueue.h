// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Buttons waiting for their pictures, made one per pass of the event loop so
// that a window with many of them keeps answering while they come. A picture
// can also be made out of turn (the buttons in view first), or all at once.

#include "widgets/SpeedButton.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class IDialogs;

class GlyphQueue : public QObject {
public:
    // `make` gives a button its picture; `done` runs each time the last
    // picture due has been made.
    GlyphQueue(IDialogs& dialogs, std::function<void(TSpeedButton& button)> make, std::function<void()> done = {});

    void Append(TSpeedButton* button);
    // Forgets every button due, without making its picture.
    void Clear();
    bool IsEmpty() const { return due_.isEmpty(); }

    // Makes the pictures due one per pass of the event loop, from now on.
    void Start();
    // Makes the picture of `button` now, when it is still due.
    void MakeNow(TSpeedButton* button);
    // Makes every picture still due, now.
    void MakeAll();

private:
    void MakeNext();
    void FinishWhenEmpty();

    const std::function<void(TSpeedButton& button)> make_;
    const std::function<void()> done_;
    QList<QPointer<TSpeedButton>> due_;
    QTimer timer_;
};
