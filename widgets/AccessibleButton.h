// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader is told about a speed button: a radio button when it
// belongs to a group (a bar selector, an icon of the icon picker), a menu
// button when it drops down a menu, a push button otherwise. Its name is its
// accessible name, else its caption, else its tooltip (a program's title, a
// bar's name); its description the accessible description. Its action presses
// it, or opens its menu, as a click would, once the reader's call has returned.

#include <QAccessibleWidget>

class TSpeedButton;

class TAccessibleSpeedButton : public QAccessibleWidget {
public:
    explicit TAccessibleSpeedButton(TSpeedButton* button);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    // Makes the interface the one Qt gives for every speed button.
    static void Install();

private:
    TSpeedButton* Button() const;
};
