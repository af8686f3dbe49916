// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One running copy per user and display on Linux: the copy that runs holds an
// flock() on `dovrane-<display>.lock` and listens on the local socket
// `dovrane-<display>.socket`, both in the user's runtime folder. The kernel
// drops the lock when a copy ends in any way, even by SIGKILL; a socket left
// behind is replaced by the next copy that takes the lock.
//
// A later start that finds the lock taken connects to the socket, writes its
// word and a line end, and reads "ok" or "unknown". Anything else sent to the
// socket is answered "unknown" and dropped.

#include "platform/SingleInstance.h"

#include <QPointer>

#include <functional>

class LinuxSingleInstance : public ISingleInstance {
public:
    // `folder` holds the lock and the socket; `display` names them.
    // `handOverTimeoutMs`: how long a later start keeps trying to reach a copy
    // that holds the lock but does not listen yet (it may be starting).
    LinuxSingleInstance(QString folder, const QString& display, int handOverTimeoutMs = 10000);
    ~LinuxSingleInstance() override;

    LinuxSingleInstance(const LinuxSingleInstance&) = delete;
    LinuxSingleInstance& operator=(const LinuxSingleInstance&) = delete;

    // $XDG_RUNTIME_DIR when it is this user's, or else a private folder
    // /tmp/dovrane-<uid> made for the purpose, or where another user holds that
    // name ~/.cache/dovrane (the home of the password database). Empty, with
    // `problem` set, when none can be used.
    static QString DefaultFolder(QString& problem);
    // The same choice from the runtime folder, the folder of temporary files
    // and the home folder that `home` gives, asked only when needed.
    static QString ChooseFolder(const QString& runtime, const QString& temporary, const std::function<QString()>& home,
                                QString& problem);
    // The display this session shows on ($DISPLAY without its screen number,
    // its local host name and leading zeros, else $WAYLAND_DISPLAY), as a
    // file-name part.
    static QString CurrentDisplay();

    QString LockPath() const;
    QString SocketPath() const;

    ClaimResult ClaimOrHandOver(const QByteArray& word, bool becomeIt) override;
    bool WaitForEnd(int timeoutMs) override;
    QString Listen(QObject& owner, std::function<bool(const QByteArray&)> receive) override;

private:
    enum class Lock { Taken, HeldElsewhere, Failed };
    Lock TakeLock(QString& problem);
    void ReleaseLock();

    QString folder_;
    QString name_;
    int handOverTimeoutMs_;
    int lockFd_ = -1;
    QPointer<QObject> listener_;
};
