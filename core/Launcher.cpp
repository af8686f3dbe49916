#include "core/Launcher.h"

#include "platform/Shell.h"

#include <QtGlobal>

namespace {

// The launch error messages, string resources numbered 25000 + code. They
// carry no final period: the error box adds it.
constexpr int kLaunchErrorBase = 25000;

struct StringResource {
    int id;
    const char* text;
};

constexpr StringResource kStringResources[] = {
    {kLaunchErrorBase + 0, "Out of memory or executable file is corrupt"},
    {kLaunchErrorBase + 2, "File was not found"},
    {kLaunchErrorBase + 3, "Path was not found"},
    {kLaunchErrorBase + 5, "Sharing violation or netword error"},
    {kLaunchErrorBase + 6, "A library required separate data segments for each task"},
    {kLaunchErrorBase + 8, "Insufficient memory to start application"},
    {kLaunchErrorBase + 10, "Incorrect version of Windows"},
    {kLaunchErrorBase + 11, "File is not a Windows application or there was an error in the .EXE image"},
    {kLaunchErrorBase + 12, "Application was designed for a different operating system"},
    {kLaunchErrorBase + 13, "Application was designed for MS-DOS 4.0"},
    {kLaunchErrorBase + 14, "Unknown executable file type"},
    {kLaunchErrorBase + 15, "Cannot load a real-mode application"},
    {kLaunchErrorBase + 16,
     "Cannot load a second instance of an executable file containing multiple, non-read-only data segments"},
    {kLaunchErrorBase + 19, "Cannot load a compressed executable file"},
    {kLaunchErrorBase + 20, "A dynamic-link library (DLL) file is invalid"},
    {kLaunchErrorBase + 21, "Application requires Windows 32-bit extensions"},
    {kLaunchErrorBase + 31, "No association for specified file type"},
};

// The text of a string resource; the empty text for a number without one.
QString LoadStr(qint64 id)
{
    for (const StringResource& resource : kStringResources) {
        if (resource.id == id)
            return QString::fromLatin1(resource.text);
    }
    return {};
}

}  // namespace

QString LaunchErrorMessage(int code)
{
    return LoadStr(qint64{kLaunchErrorBase} + code);  // wide: any int code is safe
}

int ShowCommandFor(TShowMode mode)
{
    switch (mode) {
    case TShowMode::smNormal: return 1;     // SW_SHOWNORMAL
    case TShowMode::smMaximized: return 3;  // SW_SHOWMAXIMIZED
    case TShowMode::smMinimized: return 2;  // SW_SHOWMINIMIZED
    }
    return 1;
}

void TRzLauncher::Launch()
{
    ShellRequest request;
    request.file = ProgramName;
    request.parameters = Parameters;
    request.directory = StartDir;
    request.showCommand = ShowCommandFor(ShowMode);

    const ShellResult result = shell_.Execute(request);
    if (!result.ok)
        throw ELaunchError(result.message.isEmpty() ? LaunchErrorMessage(result.code) : result.message, result.code);
}
