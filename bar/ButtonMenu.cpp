// SPDX-License-Identifier: GPL-3.0-or-later
#include "bar/ButtonMenu.h"

#include "platform/IconService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

#include <exception>

namespace {

// A name from outside shown as it is: "&" would make a shortcut of the next letter.
QString Literal(QString text)
{
    // "R&D" becomes "R&&D", which the menu shows as "R&D".
    return text.replace(u'&', QStringLiteral("&&"));
}

QAction* AddChoice(QMenu& menu, const QString& text, const QString& name, const ButtonMenuChoice& choice)
{
    QAction* action = menu.addAction(text);
    action->setObjectName(name);
    // ChoiceOf reads these three values back by position, so their order and number must change in
    // both places together.
    action->setData(QVariantList{int(choice.kind), choice.action, choice.bar});
    return action;
}

// An empty name, an answer of another kind and a standard exception all end in an empty icon, so a
// picture problem does not stop the menu from being built.
QIcon ActionIcon(IIconService& icons, const QString& icon)
{
    if (icon.isEmpty())
        return {};
    try {
        const IconAnswer answer = icons.NamedIcon(icon);
        if (answer.kind == IconAnswer::Kind::Icon)
            return QIcon(QPixmap::fromImage(answer.image));
    } catch (const std::exception&) {
        // An entry without its picture is still an entry.
    }
    return {};
}

}  // namespace

QString ContainingFolder(const QString& commandLine)
{
    // QFileInfo would resolve a relative name against the current directory and might find an
    // unrelated file there.
    if (!QDir::isAbsolutePath(commandLine))
        return {};
    const QFileInfo info(commandLine);
    if (!info.exists())
        return {};
    // cleanPath drops a trailing slash, which would otherwise make a folder its own container:
    // "/opt/app/" becomes "/opt/app", whose folder is "/opt".
    return QFileInfo(QDir::cleanPath(info.absoluteFilePath())).absolutePath();
}

QMenu* MakeButtonMenu(QWidget* parent, const ButtonMenuContents& contents, IIconService& icons)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("pmnuButton"));
    for (const LauncherAction& action : contents.actions) {
        // The id goes into both the object name and the data; ChoiceOf uses only the data. The bar
        // stays 0 for entries other than those under "Move to".
        QAction* entry = AddChoice(*menu, Literal(action.name), QStringLiteral("miAction_") + action.id,
                                   {ButtonMenuChoice::Kind::Action, action.id});
        entry->setIcon(ActionIcon(icons, action.icon));
    }
    if (!contents.actions.isEmpty())
        menu->addSeparator();
    if (contents.openFolder) {
        AddChoice(*menu, QCoreApplication::translate("ButtonMenu", "Open Containing &Folder"),
                  QStringLiteral("miOpenFolder"), {ButtonMenuChoice::Kind::OpenFolder});
    }
    AddChoice(*menu, QCoreApplication::translate("ButtonMenu", "&Edit..."), QStringLiteral("miEdit"),
              {ButtonMenuChoice::Kind::Edit});
    AddChoice(*menu, QCoreApplication::translate("ButtonMenu", "&Remove"), QStringLiteral("miRemove"),
              {ButtonMenuChoice::Kind::Remove});
    menu->addSeparator();
    QMenu* moveTo = menu->addMenu(QCoreApplication::translate("ButtonMenu", "&Move to"));
    moveTo->setObjectName(QStringLiteral("miMoveTo"));
    for (int bar = 1; bar <= 3; ++bar) {
        // Bar numbers start at 1 and list positions at 0, so bar 3 reads position 2. With a
        // shorter list the entry is still made, with an empty caption.
        const QString name = bar <= contents.barNames.size() ? contents.barNames.at(bar - 1) : QString();
        QAction* entry = AddChoice(*moveTo, Literal(name), QStringLiteral("miMoveToBar%1").arg(bar),
                                   {ButtonMenuChoice::Kind::MoveTo, {}, bar});
        entry->setEnabled(bar != contents.currentBar);
    }
    return menu;
}

ButtonMenuChoice ChoiceOf(const QAction* action)
{
    if (!action)
        return {};
    const QVariantList data = action->data().toList();
    // An action that AddChoice did not make, such as a separator, has no data; its list is empty
    // and the answer is None.
    if (data.size() != 3)
        return {};
    return {ButtonMenuChoice::Kind(data.at(0).toInt()), data.at(1).toString(), data.at(2).toInt()};
}
