// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/InstalledApplication.h"

#include <QAbstractListModel>
#include <QDialog>
#include <QHash>
#include <QIcon>

#include <optional>
#include <vector>

class IIconService;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
struct Services;

// Runs the dialog on the installed applications: the chosen one's desktop
// entry, or nothing when cancelled.
std::optional<QString> PickApplication(const Services& services, QList<InstalledApplication> applications);

// The installed applications that match the search text, with their names
// and icons. An icon is made when a view first asks for it, so that only the
// rows in view cost a lookup.
class ApplicationListModel : public QAbstractListModel {
    Q_OBJECT
public:
    ApplicationListModel(IIconService& icons, QList<InstalledApplication> applications, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Shows only the applications that match `search` (ApplicationMatches).
    void SetSearch(const QString& search);
    const InstalledApplication& ApplicationAt(int row) const;

private:
    IIconService& icons_;
    const QList<InstalledApplication> applications_;
    std::vector<int> shown_;               // indexes into applications_, in order
    mutable QHash<int, QIcon> iconsMade_;  // by index into applications_
};

// The dialog: a search field above the list of installed applications.
class TfrmAddApplication : public QDialog {
    Q_OBJECT
public:
    TfrmAddApplication(const Services& services, QList<InstalledApplication> applications);

    QLabel* lblSearch;
    QLineEdit* editSearch;
    QListView* lbApplications;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    ApplicationListModel& Model() { return *model_; }
    // The desktop entry of the selected application; nothing when none is.
    std::optional<QString> GetChosenEntry() const;

    void editSearchChange();

protected:
    // Up, Down, Page Up and Page Down in the search field move in the list.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DoCheckButtons();

    const Services& services_;
    ApplicationListModel* model_;
};
