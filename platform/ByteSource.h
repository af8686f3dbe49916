// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Random access to the bytes of a block in memory or of a file
// (platform/posix/FileSource.h), for the icon readers. Every read is checked
// against the end: a reader asks for what a file's own tables claim, and a
// file can claim anything.

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual quint64 Size() const = 0;
    // Copies `length` bytes at `offset` into `out`; false when they are not all there.
    virtual bool ReadInto(quint64 offset, void* out, quint64 length) = 0;

    // The `length` bytes at `offset`; empty when they are not all there. Memory
    // is only taken for bytes the source holds.
    QByteArray Read(quint64 offset, quint64 length);
    bool Holds(quint64 offset, quint64 length) const { return offset <= Size() && length <= Size() - offset; }
};

// A block of memory that outlives the source.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(QByteArrayView data) : data_(data) {}
    quint64 Size() const override { return static_cast<quint64>(data_.size()); }
    bool ReadInto(quint64 offset, void* out, quint64 length) override;

private:
    QByteArrayView data_;
};

// Little-endian fields of a table held in memory.
inline quint16 LittleU16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}
inline quint32 LittleU32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}
inline qint32 LittleI32(const char* p)
{
    return qFromLittleEndian<qint32>(p);
}
