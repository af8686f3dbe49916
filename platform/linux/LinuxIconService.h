// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The icons of files on a Linux desktop, answered the way the Windows icon
// extractor answers for the files it knows:
// - Windows executables and libraries: their icon groups, in directory order;
// - Windows icon files (.ico): one icon;
// - PNG, SVG, XPM and BMP images and desktop entries: one icon each;
// - programs (executable ELF files and scripts, also a bare name found along
//   PATH): the icon of the installed desktop entry that starts them, else the
//   theme's icon of their own name; one icon or none;
// - other files and folders: "not an icon file"; their associated icon is the
//   icon theme's icon for their type, as a file manager shows it;
// - "pifmgr.dll" without a folder: the program's own library of standard icons.
// Icons are the standard size times the screen's device pixel ratio, and carry
// that ratio. Answers are kept per file and renewed when the file changes;
// with a cache folder they are also kept on disk for the next start, under the
// file's identity (path, size, times), the icon's number, the pixel ratio and
// a stamp of the places pictures come from (theme, desktop entries, MIME types).

#include "platform/posix/IconDiskCache.h"
#include "platform/IconService.h"
#include "platform/PeIconReader.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMimeDatabase>
#include <QStringList>
#include <memory>

class DesktopApplications;
class IconThemeFiles;

class LinuxIconService : public IIconService {
public:
    // Where icons are looked up.
    struct Places {
        QStringList themeSearchPaths;    // folders that hold icon themes
        QStringList pixmapPaths;         // folders of icons outside any theme
        QString themeName;               // the icon theme; empty: none
        QStringList applicationFolders;  // installed desktop entries, the most important first

        // The desktop's: its icon theme, or where it names none an installed
        // one (Adwaita, then hicolor), and the usual folders of the XDG layout.
        static Places Desktop();
    };

    // Sets the application's icon theme and its search paths from `places`.
    // Answers are kept in `cacheFolder` too unless it is empty.
    LinuxIconService(qreal devicePixelRatio, const Places& places, const QString& cacheFolder = {});
    // The desktop's places, with the cache in the user's cache folder. They
    // are found, and the application's icon theme set from them, by
    // FindDesktopPlaces or else at the first question: finding them starts
    // Qt's icon loader, which the bar need not wait for to show.
    explicit LinuxIconService(qreal devicePixelRatio);
    ~LinuxIconService() override;

    // Finds the desktop's places now, when they are still to be found.
    void FindDesktopPlaces();

    IconAnswer ExtractIcon(const QString& fileName, int index) override;
    IconAnswer ExtractAssociatedIcon(const QString& fileName, int index) override;
    int IconCount(const QString& fileName) override;
    IconAnswer NamedIcon(const QString& nameOrPath) override;

    qreal DevicePixelRatio() const { return ratio_; }

    // $XDG_CACHE_HOME/dovrane/icons
    static QString DefaultCacheFolder();

private:
    enum class Kind { Folder, PeFile, IcoFile, Image, DesktopEntry, Program, Other };

    // What is known of one file, valid while its time stamp and size stay.
    struct FileIcons {
        QDateTime modified;
        qint64 size = -1;
        int applicationsGeneration = 0;  // of the desktop entries a program's icon came from
        Kind kind = Kind::Other;
        int count = 0;
        PeIconDirectory pe;
        QHash<int, QImage> decoded;  // icons made so far, by number; a null image: none there
    };

    LinuxIconService(qreal devicePixelRatio, const QString& cacheFolder);
    void UsePlaces(const Places& places);

    static bool IsFallbackLibrary(const QString& fileName);
    QString CacheKey(QChar question, const QString& path, const QFileInfo& info, int index);
    const QString& PlacesStamp();
    IconAnswer AnswerIcon(const QString& path, const QFileInfo& info, int index);
    IconAnswer AnswerAssociatedIcon(const QString& fileName, const QString& path, const QFileInfo& info, int index);
    static QString Resolve(const QString& fileName);
    FileIcons& Lookup(const QString& path, const QFileInfo& info);
    FileIcons Classify(const QString& path, const QFileInfo& info);
    QImage IconOf(FileIcons& file, const QString& path, int index);
    QImage Decode(const FileIcons& file, const QString& path, int index);
    QImage FallbackIcon(int index);
    QImage TypeIcon(const QFileInfo& info, int ownPicture);
    QImage ProgramIcon(const QString& path);
    QImage IconByName(const QString& nameOrPath);
    QImage ThemeImage(const QString& name);
    QImage ImageFile(const QString& path);
    QImage Finish(const QImage& image) const;

    qreal ratio_ = 1.0;
    Places places_;
    IconDiskCache diskCache_;
    QString placesStamp_;
    QElapsedTimer placesStampAge_;
    int side_ = kStandardIconSize;  // in device pixels
    QMimeDatabase mimeTypes_;
    std::unique_ptr<DesktopApplications> applications_;
    std::unique_ptr<IconThemeFiles> themeFiles_;
    QHash<QString, FileIcons> files_;
    int decodedCount_ = 0;
    QHash<QString, QImage> themeImages_;  // by icon name; a null image: the theme lacks it
    QHash<QString, QImage> typeIcons_;    // by MIME type and own picture
    QHash<int, QImage> fallbackIcons_;
};
