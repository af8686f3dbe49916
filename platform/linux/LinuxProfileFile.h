// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file "Dovrane.ini" in the user's configuration folder.
//
// Load reads the whole file; a missing or unreadable file, a folder in its
// place or a file too large to be a settings file gives an empty document.
// Store writes a temporary file beside the old one, flushes it to the disk and
// renames it over the old file, so the file on disk is always either the old
// or the new one. A new file is private to the user (mode 0600); an existing
// one keeps its owner, group and mode (a save that cannot keep them fails), and a symbolic link keeps pointing at the
// file it names (a link to nothing is not written through). Temporary files that an interrupted save left behind are
// removed by the next one. Store refuses to replace a file that exists but cannot be read, since the program never saw
// what it holds, and a file that the last Load could not read whole or could not understand as text (a NUL byte in it).
// A file in UTF-16 with its byte-order mark is read as text and written back in UTF-8.

#include "platform/ProfileFile.h"

#include <QString>

class LinuxProfileFile : public IProfileFile {
public:
    // `folder`: where the file lies (created on the first store when missing).
    explicit LinuxProfileFile(QString folder);

    // $XDG_CONFIG_HOME, or ~/.config when that is unset, empty or relative;
    // without $HOME the home folder is the one the password database names.
    static QString DefaultFolder();

    QString FileName() const override;
    IniDocument Load() const override;
    bool Store(const IniDocument& document) override;

    // The full path of the file.
    QString FilePath() const;

private:
    QString folder_;
    mutable bool keepFile_ = false;  // the last Load found a file it must not replace
};
