#include "LinuxShell.h"

#include <QByteArray>
#include <QFile>
#include <QList>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

namespace {

// The shell's failure codes that this service reports.
constexpr int kNone = -1;
constexpr int kOtherFailure = 0;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kOutOfMemory = 8;
constexpr int kBadFormat = 11;
constexpr int kNoAssociation = 31;

ShellResult Success() { return {true, 0}; }
ShellResult Failure(int code) { return {false, code}; }

// ---- Paths -----------------------------------------------------------------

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

// The code for a path that could not be reached: a missing folder on the way
// is told apart from a missing last name.
int CodeForUnreachable(const QByteArray& path, int error)
{
    switch (error) {
    case EACCES:
        return kAccessDenied;
    case ENOTDIR:
        return kPathNotFound;
    case ENOMEM:
        return kOutOfMemory;
    case ENOENT:
        return IsDirectory(ParentOf(path)) ? kFileNotFound : kPathNotFound;
    default:  // ELOOP, ENAMETOOLONG, ...
        return kFileNotFound;
    }
}

QByteArray Absolute(const QByteArray& path)
{
    if (path.startsWith('/'))
        return path;
    g_autofree char* current = g_get_current_dir();
    return QByteArray(current) + '/' + path;
}

struct Located {
    QByteArray path;  // absolute
    struct stat info {};
    int failure = kNone;
};

// What `file` names: a path from the current folder, or else, for a bare name,
// a program along PATH.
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

// The working folder must be an existing folder that may be entered; empty
// means the current folder.
int CheckWorkingFolder(const QByteArray& folder)
{
    if (folder.isEmpty())
        return kNone;
    struct stat info;
    if (stat(folder.constData(), &info) != 0)
        return errno == EACCES ? kAccessDenied : errno == ENOMEM ? kOutOfMemory : kPathNotFound;
    if (!S_ISDIR(info.st_mode))
        return kPathNotFound;
    return access(folder.constData(), X_OK) == 0 ? kNone : kAccessDenied;
}

// Splits a parameter list by the shell's quoting rules, expanding nothing.
// Blank parameters give no arguments; unbalanced quotes give nothing.
std::optional<QList<QByteArray>> SplitParameters(const QString& parameters)
{
    int count = 0;
    char** words = nullptr;
    g_autoptr(GError) error = nullptr;
    if (!g_shell_parse_argv(parameters.toUtf8().constData(), &count, &words, &error)) {
        if (g_error_matches(error, G_SHELL_ERROR, G_SHELL_ERROR_EMPTY_STRING))
            return QList<QByteArray>{};
        return std::nullopt;
    }
    QList<QByteArray> arguments;
    for (int i = 0; i < count; ++i)
        arguments.append(QByteArray(words[i]));
    g_strfreev(words);
    return arguments;
}

// ---- Processes -------------------------------------------------------------

// Runs in a new process between fork and exec, so async-signal-safe calls
// only: the process leads a session of its own, and starts with no blocked or
// ignored signals inherited from the launcher.
void DetachAndResetSignals()
{
    setsid();
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        sigaction(signal, &standard, nullptr);
}

// ---- Programs started directly ---------------------------------------------

int CodeForExecError(int error)
{
    switch (error) {
    case ENOENT:
    case ELOOP:
    case ENAMETOOLONG:
        return kFileNotFound;  // the program, or the interpreter its "#!" names
    case ENOTDIR:
        return kPathNotFound;
    case EACCES:
    case EPERM:
    case ETXTBSY:
        return kAccessDenied;
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
        return kOutOfMemory;
    case ENOEXEC:
    case ELIBBAD:
    case EINVAL:
    case EISDIR:
    case EIO:
        return kBadFormat;
    default:
        return kOtherFailure;
    }
}

int CodeForFolderError(int error)
{
    return error == EACCES ? kAccessDenied : error == ENOMEM ? kOutOfMemory : kPathNotFound;
}

// What a starting process reports back through its status pipe when a step
// fails; nothing arrives when exec succeeds (the pipe closes on exec).
struct StartFailure {
    enum Step : int { Fork, Folder, Exec } step;
    int error;
};

struct StartPlan {
    const char* program;  // absolute path
    char* const* argv;
    const char* folder;  // null: stay in the current folder
};

// Only async-signal-safe calls from here on: the program may have threads.
[[noreturn]] void Report(int statusPipe, StartFailure::Step step, int error)
{
    const StartFailure failure{step, error};
    [[maybe_unused]] const ssize_t written = write(statusPipe, &failure, sizeof failure);
    _exit(127);
}

[[noreturn]] void RunProgram(const StartPlan& plan, int statusPipe)
{
    DetachAndResetSignals();
    if (plan.folder && chdir(plan.folder) != 0)
        Report(statusPipe, StartFailure::Folder, errno);

    const int null = open("/dev/null", O_RDONLY);
    if (null < 0 || dup2(null, STDIN_FILENO) < 0)
        Report(statusPipe, StartFailure::Exec, errno);
    if (null != STDIN_FILENO)
        close(null);

    // None of the launcher's files stay open in the program.
    close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);

    execv(plan.program, plan.argv);
    Report(statusPipe, StartFailure::Exec, errno);
}

// Starts the program through a short-lived middle process, so that the
// program is no child of the launcher and leaves no zombie behind; exec's
// outcome comes back through a pipe before this returns.
ShellResult StartProgram(const QByteArray& path, const QString& parameters, const QByteArray& folder)
{
    const std::optional<QList<QByteArray>> arguments = SplitParameters(parameters);
    if (!arguments)
        return Failure(kOtherFailure);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.constData()));
    for (const QByteArray& argument : *arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    const StartPlan plan{path.constData(), argv.data(), folder.isEmpty() ? nullptr : folder.constData()};

    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0)
        return Failure(kOutOfMemory);

    const pid_t middle = fork();
    if (middle < 0) {
        close(status[0]);
        close(status[1]);
        return Failure(kOutOfMemory);
    }
    if (middle == 0) {
        close(status[0]);
        const pid_t program = _Fork();  // fork without the atfork handlers: safe here
        if (program < 0)
            Report(status[1], StartFailure::Fork, errno);
        if (program > 0)
            _exit(0);
        RunProgram(plan, status[1]);
    }

    close(status[1]);
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    StartFailure failure{};
    ssize_t received;
    do {
        received = read(status[0], &failure, sizeof failure);
    } while (received < 0 && errno == EINTR);
    close(status[0]);

    if (received == 0)
        return Success();
    if (received != sizeof failure)
        return Failure(kOtherFailure);
    switch (failure.step) {
    case StartFailure::Fork:
        return Failure(kOutOfMemory);
    case StartFailure::Folder:
        return Failure(CodeForFolderError(failure.error));
    case StartFailure::Exec:
        break;
    }
    return Failure(CodeForExecError(failure.error));
}

// ---- Applications of the desktop (GIO) -------------------------------------

int CodeForLaunchError(const GError* error)
{
    if (error && error->domain == G_SPAWN_ERROR) {
        switch (error->code) {
        case G_SPAWN_ERROR_NOENT:
            return kFileNotFound;
        case G_SPAWN_ERROR_CHDIR:
            return kPathNotFound;
        case G_SPAWN_ERROR_ACCES:
        case G_SPAWN_ERROR_PERM:
        case G_SPAWN_ERROR_TXTBUSY:
            return kAccessDenied;
        case G_SPAWN_ERROR_FORK:
        case G_SPAWN_ERROR_NOMEM:
        case G_SPAWN_ERROR_TOO_BIG:
            return kOutOfMemory;
        case G_SPAWN_ERROR_NOEXEC:
        case G_SPAWN_ERROR_LIBBAD:
        case G_SPAWN_ERROR_INVAL:
        case G_SPAWN_ERROR_ISDIR:
            return kBadFormat;
        default:
            break;
        }
    }
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND))
        return kFileNotFound;
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED))
        return kAccessDenied;
    return kNoAssociation;  // not supported, or the application would not start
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

// Starts `app` with the URIs. A desktop entry's own "Path" names its working
// folder; otherwise it starts in `folder` (empty: the current folder).
ShellResult LaunchApplication(GAppInfo* app, const QList<QByteArray>& uris, const QByteArray& folder)
{
    GList* uriList = nullptr;
    for (auto uri = uris.crbegin(); uri != uris.crend(); ++uri)
        uriList = g_list_prepend(uriList, const_cast<char*>(uri->constData()));

    g_autoptr(GError) error = nullptr;
    gboolean started;
    if (G_IS_DESKTOP_APP_INFO(app)) {
        GDesktopAppInfo* entry = G_DESKTOP_APP_INFO(app);
        g_autofree char* ownFolder = g_desktop_app_info_get_string(entry, "Path");
        const bool useFolder = !folder.isEmpty() && !(ownFolder && *ownFolder);
        started = g_desktop_app_info_launch_uris_as_manager(
            entry, uriList, nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL),
            SetUpApplicationProcess, useFolder ? const_cast<char*>(folder.constData()) : nullptr, nullptr, nullptr,
            &error);
    } else {
        started = g_app_info_launch_uris(app, uriList, nullptr, &error);
    }
    g_list_free(uriList);
    return started ? Success() : Failure(CodeForLaunchError(error));
}

// Opens a folder or document with the default application of its type.
ShellResult OpenWithDefaultApplication(const QByteArray& path, const struct stat& info, const QByteArray& folder)
{
    const int needed = S_ISDIR(info.st_mode) ? R_OK | X_OK : R_OK;
    if (access(path.constData(), needed) != 0)
        return Failure(CodeForUnreachable(path, errno));

    g_autoptr(GFile) file = g_file_new_for_path(path.constData());
    g_autoptr(GError) error = nullptr;
    g_autoptr(GFileInfo) fileInfo =
        g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, &error);
    const char* type = fileInfo ? g_file_info_get_content_type(fileInfo) : nullptr;
    if (!type)
        return Failure(error ? CodeForLaunchError(error) : kNoAssociation);

    g_autoptr(GAppInfo) app = g_app_info_get_default_for_type(type, FALSE);
    if (!app)
        return Failure(kNoAssociation);
    g_autofree char* uri = g_file_get_uri(file);
    return LaunchApplication(app, {QByteArray(uri)}, folder);
}

// Opens a web address (or any URI but a file's) with the default handler of
// its scheme.
ShellResult OpenUri(const QByteArray& uri, const char* scheme, const QByteArray& folder)
{
    if (const int code = CheckWorkingFolder(folder); code != kNone)
        return Failure(code);
    g_autoptr(GAppInfo) app = g_app_info_get_default_for_uri_scheme(scheme);
    if (!app)
        return Failure(kNoAssociation);
    return LaunchApplication(app, {uri}, folder);
}

enum class Action { Default, OpenOnly };

ShellResult OpenPath(const QByteArray& file, const QString& parameters, const QByteArray& folder, Action action);
ShellResult OpenAddress(const QByteArray& address, const QByteArray& folder);

// Starts a desktop entry as it says: an application with the parameters as its
// files or URIs (its field codes place them), or a link with its URL.
ShellResult StartDesktopEntry(const QByteArray& path, const QString& parameters, const QByteArray& folder)
{
    if (access(path.constData(), R_OK) != 0)
        return Failure(CodeForUnreachable(path, errno));
    g_autoptr(GKeyFile) keys = g_key_file_new();
    if (!g_key_file_load_from_file(keys, path.constData(), G_KEY_FILE_NONE, nullptr))
        return Failure(kBadFormat);
    g_autofree char* type =
        g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_TYPE, nullptr);

    if (g_strcmp0(type, G_KEY_FILE_DESKTOP_TYPE_LINK) == 0) {
        g_autofree char* url = g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_URL, nullptr);
        if (!url || !*url)
            return Failure(kBadFormat);
        return OpenAddress(url, folder);
    }
    if (g_strcmp0(type, G_KEY_FILE_DESKTOP_TYPE_APPLICATION) != 0)
        return Failure(kNoAssociation);  // a folder entry or an unknown type: nothing to start

    // Loading fails when the program that the entry names is not installed.
    g_autoptr(GDesktopAppInfo) entry = g_desktop_app_info_new_from_filename(path.constData());
    if (!entry)
        return Failure(kFileNotFound);

    const std::optional<QList<QByteArray>> arguments = SplitParameters(parameters);
    if (!arguments)
        return Failure(kOtherFailure);
    // Relative names among the parameters are taken from the working folder.
    QList<QByteArray> uris;
    for (const QByteArray& argument : *arguments) {
        g_autoptr(GFile) file = g_file_new_for_commandline_arg_and_cwd(
            argument.constData(), folder.isEmpty() ? nullptr : folder.constData());
        g_autofree char* uri = g_file_get_uri(file);
        uris.append(QByteArray(uri));
    }
    return LaunchApplication(G_APP_INFO(entry), uris, folder);
}

ShellResult OpenPath(const QByteArray& file, const QString& parameters, const QByteArray& folder, Action action)
{
    const Located target = Locate(file);
    if (target.failure != kNone)
        return Failure(target.failure);
    if (const int code = CheckWorkingFolder(folder); code != kNone)
        return Failure(code);

    const bool regular = S_ISREG(target.info.st_mode);
    if (action == Action::Default && regular && target.path.endsWith(".desktop"))
        return StartDesktopEntry(target.path, parameters, folder);
    if (action == Action::Default && regular && (target.info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)))
        return StartProgram(target.path, parameters, folder);
    return OpenWithDefaultApplication(target.path, target.info, folder);
}

// A URI: a file: URI opens its file or folder (it never runs a program), any
// other goes to the handler of its scheme. Text without a scheme is a path.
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

}  // namespace

ShellResult LinuxShell::Execute(const ShellRequest& request)
{
    const QByteArray file = QFile::encodeName(request.file);
    const QByteArray folder = QFile::encodeName(request.directory);
    // A NUL would cut the name short in every system call.
    if (file.isEmpty() || file.contains('\0'))
        return Failure(kFileNotFound);
    if (folder.contains('\0'))
        return Failure(kPathNotFound);

    g_autofree char* scheme = g_uri_parse_scheme(file.constData());
    if (scheme)
        return OpenAddress(file, folder);
    return OpenPath(file, request.parameters, folder, Action::Default);
}
