// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

#include <algorithm>
#include <memory>

namespace {

// The locale's variables, the first that is set naming it.
constexpr const char* kLocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
constexpr char kLanguageVariable[] = "LANGUAGE";

// "de_DE.UTF-8@euro" -> "de_DE". Plain scanning: a regular expression would
// load and compile the pattern engine at every start for this one line.
QString WithoutCodesetAndModifier(QString locale)
{
    const auto end = std::find_if(locale.cbegin(), locale.cend(), [](QChar c) { return c == u'.' || c == u'@'; });
    locale.truncate(end - locale.cbegin());
    return locale;
}

bool IsEnglish(const QString& language)
{
    return language == QLatin1String("en") || language.startsWith(QLatin1String("en_"));
}

// Loads <name>_<language>.qm from the first folder that has it, trying the
// language with and without its country ("de_AT", then "de").
bool LoadInto(QCoreApplication& application, const QString& name, const QString& language, const QStringList& folders)
{
    for (const QString& folder : folders) {
        auto translator = std::make_unique<QTranslator>(&application);
        if (translator->load(name + u'_' + language, folder, QStringLiteral("_")) && !translator->isEmpty()) {
            QCoreApplication::installTranslator(translator.release());
            return true;
        }
    }
    return false;
}

}  // namespace

QStringList UserLanguages(const QProcessEnvironment& environment)
{
    QString locale;
    for (const char* variable : kLocaleVariables) {
        locale = environment.value(QString::fromLatin1(variable));
        if (!locale.isEmpty())
            break;
    }
    const QString language = WithoutCodesetAndModifier(locale);
    // gettext ignores LANGUAGE where the locale is C: a program run with
    // LANG=C speaks English.
    if (language.isEmpty() || language == QLatin1String("C") || language == QLatin1String("POSIX"))
        return {};
    QStringList languages;
    for (const QString& wanted :
         environment.value(QString::fromLatin1(kLanguageVariable)).split(u':', Qt::SkipEmptyParts)) {
        const QString plain = WithoutCodesetAndModifier(wanted);
        if (!plain.isEmpty() && !languages.contains(plain))
            languages.append(plain);
    }
    if (languages.isEmpty())
        languages.append(language);
    return languages;
}

QProcessEnvironment LanguageEnvironment()
{
    // These variables alone: copying the whole environment costs a hundred
    // thousand instructions of every start.
    QProcessEnvironment environment;
    const auto copy = [&environment](const char* variable) {
        if (qEnvironmentVariableIsSet(variable))
            environment.insert(QString::fromLatin1(variable), qEnvironmentVariable(variable));
    };
    for (const char* variable : kLocaleVariables)
        copy(variable);
    copy(kLanguageVariable);
    return environment;
}

QStringList TranslationFolders(const QString& programFolder)
{
    return {programFolder, QDir::cleanPath(programFolder + QStringLiteral("/../share/dovrane/translations"))};
}

QString LoadTranslations(QCoreApplication& application, const QStringList& languages, const QStringList& programFolders,
                         const QString& qtFolder)
{
    QString loaded;
    bool qtLoaded = false;
    for (const QString& language : languages) {
        if (IsEnglish(language))
            break;
        if (loaded.isEmpty() && LoadInto(application, QStringLiteral("dovrane"), language, programFolders))
            loaded = language;
        // Qt's own texts in the first language Qt has, even where the
        // program has no translation of its own yet.
        if (!qtLoaded)
            qtLoaded = LoadInto(application, QStringLiteral("qtbase"), language, {qtFolder});
        if (!loaded.isEmpty() && qtLoaded)
            break;
    }
    return loaded;
}
