// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxIconService.h"

#include "platform/posix/FileSource.h"
#include "platform/freedesktop/DesktopEntries.h"
#include "platform/FallbackIcons.h"
#include "platform/IcoReader.h"
#include "platform/IconImages.h"
#include "platform/posix/RegularFile.h"
#include "platform/freedesktop/IconThemeFiles.h"

#include <QBuffer>
#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QScopeGuard>
#include <QStandardPaths>
#include <cmath>

#include <zlib.h>

namespace {

// What a picture file may cost before it is decoded: icons are small, and a
// file that claims more is no icon worth waiting for. A compressed SVG is
// inflated only this far, and a picture larger than this on a side is not
// decoded at all.
constexpr qint64 kMaxPictureFileBytes = 16 * 1024 * 1024;
constexpr qint64 kMaxInflatedSvgBytes = 16 * 1024 * 1024;
constexpr int kMaxPictureSide = 4096;

bool IsGzip(const QByteArray& bytes)
{
    return bytes.startsWith("\x1f\x8b");
}

// The inflated text of a gzip file; nothing when it is damaged or inflates
// to more than `maxBytes`.
std::optional<QByteArray> Gunzip(const QByteArray& compressed, qint64 maxBytes)
{
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)  // 16: a gzip header, not zlib's
        return std::nullopt;
    const auto end = qScopeGuard([&stream] { inflateEnd(&stream); });
    // Picture files are read only up to 16 MB, so the sizes fit zlib's counters.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    QByteArray out(qsizetype(qMin<qint64>(4 * compressed.size() + 4096, maxBytes + 1)), Qt::Uninitialized);
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(out.data()) + stream.total_out;
        stream.avail_out = uInt(out.size() - qsizetype(stream.total_out));
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (qint64(stream.total_out) > maxBytes)
            return std::nullopt;
        if (result == Z_STREAM_END) {
            out.resize(qsizetype(stream.total_out));
            return out;
        }
        if (result != Z_OK && result != Z_BUF_ERROR)
            return std::nullopt;  // damaged
        if (stream.avail_out > 0)
            return std::nullopt;  // all read, and no end: cut short
        out.resize(qsizetype(qMin<qint64>(2 * out.size(), maxBytes + 1)));
    }
}

// The icons of one file kept in the disk cache: what buttons show lies among
// the first; a library of thousands of icons, browsed through once, must not
// fill the cache with them.
constexpr int kMaxCachedIconsPerFile = 64;

// Enough for every file of several bars and a browsed library or two; past
// it the kept answers are dropped and made again when asked for.
constexpr int kMaxKeptFiles = 256;
constexpr int kMaxKeptIcons = 2048;

const QString kFallbackLibraryName = QStringLiteral("pifmgr.dll");

// The image types that hold one icon each.
const char* const kImageTypes[] = {"image/png", "image/svg+xml", "image/svg+xml-compressed", "image/x-xpixmap",
                                   "image/bmp"};

bool HasIndexTheme(const QStringList& searchPaths, const QString& theme)
{
    for (const QString& folder : searchPaths) {
        if (QFileInfo::exists(folder + u'/' + theme + QStringLiteral("/index.theme")))
            return true;
    }
    return false;
}

void AppendExisting(QStringList& list, const QString& folder)
{
    if (!list.contains(folder) && QFileInfo(folder).isDir())
        list.append(folder);
}

qreal SaneRatio(qreal ratio)
{
    return std::isfinite(ratio) ? qBound(1.0, ratio, 8.0) : 1.0;
}

}  // namespace

LinuxIconService::Places LinuxIconService::Places::Desktop()
{
    Places places;
    const QStringList dataFolders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    AppendExisting(places.themeSearchPaths, QDir::homePath() + QStringLiteral("/.icons"));
    for (const QString& folder : dataFolders)
        AppendExisting(places.themeSearchPaths, folder + QStringLiteral("/icons"));
    for (const QString& folder : QIcon::themeSearchPaths()) {
        if (!places.themeSearchPaths.contains(folder))
            places.themeSearchPaths.append(folder);
    }
    for (const QString& folder : dataFolders)
        AppendExisting(places.pixmapPaths, folder + QStringLiteral("/pixmaps"));
    for (const QString& folder : QIcon::fallbackSearchPaths())
        AppendExisting(places.pixmapPaths, folder);

    // Qt reports "hicolor" (or nothing) when the desktop names no theme.
    const QString desktopTheme = QIcon::themeName();
    if (!desktopTheme.isEmpty() && desktopTheme != u"hicolor")
        places.themeName = desktopTheme;
    else if (HasIndexTheme(places.themeSearchPaths, QStringLiteral("Adwaita")))
        places.themeName = QStringLiteral("Adwaita");
    else if (HasIndexTheme(places.themeSearchPaths, QStringLiteral("hicolor")))
        places.themeName = QStringLiteral("hicolor");

    places.applicationFolders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    return places;
}

LinuxIconService::LinuxIconService(qreal devicePixelRatio, const QString& cacheFolder)
    : ratio_(SaneRatio(devicePixelRatio)), diskCache_(cacheFolder), side_(qRound(kStandardIconSize * ratio_))
{
}

LinuxIconService::LinuxIconService(qreal devicePixelRatio, const Places& places, const QString& cacheFolder)
    : LinuxIconService(devicePixelRatio, cacheFolder)
{
    UsePlaces(places);
}

LinuxIconService::LinuxIconService(qreal devicePixelRatio) : LinuxIconService(devicePixelRatio, DefaultCacheFolder()) {}

void LinuxIconService::FindDesktopPlaces()
{
    if (!themeFiles_)
        UsePlaces(Places::Desktop());
}

void LinuxIconService::UsePlaces(const Places& places)
{
    places_ = places;
    applications_ = std::make_unique<DesktopApplications>(places.applicationFolders);
    themeFiles_ = std::make_unique<IconThemeFiles>(places.themeSearchPaths, places.pixmapPaths);
    if (QIcon::themeSearchPaths() != places.themeSearchPaths)
        QIcon::setThemeSearchPaths(places.themeSearchPaths);
    if (QIcon::fallbackSearchPaths() != places.pixmapPaths)
        QIcon::setFallbackSearchPaths(places.pixmapPaths);
    // Set only when it differs, so that a desktop's theme keeps following the desktop.
    if (QIcon::themeName() != places.themeName)
        QIcon::setThemeName(places.themeName);
}

QString LinuxIconService::DefaultCacheFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/dovrane/icons");
}

LinuxIconService::~LinuxIconService() = default;

IconAnswer LinuxIconService::ExtractIcon(const QString& fileName, int index)
{
    FindDesktopPlaces();
    if (IsFallbackLibrary(fileName)) {
        const QImage icon = FallbackIcon(index);
        return icon.isNull() ? IconAnswer::None() : IconAnswer::Of(icon);
    }
    const QString path = Resolve(fileName);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return IconAnswer::None();
    const QString key = index < kMaxCachedIconsPerFile ? CacheKey(u'I', path, info, index) : QString();
    if (std::optional<IconAnswer> kept = key.isEmpty() ? std::nullopt : diskCache_.Read(key))
        return std::move(*kept);
    IconAnswer answer = AnswerIcon(path, info, index);
    if (!key.isEmpty())
        diskCache_.Write(key, answer);
    return answer;
}

IconAnswer LinuxIconService::AnswerIcon(const QString& path, const QFileInfo& info, int index)
{
    FileIcons& file = Lookup(path, info);
    if (file.kind == Kind::Folder || file.kind == Kind::Other)
        return IconAnswer::NotIconFile();
    if (index < 0 || index >= file.count)
        return IconAnswer::None();
    const QImage icon = IconOf(file, path, index);
    return icon.isNull() ? IconAnswer::None() : IconAnswer::Of(icon);
}

IconAnswer LinuxIconService::ExtractAssociatedIcon(const QString& fileName, int index)
{
    FindDesktopPlaces();
    if (IsFallbackLibrary(fileName)) {
        const QImage icon = FallbackIcon(index);
        return IconAnswer::Of(icon.isNull() ? FallbackIcon(FallbackIcons::GenericProgram) : icon);
    }
    const QString path = Resolve(fileName);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return IconAnswer::None();
    const QString key = index < kMaxCachedIconsPerFile ? CacheKey(u'A', path, info, index) : QString();
    if (std::optional<IconAnswer> kept = key.isEmpty() ? std::nullopt : diskCache_.Read(key))
        return std::move(*kept);
    IconAnswer answer = AnswerAssociatedIcon(fileName, path, info, index);
    if (!key.isEmpty())
        diskCache_.Write(key, answer);
    return answer;
}

IconAnswer LinuxIconService::AnswerAssociatedIcon(const QString& fileName, const QString& path, const QFileInfo& info,
                                                  int index)
{
    // The icon the file gives itself, else the one of its type.
    const IconAnswer own = ExtractIcon(fileName, index);
    if (own.kind == IconAnswer::Kind::Icon)
        return own;
    // Where no theme has the type, the program's own picture of the file's kind.
    const Kind kind = Lookup(path, info).kind;
    const int ownPicture = kind == Kind::Folder                            ? FallbackIcons::Folder
                           : kind == Kind::PeFile || kind == Kind::Program ? FallbackIcons::GenericProgram
                                                                           : FallbackIcons::Document;
    return IconAnswer::Of(TypeIcon(info, ownPicture));
}

int LinuxIconService::IconCount(const QString& fileName)
{
    FindDesktopPlaces();
    if (IsFallbackLibrary(fileName))
        return FallbackIcons::Count();
    const QString path = Resolve(fileName);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return 0;
    return Lookup(path, info).count;
}

IconAnswer LinuxIconService::NamedIcon(const QString& nameOrPath)
{
    FindDesktopPlaces();
    const QImage icon = IconByName(nameOrPath);
    return icon.isNull() ? IconAnswer::None() : IconAnswer::Of(icon);
}

bool LinuxIconService::IsFallbackLibrary(const QString& fileName)
{
    return fileName.compare(kFallbackLibraryName, Qt::CaseInsensitive) == 0;
}

// A file's identity and the question asked of it, with the stamp of the places
// its picture may come from.
QString LinuxIconService::CacheKey(QChar question, const QString& path, const QFileInfo& info, int index)
{
    return QString(question) + u'\n' + path + u'\n' + QString::number(info.size()) + u'\n' +
           QString::number(info.lastModified().toMSecsSinceEpoch()) + u'\n' +
           QString::number(info.metadataChangeTime().toMSecsSinceEpoch()) + u'\n' + QString::number(index) + u'\n' +
           PlacesStamp();
}

// The pixel ratio, the theme, and the times of the folders and index files that
// a picture may come from: the theme's and hicolor's folders with their index
// and cache files, the folders of icons outside themes, the folders of desktop
// entries and the MIME databases. Installing or removing a theme, an icon
// package, a desktop entry or a MIME type changes it. Made again at most once
// a second, as a bar's buttons ask for their icons together.
const QString& LinuxIconService::PlacesStamp()
{
    if (placesStampAge_.isValid() && placesStampAge_.elapsed() < 1000)
        return placesStamp_;
    const QString themeName = QIcon::themeName();
    QString stamp = QString::number(ratio_) + u'\n' + themeName;
    const auto add = [&stamp](const QString& path) {
        const QFileInfo info(path);
        stamp += u'\n' + QString::number(info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1);
    };
    for (const QString& folder : places_.themeSearchPaths) {
        for (const QString& theme : {themeName, QStringLiteral("hicolor")}) {
            if (theme.isEmpty())
                continue;
            const QString themeFolder = folder + u'/' + theme;
            add(themeFolder);
            add(themeFolder + QStringLiteral("/index.theme"));
            add(themeFolder + QStringLiteral("/icon-theme.cache"));
        }
    }
    for (const QString& folder : places_.pixmapPaths)
        add(folder);
    for (const QString& folder : places_.applicationFolders)
        add(folder);
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        add(folder + QStringLiteral("/mime/mime.cache"));
    placesStamp_ = stamp;
    placesStampAge_.start();
    return placesStamp_;
}

// A name without a folder is a program along PATH when there is one, like the
// command it would run; otherwise, like any relative name, a file in the
// current folder.
QString LinuxIconService::Resolve(const QString& fileName)
{
    if (fileName.isEmpty())
        return {};
    if (!fileName.contains(u'/')) {
        const QString program = QStandardPaths::findExecutable(fileName);
        if (!program.isEmpty())
            return program;
    }
    return QFileInfo(fileName).absoluteFilePath();
}

LinuxIconService::FileIcons& LinuxIconService::Lookup(const QString& path, const QFileInfo& info)
{
    const auto it = files_.find(path);
    if (it != files_.end() && it->modified == info.lastModified() && it->size == info.size() &&
        (it->kind != Kind::Program || it->applicationsGeneration == applications_->Generation()))
        return *it;
    if (it == files_.end() && files_.size() >= kMaxKeptFiles) {
        files_.clear();
        decodedCount_ = 0;
    }
    FileIcons& file = files_[path];
    decodedCount_ -= static_cast<int>(file.decoded.size());
    file = Classify(path, info);
    return file;
}

LinuxIconService::FileIcons LinuxIconService::Classify(const QString& path, const QFileInfo& info)
{
    FileIcons file;
    file.modified = info.lastModified();
    file.size = info.size();
    if (info.isDir()) {
        file.kind = Kind::Folder;
        return file;
    }
    // Pipes, sockets and devices are never opened: reading one could wait forever.
    if (!info.isFile())
        return file;

    FileSource source(path);
    if (const auto pe = ReadPeIconDirectory(source)) {
        file.kind = Kind::PeFile;
        file.pe = *pe;
        file.count = static_cast<int>(pe->groups.size());
        return file;
    }
    if (IsIcoFile(source)) {
        file.kind = Kind::IcoFile;
        file.count = 1;  // an icon file is one icon, whatever its sizes
        return file;
    }

    char magic[4] = {};
    const bool hasMagic = source.ReadInto(0, magic, sizeof magic);
    const bool elf = hasMagic && QByteArrayView(magic, 4) == QByteArrayView("\x7F"
                                                                            "ELF",
                                                                            4);
    const bool script = hasMagic && magic[0] == '#' && magic[1] == '!';
    if (info.isExecutable() && (elf || script)) {
        file.kind = Kind::Program;
        file.applicationsGeneration = applications_->Generation();
    } else {
        const QMimeType mime = mimeTypes_.mimeTypeForFile(info);
        const auto isImage = [&mime](const char* type) { return mime.inherits(QLatin1String(type)); };
        if (mime.inherits(QStringLiteral("application/x-desktop")))
            file.kind = Kind::DesktopEntry;
        else if (std::any_of(std::begin(kImageTypes), std::end(kImageTypes), isImage))
            file.kind = Kind::Image;
        else
            return file;  // any other file
    }
    // One icon when there is a picture to show.
    const QImage icon = Decode(file, path, 0);
    file.count = icon.isNull() ? 0 : 1;
    file.decoded.insert(0, icon);
    ++decodedCount_;
    return file;
}

QImage LinuxIconService::IconOf(FileIcons& file, const QString& path, int index)
{
    const auto it = file.decoded.constFind(index);
    if (it != file.decoded.constEnd())
        return *it;
    if (decodedCount_ >= kMaxKeptIcons) {
        for (FileIcons& kept : files_)
            kept.decoded.clear();
        decodedCount_ = 0;
    }
    const QImage icon = Decode(file, path, index);
    file.decoded.insert(index, icon);
    ++decodedCount_;
    return icon;
}

QImage LinuxIconService::Decode(const FileIcons& file, const QString& path, int index)
{
    switch (file.kind) {
    case Kind::PeFile: {
        FileSource source(path);
        return Finish(ReadPeIcon(source, file.pe, index, side_));
    }
    case Kind::IcoFile: {
        FileSource source(path);
        return Finish(ReadIcoIcon(source, side_));
    }
    case Kind::Image: return ImageFile(path);
    case Kind::DesktopEntry: return IconByName(ReadDesktopEntry(path).value(QStringLiteral("Icon")));
    case Kind::Program: return ProgramIcon(path);
    case Kind::Folder:
    case Kind::Other: break;
    }
    return {};
}

QImage LinuxIconService::FallbackIcon(int index)
{
    if (index < 0 || index >= FallbackIcons::Count())
        return {};
    const auto it = fallbackIcons_.constFind(index);
    if (it != fallbackIcons_.constEnd())
        return *it;
    QImage icon = ThemeImage(FallbackIcons::ThemeName(index));
    if (icon.isNull())
        icon = Finish(FallbackIcons::Draw(index, side_));
    fallbackIcons_.insert(index, icon);
    return icon;
}

QImage LinuxIconService::TypeIcon(const QFileInfo& info, int ownPicture)
{
    const QMimeType mime = mimeTypes_.mimeTypeForFile(info);
    const QString key = mime.name() + u'|' + QString::number(ownPicture);
    const auto it = typeIcons_.constFind(key);
    if (it != typeIcons_.constEnd())
        return *it;
    QImage icon = ThemeImage(mime.iconName());
    if (icon.isNull())
        icon = ThemeImage(mime.genericIconName());
    if (icon.isNull())
        icon = Finish(FallbackIcons::Draw(ownPicture, side_));
    typeIcons_.insert(key, icon);
    return icon;
}

QImage LinuxIconService::ProgramIcon(const QString& path)
{
    const QString entryIcon = applications_->IconFor(path);
    if (!entryIcon.isEmpty()) {
        const QImage icon = IconByName(entryIcon);
        if (!icon.isNull())
            return icon;
    }
    const QImage own = ThemeImage(QFileInfo(path).fileName());
    if (!own.isNull())
        return own;
    const QString canonical = QFileInfo(QFileInfo(path).canonicalFilePath()).fileName();
    return canonical.isEmpty() ? QImage() : ThemeImage(canonical);
}

// A desktop entry's Icon value: an absolute path, or a name in the icon theme
// (some entries add the file's extension to the name).
QImage LinuxIconService::IconByName(const QString& nameOrPath)
{
    if (nameOrPath.isEmpty())
        return {};
    if (QDir::isAbsolutePath(nameOrPath))
        return ImageFile(nameOrPath);
    QImage icon = ThemeImage(nameOrPath);
    if (icon.isNull()) {
        for (const char* extension : {".png", ".svg", ".xpm"}) {
            if (nameOrPath.endsWith(QLatin1String(extension)))
                icon = ThemeImage(nameOrPath.chopped(4));
        }
    }
    return icon;
}

QImage LinuxIconService::ThemeImage(const QString& name)
{
    if (name.isEmpty() || name.contains(u'/'))
        return {};
    const auto it = themeImages_.constFind(name);
    if (it != themeImages_.constEnd())
        return *it;
    // Found here rather than by QIcon, which would open whatever has the
    // icon's name (a pipe waits for ever) and decode it without bounds.
    const QString file = themeFiles_->Find(QIcon::themeName(), name, side_);
    const QImage image = file.isEmpty() ? QImage() : ImageFile(file);
    themeImages_.insert(name, image);
    return image;
}

QImage LinuxIconService::ImageFile(const QString& path)
{
    std::optional<QByteArray> bytes = ReadRegularFile(path, kMaxPictureFileBytes);
    if (!bytes)
        return {};
    QByteArray format;
    if (IsGzip(*bytes)) {
        // A compressed SVG, inflated here where its size is bounded.
        bytes = Gunzip(*bytes, kMaxInflatedSvgBytes);
        if (!bytes)
            return {};
        format = "svg";
    }
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    // Found from the bytes, else from the name (an SVG that opens with a
    // long comment is not recognised by its bytes).
    if (format.isEmpty())
        format = QImageReader::imageFormat(&buffer);
    if (format.isEmpty())
        format = QFileInfo(path).suffix().toLower().toLatin1();
    QImageReader reader(&buffer, format);
    if (!reader.canRead())
        return {};
    const QSize size = reader.size();
    if (reader.format() == "svg") {
        // Drawn at the size it is shown, so that it stays sharp.
        reader.setScaledSize(size.isValid() && !size.isEmpty() ? size.scaled(side_, side_, Qt::KeepAspectRatio)
                                                               : QSize(side_, side_));
    } else if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) {
        return {};
    }
    return Finish(reader.read());
}

QImage LinuxIconService::Finish(const QImage& image) const
{
    QImage icon = FitIntoSquare(image, side_);
    if (!icon.isNull())
        icon.setDevicePixelRatio(ratio_);
    return icon;
}
