// SPDX-License-Identifier: GPL-3.0-or-later
#include "bar/Clock.h"

#include <QTest>

// Checks the text made from a time, on a twelve-hour clock with two-digit hours, and that the
// clock widget shows text only once it is set running.
class TestClock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void text_data();
    void text();
    void runsOnlyWhenAsked();
};

void TestClock::text_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QString>("text");
    // Hour 0 is shown as 12, as is hour 12 at noon.
    QTest::newRow("midnight") << 0 << 7 << "12:07 AM";
    QTest::newRow("eleven") << 11 << 59 << "11:59 AM";
    QTest::newRow("noon") << 12 << 0 << "12:00 PM";
    QTest::newRow("one") << 13 << 30 << "01:30 PM";
    QTest::newRow("evening") << 21 << 5 << "09:05 PM";
    QTest::newRow("last hour") << 23 << 45 << "11:45 PM";
}

void TestClock::text()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QString, text);
    // A fixed locale keeps the machine's settings out of the expected text.
    QCOMPARE(ClockText(QTime(hour, minute), QLocale(QLocale::English, QLocale::UnitedStates)), text);
}

void TestClock::runsOnlyWhenAsked()
{
    TRxClock clock;
    QVERIFY(!clock.isRunning());
    QVERIFY(clock.text().isEmpty());
    clock.setRunning(true);
    QVERIFY(clock.isRunning());
    // Only the lengths are compared, because the minute may change between the two readings.
    QCOMPARE(clock.text().size(), ClockText(QTime::currentTime(), clock.locale()).size());
    clock.setRunning(false);
    QVERIFY(!clock.isRunning());
}

QTEST_MAIN(TestClock)
#include "tst_clock.moc"
