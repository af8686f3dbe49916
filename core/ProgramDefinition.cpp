// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ProgramDefinition.h"

#include "core/IntegerText.h"
#include "platform/ProgramFolders.h"
#include "platform/IniDocument.h"
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QLocale>

// Converts a program definition between its stored line and its fields, and derives icon source,
// icon number and start-in folder from single values. SplitDefinition undoes BuildDefinition as
// long as no field contains "|", since nothing is escaped. The functions keep no state between
// calls.
DefinitionFields SplitDefinition(const QString& line)
{
    DefinitionFields fields;
    qsizetype start = 0;
    for (QString& field : fields) {
        const qsizetype bar = line.indexOf(u'|', start);
        if (bar < 0)
            break;  // no closing "|": this field and the rest stay empty
        field = line.mid(start, bar - start);
        start = bar + 1;
    }
    return fields;
}

QString BuildDefinition(const DefinitionFields& fields)
{
    QString line;
    for (const QString& field : fields)
        line += field + u'|';
    return line;
}

QString TooLongToKeep(const QString& line)
{
    // Ties the limit to the settings reader's buffer: changing one without the other stops the
    // build.
    static_assert(kLongestKeptLine == IniDocument::kValueBufferChars - 1);
    if (line.size() <= kLongestKeptLine)
        return {};
    const QLocale english(QLocale::English);
    return QCoreApplication::translate("ProgramDefinition", "%1 characters, and the settings keep %2")
        .arg(english.toString(line.size()), english.toString(kLongestKeptLine));
}

std::int32_t StrToIntDef(const QString& text, std::int32_t fallback)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    // Only leading spaces were skipped, so " 7" gives 7, but "7 " or a leading tab gives the
    // fallback.
    return ReadIntegerText(QStringView(text).mid(i)).value_or(fallback);
}

QString IconSourceOf(const QString& iconFile, const QString& commandLine)
{
    return iconFile.isEmpty() ? commandLine : iconFile;
}

std::int32_t IconNumberOf(const QString& iconNum)
{
    return StrToIntDef(iconNum, 0);
}

QString FolderPart(const QString& path)
{
    // Without a "/" lastIndexOf gives -1, so the folder part is empty and FileNamePart returns the
    // whole path.
    return path.left(path.lastIndexOf(u'/') + 1);
}

QString FileNamePart(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString StartInFor(IShell& shell, const QString& file)
{
    if (shell.LauncherTitle(file))
        return {};
    const QString folder = FolderPart(file);
    if (IsProgramFolder(folder))
        return {};
    return folder;
}
