#pragma once
// Message boxes and file-open dialogs of the desktop, made with Qt's widgets.

#include "platform/Dialogs.h"

#include <QRegularExpression>
#include <QSortFilterProxyModel>

class QtDialogs : public IDialogs {
public:
    MessageAnswer Message(QWidget* parent, const MessageRequest& request) override;
    std::optional<QString> OpenFile(QWidget* parent, const OpenFileRequest& request) override;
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
