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
    // On failure, a message of its own where the code's message would not
    // tell the user why; empty otherwise.
    QString message = {};
};

class IShell {
public:
    virtual ~IShell() = default;
    virtual ShellResult Execute(const ShellRequest& request) = 0;
    // Whether `address` is a URI that opens with an application of the
    // desktop: a web address (or any other scheme) with a handler, or a file:
    // URI of an existing file or folder. Plain paths are not addresses.
    virtual bool OpensAddress(const QString& address) = 0;
    // Whether `name`, a name without a folder, is a program found along PATH:
    // what Execute starts for a bare name that names nothing in the current
    // folder.
    virtual bool FindsOnPath(const QString& name) = 0;
};
