#pragma once
// Random access to the bytes of a file or of a block in memory, for the icon
// readers. Every read is checked against the end: a reader asks for what a
// file's own tables claim, and a file can claim anything.

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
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
