// SPDX-License-Identifier: GPL-3.0-or-later
#include "bar/BarDrops.h"

#include "bar/BarLayout.h"

#include <QCoreApplication>
#include <QDropEvent>

#include <algorithm>
#include <utility>

namespace {

constexpr int kDropMarkWidth = 2;

const QString kButtonDragType = QStringLiteral("application/x-dovrane-button");

}  // namespace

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
    return std::min((x - BarLayout::kFirstButtonLeft) / BarLayout::kButtonPitch, buttonCount);
}

QMimeData* BarDrops::ButtonDragData(int bar, int index)
{
    auto* mime = new QMimeData;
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
    if (!ok || index < 0 || index >= listSize)
        return std::nullopt;
    return index;
}

void BarDrops::Over(QDragMoveEvent& event, int index)
{
    if (kind_ == Kind::None) {
        dropMark_->hide();
        event.ignore();
        return;
    }
    // In the gap before the button the drop lands in front of.
    dropMark_->setGeometry(BarLayout::kFirstButtonLeft + BarLayout::kButtonPitch * index - kDropMarkWidth, 2,
                           kDropMarkWidth, BarLayout::kButtonSize);
    dropMark_->raise();
    dropMark_->show();
    if (kind_ == Kind::Button)
        event.setDropAction(Qt::MoveAction);
    else
        event.setDropAction(event.proposedAction());
    event.accept();
}

void BarDrops::End()
{
    dropMark_->hide();
}

void BarDrops::BeginButtonDrag()
{
    buttonDragRunning_ = true;
    pendingMove_.reset();
}

std::optional<BarDrops::ButtonMove> BarDrops::EndButtonDrag()
{
    buttonDragRunning_ = false;
    return std::exchange(pendingMove_, std::nullopt);
}
