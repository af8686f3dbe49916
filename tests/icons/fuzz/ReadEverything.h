// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything the icon readers do with a file's bytes, as one call: the fuzzer
// runs it on made-up inputs, and the findings test on every input that ever
// made it fail.

#include "platform/ByteSource.h"
#include "platform/freedesktop/DesktopEntries.h"
#include "platform/IcoReader.h"
#include "platform/IconImages.h"
#include "platform/PeIconReader.h"

#include <QByteArrayView>

// Returns how many images came out, so that nothing is optimised away.
inline int ReadEverything(QByteArrayView bytes)
{
    int images = 0;
    const auto count = [&images](const QImage& image) {
        if (!image.isNull()) {
            ++images;
            images += FitIntoSquare(image, 32).isNull() ? 0 : 1;
        }
    };
    MemorySource source(bytes);
    if (const auto directory = ReadPeIconDirectory(source)) {
        // Enough groups to reach every kind of entry; the rest are alike.
        const int groups = qMin<int>(directory->groups.size(), 8);
        for (int i = 0; i < groups; ++i) {
            count(ReadPeIcon(source, *directory, i, 32));
            count(ReadPeIcon(source, *directory, i, 64));
        }
    }
    if (IsIcoFile(source))
        count(ReadIcoIcon(source, 32));
    count(DecodeIconImage(bytes));
    // As a desktop entry's Exec value, for its quoting rules.
    ExecProgram(QString::fromUtf8(bytes.first(qMin<qsizetype>(bytes.size(), 4096))));
    return images;
}
