// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Icons of files, as the icon extractor of the desktop would hand them out.

#include <QImage>
#include <QString>

struct IconAnswer {
    enum class Kind {
        None,         // the file holds no icon at that position (or does not exist)
        Icon,         // `image` holds the icon
        NotIconFile,  // not an executable file, library or icon file
    };
    Kind kind = Kind::None;
    QImage image;  // ARGB32, the standard icon size times the device pixel ratio

    static IconAnswer None() { return {}; }
    static IconAnswer NotIconFile() { return {Kind::NotIconFile, {}}; }
    static IconAnswer Of(QImage image) { return {Kind::Icon, std::move(image)}; }
};

class IIconService {
public:
    virtual ~IIconService() = default;
    // Icon `index` (from 0) of the file.
    virtual IconAnswer ExtractIcon(const QString& fileName, int index) = 0;
    // The icon the desktop shows for the file (from the file or its type).
    virtual IconAnswer ExtractAssociatedIcon(const QString& fileName, int index) = 0;
    // How many icons the file holds; 0 when it holds none or cannot be read.
    virtual int IconCount(const QString& fileName) = 0;
    // The icon a launcher names: an icon theme's name, or a picture's path.
    virtual IconAnswer NamedIcon(const QString& nameOrPath) = 0;
};

// The standard icon size in logical pixels.
inline constexpr int kStandardIconSize = 32;
