// SPDX-License-Identifier: GPL-3.0-or-later
// Times what a drop and a reorder cost on a bar of 1,000 definitions, with
// 3 bars of 1,000 in the real settings file: the handler that answers the
// user (the list changed and the buttons rebuilt) and, apart from it, the save
// that follows from the event loop. Prints the fastest of several runs.

#include "bench/BenchTiming.h"
#include "bar/Main.h"
#include "platform/linux/LinuxProfileFile.h"
#include "tests/testkit/BarFixture.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QTemporaryDir dir;
    QFile dropped(dir.filePath(QStringLiteral("dropped.txt")));
    if (!dir.isValid() || !dropped.open(QIODevice::WriteOnly))
        return 1;
    dropped.close();

    constexpr int kDefinitions = 1000;
    LinuxProfileFile profile(dir.path());
    IniDocument document;
    for (int bar = 1; bar <= 3; ++bar) {
        const QString section = QStringLiteral("Buttons.StrHolder%1_Strings").arg(bar);
        document.WriteString(section, QStringLiteral("Count"), QString::number(kDefinitions));
        for (int i = 0; i < kDefinitions; ++i)
            document.WriteString(section, QStringLiteral("Item%1").arg(i),
                                 QStringLiteral("Program %1|/usr/bin/program%1|--open \"/home/user/file %1.txt\"|"
                                                "/home/user|/usr/share/icons/program%1.png|0|")
                                     .arg(i));
    }
    if (!profile.Store(document))
        return 1;

    FakeServices fakes;
    const Services services{profile, fakes.shell, fakes.icons, fakes.dialogs, fakes.screen};
    FakeCommands commands;  // none runs here
    TfrmToolbar bar(services, commands.Commands());
    bar.show();
    QCoreApplication::processEvents();

    double dropMs = 1e300, moveMs = 1e300, saveMs = 1e300;
    for (int run = 0; run < 7; ++run) {
        dropMs = std::min(dropMs, TimeMs([&] { bar.DoAddDropped(500, {QUrl::fromLocalFile(dropped.fileName())}); }));
        saveMs = std::min(saveMs, TimeMs([] { QCoreApplication::processEvents(); }));
        moveMs = std::min(moveMs, TimeMs([&] { bar.DoMoveButton(500, 0); }));
        saveMs = std::min(saveMs, TimeMs([] { QCoreApplication::processEvents(); }));
        bar.Data().StrHolder1.removeAt(0);
    }
    std::printf("bar of %d definitions (3 bars in the file, %lld bytes)\n", kDefinitions,
                static_cast<long long>(QFile(profile.FilePath()).size()));
    std::printf("drop handler (list and buttons):    %8.2f ms\n", dropMs);
    std::printf("reorder handler (list and buttons): %8.2f ms\n", moveMs);
    std::printf("save from the event loop afterwards: %7.2f ms\n", saveMs);
    return fakes.dialogs.messages.isEmpty() ? 0 : 1;
}
