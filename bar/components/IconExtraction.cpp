#include "bar/components/IconExtraction.h"

#include "bar/components/Errors.h"
#include "platform/IconService.h"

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
        throw EDovraneError(
            QStringLiteral("File specified is not an executable file, dynamic-link library, or icon file"));
    case IconAnswer::Kind::None: break;
    }
    return std::nullopt;
}

int GetTotalIcons(IIconService& icons, const QString& fileName)
{
    return qMax(0, icons.IconCount(fileName));
}

QString FirstIconFile(IIconService& icons, const QString& program)
{
    return GetTotalIcons(icons, program) > 0 ? program : kFallbackIconLibrary;
}
