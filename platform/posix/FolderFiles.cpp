// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/FolderFiles.h"

#include "platform/posix/RegularFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens, reads and replaces files relative to an open folder descriptor, so that a check and the
// action after it concern the same folder even if its path is changed in between. OpenFolder
// yields that descriptor, calling itself to make missing parents, and the caller must close it.
// The file functions take it with a plain name and refuse names that hold a slash. Errors are
// saved from errno before any cleanup call can overwrite them.
QString ErrnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool WriteAll(int fd, QByteArrayView bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that returns 0 sets no errno, yet the caller builds its message from it.
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Opens `path` as a folder without following a link at its own place, and
// checks what was opened.
int OpenExistingFolder(const QByteArray& path, bool ownedByUser, QString& problem, int& error)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    error = errno;
    if (fd < 0) {
        // ELOOP here can mean a link at the folder's own place, so it is reported as not being a
        // directory.
        problem = ErrnoText(error == ELOOP ? ENOTDIR : error);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || (ownedByUser && info.st_uid != ::geteuid())) {
        problem = QStringLiteral("the folder belongs to another user");
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int OpenFolder(const QString& path, bool make, bool ownedByUser, QString& problem)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || name.contains('\0') || !name.startsWith('/')) {
        problem = QStringLiteral("no folder is named");
        return -1;
    }
    QByteArray trimmed = name;
    // With a trailing slash, O_NOFOLLOW would not stop a link from being followed, and the split
    // into parent and child below would give an empty child.
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    int error = 0;
    const int fd = OpenExistingFolder(trimmed, ownedByUser, problem, error);
    // Only a missing folder is made. Other errors return with the problem text already set.
    if (fd >= 0 || !make || error != ENOENT || trimmed == "/")
        return fd;

    // Missing: made inside its parent, when the parent is this user's.
    const qsizetype slash = trimmed.lastIndexOf('/');
    const QByteArray parentPath = slash == 0 ? QByteArray("/") : trimmed.left(slash);
    const QByteArray child = trimmed.mid(slash + 1);
    int parent = ::open(parentPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0 && errno != ENOENT) {
        problem = ErrnoText(errno);
        return -1;
    }
    // For "/home/u/a/b" with "a" missing, this call makes "a" inside "/home/u" first, then "b" is
    // made in it. The recursion ends at the first parent that exists.
    if (parent < 0 && (parent = OpenFolder(QFile::decodeName(parentPath), true, true, problem)) < 0)
        return -1;
    struct stat info {};
    // Checked on the open descriptor that mkdirat uses next, so the parent cannot be swapped
    // between the two.
    if (::fstat(parent, &info) != 0 || info.st_uid != ::geteuid()) {
        problem = QStringLiteral("%1 belongs to another user").arg(QFile::decodeName(parentPath));
        ::close(parent);
        return -1;
    }
    // EEXIST is accepted because another process may have made the folder meanwhile; the open and
    // the owner check below decide whether it will do.
    if (::mkdirat(parent, child.constData(), 0700) != 0 && errno != EEXIST) {
        problem = ErrnoText(errno);
        ::close(parent);
        return -1;
    }
    const int made = ::openat(parent, child.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    error = errno;
    ::close(parent);
    if (made < 0) {
        problem = ErrnoText(error);
        return -1;
    }
    if (::fstat(made, &info) != 0 || (ownedByUser && info.st_uid != ::geteuid())) {
        problem = QStringLiteral("the folder belongs to another user");
        ::close(made);
        return -1;
    }
    return made;
}

int OpenRegularFileAt(int folderFd, const QByteArray& name)
{
    if (folderFd < 0 || name.isEmpty() || name.contains('/') || name.contains('\0'))
        return -1;
    // O_NONBLOCK lets the open return at once for a pipe that has no writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    return KeepRegularFile(
        ::openat(folderFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

bool ReadRegularFileAt(int folderFd, const QByteArray& name, qint64 maxBytes, QByteArray& bytes)
{
    const int fd = OpenRegularFileAt(folderFd, name);
    if (fd < 0)
        return false;
    struct stat info {};
    // The limit is tested before the buffer is sized, so an oversized file costs no memory.
    bool ok = ::fstat(fd, &info) == 0 && info.st_size <= maxBytes;
    if (ok) {
        // One byte more than the size tells a file that grew meanwhile.
        bytes.resize(qsizetype(info.st_size) + 1);
        qsizetype got = 0;
        while (ok && got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, std::size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            ok = n >= 0;
            if (n <= 0)
                break;
            got += n;
        }
        // For a size of 100 the buffer holds 101 bytes: only a count of exactly 100 passes, while
        // 101 means the file grew and 90 that it was cut.
        ok = ok && got == info.st_size;
        bytes.resize(got);
    }
    ::close(fd);
    return ok;
}

QString ReplaceFileAt(int folderFd, const QByteArray& name, QByteArrayView bytes, mode_t newMode)
{
    if (folderFd < 0 || name.isEmpty() || name.contains('/') || name.contains('\0'))
        return ErrnoText(EINVAL);
    // A fresh name that nothing stands at: O_EXCL with O_NOFOLLOW refuses
    // anything put there meanwhile, a link included.
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // The temporary file lies in the same folder, so the rename stays within one file system
        // and swaps the name in a single step.
        temp = '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        fd = ::openat(folderFd, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, newMode);
        if (fd < 0 && errno != EEXIST)
            return ErrnoText(errno);
    }
    if (fd < 0)
        return ErrnoText(EEXIST);
    struct stat old {};
    bool ok = WriteAll(fd, bytes);
    int error = errno;
    // fchmod is not subject to the umask, so the old permission bits carry over exactly. It runs
    // before the rename, so the new content never appears under the name with other permissions.
    if (ok && ::fstatat(folderFd, name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode)) {
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
        error = errno;
    }
    // Some file systems report a failed write only at close, so the result counts before the
    // rename. An earlier error is kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::renameat(folderFd, temp.constData(), folderFd, name.constData()) != 0) {
        ok = false;
        error = errno;
    }
    // Whichever step failed, the file under the real name is untouched and only the temporary one
    // is removed.
    if (!ok) {
        ::unlinkat(folderFd, temp.constData(), 0);
        return ErrnoText(error);
    }
    return {};
}
