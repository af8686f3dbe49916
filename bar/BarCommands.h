// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands of the bar's menu that open other windows. The program entry
// fills them in; the bar knows them only by what they do to its data.

#include "core/ProgramDefinition.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct BarCommands {
    // Edits a bar's list of definitions; the list is unchanged when cancelled.
    std::function<void(QStringList& list)> customizeBar;
    // Edits the three bar names; name1 comes back empty when cancelled.
    std::function<void(QString& name1, QString& name2, QString& name3)> editBarNames;
    // Edits one definition: the edited definition, or "" when cancelled.
    std::function<QString(const DefinitionFields& fields)> editDefinition;
    // Lets the user pick an installed application: its desktop entry's
    // path, or nothing when cancelled.
    std::function<std::optional<QString>()> pickApplication;
    // Opens the Run dialog.
    std::function<void()> showRunner;
    // Opens the About box.
    std::function<void()> showAbout;
    // Whether the desktop starts the program at login, as the files say now.
    std::function<bool()> startsAtLogin;
    // Makes the desktop start the program at login, or not: returns the
    // sentence that says why it could not, or an empty text.
    std::function<QString(bool start)> setStartAtLogin;
};
