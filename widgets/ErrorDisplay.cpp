// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ErrorDisplay.h"

#include "platform/Dialogs.h"

// Words and shows the error box: "Disk full" gains a full stop, while "Disk full!" stays, as "!"
// sorts before ".".
QString ErrorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void ShowApplicationError(IDialogs& dialogs, const QString& message)
{
    dialogs.Message(nullptr,
                    {QStringLiteral("Dovrane"), ErrorBoxText(message), MessageIcon::Error, MessageButtons::Ok});
}
