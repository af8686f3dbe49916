// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening a program, document, folder or web address the way the desktop's
// file manager would, as one request that succeeds or fails with a named kind.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct ShellRequest {
    QString file;        // what to open
    QString parameters;  // passed to a program, split by the shell's quoting rules
    QString directory;   // working folder; empty: the current folder
    // One of the actions a launcher offers (LauncherActions), started in
    // place of its main command; empty: the main command.
    QString action = {};
    // Files (paths or addresses) handed to the program after its parameters,
    // each one argument as it stands, never split; a desktop entry places
    // them through its field codes.
    QStringList files = {};
};

// Why a program cannot be started with files handed to it.
enum class FilesRefusal {
    None,               // it takes files
    Folder,             // a folder opens, it starts nothing
    Document,           // a document opens with its application
    Address,            // a web address (or other URI) opens with its handler
    Link,               // a desktop entry that links to an address
    EntryTakesNoFiles,  // a desktop entry whose command has no place for files
};

// An action that a launcher of the desktop offers beside its main command
// ("New Window").
struct LauncherAction {
    QString id;    // what ShellRequest::action names it by
    QString name;  // in the user's language
    QString icon;  // its icon's name in the icon theme, or a path; may be empty
};

// Why the shell could not open something. Each kind's value is the shell's
// failure code for it, the number a launch error carries.
enum class LaunchFailure : int {
    OutOfResources = 0,
    FileNotFound = 2,
    PathNotFound = 3,
    AccessDenied = 5,
    SeparateDataSegments = 6,
    OutOfMemory = 8,
    WrongWindowsVersion = 10,
    BadFormat = 11,
    OtherOperatingSystem = 12,
    MsDos4Application = 13,
    UnknownExecutableType = 14,
    RealModeApplication = 15,
    MultipleDataSegments = 16,
    CompressedExecutable = 19,
    InvalidLibrary = 20,
    NeedsWin32Extensions = 21,
    NoAssociation = 31,
};

struct ShellResult {
    bool ok = false;
    LaunchFailure failure = LaunchFailure::OutOfResources;  // on failure: its kind
    // On failure, a message of its own where the kind's message would not
    // tell the user why; empty otherwise.
    QString message = {};
};

class IShell {
public:
    virtual ~IShell() = default;
    // With files, only a target that takes them starts (see RefusesFiles);
    // any other fails with NoAssociation and opens nothing.
    virtual ShellResult Execute(const ShellRequest& request) = 0;
    // Whether `address` is a URI that opens with an application of the
    // desktop: a web address (or any other scheme) with a handler, or a file:
    // URI of an existing file or folder. Plain paths are not addresses.
    virtual bool OpensAddress(const QString& address) = 0;
    // Whether `name`, a name without a folder, is a program found along PATH:
    // what Execute starts for a bare name that names nothing in the current
    // folder.
    virtual bool FindsOnPath(const QString& name) = 0;
    // When `path` is a launcher of the desktop (a file that starts a program
    // as it says), the name it shows the user, empty when it names itself
    // nothing; for any other file, nothing.
    virtual std::optional<QString> LauncherTitle(const QString& path) = 0;
    // The actions a launcher of the desktop offers, in its order; none for
    // any other file.
    virtual QList<LauncherAction> LauncherActions(const QString& path) = 0;
    // Whether `file`, started as Execute starts it, takes files handed to it.
    // A file that cannot be found is not refused here: starting it tells why.
    virtual FilesRefusal RefusesFiles(const QString& file) = 0;
};
