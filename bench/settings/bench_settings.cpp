// SPDX-License-Identifier: GPL-3.0-or-later
// Times the restore and the save of the bar's settings with 100, 10,000 and
// 100,000 definitions against the real settings file, and a plain write of a
// file of the same size (with fsync and rename) as the yardstick for a save.
// Prints a table and checks: the time grows linearly (100,000 against 10,000
// within a ratio of 12) and a save costs at most 3 plain writes.
// Exit status 0 when both checks hold.

#include "bench/BenchTiming.h"
#include "tests/testkit/Fakes.h"
#include "widgets/FormStorage.h"
#include "platform/linux/LinuxProfileFile.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

struct Bar {
    QWidget window;
    QStringList lists[4];
    TFormStorage storage;

    explicit Bar(const Services& services) : storage(services, window, QStringLiteral("Buttons"))
    {
        window.setGeometry(0, 0, 1, 1);
        storage.isMainWindow = true;
        for (int i = 0; i < 4; ++i)
            storage.storedProps.push_back({QStringLiteral("StrHolder%1_Strings").arg(i + 1), &lists[i]});
        lists[3] = QStringList{"Bar 1", "Bar 2", "Bar 3"};
    }
};

QString Definition(int i)
{
    return QStringLiteral("Program %1|/usr/bin/program%1|--open \"/home/user/file %1.txt\"|/home/user|"
                          "/usr/share/icons/hicolor/48x48/apps/program%1.png|0|")
        .arg(i);
}

// The fastest of `runs` runs after three untimed ones, which let the memory
// allocator settle (fresh pages cost far more than the work on them). The
// fastest run is the cost of the work itself; slower ones waited for other
// processes on the machine. `run` does one run and answers the milliseconds
// of the part that counts.
template <class Run>
double BestMs(int runs, Run&& run)
{
    for (int r = 0; r < 3; ++r)
        run();
    double best = 1e300;
    for (int r = 0; r < runs; ++r)
        best = std::min(best, run());
    return best;
}

// What any program pays to replace a file safely: write, fsync, rename.
bool PlainWrite(const QByteArray& folder, const QByteArray& bytes)
{
    const QByteArray temp = folder + "/plain.tmp";
    const QByteArray target = folder + "/plain.ini";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok && ::rename(temp.constData(), target.constData()) == 0;
}

struct Figures {
    int definitions;
    qint64 fileBytes;
    double restoreMs, saveMs, plainMs;
};

Figures Measure(int definitions, int runs)
{
    QTemporaryDir dir;
    FakeServices fakes;
    LinuxProfileFile profile(dir.path());
    const Services services{profile, fakes.shell, fakes.icons, fakes.dialogs, fakes.screen};

    {  // The file to start from: the definitions spread over the three bars.
        Bar bar(services);
        bar.storage.Restore();
        for (int i = 0; i < definitions; ++i)
            bar.lists[i % 3].append(Definition(i));
        bar.storage.Destroyed();
    }
    QFile file(profile.FilePath());
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();

    Figures figures{definitions, bytes.size(), 0, 0, 0};
    // A restore at start-up: the lists are empty until it fills them.
    figures.restoreMs = BestMs(runs, [&] {
        Bar bar(services);
        const double ms = TimeMs([&] { bar.storage.Restore(); });
        if (bar.lists[0].size() + bar.lists[1].size() + bar.lists[2].size() != definitions)
            std::abort();
        return ms;
    });
    Bar bar(services);
    bar.storage.Restore();
    figures.saveMs = BestMs(runs, [&] { return TimeMs([&] { bar.storage.CloseQuery(); }); });
    if (!fakes.dialogs.messages.isEmpty())
        std::abort();
    const QByteArray folder = QFile::encodeName(dir.path());
    figures.plainMs = BestMs(runs, [&] {
        return TimeMs([&] {
            if (!PlainWrite(folder, bytes))
                std::abort();
        });
    });
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::pair<int, int> sizes[] = {{100, 201}, {10000, 101}, {100000, 41}};  // definitions, runs

    std::vector<Figures> all;
    std::printf("%12s %12s %12s %12s %12s %10s\n", "definitions", "file bytes", "restore ms", "save ms", "plain ms",
                "save/plain");
    for (const auto& [definitions, runs] : sizes) {
        const Figures f = Measure(definitions, runs);
        all.push_back(f);
        std::printf("%12d %12lld %12.3f %12.3f %12.3f %10.2f\n", f.definitions, f.fileBytes, f.restoreMs, f.saveMs,
                    f.plainMs, f.saveMs / f.plainMs);
    }

    const Figures& mid = all[1];
    const Figures& big = all[2];
    const double restoreGrowth = big.restoreMs / mid.restoreMs;
    const double saveGrowth = big.saveMs / mid.saveMs;
    const double saveCost = big.saveMs / big.plainMs;
    const bool linear = restoreGrowth <= 12 && saveGrowth <= 12;
    const bool cheap =
        std::all_of(all.begin() + 1, all.end(), [](const Figures& f) { return f.saveMs <= 3 * f.plainMs; });
    std::printf("\nrestore 100,000 / 10,000: %.2f   save 100,000 / 10,000: %.2f   (linear: at most 12) %s\n",
                restoreGrowth, saveGrowth, linear ? "ok" : "FAILED");
    std::printf("save / plain write at 10,000 and 100,000: %.2f, %.2f   (at most 3) %s\n", mid.saveMs / mid.plainMs,
                saveCost, cheap ? "ok" : "FAILED");
    return linear && cheap ? 0 : 1;
}
