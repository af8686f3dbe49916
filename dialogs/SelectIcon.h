#pragma once
#include <QString>
#include <cstdint>
struct Services;
struct IconSpec {
    QString IconFile;
    std::int32_t IconNum = 0;
};
// Runs the Select Icon dialog; the chosen icon, or `given` when cancelled.
IconSpec PickIcon(const Services& services, const IconSpec& given);
