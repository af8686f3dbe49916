// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxAutostart.h"

#include "platform/freedesktop/DesktopEntries.h"
#include "platform/posix/FolderFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kEntryName = QStringLiteral("org.dovrane.Dovrane.desktop");

// An entry that the desktop starts: a regular file without Hidden=true.
bool Starts(const QString& path)
{
    return QFileInfo(path).isFile() && ReadDesktopEntry(path).value(QStringLiteral("Hidden")) != u"true";
}

// The program's path as one argument of an Exec value, by the quoting rules of
// the Desktop Entry specification; empty when the path holds a control
// character, which no Exec value can carry.
QString ExecArgument(const QString& program)
{
    for (const QChar c : program) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return {};
    }
    QString argument = program;
    argument.replace(u'%', QStringLiteral("%%"));
    const QString reserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`");
    const bool needsQuotes =
        std::any_of(argument.cbegin(), argument.cend(), [&](QChar c) { return reserved.contains(c); });
    if (needsQuotes) {
        QString quoted = QStringLiteral("\"");
        for (const QChar c : argument) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                quoted += u'\\';
            quoted += c;
        }
        argument = quoted + u'"';
    }
    // The value's own escape comes on top of the quoting.
    argument.replace(u'\\', QStringLiteral("\\\\"));
    return argument;
}

}  // namespace

LinuxAutostart::LinuxAutostart(QString userFolder, QStringList systemFolders, QString program)
    : userFolder_(std::move(userFolder)), systemFolders_(std::move(systemFolders)), program_(std::move(program))
{
}

QString LinuxAutostart::DefaultUserFolder()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString base =
        QDir::isAbsolutePath(configHome) ? QDir::cleanPath(configHome) : QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/autostart");
}

QStringList LinuxAutostart::DefaultSystemFolders()
{
    QStringList folders;
    const QString configDirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    for (const QString& dir : configDirs.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            folders.append(QDir::cleanPath(dir) + QStringLiteral("/autostart"));
    }
    if (folders.isEmpty())
        folders.append(QStringLiteral("/etc/xdg/autostart"));
    return folders;
}

QString LinuxAutostart::EntryName()
{
    return kEntryName;
}

QString LinuxAutostart::UserEntryPath() const
{
    return userFolder_ + u'/' + kEntryName;
}

QString LinuxAutostart::SystemEntryPath() const
{
    for (const QString& folder : systemFolders_) {
        const QString path = folder + u'/' + kEntryName;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

bool LinuxAutostart::StartsAtLogin() const
{
    // The user's entry, when there is one, stands in for the system's.
    if (QFileInfo::exists(UserEntryPath()) || QFileInfo(UserEntryPath()).isSymLink())
        return Starts(UserEntryPath());
    const QString system = SystemEntryPath();
    return !system.isEmpty() && Starts(system);
}

QString LinuxAutostart::SetStartAtLogin(bool start)
{
    if (start)
        return Write(false);
    // The system's entry would start the program all the same: hide it.
    const QString system = SystemEntryPath();
    if (!system.isEmpty() && Starts(system))
        return Write(true);
    QFile entry(UserEntryPath());
    if ((entry.exists() || QFileInfo(UserEntryPath()).isSymLink()) && !entry.remove())
        return QCoreApplication::translate("LinuxAutostart",
                                           "Start at Login could not be turned off because %1 cannot be removed: %2")
            .arg(UserEntryPath(), entry.errorString());
    return {};
}

QString LinuxAutostart::Write(bool hidden)
{
    // The word completes "Start at Login could not be turned ...".
    const QString verb = hidden ? QCoreApplication::translate("LinuxAutostart", "off", "could not be turned off")
                                : QCoreApplication::translate("LinuxAutostart", "on", "could not be turned on");
    const QString exec = ExecArgument(program_);
    if (!QDir::isAbsolutePath(program_) || exec.isEmpty())
        return QCoreApplication::translate("LinuxAutostart",
                                           "Start at Login could not be turned %1 because the program's path %2 "
                                           "cannot be written in a desktop entry")
            .arg(verb, program_);
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Dovrane\n"
                                  "Comment=Start programs from a bar that waits in the top-left corner of the screen\n"
                                  "Exec=%1\n"
                                  "Icon=org.dovrane.Dovrane\n"
                                  "Terminal=false\n")
                       .arg(exec);
    if (hidden)
        text += QStringLiteral("Hidden=true\n");
    // Written whole or not at all, into the folder: a link at the entry's place
    // is replaced, not written through, and a full disk leaves the entry as it was.
    // The folder itself may be a link (to a folder of dotfiles, say).
    const int folder = QDir().mkpath(userFolder_)
                           ? ::open(QFile::encodeName(userFolder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                           : -1;
    if (folder < 0)
        return QCoreApplication::translate("LinuxAutostart",
                                           "Start at Login could not be turned %1 because the folder %2 cannot be made")
            .arg(verb, userFolder_);
    const QString reason = ReplaceFileAt(folder, QFile::encodeName(kEntryName), text.toUtf8(), 0666);
    ::close(folder);
    if (!reason.isEmpty())
        return QCoreApplication::translate("LinuxAutostart",
                                           "Start at Login could not be turned %1 because %2 cannot be written: %3")
            .arg(verb, UserEntryPath(), reason);
    return {};
}
