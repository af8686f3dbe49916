// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files that the program writes in a folder of its own: the icon cache and the
// autostart entry. Every call works on an open folder and on names in it, so
// that a symbolic link, a pipe or a device put at a file's place is never
// written through, waited on or removed for something else: a file is
// replaced by renaming a fresh one over the name, which replaces a link
// itself and leaves what it names alone.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <sys/types.h>

// A folder open for the calls below (close-on-exec), or -1 with `problem` set.
// The folder at `path` (absolute) must be a real folder, not a link to one;
// with `ownedByUser` it must belong to this user too. With `make`, missing folders
// are made (mode 0700), each only inside a folder of this user's, so that a
// program run for another user does not take a folder in this user's home.
int OpenFolder(const QString& path, bool make, bool ownedByUser, QString& problem);

// A descriptor open for reading the regular file `name` in `folderFd`, never a
// link, a pipe or a device; -1 otherwise. Opening never waits.
int OpenRegularFileAt(int folderFd, const QByteArray& name);

// The whole regular file `name` in `folderFd` when it holds at most
// `maxBytes` bytes; false when it is anything else, larger or unreadable.
bool ReadRegularFileAt(int folderFd, const QByteArray& name, qint64 maxBytes, QByteArray& bytes);

// Puts `bytes` in the folder as `name`, whole or not at all: written, unbuffered
// so that a full disk is seen, to a fresh file that is then renamed over the
// name. A new file gets `newMode` (less the umask); a regular file that stood
// there keeps its mode. Returns why it failed, or an empty text.
QString ReplaceFileAt(int folderFd, const QByteArray& name, QByteArrayView bytes, mode_t newMode);
