// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file's fuzzer's rules, checked on its first inputs (a file the
// program writes and files with every quirk of the format) and on every text
// the fuzzer ever failed on (kept in fuzz/findings).

#include "fuzz/ExerciseSettings.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class SettingsFuzzFindingsTest : public QObject {
    Q_OBJECT

private:
    static void AddFiles(const char* folder)
    {
        const QDir files(QString::fromUtf8(folder));
        QVERIFY2(files.exists(), folder);
        const QStringList names = files.entryList(QDir::Files, QDir::Name);
        for (const QString& name : names) {
            if (name != u"README")
                QTest::newRow(qPrintable(name)) << files.filePath(name);
        }
    }

private Q_SLOTS:
    // A rule that breaks is reported, so that the fuzzer's checks can fail.
    void aBrokenRuleIsReported()
    {
        IniDocument document = IniDocument::Parse("[A]\nkey=old\n[B]\nkey=kept\n");
        const SettingsFuzz::Model before = SettingsFuzz::Read(document);
        QCOMPARE(before.size(), 2);
        document.WriteString(QStringLiteral("a"), QStringLiteral("KEY"), QStringLiteral("new"));
        QVERIFY(!SettingsFuzz::Compare(document, before, "after a write").isEmpty());
        QVERIFY(SettingsFuzz::Compare(document, before, "after a write", QStringLiteral("a")).isEmpty());
    }

    void rulesHold_data()
    {
        QTest::addColumn<QString>("file");
        AddFiles(DOVRANE_SETTINGS_FUZZ_SEEDS);
        AddFiles(DOVRANE_SETTINGS_FUZZ_FINDINGS);
    }

    void rulesHold()
    {
        QFETCH(QString, file);
        QFile input(file);
        QVERIFY(input.open(QIODevice::ReadOnly));
        const QString problem = SettingsFuzz::Exercise(input.readAll());
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

QTEST_GUILESS_MAIN(SettingsFuzzFindingsTest)
#include "tst_settings_fuzz_findings.moc"
