// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The launcher component: opens ProgramName through the desktop's shell.

#include "core/Errors.h"

#include <QString>
#include <QStringList>

class IShell;
enum class LaunchFailure : int;  // platform/Shell.h
enum class FilesRefusal;         // platform/Shell.h

// How a started program's first window is to be shown. Every launcher shows
// it normally, and the desktop takes no wish of the kind from a launcher, so
// the shell is never told.
enum class TShowMode { smNormal, smMaximized, smMinimized };

// A failed launch: the shell's failure code and its launch error message, or
// the shell's own message where it gives one.
class ELaunchError : public EDovraneError {
public:
    ELaunchError(QString message, int code) : EDovraneError(std::move(message)), ErrorCode(code) {}
    int ErrorCode;
};

// The launch error message of a failure kind; the empty text for a value that
// names no kind.
QString LaunchErrorMessage(LaunchFailure failure);

// Why the program `title` cannot open files dropped on it; empty when it can.
QString FilesRefusalMessage(FilesRefusal refusal, const QString& title);

class TRzLauncher {
public:
    explicit TRzLauncher(IShell& shell) : shell_(shell) {}

    QString ProgramName;  // a program, document, folder or web address
    QString Parameters;   // handed to what is opened
    QString StartDir;     // working folder; empty: the current folder
    QString Action;       // one of a launcher's actions, in place of its main command; empty: none
    QStringList Files;    // handed to the program after Parameters, each as it stands
    TShowMode ShowMode = TShowMode::smNormal;

    // Opens ProgramName with the default action of its type; raises
    // ELaunchError when the shell reports a failure. The fields are passed
    // whole, however long they are.
    void Launch();

private:
    IShell& shell_;
};
