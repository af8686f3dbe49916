// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application's error box, and the one guard through which every handler
// that Qt calls runs: an error leaves the handler, is shown, and the program
// goes on.

#include "core/Errors.h"

#include <QObject>
#include <QString>
#include <exception>
#include <utility>

class IDialogs;

// The box's text: the message, with "." added when it is not empty and its last
// character comes after "." in character order.
QString ErrorBoxText(const QString& message);

// Shows the error box: caption "Dovrane", the error icon, one OK button.
void ShowApplicationError(IDialogs& dialogs, const QString& message);

// Runs `handler`; an error it raises is shown in the error box and the rest of
// the handler does not run. Returns false when an error was shown.
template <class Handler>
bool RunHandler(IDialogs& dialogs, Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const EDovraneError& error) {
        ShowApplicationError(dialogs, error.Message());
    } catch (const std::exception& error) {
        ShowApplicationError(dialogs, QString::fromUtf8(error.what()));
    }
    return false;
}

// The slot that runs `handler` through RunHandler with the handler's own
// parameters (Qt passes it as many of the signal's arguments as it takes).
template <class Handler, class Result, class... Parameters>
auto GuardedSlot(IDialogs& dialogs, Handler handler, Result (Handler::*)(Parameters...) const)
{
    return [&dialogs, handler = std::move(handler)](Parameters... arguments) {
        RunHandler(dialogs, [&] { handler(std::forward<Parameters>(arguments)...); });
    };
}

// Connects `signal` of `sender` to `handler`, run through RunHandler, for as
// long as `context` lives: the way every window connects its event handlers.
// The handler is a lambda that takes the first arguments of the signal, or none.
template <class Sender, class Signal, class Handler>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, const QObject* context, IDialogs& dialogs,
                                       Handler handler, Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(sender, signal, context, GuardedSlot(dialogs, std::move(handler), &Handler::operator()),
                            type);
}
