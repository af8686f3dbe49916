// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening the files that settings, desktop entries and icon references name.
// Such a name may lead to a pipe, a socket or a device, whose opening or
// reading can wait forever: these functions open regular files only, and the
// opening itself never waits.

#include <QByteArray>
#include <QString>
#include <optional>

class QFile;

// A descriptor open for reading (close-on-exec, blocking reads) when `path`
// names a regular file, following symbolic links; -1 otherwise.
int OpenRegularFile(const QString& path);

// `fd` itself when it is open on a regular file, its reads made to wait for
// data again; otherwise `fd` is closed and the result is -1 (also for -1).
int KeepRegularFile(int fd);

// Opens `file` on `path` for reading when `path` names a regular file.
bool OpenRegularFile(QFile& file, const QString& path);

// The whole file when `path` names a regular file of at most `maxBytes`
// bytes; nothing when it is no regular file, is larger or cannot be read.
std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxBytes);
