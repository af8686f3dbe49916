// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/ShellParts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace linuxshell {

// Starts a program with an optional startup notice around it. Begin gives an id that travels to
// StartProgram, and End takes it back here only when the start fails. Without a notice the id
// stays empty and the start goes ahead unannounced.
ShellResult StartAnnouncedProgram(const QByteArray& path, const QList<QByteArray>& arguments, const QByteArray& folder,
                                  IStartupNotice* notice)
{
    QByteArray startupId;
    if (notice) {
        IStartupNotice::Launchee launchee;
        launchee.binary = QFileInfo(QFile::decodeName(path)).fileName();
        launchee.name = launchee.binary;
        launchee.description = QCoreApplication::translate("GioLaunch", "Starting %1").arg(launchee.name);
        startupId = notice->Begin(launchee);
    }
    const ShellResult result = StartProgram(path, arguments, folder, startupId);
    if (!result.ok && !startupId.isEmpty())
        notice->End(startupId);
    return result;
}

}  // namespace linuxshell
