// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/testkit/Fakes.h"

#include "platform/freedesktop/DesktopEntries.h"

#include <new>

#include <QPainter>
#include <QWidget>

// Answers desktop service calls from the tables and queues that a test fills in. Where a call is
// counted or logged, that happens before its answer is worked out, so a refused, cancelled or
// throwing call still leaves its trace. Launcher queries differ: they read real desktop entry
// files. Placements are read from and written to the real widget's geometry.
IniDocument FakeProfileFile::Load() const
{
    ++const_cast<FakeProfileFile*>(this)->loads;
    return document;
}

bool FakeProfileFile::Store(const IniDocument& doc)
{
    // Counts attempts: a store told to fail is counted too, and `document` then keeps what it
    // held.
    ++stores;
    if (failStores)
        return false;
    document = doc;
    return true;
}

std::optional<QString> FakeShell::LauncherTitle(const QString& path)
{
    return DesktopEntryTitle(path);
}

QList<LauncherAction> FakeShell::LauncherActions(const QString& path)
{
    QList<LauncherAction> actions;
    for (const DesktopEntryAction& action : DesktopEntryActions(path))
        actions.append({action.id, action.name, action.icon});
    return actions;
}

IconAnswer FakeIconService::NamedIcon(const QString& nameOrPath)
{
    asked.append(nameOrPath);
    // An unknown name gives an empty list here, so it answers None just as a name listed without
    // icons does.
    const QList<QImage> listed = icons.value(nameOrPath);
    return listed.isEmpty() ? IconAnswer::None() : IconAnswer::Of(listed.first());
}

IconAnswer FakeIconService::ExtractIcon(const QString& fileName, int index)
{
    asked.append(fileName);
    // The order matters for a file in several lists: running out of memory comes before not being
    // an icon file, and both come before the table.
    if (outOfMemoryFiles.contains(fileName))
        throw std::bad_alloc();
    if (notIconFiles.contains(fileName))
        return IconAnswer::NotIconFile();
    const auto it = icons.constFind(fileName);
    if (it == icons.constEnd() || index < 0 || index >= it->size())
        return IconAnswer::None();
    return IconAnswer::Of(it->at(index));
}

IconAnswer FakeIconService::ExtractAssociatedIcon(const QString& fileName, int /*index*/)
{
    // An associated icon wins even when the file is also in notIconFiles.
    const auto it = associated.constFind(fileName);
    if (it != associated.constEnd())
        return IconAnswer::Of(*it);
    if (notIconFiles.contains(fileName))
        return IconAnswer::NotIconFile();
    return IconAnswer::None();
}

int FakeIconService::IconCount(const QString& fileName)
{
    asked.append(fileName);
    return static_cast<int>(icons.value(fileName).size());
}

QImage FakeIconService::SolidIcon(QRgb colour, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // The colour is stored as the raw ARGB pixel, so it needs its alpha byte: 0xFFFF0000 is opaque
    // red, 0x00FF0000 is fully transparent.
    image.fill(colour);
    return image;
}

MessageAnswer FakeDialogs::Message(QWidget* parent, const MessageRequest& request)
{
    messages.append({parent, request});
    // The callback runs after the request is logged and before an answer is taken, so it can look
    // at `messages` and still queue the answer to this very message.
    if (onMessage)
        onMessage();
    if (!answers.empty()) {
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return request.buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

std::optional<QString> FakeDialogs::OpenFile(QWidget* /*parent*/, const OpenFileRequest& request)
{
    fileRequests.append(request);
    if (fileAnswers.empty())
        return std::nullopt;
    // The file taken out of its optional: copying a std::optional<QString>
    // makes GCC 12 warn that it may be used uninitialized.
    const bool cancel = !fileAnswers.front().has_value();
    // A queued empty string is still a chosen file; only a queued nullopt cancels, which is why
    // the flag is kept apart from the text.
    QString file = fileAnswers.front().value_or(QString());
    fileAnswers.pop_front();
    if (cancel)
        return std::nullopt;
    return file;
}

QStringList FakeDialogs::MessageTexts() const
{
    QStringList texts;
    for (const Asked& asked : messages)
        texts.append(asked.request.text);
    return texts;
}

WindowPlacement FakeScreen::GetPlacement(const QWidget& window) const
{
    WindowPlacement placement;
    const QRect g = window.geometry();
    placement.left = g.left();
    placement.top = g.top();
    // The right edge is exclusive, unlike QRect::right(): left 10 and width 100 give 110, not 109.
    // SetPlacement subtracts the same way and gets 100 back.
    placement.right = g.left() + g.width();
    placement.bottom = g.top() + g.height();
    return placement;
}

void FakeScreen::SetPlacement(QWidget& window, const WindowPlacement& placement)
{
    applied.append(placement);
    window.setGeometry(placement.left, placement.top, placement.right - placement.left,
                       placement.bottom - placement.top);
}
