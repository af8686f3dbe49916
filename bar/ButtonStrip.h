// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program buttons on the bar's panel: one flat button per definition of
// the bar shown, 36 pixels apart from left 45, with its picture and the
// keyboard's mark. The buttons are rebuilt wholesale, never patched.
//
// At start-up the folded bar is mapped first: its one pixel shows none of the
// buttons. They are made once the window system shows it, or at their first
// use when that comes sooner; their pictures afterwards, one per pass of the
// event loop, or all at once when the bar opens before they are done. A
// picture that cannot be made costs only its button's; the first such error
// of a rebuild is shown once the bar is complete.

#include "widgets/GlyphQueue.h"
#include "widgets/SpeedButton.h"

#include <QList>
#include <QObject>

#include <functional>

class IDialogs;
class QWindow;

class ButtonStrip : public QObject {
public:
    struct Handlers {
        std::function<void(TSpeedButton* button)> clicked;
        std::function<void()> pointerMoved;
        std::function<void(TSpeedButton* button)> dragStarted;
        // Gives a button its picture from the definition its tag names; may throw.
        std::function<void(TSpeedButton& button)> makeGlyph;
        // Runs for each button added, before it is shown.
        std::function<void(TSpeedButton& button)> added = [](TSpeedButton&) {};
    };

    ButtonStrip(QWidget& panel, IDialogs& dialogs, Handlers handlers);

    // Removes every program button, then calls `create` for 0 to count - 1,
    // which adds the buttons again; while buttons are deferred, only once
    // they are made (MakeDueButtons).
    void Rebuild(int count, const std::function<void(int index)>& create);
    // Adds the button for line `index` at the next place; shown at once, its
    // picture made now or, while pictures are deferred, later. The title is
    // its tooltip and names it to a screen reader; the command describes it.
    void Add(int index, const QString& title, const QString& command);
    // Ends a rebuild: its picture error is shown, unless pictures are still due.
    void Finish();

    // The number of program buttons made since the last rebuild began.
    int Count() const { return count_; }
    // The program buttons, left to right.
    QList<TSpeedButton*> Buttons() const;
    // The keyboard's mark on button `index`, -1 for none.
    void ShowFocusMark(int index);

    // While set, the buttons added wait for their pictures until `window` is
    // first exposed (MakeOnceExposed).
    void DeferGlyphs(bool defer) { deferGlyphs_ = defer; }
    // While set, a rebuild leaves the new buttons due, and their pictures.
    void DeferButtons(bool defer) { deferButtons_ = defer; }
    // Makes the buttons still due (their pictures wait), unless deferred now.
    void MakeDueButtons();
    // Once `window` is first exposed, the buttons still due are made, then
    // the pictures still due, one per pass of the event loop.
    void MakeOnceExposed(QWindow& window);
    // Makes the pictures still due one per pass of the event loop, from now on.
    void MakeGlyphsInTurn();
    // Makes every picture still due, now.
    void MakePendingGlyphs();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs `change` to the buttons with as few questions to the window system as it can.
    void ChangeButtons(const std::function<void()>& change);
    void MakeGlyph(TSpeedButton& button);
    void ReportIconError();

    QWidget& panel_;
    IDialogs& dialogs_;
    const Handlers handlers_;
    int count_ = 0;
    QString iconError_;  // the first icon error of a rebuild
    bool deferGlyphs_ = false;
    bool deferButtons_ = false;
    int dueCount_ = 0;                          // buttons of the last rebuild not yet made
    std::function<void(int index)> dueCreate_;  // makes them
    GlyphQueue glyphs_;
};
