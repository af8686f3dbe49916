#include "core/Launcher.h"

#include "platform/Shell.h"

QString LaunchErrorMessage(LaunchFailure failure)
{
    // No final period: the error box adds it.
    switch (failure) {
    case LaunchFailure::OutOfResources: return QStringLiteral("Out of memory or executable file is corrupt");
    case LaunchFailure::FileNotFound: return QStringLiteral("File was not found");
    case LaunchFailure::PathNotFound: return QStringLiteral("Path was not found");
    case LaunchFailure::AccessDenied: return QStringLiteral("Sharing violation or netword error");
    case LaunchFailure::SeparateDataSegments:
        return QStringLiteral("A library required separate data segments for each task");
    case LaunchFailure::OutOfMemory: return QStringLiteral("Insufficient memory to start application");
    case LaunchFailure::WrongWindowsVersion: return QStringLiteral("Incorrect version of Windows");
    case LaunchFailure::BadFormat:
        return QStringLiteral("File is not a Windows application or there was an error in the .EXE image");
    case LaunchFailure::OtherOperatingSystem:
        return QStringLiteral("Application was designed for a different operating system");
    case LaunchFailure::MsDos4Application: return QStringLiteral("Application was designed for MS-DOS 4.0");
    case LaunchFailure::UnknownExecutableType: return QStringLiteral("Unknown executable file type");
    case LaunchFailure::RealModeApplication: return QStringLiteral("Cannot load a real-mode application");
    case LaunchFailure::MultipleDataSegments:
        return QStringLiteral(
            "Cannot load a second instance of an executable file containing multiple, non-read-only data segments");
    case LaunchFailure::CompressedExecutable: return QStringLiteral("Cannot load a compressed executable file");
    case LaunchFailure::InvalidLibrary: return QStringLiteral("A dynamic-link library (DLL) file is invalid");
    case LaunchFailure::NeedsWin32Extensions: return QStringLiteral("Application requires Windows 32-bit extensions");
    case LaunchFailure::NoAssociation: return QStringLiteral("No association for specified file type");
    }
    return {};
}

void TRzLauncher::Launch()
{
    const ShellResult result = shell_.Execute({ProgramName, Parameters, StartDir});
    if (!result.ok) {
        const QString message = result.message.isEmpty() ? LaunchErrorMessage(result.failure) : result.message;
        throw ELaunchError(message, static_cast<int>(result.failure));
    }
}
