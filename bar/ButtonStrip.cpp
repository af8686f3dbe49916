// SPDX-License-Identifier: GPL-3.0-or-later
#include "bar/ButtonStrip.h"

#include "bar/BarLayout.h"
#include "widgets/ErrorDisplay.h"
#include "core/Errors.h"

#include <QEvent>
#include <QScopeGuard>
#include <QWindow>

#include <exception>

namespace {

constexpr int kTooltipMs = 2500;

}  // namespace

ButtonStrip::ButtonStrip(QWidget& panel, IDialogs& dialogs, Handlers handlers)
    : panel_(panel),
      dialogs_(dialogs),
      handlers_(std::move(handlers)),
      glyphs_(
          dialogs, [this](TSpeedButton& button) { MakeGlyph(button); }, [this] { ReportIconError(); })
{
}

void ButtonStrip::ChangeButtons(const std::function<void()>& change)
{
    // Each button shown on a visible panel under the pointer makes Qt ask
    // the X server where the pointer is (a round trip): there the panel is
    // hidden while the buttons change and shown once after, which asks once.
    const bool hidePanel = panel_.isVisible() && panel_.window()->underMouse();
    if (hidePanel)
        panel_.hide();
    const auto showPanel = qScopeGuard([this, hidePanel] {
        if (hidePanel)
            panel_.show();
    });
    change();
}

void ButtonStrip::Rebuild(int count, const std::function<void(int index)>& create)
{
    count_ = 0;
    ChangeButtons([&] {
        // From the last to the first, deleting those with a tag of 0 or more.
        const QList<TSpeedButton*> controls = panel_.findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly);
        for (auto it = controls.crbegin(); it != controls.crend(); ++it) {
            if ((*it)->Tag >= 0)
                delete *it;
        }
        iconError_.clear();
        glyphs_.Clear();
        dueCount_ = 0;
        dueCreate_ = nullptr;
        if (deferButtons_) {
            dueCount_ = count;
            dueCreate_ = create;
            return;
        }
        for (int i = 0; i < count; ++i)
            create(i);
    });
}

void ButtonStrip::MakeDueButtons()
{
    if (deferButtons_ || !dueCreate_)
        return;
    const int count = dueCount_;
    const std::function<void(int index)> create = std::move(dueCreate_);
    dueCount_ = 0;
    dueCreate_ = nullptr;
    // Their pictures follow in turn, or all at once as the bar opens.
    const bool deferGlyphs = deferGlyphs_;
    deferGlyphs_ = true;
    ChangeButtons([&] {
        for (int i = 0; i < count; ++i)
            create(i);
    });
    deferGlyphs_ = deferGlyphs;
}

void ButtonStrip::Add(int index, const QString& title, const QString& command)
{
    auto* button = new TSpeedButton(&panel_);
    button->resize(BarLayout::kButtonSize, BarLayout::kButtonSize);
    button->move(BarLayout::kFirstButtonLeft + BarLayout::kButtonPitch * count_, 2);
    button->setFlat(true);
    button->Tag = index;
    if (deferGlyphs_)
        glyphs_.Append(button);
    else
        MakeGlyph(*button);
    button->setToolTip(title);
    button->setToolTipDuration(kTooltipMs);
    button->setAccessibleDescription(command);
    ConnectGuarded(button, &TSpeedButton::clicked, this, dialogs_, [this, button] { handlers_.clicked(button); });
    ConnectGuarded(button, &TSpeedButton::mouseMoved, this, dialogs_, [this] { handlers_.pointerMoved(); });
    button->setDragEnabled(true);
    ConnectGuarded(button, &TSpeedButton::dragStarted, this, dialogs_,
                   [this, button] { handlers_.dragStarted(button); });
    handlers_.added(*button);
    button->show();
    ++count_;
}

void ButtonStrip::Finish()
{
    if (glyphs_.IsEmpty())
        ReportIconError();
}

QList<TSpeedButton*> ButtonStrip::Buttons() const
{
    QList<TSpeedButton*> buttons;
    for (TSpeedButton* button : panel_.findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->Tag >= 0)
            buttons.append(button);
    }
    return buttons;
}

void ButtonStrip::ShowFocusMark(int index)
{
    const QList<TSpeedButton*> buttons = Buttons();
    for (qsizetype i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setFocusMark(i == index);
}

void ButtonStrip::MakeOnceExposed(QWindow& window)
{
    if (dueCreate_ || !glyphs_.IsEmpty())
        window.installEventFilter(this);
}

void ButtonStrip::MakeGlyphsInTurn()
{
    glyphs_.Start();
}

bool ButtonStrip::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QWindow*>(watched);
    if (window && event->type() == QEvent::Expose && window->isExposed()) {
        window->removeEventFilter(this);
        // After the exposure has been handled: the folded bar is drawn first.
        QTimer::singleShot(0, this, [this] {
            MakeDueButtons();
            glyphs_.Start();
        });
    }
    return QObject::eventFilter(watched, event);
}

void ButtonStrip::MakeGlyph(TSpeedButton& button)
{
    try {
        handlers_.makeGlyph(button);
    } catch (const EDovraneError& error) {
        // This button shows no picture; the rest of the bar is still built
        // and the first such error is shown once the bar is complete.
        if (iconError_.isNull())
            iconError_ = error.Message();
    } catch (const std::exception& error) {
        // The same for any other failure of one picture (out of memory).
        if (iconError_.isNull())
            iconError_ = QString::fromUtf8(error.what());
    }
}

void ButtonStrip::MakePendingGlyphs()
{
    glyphs_.MakeAll();
}

void ButtonStrip::ReportIconError()
{
    if (iconError_.isNull())
        return;
    // Shown from the event loop, so that a rebuild during start-up completes first.
    QTimer::singleShot(0, this, [this, message = iconError_] { ShowApplicationError(dialogs_, message); });
    iconError_.clear();
}
