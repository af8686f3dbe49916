// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The icons of Windows executables and libraries (portable executable files):
// the icon groups of the resource section, in the order of its directory, and
// the images they are made of.

#include "platform/IconImages.h"

#include <QHash>
#include <QList>
#include <optional>

class ByteSource;

struct PeIconDirectory {
    // Where a resource's bytes lie in the file; size 0 when its entry is broken.
    struct DataRef {
        quint64 offset = 0;
        quint32 size = 0;
    };
    QList<DataRef> groups;           // the icon groups, one per icon
    QHash<quint16, DataRef> images;  // the icon images, by resource id
};

// Whether the source begins with an MZ header that leads to a PE signature.
bool IsPeFile(ByteSource& source);

// The icon directory of a PE file: empty when the file holds no icons (or its
// tables are broken); nullopt when the source is no PE file at all.
std::optional<PeIconDirectory> ReadPeIconDirectory(ByteSource& source);

// Icon `index` of the file: the image of that group that best fits a square of
// `targetSize` pixels, decoded as it is stored (not yet scaled). Null when
// there is no such icon or none of its images can be decoded.
QImage ReadPeIcon(ByteSource& source, const PeIconDirectory& directory, int index, int targetSize);
