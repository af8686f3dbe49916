#pragma once
// The launcher component: opens ProgramName through the desktop's shell.

#include "Errors.h"

#include <QString>

class IShell;

enum class TShowMode { smNormal, smMaximized, smMinimized };

class ELaunchError : public EDovraneError {
public:
    ELaunchError(QString message, int code) : EDovraneError(std::move(message)), ErrorCode(code) {}
    int ErrorCode;
};

// The launch error message for a shell failure code (string 25000 + code);
// the empty text for a code without one.
QString LaunchErrorMessage(int code);

class TRzLauncher {
public:
    explicit TRzLauncher(IShell& shell) : shell_(shell) {}

    QString ProgramName;
    QString Parameters;
    QString StartDir;
    TShowMode ShowMode = TShowMode::smNormal;

    // Opens ProgramName; raises ELaunchError when the shell reports a failure.
    void Launch();

private:
    IShell& shell_;
};
