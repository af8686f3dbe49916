#pragma once
// The settings file "Dovrane.ini" in the user's configuration folder.
//
// Load reads the whole file; a missing or unreadable file, a folder in its
// place or a file too large to be a settings file gives an empty document.
// Store writes a temporary file beside the old one, flushes it to the disk and
// renames it over the old file, so the file on disk is always either the old
// or the new one. A new file is private to the user (mode 0600); an existing
// one keeps its mode, and a symbolic link keeps pointing at the file it names.
// Store refuses to replace a file that exists but cannot be read, since the
// program never saw what it holds.

#include "platform/ProfileFile.h"

#include <QString>

class LinuxProfileFile : public IProfileFile {
public:
    // `folder`: where the file lies (created on the first store when missing).
    explicit LinuxProfileFile(QString folder);

    // $XDG_CONFIG_HOME, or ~/.config when that is unset, empty or relative.
    static QString DefaultFolder();

    QString FileName() const override;
    IniDocument Load() const override;
    bool Store(const IniDocument& document) override;

    // The full path of the file.
    QString FilePath() const;

private:
    QString folder_;
};
