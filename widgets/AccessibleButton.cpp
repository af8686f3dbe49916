// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/AccessibleButton.h"

#include "widgets/SpeedButton.h"

#include <QPointer>

namespace {

// Describes speed buttons to Qt's accessibility layer. Once Install has registered the factory
// below, Qt offers it the class names of an object, from its own class up through its bases, and
// the factory answers null for a name other than the speed button's, which leaves the object to
// other factories. The interface keeps no state of its own: its answers are read from the button
// at the time of the call. actionNames and doAction both depend on the enabled state and the
// drop-down menu, so they have to change together.
QAccessibleInterface* SpeedButtonFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(TSpeedButton::staticMetaObject.className()))
        return new TAccessibleSpeedButton(static_cast<TSpeedButton*>(object));
    return nullptr;
}

// The caption without its mnemonic marks ("&&" stays one "&").
QString WithoutMnemonics(const QString& caption)
{
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The mark is stepped over and the next character is copied untested: "R&&D &Run" becomes
        // "R&D Run". A mark at the very end has nothing to step to and is kept.
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        plain.append(caption[i]);
    }
    return plain;
}

}  // namespace

TAccessibleSpeedButton::TAccessibleSpeedButton(TSpeedButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

void TAccessibleSpeedButton::Install()
{
    QAccessible::installFactory(SpeedButtonFactory);  // Qt keeps each factory once
}

TSpeedButton* TAccessibleSpeedButton::Button() const
{
    return static_cast<TSpeedButton*>(widget());
}

QAccessible::Role TAccessibleSpeedButton::role() const
{
    // The group wins over the menu: a grouped button with a menu is still a radio button here,
    // though its actions offer the menu.
    if (Button()->groupIndex() > 0)
        return QAccessible::RadioButton;
    if (Button()->dropDownMenu())
        return QAccessible::ButtonMenu;
    return QAccessible::Button;
}

QAccessible::State TAccessibleSpeedButton::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const TSpeedButton* button = Button();
    if (button->isCheckable()) {
        state.checkable = true;
        state.checked = button->isChecked();
    }
    if (button->isDown())
        state.pressed = true;
    if (button->dropDownMenu())
        state.hasPopup = true;
    // The bar's keyboard mark stands for the focus among its buttons.
    if (button->hasFocusMark()) {
        // These add to what the base class derived from the widget's real keyboard focus, which
        // the bar's mark does not move.
        state.focusable = true;
        state.focused = true;
    }
    return state;
}

QString TAccessibleSpeedButton::text(QAccessible::Text t) const
{
    const TSpeedButton* button = Button();
    switch (t) {
    case QAccessible::Name: {
        QString name = button->accessibleName();
        if (name.isEmpty())
            name = WithoutMnemonics(button->text());
        if (name.isEmpty())
            name = button->toolTip();
        // A program without a title is named by what it starts.
        if (name.isEmpty())
            name = button->accessibleDescription();
        return name;
    }
    case QAccessible::Description: {
        const QString description = button->accessibleDescription();
        // Asking for the name again finds out whether the tooltip already serves as it. If so, the
        // empty description is returned, and the reader does not speak the same text twice.
        if (!description.isEmpty() || button->toolTip() == text(QAccessible::Name))
            return description;
        return button->toolTip();
    }
    case QAccessible::Accelerator: return button->shortcut().toString(QKeySequence::NativeText);
    default: return QAccessibleWidget::text(t);
    }
}

QStringList TAccessibleSpeedButton::actionNames() const
{
    if (!Button()->isEnabled())
        return {};
    if (Button()->dropDownMenu())
        return {showMenuAction(), pressAction()};
    return {pressAction()};
}

void TAccessibleSpeedButton::doAction(const QString& actionName)
{
    if (!Button()->isEnabled())
        return;
    // After the reader's call has returned: a menu or a modal box opened
    // here would hold the reply back, and a click may rebuild the bar.
    const QPointer<TSpeedButton> button = Button();
    // The button is also the context of the queued call, so Qt drops the call if the button is
    // destroyed before the event loop reaches it.
    if (button->dropDownMenu() && (actionName == showMenuAction() || actionName == pressAction())) {
        QMetaObject::invokeMethod(
            button, [button] { button->ShowDropDownMenu(); }, Qt::QueuedConnection);
    } else if (actionName == pressAction()) {
        QMetaObject::invokeMethod(
            button, [button] { button->click(); }, Qt::QueuedConnection);
    }
}

QStringList TAccessibleSpeedButton::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == pressAction() && !Button()->shortcut().isEmpty())
        return {Button()->shortcut().toString(QKeySequence::NativeText)};
    return {};
}
