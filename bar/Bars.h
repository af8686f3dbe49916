// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's data: the three bars of program definitions, the bar names
// and the bar shown; and the writing of the lists while the program runs.

#include <QObject>
#include <QStringList>

#include <functional>

// Plain data: the bar's buttons and tooltips are made from it and never read
// back as state.
struct Bars {
    QStringList StrHolder1;                    // the definitions of bar 1, one per line
    QStringList StrHolder2;                    // of bar 2
    QStringList StrHolder3;                    // of bar 3
    QStringList StrHolder4 = DesignedNames();  // lines 0 to 2: the names of bars 1 to 3
    int CurrentBar = 1;                        // the bar shown: 1, 2 or 3

    // "Bar 1", "Bar 2", "Bar 3".
    static QStringList DesignedNames();
    // The list of the bar shown: StrHolder1 for bar 1, and so on.
    QStringList& CurrentList();
    const QStringList& CurrentList() const;
    // The list of bar `bar`, 1 to 3.
    QStringList& List(int bar);
    // A settings file may hold fewer than three names: the designed ones fill in.
    void CompleteNames();
};

// Writes the lists once the handler that changed them has returned: the click
// or drop is answered first, and a burst of changes is written once.
class SaveSchedule {
public:
    // `save` runs from the event loop, for as long as `context` lives.
    SaveSchedule(QObject& context, std::function<void()> save);
    void Request();

private:
    QObject& context_;
    std::function<void()> save_;
    bool pending_ = false;
};
