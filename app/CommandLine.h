// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's command line. Without options Dovrane starts folded at the
// corner; each option names one command for the copy that runs (started first
// when none runs, except for --quit).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

enum class StartCommand {
    None,       // a plain start
    Open,       // open the bar and give it the keyboard
    Run,        // open the Run dialog
    Customize,  // open the Customize dialog
    Quit,       // end the running copy as Exit does
    Restore,    // a start by the session manager (-session): nothing for a copy that runs
};

struct ParsedCommandLine {
    enum class Outcome {
        Start,  // go on with `command`
        Print,  // write `text` to standard output and exit 0 (--help, --version)
        Fail,   // write `text` to standard error and exit with a non-zero code
    };
    Outcome outcome = Outcome::Start;
    StartCommand command = StartCommand::None;
    QString text;
};

// Reads the arguments (the program name first). Needs no application object,
// no display and no settings file.
ParsedCommandLine ParseCommandLine(const QStringList& arguments, const QString& version);

// `text` as an error message may print it: control characters (terminal
// escape sequences among them) written as \xNN, and cut after `longest`
// characters.
QString PrintableText(const QString& text, qsizetype longest = 200);

// The word that carries a command to the running copy, and back. A plain start
// of a second copy asks the running one to open its bar; a start by the
// session manager asks for nothing.
QByteArray HandOverWord(StartCommand command);
std::optional<StartCommand> CommandFromHandOverWord(const QByteArray& word);
