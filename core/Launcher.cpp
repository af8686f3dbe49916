// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Launcher.h"

#include "platform/Shell.h"

#include <QCoreApplication>

// Opens what a launcher names through the shell and turns failures into text for the user. Launch
// hands its fields to the shell's Execute and raises ELaunchError on failure, using
// LaunchErrorMessage when the shell's result carries no message of its own. FilesRefusalMessage
// stands apart from that path: it words the reason why an item cannot take files.
QString LaunchErrorMessage(LaunchFailure failure)
{
    // No final period: the error box adds it.
    switch (failure) {
    case LaunchFailure::OutOfResources:
        // Qt looks a translation up by context and source text, so changing either one here leaves
        // existing translations without a match and the English text is shown.
        return QCoreApplication::translate("TRzLauncher", "Out of memory or executable file is corrupt");
    case LaunchFailure::FileNotFound: return QCoreApplication::translate("TRzLauncher", "File was not found");
    case LaunchFailure::PathNotFound: return QCoreApplication::translate("TRzLauncher", "Path was not found");
    case LaunchFailure::AccessDenied:
        return QCoreApplication::translate("TRzLauncher", "Sharing violation or netword error");
    case LaunchFailure::SeparateDataSegments:
        return QCoreApplication::translate("TRzLauncher", "A library required separate data segments for each task");
    case LaunchFailure::OutOfMemory:
        return QCoreApplication::translate("TRzLauncher", "Insufficient memory to start application");
    case LaunchFailure::WrongWindowsVersion:
        return QCoreApplication::translate("TRzLauncher", "Incorrect version of Windows");
    case LaunchFailure::BadFormat:
        return QCoreApplication::translate("TRzLauncher",
                                           "File is not a Windows application or there was an error in the .EXE image");
    case LaunchFailure::OtherOperatingSystem:
        return QCoreApplication::translate("TRzLauncher", "Application was designed for a different operating system");
    case LaunchFailure::MsDos4Application:
        return QCoreApplication::translate("TRzLauncher", "Application was designed for MS-DOS 4.0");
    case LaunchFailure::UnknownExecutableType:
        return QCoreApplication::translate("TRzLauncher", "Unknown executable file type");
    case LaunchFailure::RealModeApplication:
        return QCoreApplication::translate("TRzLauncher", "Cannot load a real-mode application");
    case LaunchFailure::MultipleDataSegments:
        return QCoreApplication::translate(
            "TRzLauncher",
            "Cannot load a second instance of an executable file containing multiple, non-read-only data segments");
    case LaunchFailure::CompressedExecutable:
        return QCoreApplication::translate("TRzLauncher", "Cannot load a compressed executable file");
    case LaunchFailure::InvalidLibrary:
        return QCoreApplication::translate("TRzLauncher", "A dynamic-link library (DLL) file is invalid");
    case LaunchFailure::NeedsWin32Extensions:
        return QCoreApplication::translate("TRzLauncher", "Application requires Windows 32-bit extensions");
    case LaunchFailure::NoAssociation:
        return QCoreApplication::translate("TRzLauncher", "No association for specified file type");
    }
    // Reached by a value that matches no case, which an enum based on int can hold. If the shell
    // gave no message either, Launch raises its error with an empty text.
    return {};
}

QString FilesRefusalMessage(FilesRefusal refusal, const QString& title)
{
    // The title is put in after the translation lookup, so a translated sentence can place %1
    // wherever its grammar needs it.
    switch (refusal) {
    case FilesRefusal::None: return {};
    case FilesRefusal::Folder:
        return QCoreApplication::translate("TRzLauncher", "\"%1\" is a folder: it cannot open files").arg(title);
    case FilesRefusal::Document:
        return QCoreApplication::translate("TRzLauncher", "\"%1\" is a document, not a program: it cannot open files")
            .arg(title);
    case FilesRefusal::Address:
        return QCoreApplication::translate("TRzLauncher", "\"%1\" is a web address: it cannot open files").arg(title);
    case FilesRefusal::Link:
        return QCoreApplication::translate("TRzLauncher", "\"%1\" is a link to an address: it cannot open files")
            .arg(title);
    case FilesRefusal::EntryTakesNoFiles:
        return QCoreApplication::translate("TRzLauncher",
                                           "\"%1\" does not take files: its desktop entry has no place for them")
            .arg(title);
    }
    return {};
}

void TRzLauncher::Launch()
{
    // The braces fill the request by position. ProgramName, Parameters, StartDir and Action are
    // all strings, so two of them swapped would still compile and reach the shell in the wrong
    // places.
    const ShellResult result = shell_.Execute({ProgramName, Parameters, StartDir, Action, Files});
    if (!result.ok) {
        // The shell's own message takes precedence; the text by failure kind is used only when
        // that message is empty.
        const QString message = result.message.isEmpty() ? LaunchErrorMessage(result.failure) : result.message;
        // The failure kind travels along as a plain int, so a handler can tell failures apart
        // without comparing translated text.
        throw ELaunchError(message, static_cast<int>(result.failure));
    }
}
