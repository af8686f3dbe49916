// SPDX-License-Identifier: GPL-3.0-or-later
// Times the extraction of every icon of PE libraries with many icon groups,
// each followed by its glyph, as the Select Icon list does it. Each round
// starts with a new icon service, so nothing is served from a cache.
//   bench_icons --work DIR [--counts 250,500,1000] [--rounds 5]
// Writes DIR/groups-N.dll for each count (kept for comparison runs) and
// prints one line per count. Then builds the glyphs of a bar of 50 programs
// found along PATH, with the desktop's theme and desktop entries, from cold.

#include "widgets/I2BConvert.h"
#include "core/IconExtraction.h"
#include "tests/testkit/IconFixtures.h"
#include "platform/linux/LinuxIconService.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <ctime>

using IconFixtures::Image;
using IconFixtures::Picture;

namespace {

// A library like a real one: each group holds the usual sizes and depths.
QByteArray Library(int groups)
{
    QList<QList<Image>> all;
    all.reserve(groups);
    for (int i = 0; i < groups; ++i) {
        const QRgb colour = qRgb(i * 37 % 256, i * 91 % 256, i * 13 % 256);
        all.append(
            {{Picture(16, colour), 8}, {Picture(32, colour), 8}, {Picture(32, colour), 32}, {Picture(48, colour), 32}});
    }
    return IconFixtures::MakePeFile(all).bytes;
}

// Wall-clock time, and the processor time of this thread: on a busy machine
// the second shows the work itself, without the waits for a processor.
struct Clock {
    QElapsedTimer wall;
    timespec cpuStart{};
    void Start()
    {
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuStart);
        wall.start();
    }
    double WallMs() const { return wall.nsecsElapsed() / 1e6; }
    double CpuMs() const
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return (now.tv_sec - cpuStart.tv_sec) * 1e3 + (now.tv_nsec - cpuStart.tv_nsec) / 1e6;
    }
};

struct Timing {
    double extractWall = 1e18, extractCpu = 1e18;  // icons only
    double glyphWall = 1e18, glyphCpu = 1e18;      // icons and glyphs
    quint64 checksum = 0;
};

void Round(const QString& file, Timing& best)
{
    Clock clock;
    {
        // Extraction alone, as the icoutils comparison does.
        LinuxIconService icons(1.0, LinuxIconService::Places{});
        clock.Start();
        const int count = GetTotalIcons(icons, file);
        for (int i = 0; i < count; ++i)
            best.checksum += ExtractFileIcon(icons, file, i)->pixel(31, 31);
        best.extractWall = qMin(best.extractWall, clock.WallMs());
        best.extractCpu = qMin(best.extractCpu, clock.CpuMs());
    }
    {
        LinuxIconService icons(1.0, LinuxIconService::Places{});
        clock.Start();
        const int count = GetTotalIcons(icons, file);
        QImage glyph;
        for (int i = 0; i < count; ++i) {
            IconToBitmap(*ExtractFileIcon(icons, file, i), GlyphKeyColor, glyph);
            best.checksum += glyph.pixel(31, 31);
        }
        best.glyphWall = qMin(best.glyphWall, clock.WallMs());
        best.glyphCpu = qMin(best.glyphCpu, clock.CpuMs());
    }
}

// The first `count` programs along PATH, by name.
QStringList ProgramsAlongPath(int count)
{
    QStringList programs;
    for (const QString& folder : qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts)) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Executable, QDir::Name)) {
            if (programs.size() < count)
                programs.append(dir.filePath(name));
        }
    }
    return programs;
}

void BarOfPrograms(int rounds)
{
    const QStringList programs = ProgramsAlongPath(50);
    double best = 1e18;
    int withIcon = 0;
    for (int r = 0; r < rounds; ++r) {
        Clock clock;
        clock.Start();
        LinuxIconService icons(1.0);
        withIcon = 0;
        QImage glyph;
        for (const QString& program : programs) {
            if (const auto icon = ExtractFileIcon(icons, program, 0)) {
                IconToBitmap(*icon, GlyphKeyColor, glyph);
                ++withIcon;
            }
        }
        best = qMin(best, clock.WallMs());
    }
    std::printf("\nA bar of %lld programs along PATH (%d with a picture), from a new icon service: %.2f ms\n",
                static_cast<long long>(programs.size()), withIcon, best);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("work"), QStringLiteral("Folder for the generated libraries."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("counts"), QStringLiteral("Icon groups per library."), QStringLiteral("list"),
                      QStringLiteral("250,500,1000")});
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("Rounds per library; the best counts."),
                      QStringLiteral("n"), QStringLiteral("5")});
    parser.process(app);
    const QDir work(parser.value(QStringLiteral("work")));
    if (!parser.isSet(QStringLiteral("work")) || !work.exists()) {
        std::fprintf(stderr, "--work must name an existing folder\n");
        return 2;
    }
    const int rounds = qMax(1, parser.value(QStringLiteral("rounds")).toInt());

    std::printf("%7s %8s | %-27s | %-27s\n", "", "", "icons only", "icons and glyphs");
    std::printf("%7s %8s | %8s %8s %9s | %8s %8s %9s\n", "groups", "file KB", "wall ms", "cpu ms", "cpu us/ic",
                "wall ms", "cpu ms", "cpu us/ic");
    for (const QString& text : parser.value(QStringLiteral("counts")).split(u',')) {
        const int groups = text.toInt();
        const QString file = work.filePath(QStringLiteral("groups-%1.dll").arg(groups));
        const QByteArray bytes = Library(groups);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return 1;
        out.close();

        Timing best;
        for (int r = 0; r < rounds; ++r)
            Round(file, best);
        std::printf("%7d %8lld | %8.2f %8.2f %9.2f | %8.2f %8.2f %9.2f\n", groups,
                    static_cast<long long>(bytes.size() / 1024), best.extractWall, best.extractCpu,
                    best.extractCpu * 1000 / groups, best.glyphWall, best.glyphCpu, best.glyphCpu * 1000 / groups);
        if (best.checksum == 0)
            return 1;  // keeps the work from being optimised away, and shows a broken run
    }
    BarOfPrograms(rounds);
    return 0;
}
