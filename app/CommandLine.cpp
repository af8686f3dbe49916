// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <QCommandLineParser>

#include <array>

namespace {

struct CommandOption {
    StartCommand command;
    const char* name;
    const char* word;
    const char* description;
};

constexpr std::array<CommandOption, 4> kCommandOptions{{
    {StartCommand::Open, "open", "open",
     "Open the bar and give it the keyboard, as if the pointer had touched the corner. Bind this to a key in the "
     "desktop's keyboard shortcuts."},
    {StartCommand::Run, "run", "run", "Open the Run dialog."},
    {StartCommand::Customize, "customize", "customize", "Open the Customize dialog of the bar shown."},
    {StartCommand::Quit, "quit", "quit", "End the running Dovrane as Exit does, saving its settings."},
}};

// Options of Qt's own that a desktop session or a user may pass on: they are
// left to Qt (a session manager restarts programs with -session).
constexpr std::array<const char*, 3> kQtOptionsWithValue{{"platform", "display", "session"}};

constexpr const char* kRestoreWord = "restore";

}  // namespace

QString PrintableText(const QString& text, qsizetype longest)
{
    // Control characters would reach the terminal as they are: an escape
    // sequence in an argument could rewrite what the terminal shows.
    QString shown;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x20 || code == 0x7f || (code >= 0x80 && code < 0xa0) || code == 0x2028 || code == 0x2029)
            shown += QStringLiteral("\\x%1").arg(uint(code), code > 0xff ? 4 : 2, 16, QLatin1Char('0'));
        else if (code == u'\\')
            shown += QStringLiteral("\\\\");
        else
            shown += c;
    }
    if (shown.size() > longest)
        shown = shown.left(longest) + QStringLiteral("...");
    return shown;
}

ParsedCommandLine ParseCommandLine(const QStringList& arguments, const QString& version)
{
    // A start without options (at every login) has nothing to parse.
    if (arguments.size() <= 1)
        return {};
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A program launcher that waits, folded to one pixel, in the top-left corner of the screen.\n"
                       "A second start hands its command to the Dovrane that runs for the same user and display."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    for (const CommandOption& option : kCommandOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(option.name), QString::fromLatin1(option.description)));
    for (const char* name : kQtOptionsWithValue) {
        QCommandLineOption qtOption(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qtOption);
    }

    ParsedCommandLine result;
    if (!parser.parse(arguments)) {
        result.outcome = ParsedCommandLine::Outcome::Fail;
        result.text = QStringLiteral("dovrane: %1\nTry 'dovrane --help' for the options.\n")
                          .arg(PrintableText(parser.errorText()));
        return result;
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        result.outcome = ParsedCommandLine::Outcome::Print;
        QString text = parser.helpText();
        // The usage line names the program as it is installed, not the path it was started by.
        const qsizetype lineEnd = text.indexOf(u'\n');
        result.text = QStringLiteral("Usage: dovrane [option]") + text.mid(lineEnd);
        return result;
    }
    if (parser.isSet(versionOption)) {
        result.outcome = ParsedCommandLine::Outcome::Print;
        result.text = QStringLiteral("Dovrane %1\n").arg(version);
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.outcome = ParsedCommandLine::Outcome::Fail;
        result.text = QStringLiteral("dovrane: unexpected argument '%1'\nTry 'dovrane --help' for the options.\n")
                          .arg(PrintableText(parser.positionalArguments().constFirst()));
        return result;
    }

    QStringList chosen;
    for (const CommandOption& option : kCommandOptions) {
        if (parser.isSet(QString::fromLatin1(option.name))) {
            chosen.append(QStringLiteral("--") + QString::fromLatin1(option.name));
            result.command = option.command;
        }
    }
    // The session manager restarts the program at login with -session; the
    // autostart entry may start it too. Neither is a user's request to open.
    if (chosen.isEmpty() && parser.isSet(QStringLiteral("session")))
        result.command = StartCommand::Restore;
    if (chosen.size() > 1) {
        result.outcome = ParsedCommandLine::Outcome::Fail;
        result.command = StartCommand::None;
        result.text =
            QStringLiteral("dovrane: give one command at a time, not %1\n").arg(chosen.join(QStringLiteral(" and ")));
    }
    return result;
}

QByteArray HandOverWord(StartCommand command)
{
    for (const CommandOption& option : kCommandOptions) {
        if (option.command == command)
            return option.word;
    }
    if (command == StartCommand::Restore)
        return kRestoreWord;
    return "open";  // a plain start opens the bar of the running copy
}

std::optional<StartCommand> CommandFromHandOverWord(const QByteArray& word)
{
    if (word == kRestoreWord)
        return StartCommand::Restore;
    for (const CommandOption& option : kCommandOptions) {
        if (word == option.word)
            return option.command;
    }
    return std::nullopt;
}
