#pragma once
// Taking icons out of files, shared by the bar and the dialogs.

#include <QImage>
#include <QString>
#include <optional>

class IIconService;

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
// icons (its first one is taken), else the fallback library.
QString FirstIconFile(IIconService& icons, const QString& program);
