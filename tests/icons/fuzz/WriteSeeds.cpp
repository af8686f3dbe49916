// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the fuzzer's first inputs: small well-formed PE and icon files with
// every kind of image entry, to the folder named on the command line.

#include "tests/testkit/IconFixtures.h"

#include <QDir>
#include <QFile>

using IconFixtures::Image;
using IconFixtures::Picture;

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const auto write = [&folder](const char* name, const QByteArray& bytes) {
        QFile file(folder.filePath(QLatin1String(name)));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QList<Image> images{{Picture(16, 0xFF102030), 1},  {Picture(16, 0xFF405060), 4},
                              {Picture(16, 0xFF708090), 8},  {Picture(16, 0xFFA0B0C0), 24},
                              {Picture(32, 0xFFD0E0F0), 32}, {Picture(24, 0xFF123456), 32, true}};
    bool ok =
        write("three-groups.dll", IconFixtures::MakePeFile({images.mid(0, 2), images.mid(2, 2), images.mid(4)}).bytes);
    ok = ok && write("plus.exe", IconFixtures::MakePeFile({images.mid(3)}, true).bytes);
    ok = ok && write("all.ico", IconFixtures::IcoFile(images));
    for (int i = 0; i < images.size(); ++i)
        ok = ok && write(qPrintable(QStringLiteral("image-%1.bin").arg(i)), IconFixtures::ImageBytes(images[i]));
    return ok ? 0 : 1;
}
