// SPDX-License-Identifier: GPL-3.0-or-later
// Every input the icon readers' fuzzer ever failed on (kept in fuzz/findings),
// read again: each must give a clear answer without a crash.

#include "tests/testkit/IconFixtures.h"
#include "fuzz/ReadEverything.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class IconFuzzFindingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The replay is only worth something if it reaches the decoders.
    void replayReadsAWellFormedFile()
    {
        using IconFixtures::Picture;
        const QByteArray pe =
            IconFixtures::MakePeFile({{{Picture(32, 0xFF336699), 8}}, {{Picture(32, 0xFF996633), 32, true}}}).bytes;
        QVERIFY(ReadEverything(pe) >= 4);
    }

    void findingsAreReadSafely_data()
    {
        QTest::addColumn<QString>("file");
        const QDir findings(QStringLiteral(DOVRANE_FUZZ_FINDINGS));
        QVERIFY(findings.exists());
        const QStringList names = findings.entryList(QDir::Files, QDir::Name);
        for (const QString& name : names) {
            if (name != u"README")
                QTest::newRow(qPrintable(name)) << findings.filePath(name);
        }
        if (names.size() <= 1)  // the README alone
            QTest::newRow("no findings yet") << QString();
    }

    void findingsAreReadSafely()
    {
        QFETCH(QString, file);
        if (file.isEmpty())
            QSKIP("the fuzzer has not failed on any input yet");
        QFile input(file);
        QVERIFY(input.open(QIODevice::ReadOnly));
        QVERIFY(ReadEverything(input.readAll()) >= 0);
    }
};

QTEST_GUILESS_MAIN(IconFuzzFindingsTest)
#include "tst_icon_fuzz_findings.moc"
