// SPDX-License-Identifier: GPL-3.0-or-later
// Requests to end the program from outside arrive as one Qt signal in the
// event loop, and the process's own signal handling is put back afterwards.

#include "platform/linux/TerminationWatcher.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

class TestTerminationWatcher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signalBecomesTerminationRequest_data();
    void signalBecomesTerminationRequest();
    void signalsTogetherGiveOneRequest();
    void previousHandlersComeBack();
};

void TestTerminationWatcher::signalBecomesTerminationRequest_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestTerminationWatcher::signalBecomesTerminationRequest()
{
    QFETCH(int, signalNumber);
    TerminationWatcher watcher;
    QSignalSpy requests(&watcher, &TerminationWatcher::terminationRequested);
    QCOMPARE(::raise(signalNumber), 0);  // the process lives on: the handler only wrote a byte
    QCOMPARE(requests.size(), 0);        // nothing happens inside the signal handler
    QTRY_COMPARE(requests.size(), 1);
    QTest::qWait(50);
    QCOMPARE(requests.size(), 1);  // the byte is read once
}

void TestTerminationWatcher::signalsTogetherGiveOneRequest()
{
    TerminationWatcher watcher;
    QSignalSpy requests(&watcher, &TerminationWatcher::terminationRequested);
    ::raise(SIGTERM);
    ::raise(SIGHUP);
    ::raise(SIGTERM);
    QTRY_COMPARE(requests.size(), 1);
    QTest::qWait(50);
    QCOMPARE(requests.size(), 1);

    ::raise(SIGINT);  // a later one is a request of its own
    QTRY_COMPARE(requests.size(), 2);
}

void TestTerminationWatcher::previousHandlersComeBack()
{
    const int watched[] = {SIGTERM, SIGHUP, SIGINT};
    struct sigaction before[3];
    for (int i = 0; i < 3; ++i)
        QCOMPARE(::sigaction(watched[i], nullptr, &before[i]), 0);
    {
        TerminationWatcher watcher;
        struct sigaction during {};
        ::sigaction(SIGTERM, nullptr, &during);
        QVERIFY(during.sa_handler != before[0].sa_handler);
    }
    for (int i = 0; i < 3; ++i) {
        struct sigaction after {};
        ::sigaction(watched[i], nullptr, &after);
        QVERIFY(after.sa_handler == before[i].sa_handler);
    }
}

QTEST_MAIN(TestTerminationWatcher)
#include "tst_termination_watcher.moc"
