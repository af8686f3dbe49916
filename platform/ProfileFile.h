// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file service. A caller loads the file as it is on disk, works on
// the document in memory and stores it back in one step; storing replaces the
// file atomically, so a failure leaves the previous file whole.

#include "platform/IniDocument.h"

#include <QString>

class IProfileFile {
public:
    virtual ~IProfileFile() = default;
    // The file's name as messages show it ("Dovrane.ini").
    virtual QString FileName() const = 0;
    // The file as it is now; an empty document when it is missing or unreadable.
    virtual IniDocument Load() const = 0;
    // Replaces the file by `document`; false when it could not be written.
    virtual bool Store(const IniDocument& document) = 0;
};
