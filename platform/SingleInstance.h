// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One running copy of the program for each user and display. A later start
// does not make a second one: it hands a short word (its command) to the copy
// that runs and ends.

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;

class ISingleInstance {
public:
    enum class Claim {
        Running,     // this process is now the copy that runs
        HandedOver,  // the copy that runs took the word
        Refused,     // the copy that runs does not know the word
        NoneRuns,    // no copy runs, and this process was not to become it
        NoAnswer,    // a copy runs but could not be reached in time
        Unknown,     // whether a copy runs cannot be told (no usable lock)
    };
    struct ClaimResult {
        Claim claim = Claim::Running;
        // Why later starts cannot find this copy, or why the running copy was
        // not reached; empty when all went well.
        QString problem;
    };

    virtual ~ISingleInstance() = default;

    // Hands `word` to the copy that runs. When none runs and `becomeIt` is
    // true, this process becomes the copy that runs.
    virtual ClaimResult ClaimOrHandOver(const QByteArray& word, bool becomeIt) = 0;

    // After a hand-over: waits up to `timeoutMs` for the copy that runs to end.
    virtual bool WaitForEnd(int timeoutMs) = 0;

    // In the copy that runs, once the application object exists: every word a
    // later start hands over reaches `receive` in the event loop, which answers
    // whether it knows the word. Listening ends when `owner` is destroyed.
    // Returns why later starts cannot reach this copy, or an empty text.
    virtual QString Listen(QObject& owner, std::function<bool(const QByteArray&)> receive) = 0;
};
