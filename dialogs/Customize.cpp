// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/Customize.h"

#include "platform/Dialogs.h"
#include "widgets/BuiltInPictures.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/FormLook.h"
#include "dialogs/ProgramSpecs.h"
#include "platform/Services.h"
#include "widgets/SpeedButton.h"

#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {

// Lines of the title list are 13 pixels high, or as high as the font needs.
class TitleLineDelegate : public QStyledItemDelegate {
public:
    TitleLineDelegate(int lineHeight, QObject* parent) : QStyledItemDelegate(parent), lineHeight_(lineHeight) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only the height is replaced. The width stays that of the title, so the list can still
        // scroll sideways to the end of a long one.
        return {QStyledItemDelegate::sizeHint(option, index).width(), lineHeight_};
    }

private:
    int lineHeight_;
};

// The title list: the selection changes only when a line is chosen. A click
// below the last line, or Ctrl on the selected line, leaves it as it is.
class TitleList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override
    {
        const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
        // The base class has already turned the event into a command; one that would take the
        // selection away becomes NoUpdate. Otherwise such a click would leave no line selected,
        // and DoCheckButtons would turn off Edit, Delete and the arrows.
        if (!index.isValid() || (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)))
            return QItemSelectionModel::NoUpdate;
        return command;
    }
};

TSpeedButton* MakeArrowButton(QWidget* parent, const char* name, ArrowDirection direction, const QRect& geometry)
{
    auto* button = new TSpeedButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    // The glyph is handed over as a function of palette and pixel ratio, not as a finished
    // picture. The direction is captured by value because the function outlives this call.
    button->setGlyphDrawing(
        [direction](const QPalette& palette, qreal ratio) { return ArrowGlyph(direction, palette, ratio); });
    return button;
}

}  // namespace

// The dialog keeps two parallel lists: row i of lbTitles shows the title of the definition line
// StrHolder1[i]. Code that adds, removes or moves an entry must do so in both, or Edit and Delete
// would act on another program than the one selected.
TfrmCustomize::TfrmCustomize(const Services& services) : services_(services)
{
    SetUpDialogForm(services_.screen, *this, "frmCustomize", tr("Customize Dovrane"), 307, 273);

    lbTitles = new TitleList(this);
    lbTitles->setObjectName(QStringLiteral("lbTitles"));
    lbTitles->setGeometry(16, 16, 153, 241);
    lbTitles->setSelectionMode(QAbstractItemView::SingleSelection);
    lbTitles->setUniformItemSizes(true);
    // A font 16 pixels high gives lines of 16, one of 11 still gives 13. The delegate gets the
    // list as its parent because setItemDelegate does not take ownership.
    lbTitles->setItemDelegate(new TitleLineDelegate(qMax(13, lbTitles->fontMetrics().height()), lbTitles));

    lbTitles->setAccessibleName(tr("Programs"));

    // The arrows take no focus: Ctrl+Up and Ctrl+Down move the selected line.
    sbUp = MakeArrowButton(this, "sbUp", ArrowDirection::Up, {176, 104, 25, 25});
    sbUp->setAccessibleName(tr("Move Up"));
    sbUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    sbDown = MakeArrowButton(this, "sbDown", ArrowDirection::Down, {176, 136, 25, 25});
    sbDown->setAccessibleName(tr("Move Down"));
    sbDown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    new TBevel(this, "Bevel1", TBevel::Shape::RightLine, {208, 8, 9, 257});
    btnAdd = MakeButton(this, "btnAdd", tr("&Add"), {224, 8, 75, 25});
    btnEdit = MakeButton(this, "btnEdit", tr("&Edit"), {224, 40, 75, 25});
    btnDelete = MakeButton(this, "btnDelete", tr("&Delete"), {224, 72, 75, 25});
    btnOK = MakeButton(this, "btnOK", tr("OK"), {224, 208, 75, 25});
    btnCancel = MakeButton(this, "btnCancel", tr("Cancel"), {224, 240, 75, 25});
    btnOK->setDefault(true);

    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, btnAdd);
    setTabOrder(btnAdd, btnEdit);
    setTabOrder(btnEdit, btnDelete);
    setTabOrder(btnDelete, lbTitles);

    ConnectGuarded(lbTitles, &QListWidget::itemSelectionChanged, this, services_.dialogs, [this] { lbTitlesClick(); });
    // A click that leaves the selection as it was sends no itemSelectionChanged, so clicks are
    // followed too. Running the check twice does no harm, as it only sets button states from the
    // selection.
    ConnectGuarded(lbTitles, &QListWidget::itemClicked, this, services_.dialogs, [this] { lbTitlesClick(); });
    ConnectGuarded(lbTitles, &QListWidget::itemDoubleClicked, this, services_.dialogs, [this] { lbTitlesDblClick(); });
    ConnectGuarded(sbUp, &TSpeedButton::clicked, this, services_.dialogs, [this] { sbUpClick(); });
    ConnectGuarded(sbDown, &TSpeedButton::clicked, this, services_.dialogs, [this] { sbDownClick(); });
    ConnectGuarded(btnAdd, &QPushButton::clicked, this, services_.dialogs, [this] { btnAddClick(); });
    ConnectGuarded(btnEdit, &QPushButton::clicked, this, services_.dialogs, [this] { btnEditClick(); });
    ConnectGuarded(btnDelete, &QPushButton::clicked, this, services_.dialogs, [this] { btnDeleteClick(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmCustomize::LoadList(const QStringList& list)
{
    StrHolder1 = list;
    lbTitles->clear();
    DefinitionFields fields;
    for (int i = 0; i < StrHolder1.size(); ++i) {
        DoParseString(i, fields);
        // A definition without a closed title field still gets a row, with empty text, so that row
        // numbers and definition indexes stay equal.
        lbTitles->addItem(fields[Title]);
    }
}

void TfrmCustomize::DoParseString(int index, DefinitionFields& fields) const
{
    // The index must lie within StrHolder1; callers pass row numbers, which fit because both lists
    // have the same length.
    fields = SplitDefinition(StrHolder1.at(index));
}

int TfrmCustomize::SelectedIndex() const
{
    const QModelIndexList selected = lbTitles->selectionModel()->selectedIndexes();
    // Asks for the selection, not the current row, which may be a line that is not selected. The
    // -1 for no selection is what SelectLine and the button checks expect.
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TfrmCustomize::SelectLine(int index)
{
    // Clearing the selection model drops the current row as well as the selection.
    if (index < 0)
        lbTitles->selectionModel()->clear();
    else
        lbTitles->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

// To be called after LoadList, since it selects the first line only if there is one.
void TfrmCustomize::FormShow()
{
    lbTitles->setFocus();
    SelectLine(lbTitles->count() > 0 ? 0 : -1);
    DoCheckButtons();
}

void TfrmCustomize::DoCheckButtons()
{
    const bool selected = SelectedIndex() >= 0;
    btnEdit->setEnabled(selected);
    btnDelete->setEnabled(selected);
    DoCheckUpDownButtons();
}

void TfrmCustomize::DoCheckUpDownButtons()
{
    const int i = SelectedIndex();
    const int n = lbTitles->count();
    bool up = true;
    bool down = true;
    if (i == -1) {
        up = false;
        down = false;
    }
    if (i == 0) {
        up = false;
        down = true;
    }
    // Must come after the test for 0, which it corrects for a single line: with n = 1 and i = 0,
    // down was just set to true and both end up false. In an empty list i = -1 equals n - 1, and i
    // > 0 keeps up false. With n = 3 and i = 2, only up stays on.
    if (i == n - 1) {
        up = i > 0;
        down = false;
    }
    sbUp->setEnabled(up);
    sbDown->setEnabled(down);
}

void TfrmCustomize::btnAddClick()
{
    const QString definition = EditProgramSpecs(services_, false, {});
    // An empty text means that no definition came back, so both lists stay as they are.
    if (!definition.isEmpty()) {
        StrHolder1.append(definition);
        DefinitionFields fields;
        // The title is split from the line just stored, as in LoadList, so the row shows what a
        // reload would show.
        DoParseString(static_cast<int>(StrHolder1.size()) - 1, fields);
        lbTitles->addItem(fields[Title]);
    }
    DoCheckButtons();
}

void TfrmCustomize::btnEditClick()
{
    const int i = SelectedIndex();
    if (i < 0)
        return;
    DefinitionFields fields;
    DoParseString(i, fields);
    const QString definition = EditProgramSpecs(services_, true, fields);
    if (!definition.isEmpty()) {
        // Replaced in place, so the program keeps its position on the bar.
        StrHolder1[i] = definition;
        DoParseString(i, fields);
        lbTitles->item(i)->setText(fields[Title]);
    }
    lbTitles->setFocus();
    SelectLine(i);
}

void TfrmCustomize::lbTitlesDblClick()
{
    if (SelectedIndex() >= 0)
        btnEditClick();
}

void TfrmCustomize::btnDeleteClick()
{
    const int i = SelectedIndex();
    if (i >= 0) {
        const QString question = tr("Delete the program definition for %1?").arg(lbTitles->item(i)->text());
        const MessageAnswer answer =
            services_.dialogs.Message(this, {tr("Confirm"), question, MessageIcon::Question, MessageButtons::YesNo});
        if (answer == MessageAnswer::Yes) {
            // takeItem hands the item over to the caller, so it is deleted here. Selection signals
            // sent meanwhile find StrHolder1 one entry longer than the list, which does not matter
            // to DoCheckButtons because it reads only the list widget.
            delete lbTitles->takeItem(i);
            StrHolder1.removeAt(i);
            // Qt may move the selection to a neighbouring line; clearing it means that another
            // Delete needs a new choice first.
            SelectLine(-1);
        }
    }
    DoCheckButtons();
}

void TfrmCustomize::MoveLine(int from, int to)
{
    // In both lists the target is the position after the line has been taken out, so it needs no
    // adjustment. Moving 0 to 1 in A, B, C leaves B, C and then gives B, A, C.
    StrHolder1.move(from, to);
    QListWidgetItem* item = lbTitles->takeItem(from);
    lbTitles->insertItem(to, item);
    // The selection went away with the removed row. Selecting it at its new place lets repeated
    // Ctrl+Up or Ctrl+Down carry the same line further.
    SelectLine(to);
    DoCheckButtons();
}

void TfrmCustomize::sbUpClick()
{
    const int i = SelectedIndex();
    if (i > 0)
        MoveLine(i, i - 1);
}

void TfrmCustomize::sbDownClick()
{
    const int i = SelectedIndex();
    // The last line has no place below it, and with no selection i is -1; both are stopped here,
    // whatever the button's state.
    if (i >= 0 && i < lbTitles->count() - 1)
        MoveLine(i, i + 1);
}

void TfrmCustomize::lbTitlesClick()
{
    DoCheckButtons();
}

void CustomizeBar(const Services& services, QStringList& list)
{
    TfrmCustomize form(services);
    // The form edits its own copy of the list, so the caller's list stays unchanged unless OK
    // assigns the copy back.
    form.LoadList(list);
    form.FormShow();
    if (form.exec() == QDialog::Accepted)
        list = form.StrHolder1;
}
