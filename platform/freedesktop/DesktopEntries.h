// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Desktop entries (.desktop files): reading their main group and their
// actions, listing the installed applications, and finding the installed
// entry that starts a given program.

#include "platform/InstalledApplication.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The keys of the "[Desktop Entry]" group (unlocalised keys only), values with
// the format's escapes (\s \n \t \r \\) undone. Empty when the file cannot be read.
QHash<QString, QString> ReadDesktopEntry(const QString& fileName);

// The entry's Name in the user's language (LANGUAGE, then LC_ALL,
// LC_MESSAGES or LANG, matched by the Desktop Entry Specification's rules
// for localised keys); empty when the file has none or cannot be read.
QString LocalizedEntryName(const QString& fileName);

// The value of `key` among `keys` (a group's keys, localised ones included) in
// the user's language, by the same rules; the unlocalised value otherwise.
QString LocalizedValue(const QHash<QString, QString>& keys, const QString& key);

// The items of a list value ("a;b;c;"), "\\;" standing for a semicolon
// within an item; empty items are left out.
QStringList DesktopEntryList(const QString& value);

// An action that an application's entry offers beside its main command.
struct DesktopEntryAction {
    QString id;    // as the Actions key lists it
    QString name;  // in the user's language
    QString icon;  // the Icon value: a theme's name or a path; may be empty
};

// The actions of an application's entry, in the order its Actions key lists
// them: those with a group of their own that has a Name and an Exec. Nothing
// for a file that is no application's desktop entry.
QList<DesktopEntryAction> DesktopEntryActions(const QString& fileName);

// The desktops the session names in XDG_CURRENT_DESKTOP, the most specific first.
QStringList CurrentDesktops();

// The applications installed in `folders` (each an "applications" folder of
// the XDG data folders, the most important first) that a menu on one of
// `desktops` shows: for each desktop file id the entry of the first folder
// that holds it, leaving out entries marked NoDisplay or Hidden, entries that
// OnlyShowIn or NotShowIn keep from these desktops, and entries whose TryExec
// program is not installed. Sorted by name, case aside.
QList<InstalledApplication> ReadInstalledApplications(const QStringList& folders, const QStringList& desktops);

// Whether the file's name marks it as a desktop entry (".desktop").
bool IsDesktopEntryName(const QString& fileName);

// A desktop entry's title: its Name in the user's language, empty when it has
// none or cannot be read; nothing for a file that is no desktop entry by its name.
std::optional<QString> DesktopEntryTitle(const QString& fileName);

// The program an Exec value starts: its first argument, unquoted.
QString ExecProgram(const QString& exec);

// The installed applications' entries, indexed by the program their Exec
// starts. Built on first use and again whenever one of the folders changes.
class DesktopApplications {
public:
    // `folders`: where entries are installed, the most important first (an
    // entry there hides an entry with the same id further down).
    explicit DesktopApplications(QStringList folders);

    // The Icon value of the entry that starts `program` (an absolute path);
    // empty when none does. An entry named after the program wins over others
    // that start it too (a wrapper such as "env" starts many).
    QString IconFor(const QString& program);

    // Changes whenever the index is rebuilt, so that answers kept elsewhere can
    // tell they are out of date.
    int Generation();

private:
    struct Match {
        QString icon;
        bool namedAfterProgram = false;
    };
    void RefreshIfChanged();
    void Build();
    void Add(QHash<QString, Match>& index, const QString& key, const Match& match);

    QStringList folders_;
    QList<QDateTime> stamps_;
    bool built_ = false;
    int generation_ = 0;
    QHash<QString, Match> byPath_;       // the path the Exec value names (found along PATH)
    QHash<QString, Match> byCanonical_;  // the same with every symbolic link resolved
};
