// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/freedesktop/IconThemeFiles.h"

#include "platform/posix/RegularFile.h"

#include <QFile>

#include <climits>
#include <sys/stat.h>

namespace {

// Turns an icon name and a pixel size into the path of an existing image file, or an empty string.
// Find drives the search: it tries the asked theme with its parents, then the fallback theme,
// shortens the name at its last dash and tries again, and looks in the pixmap folders last. Each
// theme is parsed by Load at its first use and kept in themes_, so later lookups check only for
// image files and do not see changes to an index.
constexpr qint64 kMaxIndexBytes = 1024 * 1024;  // far more than any theme's index
constexpr int kMaxInherited = 16;               // themes looked through for one name
const QString kFallbackTheme = QStringLiteral("hicolor");
// Tried in this order within one folder, so a .png there wins over an .svg of the same name.
const char* const kExtensions[] = {".png", ".svg", ".xpm"};

bool IsRegularFile(const QString& path)
{
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts as one.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFolder(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

using Sections = QHash<QString, QHash<QString, QString>>;

// The groups and keys of an index.theme file.
Sections ParseIndex(const QByteArray& bytes)
{
    Sections sections;
    QHash<QString, QString>* current = nullptr;
    for (const QByteArray& rawLine : bytes.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // Inserting a group may move the table's values, but `current` is set anew at each
            // insertion and so never goes stale. A group that appears twice is merged, its later
            // keys replacing earlier ones.
            current = &sections[line.mid(1, line.size() - 2)];
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Drops keys that stand before the first group, and lines with no "=" or nothing before
        // it.
        if (current && equals > 0)
            current->insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return sections;
}

// A missing key reads as an empty string, which fails to convert, so it yields `otherwise` just as
// malformed text does.
int Number(const QHash<QString, QString>& keys, const QString& key, int otherwise)
{
    bool ok = false;
    const int value = keys.value(key).toInt(&ok);
    return ok ? value : otherwise;
}

}  // namespace

// An exact fit for the first pass of FindInTheme. With size 48 and threshold 2, a Threshold folder
// accepts 46 to 50. Scaled folders never match here and can be chosen only by distance.
bool IconThemeFiles::Directory::Matches(int wanted) const
{
    if (scale != 1)
        return false;
    switch (type) {
    case Type::Fixed: return size == wanted;
    case Type::Scalable: return minSize <= wanted && wanted <= maxSize;
    case Type::Threshold: return size - threshold <= wanted && wanted <= size + threshold;
    }
    return false;
}

// Pixels between `wanted` and the nearest size the folder covers, after scaling; 0 means within
// range. A Fixed folder of size 32 and scale 2 counts as 64, so for 48 the distance is 16.
int IconThemeFiles::Directory::Distance(int wanted) const
{
    switch (type) {
    case Type::Fixed: return qAbs(size * scale - wanted);
    case Type::Scalable:
        if (wanted < minSize * scale)
            return minSize * scale - wanted;
        return wanted > maxSize * scale ? wanted - maxSize * scale : 0;
    case Type::Threshold:
        if (wanted < (size - threshold) * scale)
            return (size - threshold) * scale - wanted;
        return wanted > (size + threshold) * scale ? wanted - (size + threshold) * scale : 0;
    }
    return INT_MAX;
}

IconThemeFiles::IconThemeFiles(QStringList searchPaths, QStringList pixmapPaths)
    : searchPaths_(std::move(searchPaths)), pixmapPaths_(std::move(pixmapPaths))
{
}

QString IconThemeFiles::Find(const QString& theme, const QString& name, int size)
{
    // The name becomes part of a file path, so a slash could lead out of the theme's folder.
    if (name.isEmpty() || name.contains(u'/'))
        return {};
    for (QString wanted = name; !wanted.isEmpty();) {
        // Starts empty for each shortened name, since themes already searched must be searched
        // again for it.
        QStringList visited;
        QString found = theme.isEmpty() ? QString() : FindInTheme(theme, wanted, size, visited);
        if (found.isEmpty() && !visited.contains(kFallbackTheme))
            found = FindInTheme(kFallbackTheme, wanted, size, visited);
        if (!found.isEmpty())
            return found;
        const qsizetype dash = wanted.lastIndexOf(u'-');
        // A dash at the very start ends the loop, as nothing would be left before it.
        wanted = dash > 0 ? wanted.left(dash) : QString();
    }
    // Uses the full name: shortened forms are not looked up outside themes.
    return FindOutsideThemes(name);
}

const IconThemeFiles::Theme& IconThemeFiles::Load(const QString& name)
{
    const auto known = themes_.constFind(name);
    if (known != themes_.constEnd())
        return *known;
    // Inserted before anything is read, so a theme that does not exist is remembered as empty and
    // not probed again. The reference holds only until the next insertion into themes_.
    Theme& theme = themes_[name];
    // The first index found describes the theme; its folders may lie under
    // every search path.
    Sections index;
    QStringList bases;
    for (const QString& searchPath : searchPaths_) {
        const QString base = searchPath + u'/' + name;
        if (!IsFolder(base))
            continue;
        bases.append(base);
        // An index that cannot be read or has no groups leaves this empty, so the next search path
        // gets its turn.
        if (index.isEmpty()) {
            if (const std::optional<QByteArray> bytes =
                    ReadRegularFile(base + QStringLiteral("/index.theme"), kMaxIndexBytes))
                index = ParseIndex(*bytes);
        }
    }
    const QHash<QString, QString> header = index.value(QStringLiteral("Icon Theme"));
    theme.parents = header.value(QStringLiteral("Inherits")).split(u',', Qt::SkipEmptyParts);
    for (QString& parent : theme.parents)
        parent = parent.trimmed();
    QStringList folders = header.value(QStringLiteral("Directories")).split(u',', Qt::SkipEmptyParts);
    folders += header.value(QStringLiteral("ScaledDirectories")).split(u',', Qt::SkipEmptyParts);
    for (const QString& folder : folders) {
        const QString relative = folder.trimmed();
        const auto keys = index.constFind(relative);
        if (relative.isEmpty() || keys == index.constEnd())
            continue;
        Directory directory;
        directory.size = Number(*keys, QStringLiteral("Size"), 0);
        if (directory.size <= 0)
            continue;
        directory.scale = qMax(1, Number(*keys, QStringLiteral("Scale"), 1));
        const QString type = keys->value(QStringLiteral("Type"), QStringLiteral("Threshold"));
        directory.type = type == u"Fixed"      ? Directory::Type::Fixed
                         : type == u"Scalable" ? Directory::Type::Scalable
                                               : Directory::Type::Threshold;
        directory.minSize = Number(*keys, QStringLiteral("MinSize"), directory.size);
        directory.maxSize = Number(*keys, QStringLiteral("MaxSize"), directory.size);
        directory.threshold = Number(*keys, QStringLiteral("Threshold"), 2);
        // One entry for each search path that has the folder, in search order, so an earlier path
        // wins when sizes are equal.
        for (const QString& base : bases) {
            directory.path = base + u'/' + relative;
            if (IsFolder(directory.path))
                theme.directories.append(directory);
        }
    }
    return theme;
}

// `visited` is shared by the whole recursion: it ends inheritance loops and limits the total
// number of themes searched, not the depth.
QString IconThemeFiles::FindInTheme(const QString& themeName, const QString& name, int size, QStringList& visited)
{
    if (visited.contains(themeName) || visited.size() >= kMaxInherited)
        return {};
    visited.append(themeName);
    const Theme theme = Load(themeName);  // a copy: loading a parent may grow the table
    const auto fileIn = [&name](const Directory& directory) -> QString {
        for (const char* extension : kExtensions) {
            const QString path = directory.path + u'/' + name + QLatin1String(extension);
            if (IsRegularFile(path))
                return path;
        }
        return {};
    };
    for (const Directory& directory : theme.directories) {
        if (directory.Matches(size)) {
            const QString path = fileIn(directory);
            if (!path.isEmpty())
                return path;
        }
    }
    QString closest;
    int nearest = INT_MAX;
    for (const Directory& directory : theme.directories) {
        const int distance = directory.Distance(size);
        // Strictly nearer, so the folder listed first wins a tie: for 40, Fixed folders of 32 and
        // 48 are both 8 away. The distance drops only when a file is found, so folders without the
        // icon do not shut out others.
        if (distance < nearest) {
            const QString path = fileIn(directory);
            if (!path.isEmpty()) {
                closest = path;
                nearest = distance;
            }
        }
    }
    if (!closest.isEmpty())
        return closest;
    // Reached only when this theme lacks the icon at every size. Parents are searched depth first,
    // each with its own parents before the next.
    for (const QString& parent : theme.parents) {
        const QString path = FindInTheme(parent, name, size, visited);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

QString IconThemeFiles::FindOutsideThemes(const QString& name) const
{
    for (const QString& folder : pixmapPaths_) {
        for (const char* extension : kExtensions) {
            const QString path = folder + u'/' + name + QLatin1String(extension);
            if (IsRegularFile(path))
                return path;
        }
    }
    return {};
}
