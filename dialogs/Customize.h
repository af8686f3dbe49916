// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "core/ProgramDefinition.h"
#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;
class TSpeedButton;
struct Services;

// Runs the Customize dialog on a bar's list: after OK the list holds the edited
// definitions, after Cancel it is unchanged.
void CustomizeBar(const Services& services, QStringList& list);

// The Customize dialog: the titles of one bar's definitions, with commands to
// add, edit, delete and move them. It works on its own copy of the list.
class TfrmCustomize : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCustomize(const Services& services);

    QListWidget* lbTitles;
    TSpeedButton* sbUp;
    TSpeedButton* sbDown;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QStringList StrHolder1;  // the working copy: line i is the definition titled on line i of lbTitles

    // Fills the working copy and the titles from a bar's list.
    void LoadList(const QStringList& list);
    void DoParseString(int index, DefinitionFields& fields) const;
    // The selected line of lbTitles, or -1 when none is.
    int SelectedIndex() const;

    void FormShow();
    void DoCheckButtons();
    void DoCheckUpDownButtons();
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void lbTitlesClick();
    void lbTitlesDblClick();
    void sbUpClick();
    void sbDownClick();

private:
    void SelectLine(int index);  // -1: none
    void MoveLine(int from, int to);

    const Services& services_;
};
