// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "core/ProgramDefinition.h"
#include <QDialog>
#include <QLineEdit>
#include <QString>

class IShell;
class QLabel;
class QPushButton;
class QToolButton;
struct Services;

// Runs the dialog that edits one definition: on the given fields when `edit` is
// set, empty otherwise. Returns the confirmed definition, or "" when cancelled.
QString EditProgramSpecs(const Services& services, bool edit, const DefinitionFields& fields);

// A text field with a 16-pixel "..." button at its right end. The button and
// Alt+Down run buttonClicked; moving the focus to another control of the
// window raises exited (switching to another window does not).
class TComboEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kButtonWidth = 16;
    explicit TComboEdit(QWidget* parent = nullptr);
    QToolButton* button() const { return button_; }

Q_SIGNALS:
    void buttonClicked();
    void exited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QToolButton* button_;
};

// The dialog that edits one definition: its six fields, the
// last two (the icon) hidden and kept by the dialog itself.
class TfrmProgramSpecs : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProgramSpecs(const Services& services);
    ~TfrmProgramSpecs() override;

    QLineEdit* editTitle;
    TComboEdit* editCmd;
    QLineEdit* editParams;
    QLineEdit* editStart;
    QLineEdit* editIconFile;  // hidden
    QLineEdit* editIconNum;   // hidden, decimal text
    QLabel* Image1;           // the icon preview
    QPushButton* btnChange;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // Puts the six fields, in definition order, into the dialog's fields.
    void SetFields(const DefinitionFields& fields);
    QString GetProgramSpecs() const;
    void DoSetIconPicture();
    // Whether `commandLine` names something the bar can start (an existing
    // file or folder, a program along PATH, or an address with a handler);
    // tells the user when not.
    bool GetCheckProgramExists(const QString& commandLine);
    int GetTotalIcons(const QString& fileName) const;

    void FormShow();
    void editCmdExit();
    void editCmdButtonClick();
    void btnChangeClick();
    void btnOKClick();

    // The open-file dialog's folder and file as its next use starts with.
    const QString& OpenDialogInitialDir() const { return openInitialDir_; }
    const QString& OpenDialogFileName() const { return openFileName_; }

private:
    QString IconSource() const;
    int IconNumber() const;
    void UseFallbackIconWhenEmpty(QString& source);

    const Services& services_;
    QString openInitialDir_;
    QString openFileName_;
};

// Whether the command line names an existing file (not a folder), the text
// taken exactly as typed, relative to the current folder.
bool ProgramFileExists(const QString& commandLine);
// The same for a file or a folder.
bool PathExists(const QString& commandLine);
// The title a browsed-to file suggests: a launcher's own name, or else the
// file's name.
QString TitleFor(IShell& shell, const QString& file);
