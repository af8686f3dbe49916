// SPDX-License-Identifier: GPL-3.0-or-later
#include "bar/FoldState.h"

namespace {

constexpr int kTimerPeriodMs = 1000;

}  // namespace

FoldState::FoldState()
{
    timer_.setInterval(kTimerPeriodMs);
}

void FoldState::Moved()
{
    mouseSeen_ = true;
    // Starting a running timer again would restart its period, and steady movement would keep
    // putting the tick off.
    if (!timer_.isActive())
        timer_.start();
}

bool FoldState::Tick()
{
    if (mouseSeen_ || held_) {
        mouseSeen_ = false;
        return false;
    }
    return true;
}

void FoldState::Stop()
{
    timer_.stop();
}

void FoldState::HoldOpen()
{
    held_ = true;
}

void FoldState::EndHold()
{
    held_ = false;
    // The next tick may be due at once; it then only clears this flag.
    mouseSeen_ = true;
}
