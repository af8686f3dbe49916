// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program speaks the user's language: its own translation and Qt's (the
// texts of Qt's file dialog and text fields) for the first language of the
// user's that has one, as gettext orders them.

#include <QProcessEnvironment>
#include <QStringList>

class QCoreApplication;

// The user's languages, most wanted first, as gettext reads them: LANGUAGE (a
// list separated by colons) unless the locale is C or POSIX, else the locale
// of LC_ALL, LC_MESSAGES or LANG, the first that is set. Codesets and
// modifiers are dropped: "de_DE.UTF-8@euro" gives "de_DE".
QStringList UserLanguages(const QProcessEnvironment& environment);
// The variables of the program's own environment that UserLanguages reads.
QProcessEnvironment LanguageEnvironment();

// Where the program's translations (dovrane_<language>.qm) are looked for:
// beside the program (a build) and in its installed data folder.
QStringList TranslationFolders(const QString& programFolder);

// Installs into `application` the program's translation and Qt's own for the
// first of `languages` that has one; English, the program's own language,
// ends the search. Returns the language of the program's translation, empty
// when it speaks English.
QString LoadTranslations(QCoreApplication& application, const QStringList& languages, const QStringList& programFolders,
                         const QString& qtFolder);
