// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer entry: every input is read as a settings file and written to in
// the ways the program writes; a broken rule stops the run like a crash. Built
// with DOVRANE_FUZZ (cmake --preset fuzz), not by the normal build.

#include "tests/settings/fuzz/ExerciseSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString problem =
        SettingsFuzz::Exercise(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "settings rule broken: %s\n", qPrintable(problem));
        std::abort();
    }
    return 0;
}
