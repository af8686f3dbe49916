// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxProfileFile.h"

#include "platform/posix/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kFileName = QStringLiteral("Dovrane.ini");

// Writes all of `bytes`, going on after interruptions and partial writes.
bool WriteAll(int fd, QByteArrayView bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Makes the folder's entry of a renamed file durable.
void SyncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The file a store replaces: the target of a symbolic link, else the path.
// Empty for a link to nothing: the program did not make the link, and the
// place it names may not be meant to exist.
QString ResolvedTarget(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    return info.canonicalFilePath();  // empty for a dangling link
}

// Temporary files of a save: the name mkostemp makes of kTempTemplate.
const QString kTempTemplate = QStringLiteral(".Dovrane.ini.XXXXXX");
constexpr int kTempSuffixLength = 6;
// A save takes a moment; a temporary file this old was left by a save that
// was killed, not made by one under way (in another instance).
constexpr time_t kStaleTempSeconds = 10 * 60;

bool IsTempName(const char* name)
{
    const QByteArray prefix = kTempTemplate.chopped(kTempSuffixLength).toLatin1();
    if (std::strncmp(name, prefix.constData(), std::size_t(prefix.size())) != 0)
        return false;
    const char* suffix = name + prefix.size();
    if (std::strlen(suffix) != kTempSuffixLength)
        return false;
    return std::all_of(suffix, suffix + kTempSuffixLength, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// Removes the temporary files that killed saves left in `folder`: regular
// files of this user, with the program's name pattern, old enough.
void RemoveStaleTempFiles(const QByteArray& folder)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTempName(entry->d_name))
            continue;
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && now - info.st_mtime > kStaleTempSeconds)
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// The user's home folder: $HOME, else the password database's entry.
QString HomeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    const struct passwd* user = ::getpwuid(::getuid());
    if (user && user->pw_dir && *user->pw_dir)
        return QDir::cleanPath(QFile::decodeName(user->pw_dir));
    return QDir::homePath();
}

// The file's text in UTF-8: a file with a UTF-16 byte-order mark (as some
// editors save) is converted. False for text that is no settings file: a NUL
// byte means another encoding or no text at all.
bool ToUtf8Text(QByteArray& bytes)
{
    const bool little = bytes.startsWith("\xFF\xFE");
    if (little || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        const QString text = decoder.decode(QByteArrayView(bytes).sliced(2));
        if (decoder.hasError())
            return false;
        bytes = text.toUtf8();
        bytes.reserve(2 * bytes.size() + 4096);
    }
    return !bytes.contains('\0');
}

}  // namespace

LinuxProfileFile::LinuxProfileFile(QString folder) : folder_(std::move(folder)) {}

QString LinuxProfileFile::DefaultFolder()
{
    // The XDG base directory rule: a relative $XDG_CONFIG_HOME is ignored.
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configHome.isEmpty() && QDir::isAbsolutePath(configHome))
        return QDir::cleanPath(configHome);
    return HomeFolder() + QStringLiteral("/.config");
}

QString LinuxProfileFile::FileName() const
{
    return kFileName;
}

QString LinuxProfileFile::FilePath() const
{
    return QDir(folder_).filePath(kFileName);
}

IniDocument LinuxProfileFile::Load() const
{
    keepFile_ = false;
    QFile file;
    if (!OpenRegularFile(file, FilePath()))
        return {};     // missing; anything else there is never replaced (see Store)
    keepFile_ = true;  // until the whole file has been read and understood
    if (file.size() > IniDocument::kMaxTextBytes)
        return {};
    // Room for a save's new lines after the file's own: the document appends
    // to this buffer instead of copying it (untouched room costs no memory).
    QByteArray bytes;
    bytes.reserve(2 * file.size() + 4096);
    for (;;) {
        if (bytes.capacity() - bytes.size() < 4096)
            bytes.reserve(2 * bytes.capacity());
        const qsizetype at = bytes.size();
        bytes.resize(bytes.capacity());
        const qint64 got = file.read(bytes.data() + at, bytes.size() - at);
        if (got < 0)
            return {};
        bytes.resize(at + got);
        if (got == 0)
            break;
        if (bytes.size() > IniDocument::kMaxTextBytes)
            return {};
    }
    if (!ToUtf8Text(bytes))
        return {};
    keepFile_ = false;
    return IniDocument::Parse(bytes);
}

bool LinuxProfileFile::Store(const IniDocument& document)
{
    if (keepFile_)
        return false;  // the last load could not read or understand it
    const QString target = ResolvedTarget(FilePath());
    if (target.isEmpty())
        return false;
    const QString folder = QFileInfo(target).absolutePath();
    // The settings folder is made when missing; a link's target folder is not.
    if (target == FilePath() && !QDir().mkpath(folder))
        return false;

    const QByteArray targetPath = QFile::encodeName(target);
    struct stat old {};
    const bool exists = ::stat(targetPath.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return false;
    if (exists) {
        // Only a readable settings file is replaced: the document holds what it held.
        if (!S_ISREG(old.st_mode) || old.st_size > IniDocument::kMaxTextBytes ||
            ::access(targetPath.constData(), R_OK) != 0)
            return false;
    }

    RemoveStaleTempFiles(QFile::encodeName(folder));
    QByteArray tempPath = QFile::encodeName(QDir(folder).filePath(kTempTemplate));
    const int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0)
        return false;
    bool ok = document.SerializeTo([fd](QByteArrayView bytes) { return WriteAll(fd, bytes); });
    // The new file takes the old one's owner, group and mode: a copy run for
    // another user (sudo -E) must not take the user's file. Where the owner
    // cannot be kept, the save fails and the old file stays.
    if (ok && exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
        ok = ::fchown(fd, old.st_uid, old.st_gid) == 0;
    if (ok && exists)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    if (ok)
        ok = ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(tempPath.constData(), targetPath.constData()) == 0;
    if (!ok) {
        ::unlink(tempPath.constData());
        return false;
    }
    SyncFolder(QFile::encodeName(folder));
    return true;
}
