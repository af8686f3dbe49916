// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows icon files (.ico): one icon, made of images of several sizes.

#include <QImage>

class ByteSource;

// Whether the source begins with the header of an icon file naming at least one image.
bool IsIcoFile(ByteSource& source);

// The file's image that best fits a square of `targetSize` pixels, decoded as
// it is stored (not yet scaled); null when none of its images can be decoded.
QImage ReadIcoIcon(ByteSource& source, int targetSize);
