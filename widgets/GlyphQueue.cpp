// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/GlyphQueue.h"

#include "widgets/ErrorDisplay.h"

// Takes buttons from the front of a shared list, on timer ticks or on direct request, and reports
// completion once a removal leaves it empty.
GlyphQueue::GlyphQueue(IDialogs& dialogs, std::function<void(TSpeedButton& button)> make, std::function<void()> done)
    : make_(std::move(make)), done_(std::move(done))
{
    timer_.setInterval(0);
    ConnectGuarded(&timer_, &QTimer::timeout, this, dialogs, [this] { MakeNext(); });
}

void GlyphQueue::Append(TSpeedButton* button)
{
    due_.append(button);
}

void GlyphQueue::Clear()
{
    due_.clear();
    timer_.stop();
}

void GlyphQueue::Start()
{
    // With nothing due the timer stays idle, so `done_` does not run.
    if (!due_.isEmpty())
        timer_.start();
}

void GlyphQueue::MakeNow(TSpeedButton* button)
{
    if (!button || !due_.removeOne(button))
        return;
    make_(*button);
    FinishWhenEmpty();
}

void GlyphQueue::MakeAll()
{
    while (!due_.isEmpty())
        MakeNext();
}

void GlyphQueue::MakeNext()
{
    while (!due_.isEmpty()) {
        // Taken off before `make_` runs; a button destroyed meanwhile reads as null and is skipped
        // within the same pass.
        const QPointer<TSpeedButton> button = due_.takeFirst();
        if (button) {
            make_(*button);
            break;
        }
    }
    FinishWhenEmpty();
}

void GlyphQueue::FinishWhenEmpty()
{
    if (!due_.isEmpty())
        return;
    // Stopped first, so `done_` may append and start again.
    timer_.stop();
    if (done_)
        done_();
}
