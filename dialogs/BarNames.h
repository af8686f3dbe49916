// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
struct Services;

// Runs the Set Bar Names dialog. After OK the three names hold the new names;
// after Cancel name1 is empty and the others are as they were.
void EditBarNames(const Services& services, QString& name1, QString& name2, QString& name3);

// The Set Bar Names dialog: one text field per bar; OK only with three names.
class TfrmSetBarNames : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSetBarNames(const Services& services);

    QLineEdit* editBar1;
    QLineEdit* editBar2;
    QLineEdit* editBar3;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void FormShow();
    void btnOKClick();

private:
    const Services& services_;
};
