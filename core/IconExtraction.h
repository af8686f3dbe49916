// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Taking icons out of files, shared by the bar and the dialogs.

#include <QImage>
#include <QString>
#include <QUrl>
#include <optional>

class IIconService;
class IShell;

// The fallback library of standard program icons, named without a folder.
inline const QString kFallbackIconLibrary = QStringLiteral("pifmgr.dll");

// Icon `index` of `fileName`, else the file's associated icon; nothing when
// neither gives one. Raises EDovraneError "File specified is not an executable
// file, dynamic-link library, or icon file" when the file is none of these and
// has no associated icon.
std::optional<QImage> ExtractFileIcon(IIconService& icons, const QString& fileName, int index);

// The number of icons in the file; 0 when it holds none.
int GetTotalIcons(IIconService& icons, const QString& fileName);

// The icon file of a newly chosen program: the program itself when it holds
// icons (its first one is taken), else the fallback library. A document,
// folder or desktop entry is its own icon file (see ShowsTypeIcon).
QString FirstIconFile(IIconService& icons, IShell& shell, const QString& program);

// Whether `fileName` is shown with the icon of its type when it holds no icon
// of its own: an existing document, folder or desktop entry, as the bar shows
// them. A program, or a name of nothing, is not.
bool ShowsTypeIcon(IShell& shell, const QString& fileName);

// Whether `url` is a web address: a scheme other than a file's, and a host.
bool IsWebAddress(const QUrl& url);

// The icon a web address gets: the fallback library's web browser.
struct IconChoice {
    QString file;
    int number = 0;
};
IconChoice WebAddressIcon();
