// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/SelectIcon.h"

#include "platform/Dialogs.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/FormLook.h"
#include "widgets/I2BConvert.h"
#include "core/IconExtraction.h"
#include "platform/Services.h"
#include "widgets/SpeedButton.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

// Button i starts at 8 + 40 * i, which leaves 4 pixels between neighbours. AddIconButton places
// buttons by these numbers and MakeGlyphsInView reverses the same sum, so both must follow any
// change.
constexpr int kButtonSize = 36;
constexpr int kButtonPitch = 40;
constexpr int kListMargin = 8;
// A little more than the list shows at a time.
constexpr int kIconsMadeAtOnce = 12;

}  // namespace

// Buttons and their pictures are made separately: glyphs_ calls MakeIconGlyph for a button when
// its picture is due, which can be long after AddIconButton created it.
TfrmSelectIcon::TfrmSelectIcon(const Services& services)
    : services_(services), glyphs_(services.dialogs, [this](TSpeedButton& button) { MakeIconGlyph(button); })
{
    SetUpDialogForm(services_.screen, *this, "frmSelectIcon", tr("Select Icon"), 427, 129);

    sbIconList = new QScrollArea(this);
    sbIconList->setObjectName(QStringLiteral("sbIconList"));
    sbIconList->setGeometry(8, 8, 417, 69);
    sbIconList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbIconList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sbIconList->horizontalScrollBar()->setTracking(true);
    // Tab reaches the list after Browse...; the arrow keys choose in it.
    sbIconList->setFocusPolicy(Qt::TabFocus);
    // The filter sees the arrow keys before the scroll area does, which would otherwise use them
    // to scroll instead of moving the choice.
    sbIconList->installEventFilter(this);
    sbIconList->setAccessibleName(tr("Icons"));
    sbIconListContents = new QWidget;
    sbIconListContents->setObjectName(QStringLiteral("sbIconListContents"));
    sbIconListContents->resize(0, 0);
    sbIconList->setWidget(sbIconListContents);

    new TBevel(this, "Bevel1", TBevel::Shape::TopLine, {8, 84, 409, 9});
    btnBrowse = MakeButton(this, "btnBrowse", tr("&Browse..."), {8, 96, 75, 25});
    btnOK = MakeButton(this, "btnOK", tr("OK"), {264, 96, 75, 25});
    btnCancel = MakeButton(this, "btnCancel", tr("Cancel"), {344, 96, 75, 25});
    editIconFile = MakeEdit(this, "editIconFile", {136, 96, 41, 21});
    editIconFile->hide();
    btnOK->setDefault(true);

    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, btnBrowse);
    setTabOrder(btnBrowse, sbIconList);
    btnOK->setFocus();

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ConnectGuarded(btnBrowse, &QPushButton::clicked, this, services_.dialogs, [this] { btnBrowseClick(); });
    // Icons scrolled into view get their pictures before those out of it.
    ConnectGuarded(sbIconList->horizontalScrollBar(), &QScrollBar::valueChanged, this, services_.dialogs,
                   [this] { MakeGlyphsInView(); });
}

int TfrmSelectIcon::GetTotalIcons(const QString& fileName) const
{
    return ::GetTotalIcons(services_.icons, fileName);
}

void TfrmSelectIcon::DoCreateIconList(const QString& fileName, int preselected)
{
    // This may point to one of the buttons deleted on the next line, so it is cleared first.
    // listedFile_ must in turn be set before any picture is made, because MakeIconGlyph reads the
    // file name from it.
    pendingScroll_ = nullptr;
    DeleteButtonsFrom(0);
    listedFile_ = fileName;

    const int count = GetTotalIcons(fileName);
    TSpeedButton* remembered = nullptr;
    for (int i = 0; i < count; ++i) {
        TSpeedButton* button = AddIconButton(i, count);
        // A preselected number outside 0 to count - 1 matches no button: none is down, nothing is
        // scrolled to, and GetIconSpec falls back to icon 0.
        button->setChecked(i == preselected);
        if (i == preselected)
            remembered = button;
    }
    // The pictures the list opens with are made now, so that an icon that
    // cannot be taken fails the list as it is built; a file of many icons
    // gets the rest one per pass of the event loop and keeps the dialog
    // answering meanwhile.
    for (int i = 0; i < count; ++i) {
        const bool first = i < kIconsMadeAtOnce;
        // Covers the preselected icon and the 11 before it. With number 30 preselected, icons 19
        // to 30 are made at once in addition to 0 to 11.
        const bool besidePreselected = i <= preselected && i > preselected - kIconsMadeAtOnce;
        if (first || besidePreselected)
            glyphs_.MakeNow(iconButtons_[std::size_t(i)]);
    }
    glyphs_.Start();

    if (remembered)
        ScrollIntoView(remembered);
    DoShowKeyboardMark();
}

int TfrmSelectIcon::ChosenIndex() const
{
    for (std::size_t i = 0; i < iconButtons_.size(); ++i) {
        if (iconButtons_[i]->isChecked())
            return static_cast<int>(i);
    }
    return -1;
}

void TfrmSelectIcon::DoMoveChoice(int index)
{
    // An empty list has to leave here, since clamping would get an upper bound of -1, below its
    // lower bound. Otherwise out-of-range moves stop at the ends: with 5 icons, index 5 becomes 4
    // and -1 becomes 0.
    if (iconButtons_.empty())
        return;
    index = std::clamp(index, 0, static_cast<int>(iconButtons_.size()) - 1);
    TSpeedButton* button = iconButtons_[static_cast<std::size_t>(index)];
    button->setChecked(true);
    ScrollIntoView(button);
    DoShowKeyboardMark();
}

void TfrmSelectIcon::DoShowKeyboardMark()
{
    const bool keyboardInList = sbIconList->hasFocus();
    int marked = ChosenIndex();
    if (keyboardInList && marked < 0 && !iconButtons_.empty())
        marked = 0;  // nothing is down yet: the first icon, which OK would take
    // Goes through all buttons, so the mark is also taken off the icon that had it before, and off
    // every icon once the list loses the focus.
    for (std::size_t i = 0; i < iconButtons_.size(); ++i)
        iconButtons_[i]->setFocusMark(keyboardInList && static_cast<int>(i) == marked);
}

bool TfrmSelectIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != sbIconList)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: DoShowKeyboardMark(); break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Combinations with Ctrl, Alt or Shift are not moves in the list and go on to normal
        // handling. The keypad flag is ignored, as arrow keys may carry it.
        if (key->modifiers() & ~Qt::KeypadModifier)
            break;
        const int chosen = ChosenIndex();
        const int last = static_cast<int>(iconButtons_.size()) - 1;
        switch (key->key()) {
        // With nothing chosen, chosen is -1, and both Left and Right then land on the first icon.
        // End in an empty list passes -1, which DoMoveChoice ignores. Returning true keeps the
        // scroll area from scrolling as well.
        case Qt::Key_Left: DoMoveChoice(chosen < 0 ? 0 : chosen - 1); return true;
        case Qt::Key_Right: DoMoveChoice(chosen + 1); return true;
        case Qt::Key_Home: DoMoveChoice(0); return true;
        case Qt::Key_End: DoMoveChoice(last); return true;
        default: break;
        }
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

TSpeedButton* TfrmSelectIcon::AddIconButton(int number, int count)
{
    auto* button = new TSpeedButton(sbIconListContents);
    button->setFlat(true);
    button->resize(kButtonSize, kButtonSize);
    button->setAllowAllUp(false);
    // One shared group that may not be all up makes the icons exclusive: pressing one releases the
    // other, and pressing the chosen one again does not release it.
    button->setGroupIndex(1);
    button->move(kListMargin + kButtonPitch * number, kListMargin);
    // MakeIconGlyph takes the icon number from here, so it has to equal the button's position in
    // iconButtons_.
    button->Tag = number;
    button->setAccessibleName(tr("Icon %1 of %2").arg(number + 1).arg(count));
    connect(button, &TSpeedButton::toggled, this, [this] { DoShowKeyboardMark(); });
    // After a browse the buttons are added to a window already on screen, where new children stay
    // hidden until shown.
    button->show();
    iconButtons_.push_back(button);
    glyphs_.Append(button);
    // The contents grow with each button so that the scroll range covers it: button 2 ends at 8 +
    // 80 + 36 = 124, giving 124 x 44.
    sbIconListContents->resize(button->geometry().right() + 1, kListMargin + kButtonSize);
    return button;
}

void TfrmSelectIcon::MakeIconGlyph(TSpeedButton& button)
{
    // Copied out first, because on failure DeleteButtonsFrom deletes this very button; after that
    // call the reference must not be used again. The exception is passed on once the list is
    // consistent.
    const int number = button.Tag;
    std::optional<QImage> icon;
    try {
        icon = ExtractFileIcon(services_.icons, listedFile_, number);
    } catch (...) {
        // The list ends before the icon that failed, as if it had been
        // built up to there.
        DeleteButtonsFrom(number);
        throw;
    }
    QImage glyph;
    // Without an icon the glyph stays a null image, and the button remains in the list so that
    // later numbers do not shift.
    if (icon)
        IconToBitmap(*icon, GlyphKeyColor, glyph);
    button.setGlyph(glyph);
}

void TfrmSelectIcon::DeleteButtonsFrom(int number)
{
    // glyphs_ was handed pointers to these buttons, so it is cleared before any of them is
    // deleted. Deleting from the back keeps the remaining positions equal to their icon numbers.
    glyphs_.Clear();
    while (iconButtons_.size() > std::size_t(number)) {
        delete iconButtons_.back();
        iconButtons_.pop_back();
    }
    const int width = iconButtons_.empty() ? 0 : iconButtons_.back()->geometry().right() + 1;
    sbIconListContents->resize(width, iconButtons_.empty() ? 0 : kListMargin + kButtonSize);
}

void TfrmSelectIcon::MakeGlyphsInView()
{
    const int left = sbIconList->horizontalScrollBar()->value();
    const int right = left + sbIconList->viewport()->width();
    // Example: scrolled to 200 with a viewport 415 wide, first is 192 / 40 = 4 and last is 607 /
    // 40 = 15, partly visible icons included. With no buttons last is -1 and the loop does not
    // run.
    const int first = std::max(0, (left - kListMargin) / kButtonPitch);
    const int last = std::min(int(iconButtons_.size()) - 1, (right - kListMargin) / kButtonPitch);
    for (int i = first; i <= last; ++i)
        glyphs_.MakeNow(iconButtons_[std::size_t(i)]);
}

void TfrmSelectIcon::ScrollIntoView(TSpeedButton* button)
{
    // The scroll range is only known once the window has been laid out.
    if (!isVisible()) {
        pendingScroll_ = button;
        return;
    }
    sbIconList->ensureWidgetVisible(button, 0, 0);
}

void TfrmSelectIcon::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The exchange empties the pointer as it is used, so showing the window again does not scroll
    // back to the old choice.
    if (TSpeedButton* button = std::exchange(pendingScroll_, nullptr))
        sbIconList->ensureWidgetVisible(button, 0, 0);
}

IconSpec TfrmSelectIcon::GetIconSpec() const
{
    // With no button down (a number outside the file's icons, or no icons at
    // all) the first icon is meant: a browse preselects it as well.
    IconSpec spec{editIconFile->text(), 0};
    for (std::size_t i = 0; i < iconButtons_.size(); ++i) {
        if (iconButtons_[i]->isChecked()) {
            // The number is the position in the list, whereas the file name comes from
            // editIconFile. Whoever fills the list must therefore also put the same file there.
            spec.IconNum = static_cast<std::int32_t>(i);
            break;
        }
    }
    return spec;
}

void TfrmSelectIcon::btnBrowseClick()
{
    OpenFileRequest request;
    request.filters = {tr("Programs (*.exe *.dll *.desktop)"), tr("Icon Files (*.ico *.png *.svg *.xpm)"),
                       tr("All Files (*)")};
    request.fileName = browsedFile_;
    const std::optional<QString> chosen = services_.dialogs.OpenFile(this, request);
    if (!chosen)
        return;
    // Remembers the user's own pick even when the fallback library is listed in its place, so the
    // next browse starts from that file.
    browsedFile_ = *chosen;
    QString file = *chosen;
    if (GetTotalIcons(file) == 0)
        file = kFallbackIconLibrary;
    DoCreateIconList(file, 0);
    editIconFile->setText(file);
}

IconSpec PickIcon(const Services& services, const IconSpec& given)
{
    const IconSpec kept = given;
    TfrmSelectIcon form(services);
    // The window is not visible yet, so scrolling to the preselected icon is put off until
    // showEvent.
    form.DoCreateIconList(given.IconFile, given.IconNum);
    form.editIconFile->setText(given.IconFile);
    if (form.exec() == QDialog::Accepted)
        return form.GetIconSpec();
    return kept;
}
