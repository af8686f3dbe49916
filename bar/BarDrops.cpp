// SPDX-License-Identifier: GPL-3.0-or-later
#include "bar/BarDrops.h"

#include "bar/BarLayout.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDropEvent>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace {

// Turns pointer positions during a drag into places on the bar and shows what a drop there would
// do. Enter starts a drag by setting its kind and clearing the cached refusals; Over and
// OverOpener then answer the move events, and End clears the display. The insertion mark and the
// pressed button exclude each other: each of the two move methods undoes what the other shows. A
// drag of the bar's own button also carries text that ButtonDragData writes and ButtonDragIndex
// checks.
constexpr int kDropMarkWidth = 2;
// A drop this close to a button's side adds the items beside it.
constexpr int kButtonEdge = BarLayout::kButtonSize / 4;

void SetPressed(QWidget* button, bool pressed)
{
    // The cast yields null for a null pointer too, so callers may pass an opener_ that is unset or
    // whose button has been deleted.
    if (auto* pressable = qobject_cast<QAbstractButton*>(button))
        pressable->setDown(pressed);
}

const QString kButtonDragType = QStringLiteral("application/x-dovrane-button");

}  // namespace

// The panel owns the mark as its child, so nothing here deletes it.
BarDrops::BarDrops(QWidget& panel) : dropMark_(new QFrame(&panel))
{
    dropMark_->setObjectName(QStringLiteral("dropMark"));
    dropMark_->setAutoFillBackground(true);
    dropMark_->setBackgroundRole(QPalette::Highlight);
    dropMark_->hide();
}

int BarDrops::DropIndex(int x, int buttonCount)
{
    if (x < BarLayout::kFirstButtonLeft)
        return 0;
    // A button and the gap after it share one index; the cap turns any place further right into
    // "append".
    return std::min((x - BarLayout::kFirstButtonLeft) / BarLayout::kButtonPitch, buttonCount);
}

std::optional<int> BarDrops::OpenIndex(int x, int buttonCount)
{
    if (x < BarLayout::kFirstButtonLeft)
        return std::nullopt;
    const int index = (x - BarLayout::kFirstButtonLeft) / BarLayout::kButtonPitch;
    // The offset from the button's left edge; values from kButtonSize up lie in the gap.
    const int within = (x - BarLayout::kFirstButtonLeft) % BarLayout::kButtonPitch;
    if (index >= buttonCount || within < kButtonEdge || within >= BarLayout::kButtonSize - kButtonEdge)
        return std::nullopt;
    return index;
}

QMimeData* BarDrops::ButtonDragData(int bar, int index)
{
    auto* mime = new QMimeData;
    // Button 3 of bar 1 in process 4242 gives "4242 1 3".
    mime->setData(kButtonDragType,
                  QStringLiteral("%1 %2 %3").arg(QCoreApplication::applicationPid()).arg(bar).arg(index).toLatin1());
    return mime;
}

std::optional<int> BarDrops::ButtonDragIndex(const QMimeData& data, int bar, int listSize)
{
    if (!data.hasFormat(kButtonDragType))
        return std::nullopt;
    const QList<QByteArray> words = data.data(kButtonDragType).split(' ');
    if (words.size() != 3 || words.at(0).toLongLong() != QCoreApplication::applicationPid() ||
        words.at(1).toInt() != bar)
        return std::nullopt;
    bool ok = false;
    const int index = words.at(2).toInt(&ok);
    // The list may be shorter than the index says: with 5 lines, 4 is the last index taken.
    if (!ok || index < 0 || index >= listSize)
        return std::nullopt;
    return index;
}

void BarDrops::Enter(Kind kind)
{
    kind_ = kind;
    refusals_.clear();
}

QString BarDrops::RefusalOf(int index, const std::function<QString()>& ask)
{
    const auto known = refusals_.constFind(index);
    if (known != refusals_.constEnd())
        return *known;
    // An empty answer, meaning no refusal, is kept as well, so ask is not called again for that
    // button.
    return refusals_[index] = ask();
}

void BarDrops::OverOpener(QDragMoveEvent& event, QWidget& button, const QString& refusal)
{
    dropMark_->hide();
    if (opener_ != &button) {
        SetPressed(opener_, false);
        QToolTip::hideText();
        // Remembered even when the button refuses, so that Over and End know there is a tooltip to
        // hide.
        opener_ = &button;
    }
    if (!refusal.isEmpty()) {
        QToolTip::showText(button.mapToGlobal(QPoint(0, button.height())), refusal, &button);
        event.ignore();
        return;
    }
    if (TakeItems(event))
        SetPressed(&button, true);
}

void BarDrops::Over(QDragMoveEvent& event, int index)
{
    if (opener_) {
        SetPressed(opener_, false);
        QToolTip::hideText();
        opener_ = nullptr;
    }
    if (kind_ == Kind::None) {
        dropMark_->hide();
        event.ignore();
        return;
    }
    // In the gap before the button the drop lands in front of.
    dropMark_->setGeometry(BarLayout::kFirstButtonLeft + BarLayout::kButtonPitch * index - kDropMarkWidth, 2,
                           kDropMarkWidth, BarLayout::kButtonSize);
    // Sibling widgets created after the mark would otherwise cover it.
    dropMark_->raise();
    dropMark_->show();
    if (kind_ == Kind::Button) {
        event.setDropAction(Qt::MoveAction);
        event.accept();
    } else if (!TakeItems(event)) {
        dropMark_->hide();
    }
}

bool BarDrops::TakeItems(QDropEvent& event)
{
    const Qt::DropActions offered = event.possibleActions();
    if (offered & Qt::CopyAction) {
        event.setDropAction(Qt::CopyAction);
    } else if (offered & Qt::LinkAction) {
        event.setDropAction(Qt::LinkAction);
    } else {
        event.ignore();
        return false;
    }
    event.accept();
    return true;
}

void BarDrops::End()
{
    dropMark_->hide();
    if (opener_) {
        SetPressed(opener_, false);
        QToolTip::hideText();
        opener_ = nullptr;
    }
}

void BarDrops::BeginButtonDrag()
{
    buttonDragRunning_ = true;
    // A move left from an earlier drag must not be reported by this one.
    pendingMove_.reset();
}

std::optional<BarDrops::ButtonMove> BarDrops::EndButtonDrag()
{
    buttonDragRunning_ = false;
    // Exchange empties the member; moving from an optional would leave it engaged.
    return std::exchange(pendingMove_, std::nullopt);
}
