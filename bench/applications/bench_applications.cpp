// SPDX-License-Identifier: GPL-3.0-or-later
// Times the Add Application dialog on 1,000 installed applications, with the
// real icon service over a small icon theme: opening it (the folders read,
// the list made, the dialog shown and painted with the icons in view) and
// each step of typing a search (filtered and painted again). Prints the
// fastest of several runs; the aim is 100 ms or less for each.

#include "bench/BenchTiming.h"
#include "dialogs/AddApplication.h"
#include "platform/freedesktop/DesktopEntries.h"
#include "platform/linux/LinuxIconService.h"
#include "tests/testkit/Fakes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

bool Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every pending paint done, as the user would see the dialog.
void Settle(QWidget& window)
{
    QCoreApplication::processEvents();
    window.repaint();
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    // 1,000 entries in two data folders, with localised names, generic names
    // and keywords, half of them with an icon of the theme.
    constexpr int kEntries = 1000;
    const QString user = dir.filePath(QStringLiteral("user/applications"));
    const QString system = dir.filePath(QStringLiteral("system/applications"));
    const QString theme = dir.filePath(QStringLiteral("icons/hicolor"));
    if (!Write(theme + QStringLiteral("/index.theme"),
               "[Icon Theme]\nName=Hicolor\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\nType=Fixed\n"))
        return 1;
    if (!QDir().mkpath(theme + QStringLiteral("/32x32/apps")))
        return 1;
    QImage picture(32, 32, QImage::Format_ARGB32);
    for (int i = 0; i < 50; ++i) {
        picture.fill(qRgb(i * 5, 100, 200));
        if (!picture.save(theme + QStringLiteral("/32x32/apps/bench-icon-%1.png").arg(i)))
            return 1;
    }
    for (int i = 0; i < kEntries; ++i) {
        const QByteArray number = QByteArray::number(i);
        const QByteArray entry = "[Desktop Entry]\nType=Application\nName=Program " + number + "\nName[de]=Programm " +
                                 number + "\nGenericName=Tool number " + number + "\nKeywords=bench;tool;item" +
                                 number + ";\nExec=/usr/bin/program" + number + " %F\nIcon=bench-icon-" +
                                 QByteArray::number(i % 50) + "\n" + (i % 10 == 0 ? "NoDisplay=true\n" : "") +
                                 "Categories=Utility;\n";
        if (!Write((i % 4 == 0 ? user : system) + QStringLiteral("/vendor/program-%1.desktop").arg(i), entry))
            return 1;
    }

    LinuxIconService::Places places;
    places.themeSearchPaths = {dir.filePath(QStringLiteral("icons"))};
    places.themeName = QStringLiteral("hicolor");
    places.applicationFolders = {user, system};
    FakeServices fakes;

    constexpr int kRuns = 7;
    double open = 1e9;
    double firstKey = 1e9;
    double nextKeys = 1e9;
    double clearing = 1e9;
    int listed = 0;
    int matched = 0;
    for (int run = 0; run < kRuns; ++run) {
        // A fresh icon service each run: no icon is known before the dialog opens.
        LinuxIconService icons(1.0, places);
        const Services services{fakes.profile, fakes.shell, icons, fakes.dialogs, fakes.screen};
        std::unique_ptr<TfrmAddApplication> form;
        open = std::min(
            open, TimeMs([&] {
                form = std::make_unique<TfrmAddApplication>(services, ReadInstalledApplications({user, system}, {}));
                form->show();
                Settle(*form);
            }));
        listed = form->Model().rowCount();
        // Typing "item12": the first key filters all, each next one fewer.
        firstKey = std::min(firstKey, TimeMs([&] {
                                form->editSearch->setText(QStringLiteral("i"));
                                Settle(*form);
                            }));
        nextKeys = std::min(nextKeys, TimeMs([&] {
                                          for (const char* text : {"it", "ite", "item", "item1", "item12"}) {
                                              form->editSearch->setText(QString::fromLatin1(text));
                                              Settle(*form);
                                          }
                                      }) / 5);
        matched = form->Model().rowCount();
        clearing = std::min(clearing, TimeMs([&] {
                                form->editSearch->clear();
                                Settle(*form);
                            }));
    }
    std::printf("applications listed: %d of %d entries (every tenth is NoDisplay)\n", listed, kEntries);
    std::printf("open (read the folders, make the list, show and paint): %.1f ms\n", open);
    std::printf("first key of a search (all %d matched again): %.1f ms\n", listed, firstKey);
    std::printf("each further key (down to %d matches): %.1f ms\n", matched, nextKeys);
    std::printf("clearing the search: %.1f ms\n", clearing);
    return 0;
}
