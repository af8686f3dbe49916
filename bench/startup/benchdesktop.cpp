// SPDX-License-Identifier: GPL-3.0-or-later
// benchdesktop: writes the desktop a benchmark run starts Dovrane in, as a
// user's would look: three bars of 30 definitions each that mix
//   - Windows icon libraries of many groups (bitmaps of several depths and a
//     256-pixel PNG image in each group),
//   - PNG and SVG pictures,
//   - programs whose icon comes from the icon theme (named like the theme's
//     icons) and programs started by installed desktop entries,
//   - desktop entries themselves, documents (icons of their types) and folders.
//
// usage: benchdesktop ROOT
// Writes ROOT/bin (programs, to be put on PATH), ROOT/data (XDG_DATA_HOME:
// desktop entries and a user's hicolor icons), ROOT/files (libraries,
// pictures, documents, folders) and ROOT/Dovrane.ini (the settings file).

#include "tests/testkit/IconFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <cstdio>

using IconFixtures::Image;

namespace {

constexpr int kBars = 3;

// Icons of the installed Adwaita theme (legacy full-colour set): programs
// named after them get their icon from the theme.
const char* const kThemeNames[] = {
    "accessories-calculator",
    "accessories-character-map",
    "accessories-dictionary",
    "accessories-text-editor",
    "applications-games",
    "applications-graphics",
    "applications-internet",
    "applications-office",
    "applications-science",
    "applications-system",
    "audio-card",
    "address-book-new",
    "applications-utilities",
    "applications-development",
    "applications-engineering",
};

bool Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "benchdesktop: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

QRgb Colour(int i)
{
    return qRgb(40 + i * 37 % 200, 40 + i * 91 % 200, 40 + i * 13 % 200);
}

// A picture with a little drawing on it, so that neighbours differ.
QImage Drawing(int side, int seed)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(Colour(seed)));
    painter.setPen(QPen(QColor(Colour(seed + 7)), side / 16.0));
    painter.drawEllipse(QRectF(side * 0.1, side * 0.1, side * 0.8, side * 0.8));
    painter.setBrush(QColor(Colour(seed + 3)));
    painter.drawRect(QRectF(side * 0.3, side * 0.3, side * 0.4, side * 0.4));
    return image;
}

QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A library of `groups` icon groups, each like a real program's.
QByteArray Library(int groups, int seed)
{
    QList<QList<Image>> all;
    for (int i = 0; i < groups; ++i) {
        const int s = seed * 100 + i;
        all.append({{Drawing(16, s), 4},
                    {Drawing(16, s), 8},
                    {Drawing(32, s), 8},
                    {Drawing(32, s), 32},
                    {Drawing(48, s), 32},
                    {Drawing(256, s), 32, true}});
    }
    return IconFixtures::MakePeFile(all).bytes;
}

QByteArray Svg(int seed)
{
    const auto hex = [](QRgb c) { return QColor(c).name().toLatin1(); };
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" viewBox=\"0 0 48 48\">\n"
           "<circle cx=\"24\" cy=\"24\" r=\"20\" fill=\"" +
           hex(Colour(seed)) + "\" stroke=\"" + hex(Colour(seed + 5)) +
           "\" stroke-width=\"3\"/>\n"
           "<path d=\"M14 30 L24 12 L34 30 Z\" fill=\"" +
           hex(Colour(seed + 9)) + "\"/>\n</svg>\n";
}

QByteArray Script()
{
    return "#!/bin/sh\nexit 0\n";
}

QByteArray DesktopEntry(const QString& name, const QString& exec, const QString& icon)
{
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %%U\nIcon=%3\nTerminal=false\n")
        .arg(name, exec, icon)
        .toUtf8();
}

bool MakeExecutable(const QString& path)
{
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

QString Definition(const QString& title, const QString& command, const QString& iconFile, int iconNum)
{
    return title + u'|' + command + QStringLiteral("|||") + iconFile + u'|' + QString::number(iconNum) + u'|';
}

}  // namespace

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);  // fonts are not needed, painting is
    if (argc != 2) {
        std::fprintf(stderr, "usage: benchdesktop ROOT\n");
        return 2;
    }
    const QString root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString bin = root + QStringLiteral("/bin/");
    const QString data = root + QStringLiteral("/data/");
    const QString files = root + QStringLiteral("/files/");
    bool ok = true;

    // Shared by the bars: three libraries, a user's hicolor icons.
    const int libraryGroups[3] = {12, 40, 8};
    for (int l = 0; l < 3; ++l)
        ok &= Write(files + QStringLiteral("library%1.dll").arg(l), Library(libraryGroups[l], l));
    for (int i = 0; i < 6; ++i) {
        const QString name = QStringLiteral("bench-tool-%1").arg(i);
        ok &= Write(data + QStringLiteral("icons/hicolor/48x48/apps/") + name + QStringLiteral(".png"),
                    Png(Drawing(48, 500 + i)));
        ok &= Write(data + QStringLiteral("icons/hicolor/scalable/apps/") + name + QStringLiteral("-vector.svg"),
                    Svg(600 + i));
    }

    QStringList bars[kBars];
    for (int b = 0; b < kBars; ++b) {
        QStringList& bar = bars[b];
        const QString tag = QStringLiteral("b%1-").arg(b + 1);
        // 8 icons of the libraries.
        for (int i = 0; i < 8; ++i) {
            const int library = i % 3;
            const QString dll = files + QStringLiteral("library%1.dll").arg(library);
            bar << Definition(QStringLiteral("Library %1.%2").arg(b).arg(i), QStringLiteral("/usr/bin/true"), dll,
                              (b * 8 + i * 5) % libraryGroups[library]);
        }
        // 4 PNG pictures and 3 SVG pictures.
        for (int i = 0; i < 4; ++i) {
            const QString png = files + tag + QStringLiteral("picture%1.png").arg(i);
            ok &= Write(png, Png(Drawing(48, b * 10 + i)));
            bar << Definition(QStringLiteral("Picture %1.%2").arg(b).arg(i), QStringLiteral("/usr/bin/true"), png, 0);
        }
        for (int i = 0; i < 3; ++i) {
            const QString svg = files + tag + QStringLiteral("drawing%1.svg").arg(i);
            ok &= Write(svg, Svg(b * 10 + i));
            bar << Definition(QStringLiteral("Drawing %1.%2").arg(b).arg(i), QStringLiteral("/usr/bin/true"), svg, 0);
        }
        // 5 programs named like icons of the theme (by bare name along PATH, or by path).
        for (int i = 0; i < 5; ++i) {
            const QString name = QString::fromLatin1(kThemeNames[(b * 5 + i) % std::size(kThemeNames)]);
            ok &= Write(bin + name, Script()) && MakeExecutable(bin + name);
            bar << Definition(QStringLiteral("Theme %1.%2").arg(b).arg(i), i % 2 ? bin + name : name, {}, 0);
        }
        // 4 programs started by installed desktop entries.
        for (int i = 0; i < 4; ++i) {
            const QString name = QStringLiteral("bench-app-%1-%2").arg(b).arg(i);
            ok &= Write(bin + name, Script()) && MakeExecutable(bin + name);
            const QString icon = i == 3   ? QString::fromLatin1(kThemeNames[(b + 7) % std::size(kThemeNames)])
                                 : i == 2 ? QStringLiteral("bench-tool-%1-vector").arg((b * 2) % 6)
                                          : QStringLiteral("bench-tool-%1").arg((b * 2 + i) % 6);
            ok &= Write(data + QStringLiteral("applications/") + name + QStringLiteral(".desktop"),
                        DesktopEntry(name, name, icon));
            bar << Definition(QStringLiteral("Entry %1.%2").arg(b).arg(i), name, {}, 0);
        }
        // 2 desktop entries opened themselves.
        for (int i = 0; i < 2; ++i) {
            const QString entry = files + tag + QStringLiteral("launcher%1.desktop").arg(i);
            ok &= Write(entry, DesktopEntry(QStringLiteral("Launcher"), QStringLiteral("/usr/bin/true"),
                                            QStringLiteral("bench-tool-%1").arg((b + i) % 6)));
            bar << Definition(QStringLiteral("Launcher %1.%2").arg(b).arg(i), entry, {}, 0);
        }
        // 3 documents and a folder.
        const char* const documents[3] = {"notes.txt", "report.pdf", "page.html"};
        const QByteArray contents[3] = {"some notes\n", "%PDF-1.4\n%%EOF\n", "<!DOCTYPE html><html></html>\n"};
        for (int i = 0; i < 3; ++i) {
            const QString document = files + tag + QString::fromLatin1(documents[i]);
            ok &= Write(document, contents[i]);
            bar << Definition(QStringLiteral("Document %1.%2").arg(b).arg(i), document, {}, 0);
        }
        const QString folder = files + tag + QStringLiteral("folder");
        ok &= QDir().mkpath(folder);
        bar << Definition(QStringLiteral("Folder %1").arg(b), folder, {}, 0);
    }

    QString ini;
    QTextStream out(&ini);
    for (int b = 0; b < kBars; ++b) {
        out << "[Buttons.StrHolder" << b + 1 << "_Strings]\nCount=" << bars[b].size() << '\n';
        for (int i = 0; i < bars[b].size(); ++i)
            out << "Item" << i << '=' << bars[b].at(i) << '\n';
    }
    out << "[Buttons.StrHolder4_Strings]\nCount=3\nItem0=Work\nItem1=Media\nItem2=Tools\n";
    out.flush();
    ok &= Write(root + QStringLiteral("/Dovrane.ini"), ini.toUtf8());
    return ok ? 0 : 1;
}
