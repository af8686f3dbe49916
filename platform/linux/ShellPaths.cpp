// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/ShellParts.h"

#include <glib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace linuxshell {

namespace {

// Finds the file to launch, checks the working folder and turns errno values into launch failures.
// Locate tries the name as a path, then searches the program path for a bare name. When both fail,
// the error of the first stat goes to UnreachableFailure, which looks at the parent folder to tell
// a missing file from a missing path.
QByteArray ParentOf(QByteArray path)
{
    // A lone "/" is kept, while "/opt/app/" first becomes "/opt/app" and so yields "/opt".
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

ShellResult SystemFailure(LaunchFailure failure, int error)
{
    // For these three the failure code goes out alone; other errors also carry the system's text.
    if (error == ENOENT || error == ENOTDIR || error == ENOMEM)
        return Failure(failure);
    return {false, failure, QString::fromLocal8Bit(std::strerror(error))};
}

ShellResult UnreachableFailure(const QByteArray& path, int error)
{
    switch (error) {
    case EACCES: return SystemFailure(kAccessDenied, error);
    case ENOTDIR: return Failure(kPathNotFound);
    case ENOMEM: return Failure(kOutOfMemory);
    // With "/opt/tool/run" missing, the answer is kFileNotFound if "/opt/tool" is a directory and
    // kPathNotFound if it is not.
    case ENOENT: return Failure(IsDirectory(ParentOf(path)) ? kFileNotFound : kPathNotFound);
    default:  // ELOOP, ENAMETOOLONG, ...
        return SystemFailure(kFileNotFound, error);
    }
}

Located Locate(const QByteArray& file)
{
    Located result;
    QByteArray path = file;
    if (stat(path.constData(), &result.info) != 0) {
        const int error = errno;
        // The errno was saved above because this search may change it. A name with a slash is
        // never searched for.
        g_autofree char* onPath =
            error == ENOENT && !file.contains('/') ? g_find_program_in_path(file.constData()) : nullptr;
        if (!onPath || stat(onPath, &result.info) != 0) {
            result.failure = UnreachableFailure(path, error);
            return result;
        }
        path = onPath;
    }
    result.path = Absolute(path);
    return result;
}

std::optional<ShellResult> CheckWorkingFolder(const QByteArray& folder)
{
    if (folder.isEmpty())
        return std::nullopt;
    struct stat info;
    if (stat(folder.constData(), &info) != 0)
        return SystemFailure(errno == EACCES ? kAccessDenied : errno == ENOMEM ? kOutOfMemory : kPathNotFound, errno);
    if (!S_ISDIR(info.st_mode))
        return Failure(kPathNotFound);
    // stat needs no rights on the folder itself, so one without search permission gets this far
    // and is caught here.
    if (access(folder.constData(), X_OK) != 0)
        return SystemFailure(kAccessDenied, errno);
    return std::nullopt;
}

}  // namespace linuxshell
