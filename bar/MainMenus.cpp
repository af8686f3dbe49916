// SPDX-License-Identifier: GPL-3.0-or-later
// The bar's menus beyond its command menu: the menu of each program button,
// the command menu at the pointer, and adding an installed application.

#include "bar/Main.h"

#include "bar/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Services.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/SpeedButton.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>

#include <memory>

namespace {

// Where `definition` stands in `list` now: at `index` as it did, or else
// where it moved meanwhile (a dialog opened from the tray may have changed
// the list while a question was asked); -1 when it is gone.
int PlaceNow(const QStringList& list, int index, const QString& definition)
{
    if (index >= 0 && index < list.size() && list.at(index) == definition)
        return index;
    return int(list.indexOf(definition));
}

}  // namespace

bool TfrmToolbar::DoRightClick(QWidget& widget, const QPoint& at, const QPoint& global)
{
    if (auto* button = qobject_cast<TSpeedButton*>(&widget); button && button->Tag >= 0) {
        // Once the release is handled: a choice may rebuild the buttons, this one among them.
        QMetaObject::invokeMethod(
            this,
            [this, index = button->Tag, global] {
                RunHandler(services_.dialogs, [&] { DoButtonMenu(index, global); });
            },
            Qt::QueuedConnection);
        return true;
    }
    if (&widget == RxClock1 || (&widget == pnlMain && !pnlMain->childAt(at))) {
        QMetaObject::invokeMethod(
            this, [this, global] { menu_->Menu()->exec(global); }, Qt::QueuedConnection);
        return true;
    }
    return false;
}

void TfrmToolbar::DoButtonMenu(int index, const QPoint& at)
{
    if (index < 0 || index >= CurrentList().size())
        return;
    const int bar = bars_.CurrentBar;
    const QString definition = CurrentList().at(index);
    const DefinitionFields fields = SplitDefinition(definition);
    const ButtonMenuContents contents{services_.shell.LauncherActions(fields[CommandLine]),
                                      !ContainingFolder(fields[CommandLine]).isEmpty(), bars_.StrHolder4.mid(0, 3),
                                      bar};
    const std::unique_ptr<QMenu> menu(MakeButtonMenu(this, contents, services_.icons));
    ButtonMenuChoice choice;
    {
        // The bar stays open under its menu; it folds by its timer once the menu closes.
        fold_.HoldOpen();
        const auto endHold = qScopeGuard([this] { fold_.EndHold(); });
        choice = ChoiceOf(menu->exec(at));
    }
    DoButtonMenuChoice(bar, index, definition, choice);
}

void TfrmToolbar::DoButtonMenuChoice(int bar, int index, const QString& definition, const ButtonMenuChoice& choice)
{
    const DefinitionFields fields = SplitDefinition(definition);
    TRzLauncher launcher(services_.shell);
    switch (choice.kind) {
    case ButtonMenuChoice::Kind::None: return;
    case ButtonMenuChoice::Kind::Action:
        launcher.ProgramName = fields[CommandLine];
        launcher.Parameters = fields[Parameters];
        launcher.StartDir = fields[StartIn];
        launcher.Action = choice.action;
        launcher.Launch();
        DoShrinkForStartedProgram();  // only reached when the launch succeeded
        return;
    case ButtonMenuChoice::Kind::OpenFolder:
        launcher.ProgramName = ContainingFolder(fields[CommandLine]);
        if (launcher.ProgramName.isEmpty())
            return;  // gone since the menu opened
        launcher.Launch();
        DoShrinkForStartedProgram();  // the file manager takes the keyboard
        return;
    case ButtonMenuChoice::Kind::Edit: DoEditDefinition(bar, index, definition); return;
    case ButtonMenuChoice::Kind::Remove: DoRemoveDefinition(bar, index, definition); return;
    case ButtonMenuChoice::Kind::MoveTo: DoMoveToBar(bar, index, definition, choice.bar); return;
    }
}

void TfrmToolbar::DoEditDefinition(int bar, int index, const QString& definition)
{
    const QString edited = commands_.editDefinition(SplitDefinition(definition));
    if (edited.isEmpty())
        return;  // cancelled
    QStringList& list = bars_.List(bar);
    const int at = PlaceNow(list, index, definition);
    if (at < 0)
        return;
    list[at] = edited;
    DoSaveChanges();
    // As after Customize: the buttons are made again and the bar folds away.
    DoRefreshButtons();
    DoShrink();
}

void TfrmToolbar::DoRemoveDefinition(int bar, int index, const QString& definition)
{
    // The question and the box of Customize's Delete.
    const QString question = QCoreApplication::translate("TfrmCustomize", "Delete the program definition for %1?")
                                 .arg(SplitDefinition(definition)[Title]);
    const MessageAnswer answer =
        services_.dialogs.Message(nullptr, {QCoreApplication::translate("TfrmCustomize", "Confirm"), question,
                                            MessageIcon::Question, MessageButtons::YesNo});
    if (answer != MessageAnswer::Yes || !DoTakeDefinition(bar, index, definition))
        return;
    DoShowMenuChange();
}

void TfrmToolbar::DoMoveToBar(int bar, int index, const QString& definition, int toBar)
{
    if (toBar < 1 || toBar > 3 || toBar == bar || !DoTakeDefinition(bar, index, definition))
        return;
    bars_.List(toBar).append(definition);
    DoShowMenuChange();
}

bool TfrmToolbar::DoTakeDefinition(int bar, int index, const QString& definition)
{
    QStringList& list = bars_.List(bar);
    const int at = PlaceNow(list, index, definition);
    if (at < 0)
        return false;  // gone since the menu opened
    list.removeAt(at);
    return true;
}

void TfrmToolbar::DoShowMenuChange()
{
    DoSaveChanges();
    DoRefreshButtons();
    fold_.Moved();  // the bar shows the change, then folds by its timer
}

void TfrmToolbar::miAddApplicationClick()
{
    const std::optional<QString> entry = commands_.pickApplication();
    if (!entry)
        return;
    DoAddDropped(int(CurrentList().size()), {QUrl::fromLocalFile(*entry)});
    fold_.Moved();
}
