// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer entry: every input goes through all the icon readers. Built with
// DOVRANE_FUZZ (cmake --preset fuzz), not by the normal build.

#include "tests/icons/fuzz/ReadEverything.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadEverything(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
