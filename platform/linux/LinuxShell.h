// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's default action on Linux. Web addresses, folders and documents
// open with the desktop's default application for their type (GIO), desktop
// entries start as they say, and executable files start directly, without a
// shell. Failures carry the shell's failure codes:
//   2  nothing of that name was found
//   3  a folder on the way, or the working folder, does not exist
//   5  no permission to read, enter or run it, or a desktop entry that is
//      neither executable nor installed among the applications (with a
//      message of its own, as desktops refuse such entries)
//   8  no memory or processes left to start it
//   11 not a format the system can run, or an unreadable desktop entry
//   31 no application is registered for its type
//   0  any other failure, and parameters for a desktop entry whose field
//      codes stand inside quotes (with a message of its own)
// A failure that the system reports with an error number carries the
// system's message for it, unless the code's own message says the same
// (nothing found, no memory); so does an unreadable desktop entry.
// A request for one of a desktop entry's actions starts that action's command
// as the entry's own would start; it fails for anything but a desktop entry
// that offers the action.
// Checks happen before anything starts, and a program's own start-up failures
// are known before Execute returns.

#include "platform/Shell.h"
#include "platform/StartupNotice.h"

class LinuxShell : public IShell {
public:
    // Every start from here on is announced to `notice` (startup
    // notification); none: not announced. It outlives the shell's use.
    void AnnounceStartsTo(IStartupNotice* notice) { notice_ = notice; }

    ShellResult Execute(const ShellRequest& request) override;
    bool OpensAddress(const QString& address) override;
    bool FindsOnPath(const QString& name) override;
    std::optional<QString> LauncherTitle(const QString& path) override;
    QList<LauncherAction> LauncherActions(const QString& path) override;
    FilesRefusal RefusesFiles(const QString& file) override;

private:
    IStartupNotice* notice_ = nullptr;
};
