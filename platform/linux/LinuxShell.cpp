// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxShell.h"

#include "platform/freedesktop/DesktopEntries.h"
#include "platform/linux/GioLibrary.h"
#include "platform/linux/ShellParts.h"

#include <QFile>

namespace linuxshell {

namespace {

enum class Action { Default, OpenOnly };

ShellResult OpenPath(const QByteArray& file, const QString& parameters, const QByteArray& folder, Action action,
                     const QString& entryAction = {})
{
    const Located target = Locate(file);
    if (target.failure)
        return *target.failure;
    if (std::optional<ShellResult> failure = CheckWorkingFolder(folder))
        return *failure;

    const bool regular = S_ISREG(target.info.st_mode);
    if (action == Action::Default && regular && IsDesktopEntryName(QFile::decodeName(target.path)))
        return StartDesktopEntry(target.path, parameters, folder, entryAction);
    if (!entryAction.isEmpty())
        return Failure(kNoAssociation);  // only a desktop entry has actions
    if (action == Action::Default && regular && (target.info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)))
        return StartProgram(target.path, parameters, folder);
    return OpenWithDefaultApplication(target.path, target.info, folder);
}

}  // namespace

ShellResult OpenAddress(const QByteArray& address, const QByteArray& folder)
{
    g_autofree char* scheme = g_uri_parse_scheme(address.constData());
    if (!scheme)
        return OpenPath(address, {}, folder, Action::OpenOnly);
    if (g_ascii_strcasecmp(scheme, "file") != 0)
        return OpenUri(address, scheme, folder);
    g_autofree char* path = g_filename_from_uri(address.constData(), nullptr, nullptr);
    if (!path)
        return Failure(kFileNotFound);
    return OpenPath(path, {}, folder, Action::OpenOnly);
}

}  // namespace linuxshell

ShellResult LinuxShell::Execute(const ShellRequest& request)
{
    using namespace linuxshell;
    const QByteArray file = QFile::encodeName(request.file);
    const QByteArray folder = QFile::encodeName(request.directory);
    // A NUL would cut the name short in every system call.
    if (file.isEmpty() || file.contains('\0'))
        return Failure(kFileNotFound);
    if (folder.contains('\0'))
        return Failure(kPathNotFound);

    g_autofree char* scheme = g_uri_parse_scheme(file.constData());
    if (scheme)
        return request.action.isEmpty() ? OpenAddress(file, folder) : Failure(kNoAssociation);
    return OpenPath(file, request.parameters, folder, Action::Default, request.action);
}

bool LinuxShell::OpensAddress(const QString& address)
{
    const QByteArray text = QFile::encodeName(address);
    if (text.contains('\0'))
        return false;
    g_autofree char* scheme = g_uri_parse_scheme(text.constData());
    if (!scheme)
        return false;
    if (g_ascii_strcasecmp(scheme, "file") == 0) {
        g_autofree char* path = g_filename_from_uri(text.constData(), nullptr, nullptr);
        return path && g_file_test(path, G_FILE_TEST_EXISTS);
    }
    const linuxshell::GioFunctions* gio = linuxshell::Gio();
    return gio && linuxshell::GioObject<GAppInfo>(gio->app_info_get_default_for_uri_scheme(scheme)) != nullptr;
}

bool LinuxShell::FindsOnPath(const QString& name)
{
    const QByteArray text = QFile::encodeName(name);
    if (text.isEmpty() || text.contains('\0') || text.contains('/'))
        return false;
    g_autofree char* program = g_find_program_in_path(text.constData());
    return program != nullptr;
}

std::optional<QString> LinuxShell::LauncherTitle(const QString& path)
{
    return DesktopEntryTitle(path);
}

QList<LauncherAction> LinuxShell::LauncherActions(const QString& path)
{
    QList<LauncherAction> actions;
    for (const DesktopEntryAction& action : DesktopEntryActions(path))
        actions.append({action.id, action.name, action.icon});
    return actions;
}
