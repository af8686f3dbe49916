// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bar window on fake desktop services, as the tests drive it: started as
// the program starts it, its controls found by the names they carry, and
// commands that record which ran.

#include "bar/BarCommands.h"
#include "bar/Main.h"
#include "tests/testkit/Fakes.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class TRxClock;
class TRxTrayIcon;
class TSpeedButton;

// The bar's commands, recording which ran. The customize and bar-name
// commands hand back what `editedList` and `editedNames` hold (unset: the
// values come back unchanged, as from a cancelled dialog); `during` runs
// inside every command, while its dialog would be open.
struct FakeCommands {
    QStringList calls;
    std::function<void()> during = [] {};
    std::optional<QStringList> editedList;
    std::optional<QStringList> editedNames;
    QString editedDefinition;                  // what the definition editor hands back ("" cancels)
    QList<DefinitionFields> editorFields;      // the fields each editing began with
    std::optional<QString> pickedApplication;  // the desktop entry picked (unset cancels)
    bool startsAtLogin = false;                // the autostart files as they are
    QString startAtLoginProblem;               // when set, changing them fails with it

    BarCommands Commands();
};

class BarFixture {
public:
    FakeServices fakes;
    FakeCommands commands;

    // Makes the bar, which reads the settings in fakes.profile, and shows it.
    TfrmToolbar& Start();
    // Makes and shows the bar with `definitions` as bar 1 of the settings.
    TfrmToolbar& StartWith(const QStringList& definitions);
    TfrmToolbar& Bar() const { return *bar_; }
    // Destroys the bar, as the program's end does.
    void End() { bar_.reset(); }

    // The bar's controls and components.
    QWidget* pnlMain() const;
    TSpeedButton* sbMenu() const;
    TSpeedButton* sbBar(int number) const;  // sbBar1 to sbBar3
    TRxClock* RxClock1() const;
    QMenu* pmnuCustomize() const;
    QAction* Item(const QString& name) const;  // miCustomize, miExit, ...
    TRxTrayIcon* RxTrayIcon1() const;

private:
    std::unique_ptr<TfrmToolbar> bar_;
};
