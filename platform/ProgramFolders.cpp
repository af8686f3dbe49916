// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProgramFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

QStringList ProgramFolders()
{
    QStringList folders{QStringLiteral("/usr/bin"), QStringLiteral("/bin"), QStringLiteral("/usr/local/bin"),
                        QStringLiteral("/usr/games"), QStringLiteral("/usr/sbin")};
    // An empty or relative entry stands for the current folder, which holds no
    // programs of the system.
    const QStringList path = qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts);
    for (const QString& entry : path) {
        if (QDir::isAbsolutePath(entry))
            folders.append(entry);
    }
    return folders;
}

// The folder as a plain absolute path, symbolic links resolved where it exists.
QString Plain(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

}  // namespace

bool IsProgramFolder(const QString& folder)
{
    if (!QDir::isAbsolutePath(folder))
        return false;
    const QString wanted = Plain(folder);
    const QStringList folders = ProgramFolders();
    for (const QString& candidate : folders) {
        if (Plain(candidate) == wanted)
            return true;
    }
    return false;
}
