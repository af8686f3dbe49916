// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Icon answers kept as files in a cache folder, so that the next start of the
// program reads finished pictures instead of decoding libraries, drawings and
// theme icons again.
//
// Each answer is one file, named after a hash of its key and holding the key
// itself, the answer and a checksum: a file that is damaged, cut short, made
// by something else or kept under a colliding name reads as absent, and the
// next answer written replaces it. The folder stays under a size bound: when
// a write takes it past the bound, the files written longest ago go.
//
// The folder is used only when it is a real folder of this user's (not a link
// to one), and made only inside one. Files are read and replaced by name in
// the open folder: a link, pipe or device at a file's place is never followed,
// waited on or written through, and trimming removes only the cache's files.

#include "platform/IconService.h"

#include <QString>
#include <optional>

class IconDiskCache {
public:
    // Bounds of the folder: past kMaxBytes it is trimmed to three quarters.
    static constexpr qint64 kMaxBytes = 8 * 1024 * 1024;

    // `folder` is made when the first answer is written; an empty folder
    // keeps nothing.
    explicit IconDiskCache(QString folder, qint64 maxBytes = kMaxBytes);

    // The answer kept under `key`; nothing when there is none or it cannot be trusted.
    std::optional<IconAnswer> Read(const QString& key) const;

    // Keeps an answer of kind Icon or NotIconFile under `key` (other answers
    // are not kept). Failures to write are ignored: the cache only saves work.
    void Write(const QString& key, const IconAnswer& answer);

    QString FileFor(const QString& key) const;

private:
    static QByteArray NameFor(const QString& key);
    void TrimIfTooLarge(int folderFd);

    QString folder_;
    qint64 maxBytes_;
    qint64 knownBytes_ = -1;  // the folder's size, once counted
};
