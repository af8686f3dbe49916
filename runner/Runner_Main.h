// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Run dialog: starts any typed command line and keeps the lines run
// before as a history, newest first, in the settings file.

#include "widgets/FormStorage.h"
#include "core/Launcher.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
struct Services;

// Whether a name (absolute, or relative to the current folder) exists.
bool FileExistsOnDisk(const QString& name);

class TfrmRunner : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRunner(const Services& services, QWidget* parent = nullptr);
    ~TfrmRunner() override;

    // Controls and components.
    QLabel* Label1 = nullptr;
    QComboBox* comboFileName = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnBrowse = nullptr;
    TRzLauncher Launcher;
    TFormStorage FormStorage1;  // section "RunList": position and history

    // Tells the command-line split which names exist; tests point it at a
    // folder of their own.
    std::function<bool(const QString&)> FileExists = FileExistsOnDisk;

    // The history as the dialog holds it; the combo box's list shows it.
    const QStringList& History() const { return history_; }

    void FormActivate();
    void btnOKClick();
    void btnCancelClick();
    void btnBrowseClick();
    // Splits a command line into the program to open and its parameters.
    void DoParseCommandLine(const QString& line, QString& programName, QString& parameters) const;
    // Moves every entry equal to `text` (ASCII letters folded) to the top and
    // puts `text` back into the edit field; true when an entry matched.
    bool GetDuplicateItems(const QString& text);

    void setVisible(bool visible) override;
    void done(int result) override;

protected:
    bool event(QEvent* event) override;

private:
    void ShowHistory(const QString& editText);
    void RunFormActivateOnce();

    const Services& services_;
    QStringList history_;
    bool activated_ = false;
};

// Creates a Run dialog without a parent, shows it modally and destroys it.
void ShowRunner(const Services& services);
