// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/IconDiskCache.h"

#include "platform/posix/FolderFiles.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps each icon answer as one record: mark, version, key and kind, for an icon also format,
// size, ratio and pixel rows, and last an 8-byte checksum. Read takes the fields in the order
// Write puts them and gives nothing at the first mismatch, so a change of layout needs a new
// kVersion. Write builds the record in memory, has ReplaceFileAt swap it in and then calls
// TrimIfTooLarge. Each call opens the folder anew through Folder, which closes it on every return.
constexpr char kMagic[4] = {'D', 'V', 'I', 'C'};
constexpr quint32 kVersion = 1;
// Applied in both directions, so Write stores no picture that Read would refuse for its size. At
// 1024 by 1024 the pixels take 4 MiB, well under kMaxFileBytes.
constexpr int kMaxSide = 1024;                      // larger than any icon the service makes
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;  // never read more than this
constexpr char kSuffix[] = ".icon";

enum : quint8 { kIconRecord = 1, kNotIconFileRecord = 2 };

quint64 Checksum(const char* data, qsizetype size)
{
    quint64 hash = 1469598103934665603ULL;  // FNV-1a, 64 bits
    for (qsizetype i = 0; i < size; ++i)
        hash = (hash ^ static_cast<uchar>(data[i])) * 1099511628211ULL;
    return hash;
}

// Whether the file `name` begins as the cache's records do.
bool HoldsARecord(int folderFd, const QByteArray& name)
{
    const int fd = OpenRegularFileAt(folderFd, name);
    if (fd < 0)
        return false;
    char magic[sizeof kMagic] = {};
    const bool ours = ::read(fd, magic, sizeof magic) == sizeof magic && std::memcmp(magic, kMagic, sizeof magic) == 0;
    ::close(fd);
    return ours;
}

// The cache folder, open while one answer is read or written; a folder that
// is a link or belongs to another user is not used.
struct Folder {
    // An empty path leaves fd at -1, the same state as a failed open, so callers test only fd.
    Folder(const QString& path, bool make)
    {
        QString problem;
        if (!path.isEmpty())
            fd = OpenFolder(path, make, true, problem);
    }
    ~Folder()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    int fd = -1;
};

}  // namespace

IconDiskCache::IconDiskCache(QString folder, qint64 maxBytes) : folder_(std::move(folder)), maxBytes_(maxBytes) {}

QByteArray IconDiskCache::NameFor(const QString& key)
{
    // The hash gives 40 hex digits whatever the key holds, so the name never contains a slash and
    // passes the name checks of the file calls.
    return QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex() + kSuffix;
}

QString IconDiskCache::FileFor(const QString& key) const
{
    return folder_ + u'/' + QString::fromLatin1(NameFor(key));
}

std::optional<IconAnswer> IconDiskCache::Read(const QString& key) const
{
    const Folder folder(folder_, false);
    QByteArray bytes;
    if (folder.fd < 0 || !ReadRegularFileAt(folder.fd, NameFor(key), kMaxFileBytes, bytes) || bytes.size() < 8)
        return std::nullopt;
    // A file of 108 bytes has a body of 100 and its checksum in the last 8. The size test above
    // keeps this from going negative.
    const qsizetype body = bytes.size() - 8;
    quint64 stored = 0;
    // Copied in the machine's own byte order, as Write appends it, unlike the fields that pass
    // through QDataStream.
    std::memcpy(&stored, bytes.constData() + body, sizeof stored);
    if (stored != Checksum(bytes.constData(), body))
        return std::nullopt;

    QDataStream in(bytes.left(body));
    char magic[4] = {};
    quint32 version = 0;
    QByteArray storedKey;
    quint8 record = 0;
    if (in.readRawData(magic, 4) != 4 || std::memcmp(magic, kMagic, 4) != 0)
        return std::nullopt;
    in >> version >> storedKey >> record;
    if (in.status() != QDataStream::Ok || version != kVersion || storedKey != key.toUtf8())
        return std::nullopt;
    // This record ends after its kind, so further bytes make it invalid.
    if (record == kNotIconFileRecord)
        return in.atEnd() ? std::optional(IconAnswer::NotIconFile()) : std::nullopt;
    if (record != kIconRecord)
        return std::nullopt;

    quint32 format = 0;
    qint32 width = 0, height = 0;
    double ratio = 0;
    in >> format >> width >> height >> ratio;
    // Checked before the image is allocated, so odd values cannot ask for a huge buffer. The ratio
    // test is written as a negation so that NaN fails too.
    if (in.status() != QDataStream::Ok || format != QImage::Format_ARGB32 || width <= 0 || height <= 0 ||
        width > kMaxSide || height > kMaxSide || !(ratio >= 1.0 && ratio <= 8.0))
        return std::nullopt;
    QImage image(width, height, QImage::Format_ARGB32);
    // ARGB32 takes 4 bytes a pixel, so the rows have no padding and match what Write stores.
    const int rowBytes = width * 4;
    for (int y = 0; y < height; ++y) {
        if (in.readRawData(reinterpret_cast<char*>(image.scanLine(y)), rowBytes) != rowBytes)
            return std::nullopt;
    }
    if (!in.atEnd())
        return std::nullopt;
    // Set last, as it changes only how large the image is drawn, not its pixel count.
    image.setDevicePixelRatio(ratio);
    return IconAnswer::Of(std::move(image));
}

void IconDiskCache::Write(const QString& key, const IconAnswer& answer)
{
    if (folder_.isEmpty())
        return;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.writeRawData(kMagic, 4);
    out << kVersion << key.toUtf8();
    switch (answer.kind) {
    case IconAnswer::Kind::NotIconFile: out << quint8(kNotIconFileRecord); break;
    case IconAnswer::Kind::Icon: {
        const QImage& image = answer.image;
        // Only what reads back exactly as it was handed out.
        if (image.isNull() || image.format() != QImage::Format_ARGB32 || image.width() > kMaxSide ||
            image.height() > kMaxSide)
            return;
        out << quint8(kIconRecord) << quint32(image.format()) << qint32(image.width()) << qint32(image.height())
            << double(image.devicePixelRatio());
        for (int y = 0; y < image.height(); ++y)
            out.writeRawData(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
        break;
    }
    case IconAnswer::Kind::None: return;
    }
    // Covers everything written so far, and must be taken before the checksum itself is appended.
    const quint64 checksum = Checksum(bytes.constData(), bytes.size());
    bytes.append(reinterpret_cast<const char*>(&checksum), sizeof checksum);

    const Folder folder(folder_, true);
    if (folder.fd < 0 || !ReplaceFileAt(folder.fd, NameFor(key), bytes, 0600).isEmpty())
        return;
    // Before the first count the total stays at -1 and nothing is added. The old size of a
    // replaced file is not subtracted, so the sum can run high until the next scan recounts it.
    if (knownBytes_ >= 0)
        knownBytes_ += bytes.size();
    TrimIfTooLarge(folder.fd);
}

// Only the cache's own files count and go: regular files of this user, with
// the cache's name and its records' mark. Others that share the folder, links
// and sub-folders are left alone.
void IconDiskCache::TrimIfTooLarge(int folderFd)
{
    struct Entry {
        QByteArray name;
        qint64 written;
        qint64 size;
    };
    // A total of -1 does not pass this test, so the first successful write scans the folder; later
    // ones scan only when the running total exceeds the bound.
    if (knownBytes_ >= 0 && knownBytes_ <= maxBytes_)
        return;
    // fdopendir takes over the descriptor and closedir closes it. The duplicate leaves folderFd
    // open for the calls below and for its owner.
    const int listFd = ::dup(folderFd);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return;
    }
    QList<Entry> entries;
    qint64 total = 0;
    while (const dirent* found = ::readdir(dir)) {
        const QByteArray name(found->d_name);
        struct stat info {};
        // The tests that need only the name come first, and the one that opens the file comes
        // last.
        if (!name.endsWith(kSuffix) || name.startsWith('.') ||
            ::fstatat(folderFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid() || !HoldsARecord(folderFd, name))
            continue;
        // Seconds and nanoseconds are joined into one number so that files written within the same
        // second still sort by age.
        entries.append({name, qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, qint64(info.st_size)});
        total += info.st_size;
    }
    ::closedir(dir);
    if (total > maxBytes_) {
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.written < b.written; });
        for (const Entry& entry : entries) {
            // With a bound of 8 MiB, removal starts above 8 and stops at 6 or less, which leaves
            // room for more writes before the next scan.
            if (total <= maxBytes_ * 3 / 4)
                break;
            // A file that could not be removed still counts, so the loop goes on to the next
            // oldest.
            if (::unlinkat(folderFd, entry.name.constData(), 0) == 0)
                total -= entry.size;
        }
    }
    // The counted total replaces the running sum, and later writes add to it.
    knownBytes_ = total;
}
