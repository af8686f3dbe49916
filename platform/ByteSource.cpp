// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ByteSource.h"

#include <cstring>
#include <limits>

// Both methods check the range with Holds before they copy, and Read does so before it allocates,
// so a false length costs no memory.
QByteArray ByteSource::Read(quint64 offset, quint64 length)
{
    if (length == 0 || !Holds(offset, length) ||
        length > static_cast<quint64>(std::numeric_limits<qsizetype>::max() / 2))
        return {};
    QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
    if (!ReadInto(offset, bytes.data(), length))
        return {};
    return bytes;
}

bool MemorySource::ReadInto(quint64 offset, void* out, quint64 length)
{
    if (!Holds(offset, length))
        return false;
    // An empty view may hold a null pointer, which memcpy must not get.
    if (length > 0)
        std::memcpy(out, data_.data() + offset, length);
    return true;
}
