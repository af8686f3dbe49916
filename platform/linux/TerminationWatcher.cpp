// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/TerminationWatcher.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

namespace {

// Carries termination signals out of signal context into the Qt event loop. The handler writes one
// byte to a socket pair, the notifier on the other end wakes ReadSignals, and that emits
// terminationRequested. The write socket and the saved handlers are globals because a C handler
// gets no object pointer, so two watchers at once would overwrite each other's state.
constexpr int kWatchedSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kSignalCount = int(std::size(kWatchedSignals));

volatile sig_atomic_t g_writeSocket = -1;
struct sigaction g_previous[kSignalCount];

// Runs in signal context: only async-signal-safe calls.
extern "C" void OnTerminationSignal(int signalNumber)
{
    // The handler can interrupt code between a failed call and its look at errno, so the value is
    // put back at the end.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    const int fd = g_writeSocket;
    if (fd >= 0) {
        // A full socket already holds bytes that wake the reader.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

TerminationWatcher::TerminationWatcher(QGuiApplication* application, QObject* parent) : QObject(parent)
{
    // Non-blocking on both ends: the handler cannot hang on a full socket, and the read loop ends
    // with EAGAIN once the socket is empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets_) != 0) {
        sockets_[0] = sockets_[1] = -1;
    } else {
        // Set before the handlers are installed, as a signal may arrive right after sigaction.
        g_writeSocket = sockets_[1];
        notifier_ = new QSocketNotifier(sockets_[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &TerminationWatcher::ReadSignals);

        struct sigaction action {};
        action.sa_handler = OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int i = 0; i < kSignalCount; ++i)
            ::sigaction(kWatchedSignals[i], &action, &g_previous[i]);
    }

#if QT_CONFIG(sessionmanager)
    if (application) {
        connect(application, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager&) { Q_EMIT terminationRequested(); });
    }
#endif
}

TerminationWatcher::~TerminationWatcher()
{
    // Without a socket pair no handler was installed, so there is nothing to restore.
    if (sockets_[1] < 0)
        return;
    // The old handlers return before the sockets close; otherwise a late signal could write to a
    // descriptor number already reused.
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kWatchedSignals[i], &g_previous[i], nullptr);
    g_writeSocket = -1;
    delete notifier_;
    ::close(sockets_[0]);
    ::close(sockets_[1]);
}

void TerminationWatcher::ReadSignals()
{
    char buffer[64];
    bool any = false;
    for (;;) {
        const ssize_t got = ::read(sockets_[0], buffer, sizeof buffer);
        if (got > 0) {
            any = true;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break;  // drained (EAGAIN) or closed
    }
    if (any)
        Q_EMIT terminationRequested();
}
