// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/AddApplication.h"

#include "platform/IconService.h"
#include "platform/Services.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/FormLook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QPushButton>

#include <exception>

namespace {

constexpr int kListIconSize = 24;

}  // namespace

ApplicationListModel::ApplicationListModel(IIconService& icons, QList<InstalledApplication> applications,
                                           QObject* parent)
    : QAbstractListModel(parent), icons_(icons), applications_(std::move(applications))
{
    // Fills shown_ before a view can ask for rows; until this call the model has none.
    SetSearch({});
}

int ApplicationListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row of this flat list, and such a row has no children.
    return parent.isValid() ? 0 : int(shown_.size());
}

QVariant ApplicationListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(shown_.size()))
        return {};
    // View rows count through shown_: with shown_ holding 2 and 5, row 1 is application 5. The
    // icon cache is keyed by this second number, which a new search does not change, so icons made
    // earlier are found again.
    const int which = shown_[std::size_t(index.row())];
    const InstalledApplication& application = applications_.at(which);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return application.name;
    case Qt::ToolTipRole: return application.genericName.isEmpty() ? QVariant() : application.genericName;
    case Qt::DecorationRole: {
        const auto made = iconsMade_.constFind(which);
        if (made != iconsMade_.constEnd())
            return *made;
        QIcon icon;
        // Views call data() while they paint, and Qt does not support exceptions passing through
        // its own code, so a failed lookup has to end here.
        try {
            const IconAnswer answer = icons_.ExtractIcon(application.file, 0);
            if (answer.kind == IconAnswer::Kind::Icon)
                icon = QIcon(QPixmap::fromImage(answer.image));
        } catch (const std::exception&) {
            // A row without its picture is still a row to choose.
        }
        // An empty icon is stored too, so a lookup that failed is not repeated each time the row
        // is painted.
        iconsMade_.insert(which, icon);
        return icon;
    }
    default: return {};
    }
}

void ApplicationListModel::SetSearch(const QString& search)
{
    // The rows are replaced as a whole, so the model is reset. A reset makes the view drop its
    // current row and selection, which is why editSearchChange chooses a row afterwards.
    beginResetModel();
    shown_.clear();
    for (int i = 0; i < applications_.size(); ++i) {
        if (ApplicationMatches(applications_.at(i), search))
            shown_.push_back(i);
    }
    endResetModel();
}

const InstalledApplication& ApplicationListModel::ApplicationAt(int row) const
{
    // The row must be below rowCount(): vector's at() throws for one beyond it.
    return applications_.at(shown_.at(std::size_t(row)));
}

// Only a reference to services is kept, so it must outlive the dialog. The model is a child of the
// dialog and is deleted with it.
TfrmAddApplication::TfrmAddApplication(const Services& services, QList<InstalledApplication> applications)
    : services_(services), model_(new ApplicationListModel(services.icons, std::move(applications), this))
{
    SetUpDialogForm(services_.screen, *this, "frmAddApplication", tr("Add Application"), 337, 353);

    lblSearch = MakeLabel(this, "lblSearch", tr("&Search:"), {8, 12, 49, 13}, Qt::AlignLeft);
    editSearch = MakeEdit(this, "editSearch", {64, 8, 265, 21});
    editSearch->setAccessibleName(tr("Search"));
    editSearch->setClearButtonEnabled(true);
    lblSearch->setBuddy(editSearch);
    editSearch->installEventFilter(this);

    lbApplications = new QListView(this);
    lbApplications->setObjectName(QStringLiteral("lbApplications"));
    lbApplications->setGeometry(8, 36, 321, 273);
    lbApplications->setAccessibleName(tr("Applications"));
    lbApplications->setUniformItemSizes(true);  // rows are never measured, only those in view are drawn
    lbApplications->setIconSize({kListIconSize, kListIconSize});
    lbApplications->setSelectionMode(QAbstractItemView::SingleSelection);
    lbApplications->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Setting the model gives the view a new selection model, so the currentChanged connection
    // below must come after this line.
    lbApplications->setModel(model_);

    btnOK = MakeButton(this, "btnOK", tr("OK"), {174, 320, 75, 25});
    btnCancel = MakeButton(this, "btnCancel", tr("Cancel"), {254, 320, 75, 25});
    btnOK->setDefault(true);

    setTabOrder(editSearch, lbApplications);
    setTabOrder(lbApplications, btnOK);
    setTabOrder(btnOK, btnCancel);
    editSearch->setFocus();

    ConnectGuarded(editSearch, &QLineEdit::textChanged, this, services_.dialogs, [this] { editSearchChange(); });
    connect(lbApplications->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { DoCheckButtons(); });
    connect(lbApplications, &QListView::activated, this, [this] {
        if (GetChosenEntry())
            accept();
    });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The search field starts empty and sends no textChanged, so the first row and the OK button
    // are set up by this direct call.
    editSearchChange();
}

void TfrmAddApplication::editSearchChange()
{
    model_->SetSearch(editSearch->text());
    // The first match is chosen, so that typing and Enter add it.
    if (model_->rowCount() > 0)
        lbApplications->setCurrentIndex(model_->index(0));
    // The reset clears the selection without a currentChanged signal. When nothing matches, no row
    // is made current either, and this call is what disables OK.
    DoCheckButtons();
}

void TfrmAddApplication::DoCheckButtons()
{
    btnOK->setEnabled(GetChosenEntry().has_value());
}

std::optional<QString> TfrmAddApplication::GetChosenEntry() const
{
    const QModelIndex current = lbApplications->currentIndex();
    // The current row alone is not enough: a view can keep a current row whose selection was taken
    // away, for example by Ctrl and a click.
    if (!current.isValid() || !lbApplications->selectionModel()->isSelected(current))
        return std::nullopt;
    return model_->ApplicationAt(current.row()).file;
}

bool TfrmAddApplication::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editSearch && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        // The focus stays in the search field while the list handles the key. Returning true keeps
        // the field from acting on it as well; other keys, such as Home and End, still reach the
        // field.
        case Qt::Key_PageDown: QApplication::sendEvent(lbApplications, event); return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<QString> PickApplication(const Services& services, QList<InstalledApplication> applications)
{
    TfrmAddApplication form(services, std::move(applications));
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    // exec() has only hidden the form, so its selection can still be read.
    return form.GetChosenEntry();
}
