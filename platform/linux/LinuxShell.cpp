// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxShell.h"

#include "platform/freedesktop/DesktopEntries.h"
#include "platform/linux/GioLibrary.h"
#include "platform/linux/ShellParts.h"

#include <QFile>

namespace linuxshell {

namespace {

enum class Action { Default, OpenOnly };

enum class Kind { DesktopEntry, Program, Other };

// Sorts a located file by the order of the tests. Folders carry execute bits too, so the
// regular-file test has to come first, and the name is tested before the mode: a desktop entry
// with mode 0755 is still a DesktopEntry, not a Program.
Kind KindOf(const Located& target)
{
    if (!S_ISREG(target.info.st_mode))
        return Kind::Other;
    if (IsDesktopEntryName(QFile::decodeName(target.path)))
        return Kind::DesktopEntry;
    // One execute bit of the three is enough, even if it does not apply to this user: mode 0744
    // owned by somebody else counts as a Program and is not opened as a document.
    if (target.info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))
        return Kind::Program;
    return Kind::Other;
}

ShellResult OpenPath(const QByteArray& file, const QString& parameters, const QStringList& files,
                     const QByteArray& folder, Action action, IStartupNotice* notice, const QString& entryAction = {})
{
    const Located target = Locate(file);
    if (target.failure)
        return *target.failure;
    if (std::optional<ShellResult> failure = CheckWorkingFolder(folder))
        return *failure;

    // OpenOnly turns every target into Other, so a script or desktop entry reached through an
    // address goes to the default application instead of being started.
    const Kind kind = action == Action::Default ? KindOf(target) : Kind::Other;
    if (kind == Kind::DesktopEntry)
        return StartDesktopEntry(target.path, parameters, files, folder, notice, entryAction);
    if (!entryAction.isEmpty())
        return Failure(kNoAssociation);  // only a desktop entry has actions
    if (kind == Kind::Program)
        return StartAnnouncedProgram(target.path, ArgumentsOf(parameters, files), folder, notice);
    if (!files.isEmpty())
        return Failure(kNoAssociation);  // a folder or a document takes no files
    return OpenWithDefaultApplication(target.path, target.info, folder, notice);
}

}  // namespace

ShellResult OpenAddress(const QByteArray& address, const QByteArray& folder, IStartupNotice* notice)
{
    g_autofree char* scheme = g_uri_parse_scheme(address.constData());
    if (!scheme)
        return OpenPath(address, {}, {}, folder, Action::OpenOnly, notice);
    if (g_ascii_strcasecmp(scheme, "file") != 0)
        return OpenUri(address, scheme, folder, notice);
    g_autofree char* path = g_filename_from_uri(address.constData(), nullptr, nullptr);
    if (!path)
        return Failure(kFileNotFound);
    return OpenPath(path, {}, {}, folder, Action::OpenOnly, notice);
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

    for (const QString& handed : request.files) {
        if (handed.isEmpty() || handed.contains(QChar(0)))
            return Failure(kFileNotFound);
    }

    // A scheme starts with a letter and ends at a colon, so /usr/bin/vi has none and goes to
    // OpenPath, while mailto:x has one and takes neither an action nor files.
    g_autofree char* scheme = g_uri_parse_scheme(file.constData());
    if (scheme)
        return request.action.isEmpty() && request.files.isEmpty() ? OpenAddress(file, folder, notice_)
                                                                   : Failure(kNoAssociation);
    return OpenPath(file, request.parameters, request.files, folder, Action::Default, notice_, request.action);
}

bool LinuxShell::OpensAddress(const QString& address)
{
    const QByteArray text = QFile::encodeName(address);
    if (text.contains('\0'))
        return false;
    g_autofree char* scheme = g_uri_parse_scheme(text.constData());
    if (!scheme)
        return false;
    // A local file is judged by its existence alone, not by whether an application is registered
    // for its type; a dangling link counts as missing.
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
    // GLib would test a name with a slash as a path of its own, without searching PATH, so such
    // names are turned away first.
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

// Uses the same KindOf as OpenPath, so that the answer agrees with what Execute does when it is
// given files. A target that cannot be located gives None, since Execute reports that failure
// itself.
FilesRefusal LinuxShell::RefusesFiles(const QString& file)
{
    using namespace linuxshell;
    const QByteArray text = QFile::encodeName(file);
    if (text.isEmpty() || text.contains('\0'))
        return FilesRefusal::None;
    g_autofree char* scheme = g_uri_parse_scheme(text.constData());
    if (scheme)
        return FilesRefusal::Address;
    const Located target = Locate(text);
    if (target.failure)
        return FilesRefusal::None;
    switch (KindOf(target)) {
    case Kind::DesktopEntry: return DesktopEntryRefusesFiles(target.path);
    case Kind::Program: return FilesRefusal::None;
    case Kind::Other: break;
    }
    // Whatever is not a folder counts as a document here, sockets and devices included.
    return S_ISDIR(target.info.st_mode) ? FilesRefusal::Folder : FilesRefusal::Document;
}
