// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/ShellParts.h"

#include "platform/posix/RegularFile.h"
#include "platform/linux/GioLibrary.h"

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace linuxshell {

namespace {

// Desktop entries are small; a larger file is none.
constexpr qint64 kMaxDesktopEntryBytes = 1024 * 1024;

// The folders of installed applications' entries ($XDG_DATA_HOME and
// $XDG_DATA_DIRS, each with "/applications"), with links resolved.
QList<QByteArray> ApplicationFolders()
{
    QList<QByteArray> folders;
    const auto add = [&folders](const char* dataFolder) {
        g_autofree char* folder = g_build_filename(dataFolder, "applications", nullptr);
        g_autofree char* real = realpath(folder, nullptr);
        if (real)
            folders.append(QByteArray(real) + '/');
    };
    add(g_get_user_data_dir());
    for (const char* const* dataFolder = g_get_system_data_dirs(); *dataFolder; ++dataFolder)
        add(*dataFolder);
    return folders;
}

// An entry may start its program when the user marked it executable or it is
// installed among the applications, as the desktops require: an entry that
// arrived with a download or a mail is neither.
bool IsTrustedEntry(const QByteArray& path)
{
    if (access(path.constData(), X_OK) == 0)
        return true;
    g_autofree char* real = realpath(path.constData(), nullptr);
    if (!real)
        return false;
    const QByteArray entry(real);
    for (const QByteArray& folder : ApplicationFolders()) {
        if (entry.startsWith(folder))
            return true;
    }
    return false;
}

// Whether a file or URI field code (%f %F %u %U) of an Exec value stands
// inside quotes. The Desktop Entry rules forbid it: the name put there would
// be read again by the command (often a shell) as part of its text.
bool QuotesFileFieldCode(const char* exec)
{
    char quote = 0;  // the open quote, or 0
    for (const char* c = exec; *c; ++c) {
        if (*c == '\\' && quote != '\'' && c[1]) {
            ++c;
        } else if (quote && *c == quote) {
            quote = 0;
        } else if (!quote && (*c == '"' || *c == '\'')) {
            quote = *c;
        } else if (*c == '%' && c[1]) {
            ++c;
            if (quote && std::strchr("fFuU", *c))
                return true;
        }
    }
    return false;
}

// Whether an Exec value has a place for files or URIs (%f %F %u %U); "%%" is
// a percent sign of its own.
bool HasFileFieldCode(const char* exec)
{
    for (const char* c = exec; *c; ++c) {
        if (*c == '%' && c[1]) {
            ++c;
            if (std::strchr("fFuU", *c))
                return true;
        }
    }
    return false;
}

// Reads the desktop entry at `path` into `keys`, once, as a regular file of a
// desktop entry's size; false when it cannot be read.
bool ReadDesktopEntry(const QByteArray& path, GKeyFile* keys)
{
    const std::optional<QByteArray> text = ReadRegularFile(QFile::decodeName(path), kMaxDesktopEntryBytes);
    return text && g_key_file_load_from_data(keys, text->constData(), gsize(text->size()), G_KEY_FILE_NONE, nullptr);
}

ShellResult LaunchErrorFailure(const GioFunctions& gio, const GError* error)
{
    // GLib's spawn errors each stand for one errno value.
    if (error && error->domain == G_SPAWN_ERROR) {
        switch (error->code) {
        case G_SPAWN_ERROR_NOENT: return Failure(kFileNotFound);
        case G_SPAWN_ERROR_CHDIR: return Failure(kPathNotFound);
        case G_SPAWN_ERROR_ACCES: return SystemFailure(kAccessDenied, EACCES);
        case G_SPAWN_ERROR_PERM: return SystemFailure(kAccessDenied, EPERM);
        case G_SPAWN_ERROR_TXTBUSY: return SystemFailure(kAccessDenied, ETXTBSY);
        case G_SPAWN_ERROR_FORK:  // fork failed for lack of memory
        case G_SPAWN_ERROR_NOMEM: return Failure(kOutOfMemory);
        case G_SPAWN_ERROR_TOO_BIG: return SystemFailure(kOutOfMemory, E2BIG);
        case G_SPAWN_ERROR_NOEXEC: return SystemFailure(kBadFormat, ENOEXEC);
        case G_SPAWN_ERROR_LIBBAD: return SystemFailure(kBadFormat, ELIBBAD);
        case G_SPAWN_ERROR_INVAL: return SystemFailure(kBadFormat, EINVAL);
        case G_SPAWN_ERROR_ISDIR: return SystemFailure(kBadFormat, EISDIR);
        default: break;
        }
    }
    const GQuark ioError = gio.io_error_quark();
    if (g_error_matches(error, ioError, G_IO_ERROR_NOT_FOUND))
        return Failure(kFileNotFound);
    if (g_error_matches(error, ioError, G_IO_ERROR_PERMISSION_DENIED))
        return SystemFailure(kAccessDenied, EACCES);
    return Failure(kNoAssociation);  // not supported, or the application would not start
}

// Makes the entry's action `action` its main command, so that it starts as
// the entry itself would, its field codes filled in the same way. False when
// the entry does not offer that action with a command of its own.
bool UseActionCommand(GKeyFile* keys, const QString& action)
{
    const QByteArray id = action.toUtf8();
    gsize count = 0;
    g_auto(GStrv) listed = g_key_file_get_string_list(keys, G_KEY_FILE_DESKTOP_GROUP, "Actions", &count, nullptr);
    bool offered = false;
    for (gsize i = 0; i < count && !offered; ++i)
        offered = id == listed[i];
    if (!offered)
        return false;
    const QByteArray group = "Desktop Action " + id;
    g_autofree char* exec = g_key_file_get_string(keys, group.constData(), G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
    if (!exec || !*exec)
        return false;
    g_key_file_set_string(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, exec);
    // Started by its command, not by a message to a running copy over D-Bus.
    g_key_file_remove_key(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_DBUS_ACTIVATABLE, nullptr);
    return true;
}

// Runs in an application's process between fork and exec (async-signal-safe
// calls only); GLib has already closed the launcher's files.
void SetUpApplicationProcess(gpointer folder)
{
    DetachAndResetSignals();
    if (folder && chdir(static_cast<const char*>(folder)) != 0) {
        // Checked just before the launch; the application starts where it is.
    }
}

// What the desktop is told of a start of `app`.
IStartupNotice::Launchee LauncheeOf(const GioFunctions& gio, GAppInfo* app)
{
    IStartupNotice::Launchee launchee;
    launchee.name = QString::fromUtf8(gio.app_info_get_name(app));
    const char* executable = gio.app_info_get_executable(app);
    if (executable && *executable) {
        g_autofree char* binary = g_path_get_basename(executable);
        launchee.binary = QFile::decodeName(binary);
    }
    if (GIcon* icon = gio.app_info_get_icon(app)) {
        g_autofree char* name = gio.icon_to_string(icon);
        launchee.icon = QString::fromUtf8(name);
    }
    launchee.description = QCoreApplication::translate("GioLaunch", "Starting %1").arg(launchee.name);
    if (gio.type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(app), gio.desktop_app_info_get_type()))
        launchee.wmClass =
            QString::fromUtf8(gio.desktop_app_info_get_startup_wm_class(reinterpret_cast<GDesktopAppInfo*>(app)));
    return launchee;
}

// Whether a start of `app` is announced: unless its desktop entry says that
// it never ends an announcement (StartupNotify=false), which would leave the
// busy pointer up until the announcement ends by itself.
bool AnnouncesStart(const GioFunctions& gio, GAppInfo* app)
{
    if (!gio.type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(app), gio.desktop_app_info_get_type()))
        return true;
    auto* entry = reinterpret_cast<GDesktopAppInfo*>(app);
    return !gio.desktop_app_info_has_key(entry, "StartupNotify") ||
           gio.desktop_app_info_get_boolean(entry, "StartupNotify");
}

// Starts `app` with the URIs. A desktop entry's own "Path" names its working
// folder; otherwise it starts in `folder` (empty: the current folder). Each
// process it starts receives the announcement's id.
ShellResult LaunchApplication(const GioFunctions& gio, GAppInfo* app, const QList<QByteArray>& uris,
                              const QByteArray& folder, IStartupNotice* notice)
{
    GList* uriList = nullptr;
    for (auto uri = uris.crbegin(); uri != uris.crend(); ++uri)
        uriList = g_list_prepend(uriList, const_cast<char*>(uri->constData()));

    const QByteArray startupId =
        notice && AnnouncesStart(gio, app) ? notice->Begin(LauncheeOf(gio, app)) : QByteArray();
    const GioObject<GAppLaunchContext> context(gio.app_launch_context_new());
    if (!startupId.isEmpty())
        gio.app_launch_context_setenv(context.get(), "DESKTOP_STARTUP_ID", startupId.constData());

    g_autoptr(GError) error = nullptr;
    gboolean started;
    if (gio.type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(app), gio.desktop_app_info_get_type())) {
        auto* entry = reinterpret_cast<GDesktopAppInfo*>(app);
        g_autofree char* ownFolder = gio.desktop_app_info_get_string(entry, "Path");
        const bool useFolder = !folder.isEmpty() && !(ownFolder && *ownFolder);
        started = gio.desktop_app_info_launch_uris_as_manager(
            entry, uriList, context.get(), GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL),
            SetUpApplicationProcess, useFolder ? const_cast<char*>(folder.constData()) : nullptr, nullptr, nullptr,
            &error);
    } else {
        started = gio.app_info_launch_uris(app, uriList, context.get(), &error);
    }
    g_list_free(uriList);
    if (!started && !startupId.isEmpty())
        notice->End(startupId);
    return started ? Success() : LaunchErrorFailure(gio, error);
}

}  // namespace

ShellResult OpenWithDefaultApplication(const QByteArray& path, const struct stat& info, const QByteArray& folder,
                                       IStartupNotice* notice)
{
    const int needed = S_ISDIR(info.st_mode) ? R_OK | X_OK : R_OK;
    if (access(path.constData(), needed) != 0)
        return UnreachableFailure(path, errno);
    const GioFunctions* gio = Gio();
    if (!gio)
        return Failure(kNoAssociation);

    const GioObject<GFile> file(gio->file_new_for_path(path.constData()));
    g_autoptr(GError) error = nullptr;
    const GioObject<GFileInfo> fileInfo(gio->file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                             G_FILE_QUERY_INFO_NONE, nullptr, &error));
    const char* type = fileInfo ? gio->file_info_get_content_type(fileInfo.get()) : nullptr;
    if (!type)
        return error ? LaunchErrorFailure(*gio, error) : Failure(kNoAssociation);

    const GioObject<GAppInfo> app(gio->app_info_get_default_for_type(type, FALSE));
    if (!app)
        return Failure(kNoAssociation);
    g_autofree char* uri = gio->file_get_uri(file.get());
    return LaunchApplication(*gio, app.get(), {QByteArray(uri)}, folder, notice);
}

ShellResult OpenUri(const QByteArray& uri, const char* scheme, const QByteArray& folder, IStartupNotice* notice)
{
    if (std::optional<ShellResult> failure = CheckWorkingFolder(folder))
        return *failure;
    const GioFunctions* gio = Gio();
    if (!gio)
        return Failure(kNoAssociation);
    const GioObject<GAppInfo> app(gio->app_info_get_default_for_uri_scheme(scheme));
    if (!app)
        return Failure(kNoAssociation);
    return LaunchApplication(*gio, app.get(), {uri}, folder, notice);
}

FilesRefusal DesktopEntryRefusesFiles(const QByteArray& path)
{
    g_autoptr(GKeyFile) keys = g_key_file_new();
    if (!ReadDesktopEntry(path, keys))
        return FilesRefusal::None;
    g_autofree char* type = g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_TYPE, nullptr);
    if (g_strcmp0(type, G_KEY_FILE_DESKTOP_TYPE_LINK) == 0)
        return FilesRefusal::Link;
    if (g_strcmp0(type, G_KEY_FILE_DESKTOP_TYPE_APPLICATION) != 0)
        return FilesRefusal::None;  // starts nothing at all: its start says so
    g_autofree char* exec = g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
    return exec && HasFileFieldCode(exec) ? FilesRefusal::None : FilesRefusal::EntryTakesNoFiles;
}

ShellResult StartDesktopEntry(const QByteArray& path, const QString& parameters, const QStringList& files,
                              const QByteArray& folder, IStartupNotice* notice, const QString& action)
{
    if (access(path.constData(), R_OK) != 0)
        return UnreachableFailure(path, errno);
    // Read once, as a regular file: the entry started is the one checked.
    g_autoptr(GKeyFile) keys = g_key_file_new();
    if (!ReadDesktopEntry(path, keys))
        return {false, kBadFormat, QCoreApplication::translate("GioLaunch", "This desktop entry cannot be read")};
    g_autofree char* type = g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_TYPE, nullptr);

    if (!action.isEmpty() && g_strcmp0(type, G_KEY_FILE_DESKTOP_TYPE_APPLICATION) != 0)
        return Failure(kNoAssociation);
    if (g_strcmp0(type, G_KEY_FILE_DESKTOP_TYPE_LINK) == 0) {
        if (!files.isEmpty())
            return Failure(kNoAssociation);
        g_autofree char* url =
            g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_URL, nullptr);
        if (!url || !*url)
            return {false, kBadFormat, QCoreApplication::translate("GioLaunch", "This link names no address to open")};
        return OpenAddress(url, folder, notice);
    }
    if (g_strcmp0(type, G_KEY_FILE_DESKTOP_TYPE_APPLICATION) != 0)
        return Failure(kNoAssociation);  // a folder entry or an unknown type: nothing to start

    if (!IsTrustedEntry(path))
        return {false, kAccessDenied,
                QCoreApplication::translate("GioLaunch",
                                            "This desktop entry is not trusted: make it executable to start it")};

    if (!action.isEmpty() && !UseActionCommand(keys, action)) {
        return {false, kFileNotFound,
                QCoreApplication::translate("GioLaunch", "This desktop entry no longer offers that action")};
    }

    const GioFunctions* gio = Gio();
    if (!gio)
        return Failure(kNoAssociation);
    // Loading fails when the program that the entry names is not installed.
    const GioObject<GDesktopAppInfo> entry(gio->desktop_app_info_new_from_keyfile(keys));
    if (!entry)
        return Failure(kFileNotFound);
    auto* app = reinterpret_cast<GAppInfo*>(entry.get());  // a desktop entry is one kind of GAppInfo

    const char* exec = gio->app_info_get_commandline(app);
    if (!files.isEmpty() && !(exec && HasFileFieldCode(exec)))
        return Failure(kNoAssociation);  // its command would leave them out
    const QList<QByteArray> arguments = ArgumentsOf(parameters, files);
    if (!arguments.isEmpty() && QuotesFileFieldCode(exec)) {
        return {false, kOtherFailure,
                QCoreApplication::translate(
                    "GioLaunch", "This desktop entry cannot take parameters: its command quotes the place for them")};
    }
    // Relative names among the parameters are taken from the working folder,
    // which is the current folder when none is given.
    g_autofree char* current = g_get_current_dir();
    QList<QByteArray> uris;
    for (const QByteArray& argument : arguments) {
        const GioObject<GFile> file(gio->file_new_for_commandline_arg_and_cwd(
            argument.constData(), folder.isEmpty() ? current : folder.constData()));
        g_autofree char* uri = gio->file_get_uri(file.get());
        uris.append(QByteArray(uri));
    }
    return LaunchApplication(*gio, app, uris, folder, notice);
}

}  // namespace linuxshell
