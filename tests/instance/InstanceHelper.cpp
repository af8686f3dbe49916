// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the program in the hand-over tests:
//   instance_helper FOLDER DISPLAY WORD BECOME-IT
// claims the one copy for FOLDER and DISPLAY or hands WORD over, and prints
// the outcome. When it becomes the copy that runs, it prints "listening",
// then "received WORD" for every known word handed over, until "quit".

#include "platform/linux/LinuxSingleInstance.h"

#include <QCoreApplication>
#include <QObject>

#include <cstdio>

namespace {

const char* ClaimName(ISingleInstance::Claim claim)
{
    switch (claim) {
    case ISingleInstance::Claim::Running: return "Running";
    case ISingleInstance::Claim::HandedOver: return "HandedOver";
    case ISingleInstance::Claim::Refused: return "Refused";
    case ISingleInstance::Claim::NoneRuns: return "NoneRuns";
    case ISingleInstance::Claim::NoAnswer: return "NoAnswer";
    case ISingleInstance::Claim::Unknown: return "Unknown";
    }
    return "?";
}

void Say(const QByteArray& line)
{
    std::fputs(QByteArray(line + '\n').constData(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 5)
        return 2;
    LinuxSingleInstance instance(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    const ISingleInstance::ClaimResult claim = instance.ClaimOrHandOver(argv[3], argv[4][0] == '1');
    Say(ClaimName(claim.claim));
    if (claim.claim != ISingleInstance::Claim::Running)
        return 0;

    QCoreApplication application(argc, argv);
    QObject owner;
    const QString problem = instance.Listen(owner, [&application](const QByteArray& word) {
        if (word != "open" && word != "run" && word != "customize" && word != "quit")
            return false;
        Say("received " + word);
        if (word == "quit")
            QMetaObject::invokeMethod(&application, &QCoreApplication::quit, Qt::QueuedConnection);
        return true;
    });
    if (!problem.isEmpty()) {
        Say("cannot listen: " + problem.toLocal8Bit());
        return 1;
    }
    Say("listening");
    return application.exec();
}
