// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Message boxes and file-open dialogs of the desktop, made with Qt's widgets.

#include "platform/Dialogs.h"

#include <QMessageBox>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

class QtDialogs : public IDialogs {
public:
    // Qt's file dialog remembers its last folder, side bar and view in
    // QtProject.conf, by default a file of the user's configuration shared by
    // every Qt program; this program keeps it in `stateFolder` instead (when
    // it is not empty). The setting holds for the whole process.
    explicit QtDialogs(const QString& stateFolder = {});

    MessageAnswer Message(QWidget* parent, const MessageRequest& request) override;
    std::optional<QString> OpenFile(QWidget* parent, const OpenFileRequest& request) override;
};

// A message box at least as wide as its caption needs in a window manager's
// title bar: the caption in bold, and room for the frame's icon and buttons.
// Qt's own allowance for the frame is 50 pixels, which the larger buttons of a
// scaled desktop fill on their own and cut the caption short.
class CaptionedMessageBox : public QMessageBox {
    Q_OBJECT
public:
    using QMessageBox::QMessageBox;
    // The width the caption needs, in the box's own pixels.
    int CaptionWidth() const;

protected:
    bool event(QEvent* event) override;
};

// What an open-file dialog lists for one filter "Caption (pattern pattern ...)":
// folders, files matching a pattern (case ignored), and for the captions
// "Program Files" and "Programs" every executable file as well, since programs
// on Linux carry no extension.
class FileFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void SetFilter(const QString& filter);
    bool ListsPrograms() const { return listsPrograms_; }
    // Whether a file (not a folder) of that name and kind passes the filter.
    bool Accepts(const QString& fileName, bool executable) const;

    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool AcceptsSource(const QModelIndex& sourceIndex) const;

    std::vector<QRegularExpression> patterns_;
    bool listsPrograms_ = false;
};
