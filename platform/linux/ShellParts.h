// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parts of the Linux shell service, one file per job: paths and the
// checks made before anything starts, parameter splitting, starting a program
// directly, and launching through GIO (applications, documents, web addresses
// and desktop entries). LinuxShell.cpp picks the way for each request.

#include "platform/Shell.h"
#include "platform/StartupNotice.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

#include <optional>

namespace linuxshell {

// The failures that this service reports.
constexpr LaunchFailure kOtherFailure = LaunchFailure::OutOfResources;
constexpr LaunchFailure kFileNotFound = LaunchFailure::FileNotFound;
constexpr LaunchFailure kPathNotFound = LaunchFailure::PathNotFound;
constexpr LaunchFailure kAccessDenied = LaunchFailure::AccessDenied;
constexpr LaunchFailure kOutOfMemory = LaunchFailure::OutOfMemory;
constexpr LaunchFailure kBadFormat = LaunchFailure::BadFormat;
constexpr LaunchFailure kNoAssociation = LaunchFailure::NoAssociation;

inline ShellResult Success()
{
    return {true};
}
inline ShellResult Failure(LaunchFailure failure)
{
    return {false, failure};
}

// A failure that the system reported as `error` (an errno value). The
// failure's own message is kept where it says the same (nothing found, no
// memory); any other error is told in the system's words, as the shell's
// remaining messages speak of Windows.
ShellResult SystemFailure(LaunchFailure failure, int error);

// ---- Paths (ShellPaths.cpp) -------------------------------------------------

// The failure for a path that could not be reached: a missing folder on the
// way is told apart from a missing last name.
ShellResult UnreachableFailure(const QByteArray& path, int error);

struct Located {
    QByteArray path;  // absolute
    struct stat info {};
    std::optional<ShellResult> failure;
};

// What `file` names: a path from the current folder, or else, for a bare name,
// a program along PATH.
Located Locate(const QByteArray& file);

// The working folder must be an existing folder that may be entered; empty
// means the current folder. Nothing when it may be used.
std::optional<ShellResult> CheckWorkingFolder(const QByteArray& folder);

// ---- Parameters (ShellArguments.cpp) ----------------------------------------

// Splits a parameter list into a program's arguments; nothing is expanded
// and no shell is involved. Blanks separate arguments. A quote groups words
// only when it is balanced: "double quotes" anywhere, 'single quotes' where
// they open a word or follow a sign (an apostrophe between letters, as in
// "it's", is an ordinary character). A quote without its partner is an
// ordinary character too, so no text fails to split. A backslash outside
// quotes takes the next character as it is; inside double quotes it does so
// before " \ $ and `. $HOME, $(...), `...`, *, ; and | stay literal.
QStringList SplitParameters(const QString& parameters);
// The same, as the bytes handed to a program, followed by `files` as they
// stand, one argument each.
QList<QByteArray> ArgumentsOf(const QString& parameters, const QStringList& files = {});

// ---- Programs started directly (ProcessStart.cpp) ---------------------------

// Runs in a new process between fork and exec, so async-signal-safe calls
// only: the process leads a session of its own, and starts with no blocked or
// ignored signals inherited from the launcher.
void DetachAndResetSignals();

// Starts the program through a short-lived middle process, so that the
// program is no child of the launcher and leaves no zombie behind; exec's
// outcome comes back through a pipe before this returns. A non-empty
// `startupId` reaches it as DESKTOP_STARTUP_ID.
ShellResult StartProgram(const QByteArray& path, const QList<QByteArray>& arguments, const QByteArray& folder,
                         const QByteArray& startupId = {});

// ---- Startup notification (StartupAnnouncement.cpp) -------------------------

// Every start of a program or an application below is announced to `notice`
// (none: not announced), and the announcement ended when the start fails.

// Starts the program at `path` as StartProgram does, announced.
ShellResult StartAnnouncedProgram(const QByteArray& path, const QList<QByteArray>& arguments, const QByteArray& folder,
                                  IStartupNotice* notice);

// ---- Applications of the desktop (GioLaunch.cpp) ----------------------------

// Opens a folder or document with the default application of its type.
ShellResult OpenWithDefaultApplication(const QByteArray& path, const struct stat& info, const QByteArray& folder,
                                       IStartupNotice* notice);

// Opens a web address (or any URI but a file's) with the default handler of
// its scheme.
ShellResult OpenUri(const QByteArray& uri, const char* scheme, const QByteArray& folder, IStartupNotice* notice);

// Starts a desktop entry as it says: an application with the parameters and
// the files as its files or URIs (its field codes place them), or a link with
// its URL (never with files). With `action`, the application's action of that
// id in place of its main command.
ShellResult StartDesktopEntry(const QByteArray& path, const QString& parameters, const QStringList& files,
                              const QByteArray& folder, IStartupNotice* notice, const QString& action = {});

// Whether the desktop entry at `path` takes files: an application whose
// command has a place for them (%f, %F, %u or %U). An entry that cannot be
// read is left to its start to refuse.
FilesRefusal DesktopEntryRefusesFiles(const QByteArray& path);

// ---- The way for each request (LinuxShell.cpp) ------------------------------

// A URI: a file: URI opens its file or folder (it never runs a program), any
// other goes to the handler of its scheme. Text without a scheme is a path.
ShellResult OpenAddress(const QByteArray& address, const QByteArray& folder, IStartupNotice* notice);

}  // namespace linuxshell
