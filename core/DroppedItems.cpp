// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DroppedItems.h"

#include "core/IconExtraction.h"
#include "core/ProgramDefinition.h"
#include "platform/FallbackIcons.h"
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>

#include <optional>

namespace {

constexpr qsizetype kShownNameLength = 100;
constexpr qsizetype kRefusalsShown = 10;

bool IsTakeable(const QUrl& url)
{
    return url.isLocalFile() || IsWebAddress(url);
}

// A "|" ends a field of a definition and a line break ends the line.
bool BreaksDefinition(const QString& text)
{
    return text.contains(u'|') || text.contains(u'\n') || text.contains(u'\r');
}

// A name as a message shows it: on one line, long ones cut in the middle.
QString Shown(QString name)
{
    name.replace(u'\n', u' ').replace(u'\r', u' ');
    if (name.size() > kShownNameLength)
        name = name.left(kShownNameLength / 2 - 1) + QStringLiteral("...") + name.right(kShownNameLength / 2 - 2);
    return name;
}

QString Refusal(const QString& name, const QString& reason)
{
    return QCoreApplication::translate("DroppedItems", "\"%1\" was not added: %2.").arg(Shown(name), reason);
}

QString TooLong()
{
    return QCoreApplication::translate("DroppedItems", "it is longer than %1 bytes").arg(kMaxDroppedPathBytes);
}

QString BreakingName()
{
    return QCoreApplication::translate("DroppedItems",
                                       "a \"|\" or a line break in it cannot be kept in a bar's definitions");
}

// The title of a file or folder: a launcher's own name, else the name
// without its extension (a folder keeps its whole name).
QString TitleOf(const QString& path, const QFileInfo& info, const std::optional<QString>& launcherTitle)
{
    if (launcherTitle && !launcherTitle->isEmpty())
        return *launcherTitle;
    QString title = info.isDir() ? info.fileName() : info.completeBaseName();
    if (title.isEmpty())
        title = info.fileName();  // ".profile", or a folder given with a closing "/"
    if (title.isEmpty())
        title = QFileInfo(QFileInfo(path).absolutePath()).fileName();
    return title.isEmpty() ? path : title;
}

// A file, folder or desktop entry; what browsing for a program fills in, with
// the file's own or type icon for documents and folders.
std::optional<DefinitionFields> FieldsForFile(const QString& path, IIconService& icons, IShell& shell, QString& refusal)
{
    if (QFile::encodeName(path).size() > kMaxDroppedPathBytes) {
        refusal = Refusal(path, TooLong());
        return std::nullopt;
    }
    if (BreaksDefinition(path)) {
        refusal = Refusal(path, BreakingName());
        return std::nullopt;
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        refusal = Refusal(path, QCoreApplication::translate("DroppedItems", "it no longer exists"));
        return std::nullopt;
    }
    // A launcher starts its program itself, even when it is executable.
    const std::optional<QString> launcherTitle = info.isFile() ? shell.LauncherTitle(path) : std::nullopt;
    const bool program = info.isFile() && info.isExecutable() && !launcherTitle;

    DefinitionFields fields;
    fields[Title] = TitleOf(path, info, launcherTitle);
    fields[CommandLine] = path;
    if (program) {
        fields[StartIn] = StartInFor(shell, path);
        fields[IconFile] = FirstIconFile(icons, shell, path);
    } else {
        // A launcher's or image's own icon; for a document or folder the
        // bar shows the icon of its type, which the path itself leads to.
        fields[IconFile] = path;
    }
    fields[IconNum] = QStringLiteral("0");
    return fields;
}

std::optional<DefinitionFields> FieldsForAddress(const QUrl& url, IShell& shell, QString& refusal)
{
    const QString address = url.toString(QUrl::FullyEncoded);
    if (address.toUtf8().size() > kMaxDroppedPathBytes) {
        refusal = Refusal(address, TooLong());
        return std::nullopt;
    }
    if (!shell.OpensAddress(address)) {
        refusal =
            Refusal(address, QCoreApplication::translate("DroppedItems", "no application is set to open %1 addresses")
                                 .arg(url.scheme()));
        return std::nullopt;
    }
    DefinitionFields fields;
    fields[Title] = url.host();
    fields[CommandLine] = address;
    const IconChoice icon = WebAddressIcon();
    fields[IconFile] = icon.file;
    fields[IconNum] = QString::number(icon.number);
    return fields;
}

}  // namespace

QList<QUrl> DroppableItems(const QMimeData& data)
{
    if (data.hasUrls()) {
        const QList<QUrl> urls = data.urls();
        // The drop is taken when any item can be; the others are refused then, with their reason.
        for (const QUrl& url : urls) {
            if (IsTakeable(url))
                return urls;
        }
        return {};
    }
    if (data.hasText()) {
        const QString text = data.text().trimmed();
        const QUrl url(text, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!text.contains(u'\n') && IsWebAddress(url) && (scheme == u"http" || scheme == u"https"))
            return {url};
    }
    return {};
}

DroppedItems DefinitionsForDrop(const QList<QUrl>& items, IIconService& icons, IShell& shell)
{
    DroppedItems result;
    if (items.size() > kMaxDroppedItems) {
        result.refusals.append(QCoreApplication::translate("DroppedItems",
                                                           "%1 items were dropped, and the bar takes at most %2 at "
                                                           "a time: nothing was added.")
                                   .arg(items.size())
                                   .arg(kMaxDroppedItems));
        return result;
    }
    for (const QUrl& url : items) {
        QString refusal;
        std::optional<DefinitionFields> fields;
        if (url.isLocalFile())
            fields = FieldsForFile(url.toLocalFile(), icons, shell, refusal);
        else if (IsWebAddress(url))
            fields = FieldsForAddress(url, shell, refusal);
        else
            refusal = Refusal(url.toString(), QCoreApplication::translate(
                                                  "DroppedItems", "it is neither a file, a folder nor a web address"));

        if (fields) {
            for (const QString& field : *fields) {
                if (BreaksDefinition(field)) {
                    refusal = Refusal((*fields)[CommandLine], BreakingName());
                    fields.reset();
                    break;
                }
            }
        }
        const QString line = fields ? BuildDefinition(*fields) : QString();
        if (fields && !TooLongToKeep(line).isEmpty())
            refusal = Refusal(
                (*fields)[CommandLine],
                QCoreApplication::translate("DroppedItems", "its definition would be %1").arg(TooLongToKeep(line)));
        if (fields && refusal.isEmpty())
            result.definitions.append(line);
        else
            result.refusals.append(refusal);
    }
    return result;
}

QString RefusalMessage(const QStringList& refusals)
{
    QStringList lines = refusals.mid(0, kRefusalsShown);
    if (refusals.size() > kRefusalsShown)
        lines.append(QCoreApplication::translate("DroppedItems", "%1 more items were not added.")
                         .arg(refusals.size() - kRefusalsShown));
    return lines.join(u'\n');
}
