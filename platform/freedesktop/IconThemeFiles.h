// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finds the file of a named icon in an icon theme, by the rules of the
// freedesktop.org Icon Theme specification: the theme's folders of the
// nearest size, then the themes it inherits, then hicolor, then the folders
// of icons outside any theme. Only regular files are found, and index files
// are read only when they are regular files of a sane size, so that a pipe
// or a device in a theme's folder is never opened; the picture itself is
// left to the caller to read within its own bounds.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class IconThemeFiles {
public:
    // `searchPaths`: folders that hold themes; `pixmapPaths`: folders of icons
    // outside any theme.
    IconThemeFiles(QStringList searchPaths, QStringList pixmapPaths);

    // The file of the icon `name` nearest `size` pixels in `theme`; empty when
    // no theme has it. A name with dashes that is not found is looked up
    // again without its last part ("text-x-generic", then "text-x", "text").
    QString Find(const QString& theme, const QString& name, int size);

private:
    struct Directory {
        enum class Type { Fixed, Scalable, Threshold };
        QString path;  // absolute
        Type type = Type::Threshold;
        int size = 0, scale = 1, minSize = 0, maxSize = 0, threshold = 2;

        bool Matches(int wanted) const;
        int Distance(int wanted) const;
    };
    struct Theme {
        QList<Directory> directories;  // those that exist, in the index's order
        QStringList parents;
    };

    const Theme& Load(const QString& name);
    QString FindInTheme(const QString& theme, const QString& name, int size, QStringList& visited);
    QString FindOutsideThemes(const QString& name) const;

    QStringList searchPaths_;
    QStringList pixmapPaths_;
    QHash<QString, Theme> themes_;
};
