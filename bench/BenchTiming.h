// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The benchmarks' one clock: how long a piece of work takes, in milliseconds.

#include <QElapsedTimer>

template <class Work>
double TimeMs(Work&& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}
