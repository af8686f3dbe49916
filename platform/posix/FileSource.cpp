// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/FileSource.h"

#include "platform/posix/RegularFile.h"

#include <cstring>
#include <unistd.h>

FileSource::FileSource(const QString& fileName)
{
    if (OpenRegularFile(file_, fileName))
        size_ = static_cast<quint64>(qMax<qint64>(0, file_.size()));
}

bool FileSource::ReadInto(quint64 offset, void* out, quint64 length)
{
    if (!file_.isOpen() || !Holds(offset, length))
        return false;
    if (length == 0)
        return true;
    char* dest = static_cast<char*>(out);

    // Reads of a whole image or more go straight to the file.
    if (length >= kDirectReadFrom) {
        quint64 done = 0;
        while (done < length) {
            const ssize_t got = ::pread(file_.handle(), dest + done, length - done, static_cast<off_t>(offset + done));
            if (got <= 0)
                return false;  // the file shrank, or cannot be read
            done += static_cast<quint64>(got);
        }
        return true;
    }

    const bool inWindow = offset >= windowOffset_ && offset - windowOffset_ + length <= windowLength_;
    if (!inWindow) {
        if (window_.isEmpty())
            window_.resize(kWindowSize);
        // Aligned to half a window, so that reads a little before the last
        // one (the tables of a directory tree) still fall inside.
        const quint64 start = offset & ~(kWindowSize / 2 - 1);
        const quint64 want = qMin<quint64>(kWindowSize, size_ - start);
        quint64 got = 0;
        while (got < want) {
            const ssize_t n =
                ::pread(file_.handle(), window_.data() + got, want - got, static_cast<off_t>(start + got));
            if (n <= 0)
                break;
            got += static_cast<quint64>(n);
        }
        windowOffset_ = start;
        windowLength_ = got;
        if (offset - start + length > got)
            return false;
    }
    std::memcpy(dest, window_.constData() + (offset - windowOffset_), length);
    return true;
}
