#pragma once
// The application's error box, and the one guard through which every handler
// that Qt calls runs: an error leaves the handler, is shown, and the program
// goes on.

#include "bar/components/Errors.h"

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
