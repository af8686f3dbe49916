// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StateFolder.h"

#include <QDir>

// Reads the environment anew on each call and only puts the path together: nothing here creates
// the folder or checks for it.
QString StateFolder()
{
    const QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    if (!stateHome.isEmpty() && QDir::isAbsolutePath(stateHome))
        return QDir::cleanPath(stateHome) + QStringLiteral("/dovrane");
    return QDir::homePath() + QStringLiteral("/.local/state/dovrane");
}
