#pragma once
// Opening a program, document, folder or web address the way the desktop's
// file manager would, as one request with the shell's failure codes.

#include <QString>

struct ShellRequest {
    QString file;         // what to open
    QString parameters;   // passed to a program, split by the shell's quoting rules
    QString directory;    // working folder; empty: the current folder
    int showCommand = 1;  // 1 normal, 3 maximized, 2 minimized (nothing to map it to on X11)
};

struct ShellResult {
    bool ok = false;
    int code = 0;  // on failure: the shell's failure code (0 to 32)
};

class IShell {
public:
    virtual ~IShell() = default;
    virtual ShellResult Execute(const ShellRequest& request) = 0;
};
