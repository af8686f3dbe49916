// SPDX-License-Identifier: GPL-3.0-or-later
// ExtractFileIcon and GetTotalIcons over a stand-in icon service: the order of
// the two requests, the error, the "none" answer, and names passed whole.

#include "core/Errors.h"
#include "tests/testkit/Fakes.h"
#include "core/IconExtraction.h"

#include <QtTest>

namespace {
// Drives ExtractFileIcon and GetTotalIcons with a FakeIconService whose tables each test fills:
// icons by file name, associated icons, and names that count as no icon file. Solid colours tell
// which table an answer came from, and the list of names asked shows what reached the service.
// Together the tests fix the order of fallback: the file's own icon, then the associated one, then
// either an error or an empty answer.
const QString kNotIconMessage =
    QStringLiteral("File specified is not an executable file, dynamic-link library, or icon file");
}

class ExtractFileIconTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void iconOfTheFileComesFirst()
    {
        FakeIconService icons;
        const QImage first = FakeIconService::SolidIcon(qRgb(1, 0, 0));
        const QImage second = FakeIconService::SolidIcon(qRgb(2, 0, 0));
        icons.icons.insert(QStringLiteral("/apps/tool.exe"), {first, second});
        icons.associated.insert(QStringLiteral("/apps/tool.exe"), FakeIconService::SolidIcon(qRgb(9, 9, 9)));

        // Icon numbers start at zero, so 1 means the second icon. The associated icon has a third
        // colour and would show if it were preferred.
        const auto icon = ExtractFileIcon(icons, QStringLiteral("/apps/tool.exe"), 1);
        QVERIFY(icon.has_value());
        QCOMPARE(icon->pixel(0, 0), second.pixel(0, 0));
    }

    void associatedIconWhenTheFileHasNone_data()
    {
        QTest::addColumn<bool>("notIconFile");
        QTest::addColumn<int>("index");
        QTest::newRow("icon number past the last icon") << false << 5;
        QTest::newRow("not an icon file") << true << 0;
    }

    void associatedIconWhenTheFileHasNone()
    {
        QFETCH(bool, notIconFile);
        QFETCH(int, index);
        FakeIconService icons;
        const QString file = QStringLiteral("/home/user/notes.txt");
        // Both rows give the file one icon. Number 5 lies past it, while in the other row number 0
        // does exist, so the listing in notIconFiles has to outweigh it.
        icons.icons.insert(file, {FakeIconService::SolidIcon(qRgb(1, 0, 0))});
        if (notIconFile)
            icons.notIconFiles.append(file);
        const QImage associated = FakeIconService::SolidIcon(qRgb(7, 7, 7));
        icons.associated.insert(file, associated);

        const auto icon = ExtractFileIcon(icons, file, index);
        QVERIFY(icon.has_value());
        QCOMPARE(icon->pixel(3, 3), associated.pixel(3, 3));
    }

    void notAnIconFileWithoutAssociatedIconIsAnError()
    {
        FakeIconService icons;
        icons.notIconFiles.append(QStringLiteral("/data/blob.bin"));
        try {
            ExtractFileIcon(icons, QStringLiteral("/data/blob.bin"), 0);
            // Reached only if the call returned normally, so a missing exception fails the test
            // instead of passing unnoticed.
            QFAIL("no error raised");
        } catch (const EDovraneError& error) {
            QCOMPARE(error.Message(), kNotIconMessage);
        }
    }

    void noIconAnywhereIsNone()
    {
        FakeIconService icons;
        // A file the service knows nothing about gives an empty answer, not the error kept for
        // files that are no icon files.
        QCOMPARE(ExtractFileIcon(icons, QStringLiteral("/gone/missing.exe"), 0), std::nullopt);
        icons.icons.insert(QStringLiteral("/apps/two.dll"),
                           {FakeIconService::SolidIcon(1), FakeIconService::SolidIcon(2)});
        // Two icons have the numbers 0 and 1, so 2 is the first number past the end.
        QCOMPARE(ExtractFileIcon(icons, QStringLiteral("/apps/two.dll"), 2), std::nullopt);
    }

    void longNameReachesTheServiceWhole()
    {
        FakeIconService icons;
        QString deep = QStringLiteral("/home/user");
        // Each round adds 26 characters to the first 10: twelve rounds give 322, and the file name
        // brings the path to 331. The icon is stored under the full path, so a shortened name
        // would find nothing.
        while (deep.size() < 300)
            deep += QStringLiteral("/a-rather-long-folder-name");
        deep += QStringLiteral("/tool.exe");
        QVERIFY(deep.size() > 300);
        icons.icons.insert(deep, {FakeIconService::SolidIcon(qRgb(3, 4, 5))});

        const auto icon = ExtractFileIcon(icons, deep, 0);
        QVERIFY(icon.has_value());
        // The first name asked belongs to the extraction, the last to the count, so both calls are
        // checked for the whole path.
        QCOMPARE(icons.asked.first(), deep);
        QCOMPARE(GetTotalIcons(icons, deep), 1);
        QCOMPARE(icons.asked.last(), deep);
    }

    void countIsTheServicesCount()
    {
        FakeIconService icons;
        icons.icons.insert(
            QStringLiteral("/apps/three.dll"),
            {FakeIconService::SolidIcon(1), FakeIconService::SolidIcon(2), FakeIconService::SolidIcon(3)});
        QCOMPARE(GetTotalIcons(icons, QStringLiteral("/apps/three.dll")), 3);
        // An unknown file counts as zero icons and raises no error.
        QCOMPARE(GetTotalIcons(icons, QStringLiteral("/apps/none.txt")), 0);
    }
};

QTEST_GUILESS_MAIN(ExtractFileIconTest)
#include "tst_extract_file_icon.moc"
