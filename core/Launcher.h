#pragma once
// The launcher component: opens ProgramName through the desktop's shell.

#include "core/Errors.h"

#include <QString>

class IShell;

enum class TShowMode { smNormal, smMaximized, smMinimized };

// A failed launch: the shell's failure code and its launch error message, or
// the shell's own message where it gives one.
class ELaunchError : public EDovraneError {
public:
    ELaunchError(QString message, int code) : EDovraneError(std::move(message)), ErrorCode(code) {}
    int ErrorCode;
};

// The launch error message for a shell failure code (string 25000 + code);
// the empty text for a code without one.
QString LaunchErrorMessage(int code);

// The shell's show command for a show mode: 1 normal, 3 maximized, 2 minimized.
int ShowCommandFor(TShowMode mode);

class TRzLauncher {
public:
    explicit TRzLauncher(IShell& shell) : shell_(shell) {}

    QString ProgramName;  // a program, document, folder or web address
    QString Parameters;   // handed to what is opened
    QString StartDir;     // working folder; empty: the current folder
    TShowMode ShowMode = TShowMode::smNormal;

    // Opens ProgramName with the default action of its type; raises
    // ELaunchError when the shell reports a failure. The fields are passed
    // whole, however long they are.
    void Launch();

private:
    IShell& shell_;
};
