// SPDX-License-Identifier: GPL-3.0-or-later
// Moves the pointer of GNOME's compositor (mutter, GNOME Shell) in its Wayland
// session to a place on the screen, as a mouse does, so that the compositor's
// own handling of the pointer (the shell's hot corner, its top bar) sees the
// move; xdotool moves only the pointer of the X server (Xwayland).
//   mutterpointer X Y
//   mutterpointer key KEYSYM    (a key pressed and released, e.g. 0xff1b for Esc)
// Uses mutter's remote-desktop service on the session bus. Absolute moves
// need a screen cast, which needs PipeWire: the pointer is pushed into the
// top-left corner by a long relative move and then moved by X, Y from there.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>

#include <QThread>

#include <cstdio>

namespace {

const QString kService = QStringLiteral("org.gnome.Mutter.RemoteDesktop");

QDBusMessage Call(const QString& path, const QString& interface, const QString& method,
                  const QVariantList& arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message);
}

bool Failed(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ErrorMessage)
        return false;
    std::fprintf(stderr, "mutterpointer: %s\n", qPrintable(reply.errorMessage()));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const bool key = argc == 3 && qstrcmp(argv[1], "key") == 0;
    bool xOk = false;
    bool yOk = false;
    const double x = argc == 3 && !key ? QString::fromLocal8Bit(argv[1]).toDouble(&xOk) : 0;
    const double y = argc == 3 ? QString::fromLocal8Bit(argv[2]).toDouble(&yOk) : 0;
    const uint keysym = key ? QString::fromLocal8Bit(argv[2]).toUInt(&yOk, 0) : 0;
    if ((!key && !xOk) || !yOk) {
        std::fprintf(stderr, "usage: %s X Y | %s key KEYSYM\n", argv[0], argv[0]);
        return 2;
    }
    const QDBusMessage created =
        Call(QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), kService, QStringLiteral("CreateSession"));
    if (Failed(created))
        return 1;
    // The session lives as long as this connection to the bus.
    const QString session = created.arguments().value(0).value<QDBusObjectPath>().path();
    const QString sessionInterface = kService + QStringLiteral(".Session");
    if (Failed(Call(session, sessionInterface, QStringLiteral("Start"))))
        return 1;
    const auto move = [&](double dx, double dy) {
        return !Failed(Call(session, sessionInterface, QStringLiteral("NotifyPointerMotionRelative"), {dx, dy}));
    };
    const auto press = [&](bool down) {
        return !Failed(Call(session, sessionInterface, QStringLiteral("NotifyKeyboardKeysym"), {keysym, down}));
    };
    const bool done = key ? press(true) && press(false) : move(-100000, -100000) && ((x == 0 && y == 0) || move(x, y));
    // mutter takes the moves in on its own time after it has answered them: a
    // session stopped at once loses those it has not taken yet, and the
    // pointer stayed where it was now and then.
    QThread::msleep(300);
    Call(session, sessionInterface, QStringLiteral("Stop"));
    return done ? 0 : 1;
}
