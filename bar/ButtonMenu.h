// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The menu of one program button: the actions its launcher offers, opening
// the folder that holds its file, editing and removing the definition, and
// moving it to another bar. The menu only tells which entry was chosen; the
// bar does the work once the menu has closed.

#include "platform/Shell.h"

#include <QString>
#include <QStringList>

class IIconService;
class QAction;
class QMenu;
class QWidget;

struct ButtonMenuChoice {
    enum class Kind { None, Action, OpenFolder, Edit, Remove, MoveTo };
    Kind kind = Kind::None;
    QString action = {};  // Action: the launcher's action id
    int bar = 0;          // MoveTo: the bar, 1 to 3
};

struct ButtonMenuContents {
    QList<LauncherAction> actions;  // of the definition's launcher, in its order
    bool openFolder = false;        // whether "Open Containing Folder" is offered
    QStringList barNames;           // the names of bars 1 to 3
    int currentBar = 1;             // its entry under "Move to" is disabled
};

// The folder that holds what `commandLine` names, when it names an existing
// file or folder by its absolute path; empty otherwise (a program found
// along PATH, a web address).
QString ContainingFolder(const QString& commandLine);

// Makes the menu, owned by `parent`; action icons come from `icons`.
QMenu* MakeButtonMenu(QWidget* parent, const ButtonMenuContents& contents, IIconService& icons);

// What an entry of that menu stands for; None for no entry (the menu was
// closed without a choice).
ButtonMenuChoice ChoiceOf(const QAction* action);
