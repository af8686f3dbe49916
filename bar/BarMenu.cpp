// SPDX-License-Identifier: GPL-3.0-or-later
#include "bar/BarMenu.h"

#include "widgets/BuiltInPictures.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/TrayIcon.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QWidget>

#include <utility>

BarMenu::BarMenu(QWidget& owner, IDialogs& dialogs, Handlers handlers) : owner_(owner)
{
    pmnuCustomize_ = new QMenu(&owner);
    pmnuCustomize_->setObjectName(QStringLiteral("pmnuCustomize"));
    auto add = [this, &dialogs](const QString& caption, const char* name, std::function<void()> handler) {
        QAction* action = pmnuCustomize_->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        ConnectGuarded(action, &QAction::triggered, pmnuCustomize_, dialogs, [handler] { handler(); });
        return action;
    };
    add(QCoreApplication::translate("BarMenu", "&Customize..."), "miCustomize", handlers.customize);
    add(QCoreApplication::translate("BarMenu", "Add A&pplication..."), "miAddApplication", handlers.addApplication);
    add(QCoreApplication::translate("BarMenu", "&Set Bar Names..."), "miSetBarNames", handlers.setBarNames);
    add(QCoreApplication::translate("BarMenu", "&Run..."), "miRun", handlers.run);
    miStartAtLogin_ =
        add(QCoreApplication::translate("BarMenu", "Start at &Login"), "miStartAtLogin", handlers.startAtLogin);
    miStartAtLogin_->setCheckable(true);
    // The check mark shows the autostart files as they are when the menu
    // opens, also after a change made by hand.
    ConnectGuarded(pmnuCustomize_, &QMenu::aboutToShow, pmnuCustomize_, dialogs,
                   [this, startsAtLogin = handlers.startsAtLogin] { MarkStartAtLogin(startsAtLogin()); });
    pmnuCustomize_->addSeparator()->setObjectName(QStringLiteral("miDiv2"));
    add(QCoreApplication::translate("BarMenu", "&About..."), "miAbout", handlers.about);
    pmnuCustomize_->addSeparator()->setObjectName(QStringLiteral("miDiv1"));
    add(QCoreApplication::translate("BarMenu", "E&xit"), "miExit", handlers.exit);
}

BarMenu::~BarMenu()
{
    RemoveTrayIcon();
}

bool BarMenu::StartAtLoginMarked() const
{
    return miStartAtLogin_->isChecked();
}

void BarMenu::MarkStartAtLogin(bool marked)
{
    // setChecked does not emit triggered, so marking the item from code does not run its handler.
    miStartAtLogin_->setChecked(marked);
}

void BarMenu::ShowInTray()
{
    // Made only now: the tray icon's object opens the connection to the
    // session bus, with a thread of its own, which the bar does not need to
    // show.
    if (RxTrayIcon1_ || trayRemoved_)
        return;
    RxTrayIcon1_ = new TRxTrayIcon(ProgramIcon(), &owner_);
    RxTrayIcon1_->setObjectName(QStringLiteral("RxTrayIcon1"));
    RxTrayIcon1_->setToolTip(QStringLiteral("Dovrane"));
    RxTrayIcon1_->SetPopupMenu(pmnuCustomize_);
    RxTrayIcon1_->ShowInTray();
    if (std::exchange(noteWaiting_, false))
        RxTrayIcon1_->ShowFirstStartNote();
}

void BarMenu::RemoveTrayIcon()
{
    trayRemoved_ = true;
    delete RxTrayIcon1_.data();  // leaves the notification area now
}

void BarMenu::ShowFirstStartNote()
{
    if (RxTrayIcon1_)
        RxTrayIcon1_->ShowFirstStartNote();
    else if (!trayRemoved_)
        noteWaiting_ = true;
}
