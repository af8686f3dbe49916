// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bytes of a file for the icon readers, opened only when it is a regular
// file (see RegularFile.h).

#include "platform/ByteSource.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// A file read through a small window, so that neighbouring small reads (the
// entries of a table) cost one system call.
class FileSource : public ByteSource {
public:
    explicit FileSource(const QString& fileName);
    bool IsOpen() const { return file_.isOpen(); }
    quint64 Size() const override { return size_; }
    bool ReadInto(quint64 offset, void* out, quint64 length) override;

private:
    // Big enough for the tables of a large resource directory, small enough
    // that filling it for one small read costs little.
    static constexpr quint64 kWindowSize = 8 * 1024;
    static constexpr quint64 kDirectReadFrom = 1024;
    QFile file_;
    quint64 size_ = 0;
    QByteArray window_;
    quint64 windowOffset_ = 0;
    quint64 windowLength_ = 0;
};
