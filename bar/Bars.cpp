// SPDX-License-Identifier: GPL-3.0-or-later
#include "bar/Bars.h"

#include <QTimer>

#include <utility>

// Picks the definition list of a bar, fills in missing bar names and gathers save requests into
// one deferred write. Any bar number other than 2 or 3 selects the first list.
QStringList Bars::DesignedNames()
{
    return {QStringLiteral("Bar 1"), QStringLiteral("Bar 2"), QStringLiteral("Bar 3")};
}

const QStringList& Bars::CurrentList() const
{
    switch (CurrentBar) {
    case 2: return StrHolder2;
    case 3: return StrHolder3;
    default: return StrHolder1;
    }
}

QStringList& Bars::List(int bar)
{
    switch (bar) {
    case 2: return StrHolder2;
    case 3: return StrHolder3;
    default: return StrHolder1;
    }
}

QStringList& Bars::CurrentList()
{
    return const_cast<QStringList&>(std::as_const(*this).CurrentList());
}

void Bars::CompleteNames()
{
    const QStringList designed = DesignedNames();
    // Names already there stay: a list of one name gains "Bar 2" and "Bar 3".
    for (qsizetype i = StrHolder4.size(); i < designed.size(); ++i)
        StrHolder4.append(designed.at(i));
}

SaveSchedule::SaveSchedule(QObject& context, std::function<void()> save) : context_(context), save_(std::move(save)) {}

void SaveSchedule::Request()
{
    if (pending_)
        return;
    pending_ = true;
    QTimer::singleShot(0, &context_, [this] {
        // Cleared before saving, so that a request made while save_ runs schedules another write.
        pending_ = false;
        save_();
    });
}
