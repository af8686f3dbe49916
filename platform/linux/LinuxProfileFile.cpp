#include "platform/linux/LinuxProfileFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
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
QString ResolvedTarget(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();  // empty for a dangling link
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

}  // namespace

LinuxProfileFile::LinuxProfileFile(QString folder) : folder_(std::move(folder)) {}

QString LinuxProfileFile::DefaultFolder()
{
    // The XDG base directory rule: a relative $XDG_CONFIG_HOME is ignored.
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configHome.isEmpty() && QDir::isAbsolutePath(configHome))
        return QDir::cleanPath(configHome);
    return QDir::homePath() + QStringLiteral("/.config");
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
    QFile file(FilePath());
    const QFileInfo info(file);
    if (!info.isFile() || info.size() > IniDocument::kMaxTextBytes)
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Room for a save's new lines after the file's own: the document appends
    // to this buffer instead of copying it (untouched room costs no memory).
    QByteArray bytes;
    bytes.reserve(2 * info.size() + 4096);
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
    return IniDocument::Parse(bytes);
}

bool LinuxProfileFile::Store(const IniDocument& document)
{
    const QString target = ResolvedTarget(FilePath());
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    if (!QDir().mkpath(folder))
        return false;

    const QByteArray targetPath = QFile::encodeName(target);
    struct stat old {};
    const bool exists = ::stat(targetPath.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return false;
    if (exists) {
        // Only a readable settings file is replaced: the document holds what it held.
        if (!S_ISREG(old.st_mode) || old.st_size > IniDocument::kMaxTextBytes
            || ::access(targetPath.constData(), R_OK) != 0)
            return false;
    }

    QByteArray tempPath = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".Dovrane.ini.XXXXXX")));
    const int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0)
        return false;
    bool ok = document.SerializeTo([fd](QByteArrayView bytes) { return WriteAll(fd, bytes); });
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
