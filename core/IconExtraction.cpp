// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/IconExtraction.h"

#include "core/Errors.h"
#include "platform/FallbackIcons.h"
#include "platform/IconService.h"
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QFileInfo>

// The file name reaches the icon service whole: a deep path longer than 255
// characters names its file as well as a short one does.

std::optional<QImage> ExtractFileIcon(IIconService& icons, const QString& fileName, int index)
{
    IconAnswer answer = icons.ExtractIcon(fileName, index);
    if (answer.kind != IconAnswer::Kind::Icon)
        answer = icons.ExtractAssociatedIcon(fileName, index);

    switch (answer.kind) {
    case IconAnswer::Kind::Icon:
        if (answer.image.isNull())
            return std::nullopt;
        return std::move(answer.image);
    case IconAnswer::Kind::NotIconFile:
        throw EDovraneError(QCoreApplication::translate(
            "IconExtraction", "File specified is not an executable file, dynamic-link library, or icon file"));
    case IconAnswer::Kind::None: break;
    }
    return std::nullopt;
}

int GetTotalIcons(IIconService& icons, const QString& fileName)
{
    return qMax(0, icons.IconCount(fileName));
}

QString FirstIconFile(IIconService& icons, IShell& shell, const QString& program)
{
    if (ShowsTypeIcon(shell, program) || GetTotalIcons(icons, program) > 0)
        return program;
    return kFallbackIconLibrary;
}

bool ShowsTypeIcon(IShell& shell, const QString& fileName)
{
    if (fileName.isEmpty())
        return false;
    const QFileInfo info(fileName);
    if (info.isDir())
        return true;
    // A launcher starts its program itself, even when it is executable.
    const bool program = info.isExecutable() && !shell.LauncherTitle(fileName);
    return info.isFile() && !program;
}

bool IsWebAddress(const QUrl& url)
{
    return url.isValid() && !url.scheme().isEmpty() && !url.isLocalFile() && !url.host().isEmpty();
}

IconChoice WebAddressIcon()
{
    return {kFallbackIconLibrary, FallbackIcons::WebBrowser};
}
