// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxSingleInstance.h"

#include "platform/posix/FolderFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr qsizetype kLongestWord = 64;  // a longer line is not a word of ours
constexpr int kReplyTimeoutMs = 5000;   // a copy that runs answers at once
constexpr int kRetryPauseMs = 20;
constexpr int kMaxPeers = 32;              // connections held at once; a start needs one
constexpr int kPauseAfterFailureMs = 200;  // before accepting again when accept fails

QString ErrnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

enum class Send { Accepted, Refused, Unreachable, NoReply };

bool MakeAddress(const QString& socketPath, sockaddr_un& address, QString& problem);

// Reads one reply line from `fd`, waiting until `clock` has run `timeoutMs`.
QByteArray ReadReply(int fd, const QElapsedTimer& clock, int timeoutMs)
{
    QByteArray reply;
    while (!reply.contains('\n') && reply.size() <= kLongestWord) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            break;
        pollfd wait{fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[kLongestWord];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            break;
        reply.append(buffer, got);
    }
    return reply;
}

// Hands `word` to the copy listening on `socketPath`: connecting, sending and
// the answer take kReplyTimeoutMs at most together. A copy that is stopped
// takes no connections, and once its queue is full a blocking connect would
// wait for as long as it stays stopped; so would a send to a full socket.
Send SendWord(const QString& socketPath, const QByteArray& word, QString& problem)
{
    sockaddr_un address{};
    if (!MakeAddress(socketPath, address, problem))
        return Send::Unreachable;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        problem = ErrnoText(errno);
        return Send::Unreachable;
    }
    QElapsedTimer clock;
    clock.start();
    while (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error == EAGAIN && clock.elapsed() < kReplyTimeoutMs) {
            QThread::msleep(kRetryPauseMs);  // the queue is full: the copy is busy or stopped
            continue;
        }
        ::close(fd);
        if (error == EAGAIN) {
            problem = QStringLiteral("no answer on %1").arg(socketPath);
            return Send::NoReply;
        }
        problem = QStringLiteral("%1: %2").arg(socketPath, ErrnoText(error));
        return Send::Unreachable;
    }
    const QByteArray line = word + '\n';
    const bool sent = ::send(fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL | MSG_DONTWAIT) == line.size();
    const QByteArray reply = sent ? ReadReply(fd, clock, kReplyTimeoutMs) : QByteArray();
    // Closing tells the copy that this start has gone: a word it has not yet
    // read is then dropped instead of being acted on late.
    ::close(fd);
    if (reply == "ok\n")
        return Send::Accepted;
    if (reply == "unknown\n")
        return Send::Refused;
    problem = QStringLiteral("no answer on %1").arg(socketPath);
    return Send::NoReply;
}

bool MakeAddress(const QString& socketPath, sockaddr_un& address, QString& problem)
{
    const QByteArray path = QFile::encodeName(socketPath);
    address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path) {
        problem = QStringLiteral("the socket path %1 is too long").arg(socketPath);
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// One connection of a later start: one line, one answer, then closed. A peer
// that sends too much, or no line end within the reply time, is dropped.
class Peer : public QObject {
public:
    Peer(int fd, const std::function<bool(const QByteArray&)>& receive, std::function<void()> onEnd, QObject* parent)
        : QObject(parent),
          fd_(fd),
          onEnd_(std::move(onEnd)),
          receive_(receive),
          notifier_(fd, QSocketNotifier::Read, this)
    {
        connect(&notifier_, &QSocketNotifier::activated, this, &Peer::Read);
        QTimer::singleShot(kReplyTimeoutMs, this, &Peer::End);
    }
    ~Peer() override { ::close(fd_); }

private:
    void Read()
    {
        char buffer[kLongestWord + 1];
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (got <= 0) {
            End();  // closed before a whole line
            return;
        }
        received_.append(buffer, got);
        const qsizetype lineEnd = received_.indexOf('\n');
        if (lineEnd < 0 && received_.size() <= kLongestWord)
            return;  // the rest of the line is still on its way
        // A start that gave up waiting has closed its end and reported a
        // failure: its word is not carried out.
        if (lineEnd >= 0 && SenderHasGone()) {
            End();
            return;
        }
        const bool known = lineEnd >= 0 && receive_(received_.left(lineEnd));
        const QByteArray answer = known ? "ok\n" : "unknown\n";
        // A few bytes always fit in the fresh socket's buffer.
        [[maybe_unused]] const ssize_t sent =
            ::send(fd_, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        End();
    }

    bool SenderHasGone() const
    {
        // Closed whole, not only for writing (which a sender may do after its line).
        pollfd state{fd_, 0, 0};
        return ::poll(&state, 1, 0) > 0 && (state.revents & (POLLHUP | POLLERR)) != 0;
    }

    void End()
    {
        if (ended_)
            return;
        ended_ = true;
        notifier_.setEnabled(false);
        deleteLater();
        if (onEnd_)
            onEnd_();
    }

    int fd_;
    bool ended_ = false;
    std::function<void()> onEnd_;
    std::function<bool(const QByteArray&)> receive_;
    QSocketNotifier notifier_;
    QByteArray received_;
};

// The listening socket of the copy that runs. It removes its socket file when
// it closes, unless another file has taken its place meanwhile.
class Listener : public QObject {
public:
    Listener(int fd, QByteArray path, std::function<bool(const QByteArray&)> receive, QObject* parent)
        : QObject(parent),
          fd_(fd),
          path_(std::move(path)),
          receive_(std::move(receive)),
          notifier_(fd, QSocketNotifier::Read, this)
    {
        struct stat status {};
        if (::stat(path_.constData(), &status) == 0)
            inode_ = status.st_ino;
        connect(&notifier_, &QSocketNotifier::activated, this, &Listener::Accept);
    }
    ~Listener() override
    {
        struct stat status {};
        if (::lstat(path_.constData(), &status) == 0 && status.st_ino == inode_)
            ::unlink(path_.constData());
        ::close(fd_);
    }

private:
    // Takes waiting connections while fewer than kMaxPeers are held. Past the
    // bound, or when the process has no descriptor left (EMFILE), listening
    // pauses instead of being told of the same waiting connection again and
    // again: until a held connection ends, or for a moment.
    void Accept()
    {
        while (peers_ < kMaxPeers) {
            const int peer = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (peer >= 0) {
                ++peers_;
                new Peer(
                    peer, receive_, [this] { PeerEnded(); }, this);
                continue;
            }
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            notifier_.setEnabled(false);  // out of descriptors or memory
            QTimer::singleShot(kPauseAfterFailureMs, this, [this] { notifier_.setEnabled(true); });
            return;
        }
        notifier_.setEnabled(false);
    }

    void PeerEnded()
    {
        --peers_;
        if (!notifier_.isEnabled())
            QTimer::singleShot(0, this, [this] { notifier_.setEnabled(true); });
    }

    int fd_;
    int peers_ = 0;
    QByteArray path_;
    std::function<bool(const QByteArray&)> receive_;
    QSocketNotifier notifier_;
    ino_t inode_ = 0;
};

}  // namespace

LinuxSingleInstance::LinuxSingleInstance(QString folder, const QString& display, int handOverTimeoutMs)
    : folder_(std::move(folder)), name_(QStringLiteral("dovrane-") + display), handOverTimeoutMs_(handOverTimeoutMs)
{
}

LinuxSingleInstance::~LinuxSingleInstance()
{
    // The socket goes before the lock, so that no later copy ever finds its
    // own socket removed by this one.
    delete listener_.data();
    ReleaseLock();
}

QString LinuxSingleInstance::DefaultFolder(QString& problem)
{
    // The password database is read only when its home folder is needed.
    const auto home = []() -> QString {
        const struct passwd* user = ::getpwuid(::geteuid());
        return user && user->pw_dir ? QFile::decodeName(user->pw_dir) : QString();
    };
    return ChooseFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/tmp"), home, problem);
}

QString LinuxSingleInstance::ChooseFolder(const QString& runtime, const QString& temporary,
                                          const std::function<QString()>& home, QString& problem)
{
    // The runtime folder, when it is this user's: su -m and sudo -E leave the
    // first user's in place, where this one cannot put the lock or where the
    // other user's copies would not find it.
    struct stat status {};
    const QByteArray runtimePath = QFile::encodeName(runtime);
    if (QDir::isAbsolutePath(runtime) && ::stat(runtimePath.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
        status.st_uid == ::geteuid() && ::access(runtimePath.constData(), W_OK | X_OK) == 0)
        return runtime;
    // Else a private folder in /tmp, and where another user has taken its name,
    // one in the home folder of the password database (not $HOME, which sudo
    // keeps): always the same for this user, so that every start finds it.
    QStringList problems;
    const auto inHome = [&home]() -> QString {
        const QString folder = home();
        return folder.isEmpty() ? QString() : QString(folder + QStringLiteral("/.cache/dovrane"));
    };
    const std::function<QString()> candidates[] = {
        [&temporary]() -> QString { return temporary + QStringLiteral("/dovrane-") + QString::number(::geteuid()); },
        inHome};
    for (const std::function<QString()>& candidate : candidates) {
        const QString folder = candidate();
        if (!QDir::isAbsolutePath(folder))
            continue;
        QString why;
        const int fd = OpenFolder(folder, true, true, why);
        // A folder of this user's that others may enter is made private.
        if (fd >= 0 && ::fstat(fd, &status) == 0 && ((status.st_mode & 077) == 0 || ::fchmod(fd, 0700) == 0)) {
            ::close(fd);
            problem.clear();
            return folder;
        }
        if (fd >= 0)
            ::close(fd);
        problems.append(QStringLiteral("%1 is not a private folder of this user (%2)").arg(folder, why));
    }
    problem = problems.join(QStringLiteral("; "));
    return {};
}

QString LinuxSingleInstance::CurrentDisplay()
{
    QString display = qEnvironmentVariable("DISPLAY");
    if (!display.isEmpty()) {
        // One display has many spellings: ":0", ":0.0", ":00", "unix:0",
        // "localhost:0" and the host's own name all reach the same server.
        const qsizetype colon = display.lastIndexOf(u':');
        if (colon >= 0) {
            QString host = display.left(colon);
            QString number = display.mid(colon + 1);
            number.truncate(number.indexOf(u'.') < 0 ? number.size() : number.indexOf(u'.'));
            bool numeric = false;
            const uint value = number.toUInt(&numeric);
            if (numeric)
                number = QString::number(value);
            static const QStringList kLocalHosts = {QStringLiteral("unix"), QStringLiteral("localhost"),
                                                    QStringLiteral("127.0.0.1"), QStringLiteral("::1")};
            if (kLocalHosts.contains(host, Qt::CaseInsensitive) ||
                host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0)
                host.clear();
            display = host + u':' + number;
        }
    } else {
        display = qEnvironmentVariable("WAYLAND_DISPLAY");
    }
    if (display.isEmpty())
        return QStringLiteral("none");
    for (QChar& c : display) {
        const bool plain =
            (c.unicode() < 128 && c.isLetterOrNumber()) || c == u':' || c == u'.' || c == u'-' || c == u'_';
        if (!plain)
            c = u'_';
    }
    return display;
}

QString LinuxSingleInstance::LockPath() const
{
    return folder_ + u'/' + name_ + QStringLiteral(".lock");
}

QString LinuxSingleInstance::SocketPath() const
{
    return folder_ + u'/' + name_ + QStringLiteral(".socket");
}

LinuxSingleInstance::Lock LinuxSingleInstance::TakeLock(QString& problem)
{
    if (lockFd_ >= 0)
        return Lock::Taken;
    if (folder_.isEmpty()) {
        problem = QStringLiteral("no folder for the lock file");
        return Lock::Failed;
    }
    const QByteArray path = QFile::encodeName(LockPath());
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        struct stat opened {};
        if (fd < 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()) {
            problem = QStringLiteral("cannot use the lock file %1: %2").arg(LockPath(), ErrnoText(errno));
            if (fd >= 0)
                ::close(fd);
            // Not a lock file of this user's (a link, a pipe, someone else's
            // file): put a fresh one in its place.
            if (::unlink(path.constData()) != 0 && errno != ENOENT)
                return Lock::Failed;
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return Lock::HeldElsewhere;
            problem = QStringLiteral("cannot lock %1: %2").arg(LockPath(), ErrnoText(error));
            return Lock::Failed;
        }
        // Another start may have replaced the file between open() and flock().
        struct stat now {};
        if (::stat(path.constData(), &now) != 0 || now.st_ino != opened.st_ino || now.st_dev != opened.st_dev) {
            ::close(fd);
            continue;
        }
        lockFd_ = fd;
        problem.clear();
        return Lock::Taken;
    }
    return Lock::Failed;
}

void LinuxSingleInstance::ReleaseLock()
{
    if (lockFd_ >= 0)
        ::close(lockFd_);
    lockFd_ = -1;
}

ISingleInstance::ClaimResult LinuxSingleInstance::ClaimOrHandOver(const QByteArray& word, bool becomeIt)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QString problem;
        const Lock lock = TakeLock(problem);
        if (lock == Lock::Taken) {
            if (becomeIt)
                return {Claim::Running, {}};
            ReleaseLock();
            return {Claim::NoneRuns, {}};
        }
        const Send sent = SendWord(SocketPath(), word, problem);
        if (sent == Send::Accepted)
            return {Claim::HandedOver, {}};
        if (sent == Send::Refused)
            return {Claim::Refused, {}};
        if (sent == Send::NoReply)
            return {Claim::NoAnswer, problem};
        if (lock == Lock::Failed) {
            // Whether a copy runs cannot be told: running anyway could make a
            // second bar, whose settings would overwrite the first one's.
            return {Claim::Unknown, problem};
        }
        // The lock is held but nobody listens yet: a copy that is starting.
        if (clock.elapsed() >= handOverTimeoutMs_)
            return {Claim::NoAnswer, problem};
        QThread::msleep(kRetryPauseMs);
    }
}

bool LinuxSingleInstance::WaitForEnd(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QString problem;
        const Lock lock = TakeLock(problem);
        if (lock == Lock::Taken) {
            ReleaseLock();
            return true;
        }
        if (lock == Lock::Failed || clock.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(kRetryPauseMs);
    }
}

QString LinuxSingleInstance::Listen(QObject& owner, std::function<bool(const QByteArray&)> receive)
{
    if (lockFd_ < 0)
        return QStringLiteral("this copy does not hold the lock %1").arg(LockPath());
    sockaddr_un address{};
    QString problem;
    if (!MakeAddress(SocketPath(), address, problem))
        return problem;
    // Whatever is at the socket's place was left by a copy that ended without
    // cleaning up, or put there by mistake: the lock says no copy uses it.
    struct stat status {};
    if (::lstat(address.sun_path, &status) == 0 && !S_ISDIR(status.st_mode))
        ::unlink(address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return QStringLiteral("cannot make a socket: %1").arg(ErrnoText(errno));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
        problem = QStringLiteral("cannot listen on %1: %2").arg(SocketPath(), ErrnoText(errno));
        ::close(fd);
        return problem;
    }
    listener_ = new Listener(fd, address.sun_path, std::move(receive), &owner);
    return {};
}
