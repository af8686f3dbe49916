// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/freedesktop/DesktopEntries.h"

#include "platform/posix/RegularFile.h"

#include <QCollator>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Desktop entries are small; a larger file is read only this far.
constexpr qint64 kMaxEntrySize = 256 * 1024;

// Undoes the escapes in one pass from left to right, so an escaped backslash followed by "n"
// becomes a backslash and an "n", not a line break.
QString Unescape(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has no partner and is kept as it is; without the size check
        // the read below would run past the value.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's': out += u' '; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        case '\\': out += u'\\'; break;
        // An unknown escape keeps its backslash, because later steps have a use for it:
        // DesktopEntryList needs "\;" whole, and ExecProgram undoes the quoting within Exec
        // itself.
        default:
            out += u'\\';
            out += next;
            break;
        }
    }
    return out;
}

// One time per folder, in the order of the list. A missing folder gives an invalid time, so a
// folder that appears later changes the result too.
QList<QDateTime> Stamps(const QStringList& folders)
{
    QList<QDateTime> stamps;
    for (const QString& folder : folders)
        stamps.append(QFileInfo(folder).lastModified());
    return stamps;
}

// The keys of the groups that `wantedGroup` accepts, by group, that
// `wantedKey` accepts; the first of a repeated key counts.
template <class WantedGroup, class WantedKey>
QHash<QString, QHash<QString, QString>> ReadGroups(const QString& fileName, WantedGroup wantedGroup,
                                                   WantedKey wantedKey)
{
    QHash<QString, QHash<QString, QString>> groups;
    QFile file;
    if (!OpenRegularFile(file, fileName))
        return groups;
    const QString text = QString::fromUtf8(file.read(kMaxEntrySize));
    // Points into `groups`, where an insertion may move the values. That is harmless only because
    // each header line sets the pointer anew before another key is stored; null means the lines
    // that follow are skipped.
    QHash<QString, QString>* group = nullptr;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // A header without its closing bracket gets an empty name, which ends the current
            // group, so the keys below it are not counted to the group before.
            const QString name = line.endsWith(u']') ? line.sliced(1, line.size() - 2).toString() : QString();
            // A group that comes twice is read where it first stands.
            group = !name.isEmpty() && wantedGroup(name) && !groups.contains(name) ? &groups[name] : nullptr;
            continue;
        }
        if (!group)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines without "=" and those with nothing before it.
        if (equals <= 0)
            continue;
        const QString key = line.first(equals).trimmed().toString();
        if (!wantedKey(key) || group->contains(key))
            continue;
        // Trimmed first, unescaped second: a space written as "\s" at either end of the value
        // survives.
        group->insert(key, Unescape(line.sliced(equals + 1).trimmed()));
    }
    return groups;
}

const QString kMainGroup = QStringLiteral("Desktop Entry");

// A file that cannot be opened and one without the main group both give an empty hash.
template <class Wanted>
QHash<QString, QString> ReadMainGroup(const QString& fileName, Wanted wanted)
{
    return ReadGroups(
               fileName, [](const QString& group) { return group == kMainGroup; }, wanted)
        .value(kMainGroup);
}

// The user's languages for messages, the most wanted first: the LANGUAGE
// list, then the locale of LC_ALL, LC_MESSAGES or LANG.
QStringList MessageLocales()
{
    QStringList locales = qEnvironmentVariable("LANGUAGE").split(u':', Qt::SkipEmptyParts);
    // Only the first of the three that is set counts. With LANGUAGE "de:fr", LC_MESSAGES
    // "en_GB.UTF-8" and LANG "C", the list is de, fr, en_GB.UTF-8.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString locale = qEnvironmentVariable(variable);
        if (!locale.isEmpty()) {
            locales.append(locale);
            break;
        }
    }
    return locales;
}

// The forms of lang_COUNTRY.ENCODING@MODIFIER that a localised key may carry,
// in the Desktop Entry Specification's order: lang_COUNTRY@MODIFIER,
// lang_COUNTRY, lang@MODIFIER, lang.
QStringList LocaleVariants(QString locale)
{
    QString modifier;
    // The modifier stands last, so it is cut off before the encoding. "sr_RS.UTF-8@latin" leaves
    // "@latin" and "sr_RS", which give sr_RS@latin, sr_RS, sr@latin and sr.
    if (const qsizetype at = locale.indexOf(u'@'); at >= 0) {
        modifier = locale.mid(at);
        locale.truncate(at);
    }
    if (const qsizetype dot = locale.indexOf(u'.'); dot >= 0)
        locale.truncate(dot);
    // These stand for untranslated text and add no variants. The encoding is gone by now, so
    // "C.UTF-8" ends here as well.
    if (locale.isEmpty() || locale == u"C" || locale == u"POSIX")
        return {};
    const qsizetype underscore = locale.indexOf(u'_');
    const QString language = underscore >= 0 ? locale.left(underscore) : locale;
    QStringList variants;
    if (underscore >= 0 && !modifier.isEmpty())
        variants.append(locale + modifier);
    if (underscore >= 0)
        variants.append(locale);
    if (!modifier.isEmpty())
        variants.append(language + modifier);
    variants.append(language);
    return variants;
}

// Each desktop entry below the application folders, with its desktop file id
// (its path below the folder, "/" turned into "-"), first folder first. The
// first folder that holds an id has the say over it, also where its entry
// hides the application; within a folder, the same answer whatever order
// the folder lists its files in.
template <class Visit>
void ForEachDesktopEntry(const QStringList& folders, Visit visit)
{
    QSet<QString> seenIds;
    for (const QString& folder : folders) {
        const QString root = QFileInfo(folder).absoluteFilePath() + u'/';
        QStringList paths;
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths.append(it.next());
        // Two files of one folder can share an id: "a-b.desktop" and "a/b.desktop" both give
        // "a-b.desktop". Sorted, the first of these comes first, since "-" sorts before "/".
        paths.sort();
        for (const QString& path : std::as_const(paths)) {
            QString id = path.mid(root.size());
            id.replace(u'/', u'-');
            if (seenIds.contains(id))
                continue;
            // Noted before the visit, so an entry that the visitor turns down still blocks its
            // namesakes in later folders.
            seenIds.insert(id);
            visit(id, path);
        }
    }
}

}  // namespace

// Leaves out the translated keys, such as "Name[de]", so the result is of no use to LocalizedValue
// beyond the plain value.
QHash<QString, QString> ReadDesktopEntry(const QString& fileName)
{
    return ReadMainGroup(fileName, [](const QString& key) { return !key.contains(u'['); });
}

// Takes the first word of the command line and ignores the rest: "/opt/My App/run" in quotes,
// followed by %U, gives /opt/My App/run. Quotes count only at the start of the word, and a missing
// closing quote takes in all that follows. Empty for a blank command.
QString ExecProgram(const QString& exec)
{
    qsizetype i = 0;
    while (i < exec.size() && exec[i].isSpace())
        ++i;
    QString program;
    if (i < exec.size() && exec[i] == u'"') {
        // Quoted: a backslash keeps the next of " ` $ \ as it is.
        for (++i; i < exec.size() && exec[i] != u'"'; ++i) {
            if (exec[i] == u'\\' && i + 1 < exec.size())
                ++i;
            program += exec[i];
        }
    } else {
        while (i < exec.size() && !exec[i].isSpace())
            program += exec[i++];
    }
    return program;
}

// Reads nothing yet; the first call of IconFor or Generation builds the index. The order of the
// folders decides which entry holds an id.
DesktopApplications::DesktopApplications(QStringList folders) : folders_(std::move(folders)) {}

// The path as given goes first, so a link that an entry starts by its own name keeps that entry's
// icon. Only then is the link resolved and its target looked up. Empty when neither is known or
// the program does not exist.
QString DesktopApplications::IconFor(const QString& program)
{
    RefreshIfChanged();
    const auto exact = byPath_.constFind(program);
    if (exact != byPath_.constEnd())
        return exact->icon;
    const QString canonical = QFileInfo(program).canonicalFilePath();
    return canonical.isEmpty() ? QString() : byCanonical_.value(canonical).icon;
}

// Refreshes first, so the number already counts a change that no IconFor call has met. A caller
// can compare it with an earlier one to tell whether icons it kept may be out of date.
int DesktopApplications::Generation()
{
    RefreshIfChanged();
    return generation_;
}

void DesktopApplications::RefreshIfChanged()
{
    const QList<QDateTime> stamps = Stamps(folders_);
    // `built_` matters for the first call: with no folders the new list of times is empty, and
    // would equal a `stamps_` that was never filled.
    if (built_ && stamps == stamps_)
        return;
    // These times were taken before the folders are read, so a change that moves a folder's time
    // during Build differs from them and leads to another build at the next call.
    stamps_ = stamps;
    Build();
}

void DesktopApplications::Build()
{
    built_ = true;
    ++generation_;
    byPath_.clear();
    byCanonical_.clear();
    ForEachDesktopEntry(folders_, [this](const QString& id, const QString& path) {
        const QHash<QString, QString> entry = ReadDesktopEntry(path);
        if (entry.value(QStringLiteral("Type")) != u"Application" || entry.value(QStringLiteral("Hidden")) == u"true")
            return;
        const QString icon = entry.value(QStringLiteral("Icon"));
        const QString program = ExecProgram(entry.value(QStringLiteral("Exec")));
        if (icon.isEmpty() || program.isEmpty())
            return;
        // A path is made absolute without a check that the file is there, while a bare name must
        // be found along PATH or the entry is dropped.
        const QString found =
            program.contains(u'/') ? QFileInfo(program).absoluteFilePath() : QStandardPaths::findExecutable(program);
        if (found.isEmpty())
            return;
        const QString name = QFileInfo(found).fileName();
        // Cuts the 8 characters of the suffix: "gimp.desktop" that starts /usr/bin/gimp is named
        // after its program, "gimp-batch.desktop" is not.
        const Match match{icon, id.chopped(8) == name};  // without ".desktop"
        Add(byPath_, found, match);
        const QString canonical = QFileInfo(found).canonicalFilePath();
        // The canonical path is empty for a program that does not exist; all such programs would
        // otherwise share one key.
        if (!canonical.isEmpty())
            Add(byCanonical_, canonical, match);
    });
}

// The first entry for a program stays, unless a later one is named after the program and it is
// not. If "gimp-batch.desktop" comes before "gimp.desktop", the second replaces it; after that
// nothing does.
void DesktopApplications::Add(QHash<QString, Match>& index, const QString& key, const Match& match)
{
    const auto it = index.find(key);
    if (it == index.end())
        index.insert(key, match);
    else if (match.namedAfterProgram && !it->namedAfterProgram)
        *it = match;
}

QString LocalizedEntryName(const QString& fileName)
{
    const QHash<QString, QString> keys =
        ReadMainGroup(fileName, [](const QString& key) { return key == u"Name" || key.startsWith(u"Name["); });
    return LocalizedValue(keys, QStringLiteral("Name"));
}

// Goes through all forms of one language before the next: LANGUAGE "de_AT:fr" tries Name[de_AT],
// Name[de] and Name[fr], then the locale variables, then plain Name. `keys` must hold the
// bracketed keys. A translation that is present but empty counts as found.
QString LocalizedValue(const QHash<QString, QString>& keys, const QString& key)
{
    for (const QString& locale : MessageLocales()) {
        for (const QString& variant : LocaleVariants(locale)) {
            if (const auto value = keys.constFind(QStringLiteral("%1[%2]").arg(key, variant)); value != keys.constEnd())
                return *value;
        }
    }
    return keys.value(key);
}

QStringList DesktopEntryList(const QString& value)
{
    // Items end with ";"; "\;" is a semicolon within an item (the escapes of
    // the whole value are undone already, and leave "\;" as it stood).
    QStringList items;
    QString item;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size() && value[i + 1] == u';') {
            item += u';';
            ++i;
        } else if (value[i] == u';') {
            items.append(item);
            item.clear();
        } else {
            item += value[i];
        }
    }
    // The last item counts also without its closing ";". So "a\;b;c" gives "a;b" and "c".
    if (!item.isEmpty())
        items.append(item);
    items.removeAll(QString());
    return items;
}

QList<DesktopEntryAction> DesktopEntryActions(const QString& fileName)
{
    if (!IsDesktopEntryName(fileName))
        return {};
    // Every key is kept, since the names of the actions are looked up in their translations.
    const auto groups = ReadGroups(
        fileName, [](const QString& group) { return group == kMainGroup || group.startsWith(u"Desktop Action "); },
        [](const QString&) { return true; });
    const QHash<QString, QString> main = groups.value(kMainGroup);
    if (main.value(QStringLiteral("Type")) != u"Application")
        return {};
    QList<DesktopEntryAction> actions;
    QStringList seen;
    for (const QString& id : DesktopEntryList(main.value(QStringLiteral("Actions")))) {
        const auto group = groups.constFind(QStringLiteral("Desktop Action ") + id);
        // An id without a group of its own is passed over, and one listed twice is offered once,
        // at its first place.
        if (group == groups.constEnd() || seen.contains(id))
            continue;
        seen.append(id);
        // Only what a command line starts: an action known to D-Bus alone has no Exec.
        const QString name = LocalizedValue(*group, QStringLiteral("Name"));
        if (name.isEmpty() || group->value(QStringLiteral("Exec")).trimmed().isEmpty())
            continue;
        actions.append({id, name, group->value(QStringLiteral("Icon"))});
    }
    return actions;
}

// A desktop may give several names, as in "ubuntu:GNOME". When the variable is unset the list is
// empty, and ShownOn then hides each entry that has OnlyShowIn.
QStringList CurrentDesktops()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
}

namespace {

// Whether the TryExec value names an installed program: an executable file
// by its path, or a name found along PATH.
bool ProgramInstalled(const QString& tryExec)
{
    if (tryExec.contains(u'/')) {
        const QFileInfo info(tryExec);
        // A relative path with a "/" counts as not installed, since the answer would depend on the
        // current folder.
        return info.isAbsolute() && info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(tryExec).isEmpty();
}

// Whether a menu on one of `desktops` shows the entry.
bool ShownOn(const QHash<QString, QString>& entry, const QStringList& desktops)
{
    const auto anyOf = [&desktops](const QString& list) {
        const QStringList named = DesktopEntryList(list);
        return std::any_of(desktops.cbegin(), desktops.cend(),
                           [&named](const QString& desktop) { return named.contains(desktop); });
    };
    // Tested by presence, not by content: an OnlyShowIn key with an empty list names no desktop
    // and hides the entry everywhere.
    const auto only = entry.constFind(QStringLiteral("OnlyShowIn"));
    if (only != entry.constEnd() && !anyOf(*only))
        return false;
    const auto excluded = entry.constFind(QStringLiteral("NotShowIn"));
    return excluded == entry.constEnd() || !anyOf(*excluded);
}

}  // namespace

// Each filter below drops only the entry at hand, but its id stays taken, so a user's copy with
// Hidden or NoDisplay set also removes the system's entry when the user's folder comes first.
QList<InstalledApplication> ReadInstalledApplications(const QStringList& folders, const QStringList& desktops)
{
    QList<InstalledApplication> applications;
    ForEachDesktopEntry(folders, [&applications, &desktops](const QString& id, const QString& path) {
        const QHash<QString, QString> entry = ReadMainGroup(path, [](const QString&) { return true; });
        if (entry.value(QStringLiteral("Type")) != u"Application" ||
            entry.value(QStringLiteral("NoDisplay")) == u"true" || entry.value(QStringLiteral("Hidden")) == u"true" ||
            !ShownOn(entry, desktops))
            return;
        const QString tryExec = entry.value(QStringLiteral("TryExec"));
        if (!tryExec.isEmpty() && !ProgramInstalled(tryExec))
            return;
        const QString name = LocalizedValue(entry, QStringLiteral("Name"));
        if (name.isEmpty())
            return;
        applications.append({id, QFileInfo(path).absoluteFilePath(), name,
                             LocalizedValue(entry, QStringLiteral("GenericName")),
                             DesktopEntryList(LocalizedValue(entry, QStringLiteral("Keywords")))});
    });
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that compare equal, also those that differ only in case, keep the order in which the
    // entries were visited.
    std::stable_sort(applications.begin(), applications.end(),
                     [&collator](const InstalledApplication& a, const InstalledApplication& b) {
                         return collator.compare(a.name, b.name) < 0;
                     });
    return applications;
}

// Judges by the name alone, case included, and does not touch the file.
bool IsDesktopEntryName(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".desktop"));
}

// Nothing means the name is not that of a desktop entry; an empty text means it is, but no name
// could be read from it.
std::optional<QString> DesktopEntryTitle(const QString& fileName)
{
    if (!IsDesktopEntryName(fileName))
        return std::nullopt;
    return LocalizedEntryName(fileName);
}
