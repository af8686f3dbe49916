// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns every request to end the program from outside into one Qt signal: the
// signals SIGTERM, SIGHUP and SIGINT (sent by a session manager, systemd, a
// closed terminal or the user) and the end of the desktop session. The
// receiver asks the main window whether it may close, which saves the
// settings, and then quits.
//
// The C signal handler only writes a byte to a socket; the Qt side reads it in
// the event loop. One watcher at a time; it puts the previous handlers back
// when it is destroyed.

#include <QObject>

class QGuiApplication;
class QSocketNotifier;

class TerminationWatcher : public QObject {
    Q_OBJECT
public:
    // Watches the signals, and the session end of `application` when given.
    explicit TerminationWatcher(QGuiApplication* application = nullptr, QObject* parent = nullptr);
    ~TerminationWatcher() override;

    TerminationWatcher(const TerminationWatcher&) = delete;
    TerminationWatcher& operator=(const TerminationWatcher&) = delete;

Q_SIGNALS:
    // Emitted in the event loop, once for every wake-up by a signal (several
    // signals arriving together give one emission) and once for every
    // session-end request.
    void terminationRequested();

private:
    void ReadSignals();

    int sockets_[2] = {-1, -1};  // [0] read here, [1] written by the signal handler
    QSocketNotifier* notifier_ = nullptr;
};
