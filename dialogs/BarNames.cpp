// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/BarNames.h"

#include "platform/Dialogs.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/FormLook.h"
#include "platform/Services.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Asks for the names of three bars in a modal dialog. EditBarNames fills the fields, calls
// FormShow for the focus, runs the dialog and copies the texts back only after OK. An empty name1
// can stand for Cancel because btnOKClick accepts no empty field.
TfrmSetBarNames::TfrmSetBarNames(const Services& services) : services_(services)
{
    SetUpDialogForm(services_.screen, *this, "frmSetBarNames", tr("Set Bar Names"), 266, 106);
    // Each label is its field's buddy: a screen reader names the field by it.
    QLabel* label1 = MakeLabel(this, "Label1", tr("Bar 1"), {0, 12, 33, 13}, Qt::AlignRight);
    editBar1 = MakeEdit(this, "editBar1", {40, 8, 121, 21});
    label1->setBuddy(editBar1);
    QLabel* label2 = MakeLabel(this, "Label2", tr("Bar 2"), {0, 44, 32, 13}, Qt::AlignRight);
    editBar2 = MakeEdit(this, "editBar2", {40, 40, 121, 21});
    label2->setBuddy(editBar2);
    QLabel* label3 = MakeLabel(this, "Label3", tr("Bar 3"), {0, 76, 32, 13}, Qt::AlignRight);
    editBar3 = MakeEdit(this, "editBar3", {40, 72, 121, 21});
    label3->setBuddy(editBar3);
    new TBevel(this, "Bevel1", TBevel::Shape::RightLine, {168, 8, 9, 89});
    btnOK = MakeButton(this, "btnOK", tr("OK"), {184, 40, 75, 25});
    btnCancel = MakeButton(this, "btnCancel", tr("Cancel"), {184, 72, 75, 25});
    btnOK->setDefault(true);

    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, editBar1);
    setTabOrder(editBar1, editBar2);
    setTabOrder(editBar2, editBar3);

    // OK goes through btnOKClick rather than straight to accept(), so the names are checked before
    // the dialog closes.
    ConnectGuarded(btnOK, &QPushButton::clicked, this, services_.dialogs, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSetBarNames::FormShow()
{
    // The tab order starts at the OK button; this puts the user in the first name instead.
    editBar1->setFocus();
}

void TfrmSetBarNames::btnOKClick()
{
    // Names are taken as typed: a blank is a name, only an empty field is not.
    if (!editBar1->text().isEmpty() && !editBar2->text().isEmpty() && !editBar3->text().isEmpty()) {
        accept();
        return;
    }
    // This path does not call accept(), so the dialog stays open with the typed names in place.
    services_.dialogs.Message(this, {tr("Information"), tr("You must supply a name for each bar."),
                                     MessageIcon::Information, MessageButtons::Ok});
    // Selected, so that what the user types next replaces the name.
    editBar1->setFocus();
    editBar1->selectAll();
}

void EditBarNames(const Services& services, QString& name1, QString& name2, QString& name3)
{
    TfrmSetBarNames form(services);
    form.editBar1->setText(name1);
    form.editBar2->setText(name2);
    form.editBar3->setText(name3);
    form.FormShow();
    if (form.exec() == QDialog::Accepted) {
        name1 = form.editBar1->text();
        name2 = form.editBar2->text();
        name3 = form.editBar3->text();
    } else {
        // The old first name is lost here, so a caller that still needs it after Cancel must keep
        // its own copy and test name1 before using the others.
        name1.clear();
    }
}
