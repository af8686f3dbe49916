// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/testkit/BarFixture.h"

#include "bar/Clock.h"
#include "widgets/SpeedButton.h"
#include "widgets/TrayIcon.h"

#include <QAction>
#include <QMenu>

// Builds the bar window on fake services and gives it commands that log their calls instead of
// opening dialogs. A dialog command notes its name, runs `during` as if the dialog were open, and
// then hands back the answer the test prepared. The lambdas keep a pointer to their FakeCommands,
// so it must outlive the bar; BarFixture ensures this by declaring `commands` before `bar_`.
// Start() must come before the lookups, which search the window by object name.
BarCommands FakeCommands::Commands()
{
    return {
        .customizeBar =
            [this](QStringList& list) {
                calls.append(QStringLiteral("customize"));
                during();
                if (editedList)
                    list = *editedList;
            },
        .editBarNames =
            [this](QString& name1, QString& name2, QString& name3) {
                calls.append(QStringLiteral("barNames"));
                during();
                // When set, the list must hold at least three names, since at() requires a valid
                // index.
                if (editedNames) {
                    name1 = editedNames->at(0);
                    name2 = editedNames->at(1);
                    name3 = editedNames->at(2);
                }
            },
        .editDefinition =
            [this](const DefinitionFields& fields) {
                calls.append(QStringLiteral("edit"));
                editorFields.append(fields);
                during();
                return editedDefinition;
            },
        .pickApplication =
            [this] {
                calls.append(QStringLiteral("pickApplication"));
                during();
                return pickedApplication;
            },
        .showRunner =
            [this] {
                calls.append(QStringLiteral("run"));
                during();
            },
        .showAbout =
            [this] {
                calls.append(QStringLiteral("about"));
                during();
            },
        .startsAtLogin = [this] { return startsAtLogin; },
        .setStartAtLogin =
            [this](bool start) {
                calls.append(start ? QStringLiteral("startAtLogin on") : QStringLiteral("startAtLogin off"));
                // A prepared problem leaves the state as it was, like a change that failed.
                if (startAtLoginProblem.isEmpty())
                    startsAtLogin = start;
                return startAtLoginProblem;
            },
    };
}

TfrmToolbar& BarFixture::Start()
{
    // On a second call the new bar is made before the old one is destroyed.
    bar_ = std::make_unique<TfrmToolbar>(fakes.services, commands.Commands());
    bar_->show();
    return *bar_;
}

TfrmToolbar& BarFixture::StartWith(const QStringList& definitions)
{
    const QString section = QStringLiteral("Buttons.StrHolder1_Strings");
    // The settings are written before Start(), because the bar reads them when it is made. Two
    // definitions give Count=2, Item0 and Item1.
    fakes.profile.document.WriteString(section, QStringLiteral("Count"), QString::number(definitions.size()));
    for (int i = 0; i < definitions.size(); ++i)
        fakes.profile.document.WriteString(section, QStringLiteral("Item%1").arg(i), definitions.at(i));
    return Start();
}

// Like the other lookups, this gives null when no child has that name and type.
QWidget* BarFixture::pnlMain() const
{
    return bar_->findChild<QWidget*>(QStringLiteral("pnlMain"));
}

TSpeedButton* BarFixture::sbMenu() const
{
    return bar_->findChild<TSpeedButton*>(QStringLiteral("sbMenu"));
}

TSpeedButton* BarFixture::sbBar(int number) const
{
    // Number 2 looks for "sbBar2".
    return bar_->findChild<TSpeedButton*>(QStringLiteral("sbBar%1").arg(number));
}

TRxClock* BarFixture::RxClock1() const
{
    return bar_->findChild<TRxClock*>(QStringLiteral("RxClock1"));
}

QMenu* BarFixture::pmnuCustomize() const
{
    return bar_->findChild<QMenu*>(QStringLiteral("pmnuCustomize"));
}

QAction* BarFixture::Item(const QString& name) const
{
    return pmnuCustomize()->findChild<QAction*>(name);
}

TRxTrayIcon* BarFixture::RxTrayIcon1() const
{
    return bar_->findChild<TRxTrayIcon*>(QStringLiteral("RxTrayIcon1"));
}
