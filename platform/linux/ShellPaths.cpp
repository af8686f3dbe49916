#include "platform/linux/ShellParts.h"

#include <glib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace linuxshell {

namespace {

QByteArray ParentOf(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

bool IsDirectory(const QByteArray& path)
{
    struct stat info;
    return stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

QByteArray Absolute(const QByteArray& path)
{
    if (path.startsWith('/'))
        return path;
    g_autofree char* current = g_get_current_dir();
    return QByteArray(current) + '/' + path;
}

}  // namespace

LaunchFailure CodeForUnreachable(const QByteArray& path, int error)
{
    switch (error) {
    case EACCES: return kAccessDenied;
    case ENOTDIR: return kPathNotFound;
    case ENOMEM: return kOutOfMemory;
    case ENOENT: return IsDirectory(ParentOf(path)) ? kFileNotFound : kPathNotFound;
    default:  // ELOOP, ENAMETOOLONG, ...
        return kFileNotFound;
    }
}

Located Locate(const QByteArray& file)
{
    Located result;
    QByteArray path = file;
    if (stat(path.constData(), &result.info) != 0) {
        const int error = errno;
        g_autofree char* onPath =
            error == ENOENT && !file.contains('/') ? g_find_program_in_path(file.constData()) : nullptr;
        if (!onPath || stat(onPath, &result.info) != 0) {
            result.failure = CodeForUnreachable(path, error);
            return result;
        }
        path = onPath;
    }
    result.path = Absolute(path);
    return result;
}

std::optional<LaunchFailure> CheckWorkingFolder(const QByteArray& folder)
{
    if (folder.isEmpty())
        return std::nullopt;
    struct stat info;
    if (stat(folder.constData(), &info) != 0)
        return errno == EACCES ? kAccessDenied : errno == ENOMEM ? kOutOfMemory : kPathNotFound;
    if (!S_ISDIR(info.st_mode))
        return kPathNotFound;
    if (access(folder.constData(), X_OK) != 0)
        return kAccessDenied;
    return std::nullopt;
}

}  // namespace linuxshell
