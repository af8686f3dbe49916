// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Message boxes and file-open dialogs. Windows ask for them through this
// interface so that tests can answer them.

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

enum class MessageIcon { Error, Information, Question, Warning };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

struct MessageRequest {
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::Error;
    MessageButtons buttons = MessageButtons::Ok;  // YesNo shows "&Yes" and "&No"
};

struct OpenFileRequest {
    QString title;        // empty: the dialog's default title
    QStringList filters;  // each "Caption (pattern pattern ...)", in order; the first is selected
    QString initialDir;   // empty: the folder of fileName, or the home folder without one
    QString fileName;     // preselected file; empty: none
};

class IDialogs {
public:
    virtual ~IDialogs() = default;
    // Shows a modal message box over `parent` (null: over the whole program).
    virtual MessageAnswer Message(QWidget* parent, const MessageRequest& request) = 0;
    // Shows a modal file-open dialog; the chosen file must exist. Nothing on cancel.
    virtual std::optional<QString> OpenFile(QWidget* parent, const OpenFileRequest& request) = 0;
};
