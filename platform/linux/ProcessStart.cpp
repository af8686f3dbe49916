// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/ShellParts.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace linuxshell {

// Starts a program as a detached process and tells the caller whether exec worked. StartProgram
// builds the argument and environment arrays and a status pipe, then forks twice: the middle
// process exits at once, and its child goes through RunProgram, which sets up session, folder,
// standard input and descriptors before exec. A step that fails sends a StartFailure through the
// pipe, which the parent turns into a ShellResult; end of file without data counts as success.
void DetachAndResetSignals()
{
    setsid();
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    // Exec resets caught signals by itself but leaves ignored ones ignored, hence the explicit
    // reset. SIGKILL and SIGSTOP refuse the change, so results are not checked.
    for (int signal = 1; signal < NSIG; ++signal)
        sigaction(signal, &standard, nullptr);
}

namespace {

LaunchFailure CodeForExecError(int error)
{
    switch (error) {
    case ENOENT:
    case ELOOP:
    case ENAMETOOLONG: return kFileNotFound;  // the program, or the interpreter its "#!" names
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case ETXTBSY: return kAccessDenied;
    case ENOMEM:
    case E2BIG:
    case EAGAIN: return kOutOfMemory;
    case ENOEXEC:
    case ELIBBAD:
    case EINVAL:
    case EISDIR:
    case EIO: return kBadFormat;
    default: return kOtherFailure;
    }
}

LaunchFailure CodeForFolderError(int error)
{
    // A missing folder (ENOENT) ends as kPathNotFound here, while the same error from exec gives
    // kFileNotFound.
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
    char* const* envp;   // null: the launcher's own environment
};

constexpr char kStartupIdVariable[] = "DESKTOP_STARTUP_ID=";

// The launcher's environment with DESKTOP_STARTUP_ID set to `startupId`.
QList<QByteArray> EnvironmentWithStartupId(const QByteArray& startupId)
{
    QList<QByteArray> environment;
    for (char** variable = environ; *variable; ++variable) {
        // The length leaves out the terminating null but includes the "=", so a longer name such
        // as DESKTOP_STARTUP_ID_X is kept. Dropping the inherited entry leaves the new one without
        // a duplicate.
        if (std::strncmp(*variable, kStartupIdVariable, sizeof kStartupIdVariable - 1) != 0)
            environment.append(QByteArray(*variable));
    }
    environment.append(kStartupIdVariable + startupId);
    return environment;
}

// Only async-signal-safe calls from here on: the program may have threads.
[[noreturn]] void Report(int statusPipe, StartFailure::Step step, int error)
{
    const StartFailure failure{step, error};
    [[maybe_unused]] const ssize_t written = write(statusPipe, &failure, sizeof failure);
    // Unlike exit(), this runs no exit handlers and flushes no stdio buffers copied from the
    // launcher.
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
    // If the launcher had no standard input, open() may itself return 0; closing it then would
    // leave the program without one.
    if (null != STDIN_FILENO)
        close(null);

    // None of the launcher's files stay open in the program.
    close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);

    if (plan.envp)
        execve(plan.program, plan.argv, plan.envp);
    else
        execv(plan.program, plan.argv);
    // Reached only when exec fails. The status pipe still works, because close_range only marked
    // it to close on exec.
    Report(statusPipe, StartFailure::Exec, errno);
}

}  // namespace

ShellResult StartProgram(const QByteArray& path, const QList<QByteArray>& arguments, const QByteArray& folder,
                         const QByteArray& startupId)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.constData()));
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    // Made before the fork: the new process may only make async-signal-safe calls.
    const QList<QByteArray> environment =
        startupId.isEmpty() ? QList<QByteArray>() : EnvironmentWithStartupId(startupId);
    std::vector<char*> envp;
    for (const QByteArray& variable : environment)
        envp.push_back(const_cast<char*>(variable.constData()));
    envp.push_back(nullptr);
    // The plan only borrows pointers, so the arrays and the byte arrays behind them must live
    // until the fork has copied them.
    const StartPlan plan{path.constData(), argv.data(), folder.isEmpty() ? nullptr : folder.constData(),
                         startupId.isEmpty() ? nullptr : envp.data()};

    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0)
        return SystemFailure(kOutOfMemory, errno);

    const pid_t middle = fork();
    if (middle < 0) {
        const int error = errno;
        close(status[0]);
        close(status[1]);
        return SystemFailure(kOutOfMemory, error);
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

    // The parent's own write end must go first, or the read below would never see end of file.
    close(status[1]);
    // Reaps the middle process, which ends right after its own fork, so the wait does not last as
    // long as the program.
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
    // A failed read or a partial record names no step, so only the general failure is left.
    if (received != sizeof failure)
        return Failure(kOtherFailure);
    switch (failure.step) {
    case StartFailure::Fork: return SystemFailure(kOutOfMemory, failure.error);
    case StartFailure::Folder: return SystemFailure(CodeForFolderError(failure.error), failure.error);
    case StartFailure::Exec: break;
    }
    return SystemFailure(CodeForExecError(failure.error), failure.error);
}

}  // namespace linuxshell
