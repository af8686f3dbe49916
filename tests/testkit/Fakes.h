// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stand-ins for the desktop services: each records what was asked of it and
// answers as the test tells it to.

#include "platform/Dialogs.h"
#include "platform/IconService.h"
#include "platform/IniDocument.h"
#include "platform/ProfileFile.h"
#include "platform/Screen.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "platform/qt/BarPlacement.h"

#include <QHash>
#include <QList>
#include <QRect>
#include <deque>
#include <functional>
#include <optional>

class FakeProfileFile : public IProfileFile {
public:
    IniDocument document;
    bool failStores = false;
    int loads = 0;
    int stores = 0;

    QString FileName() const override { return QStringLiteral("Dovrane.ini"); }
    IniDocument Load() const override;
    bool Store(const IniDocument& doc) override;
    // The document as the file's text.
    QByteArray Text() const { return document.Serialize(); }
};

class FakeShell : public IShell {
public:
    QList<ShellRequest> requests;
    ShellResult result{true};  // what every request answers

    QStringList schemesWithHandler{QStringLiteral("http"), QStringLiteral("https")};
    QStringList programsOnPath;  // bare names that FindsOnPath finds

    ShellResult Execute(const ShellRequest& request) override
    {
        requests.append(request);
        return result;
    }
    // An address whose scheme is listed in schemesWithHandler.
    bool OpensAddress(const QString& address) override
    {
        const qsizetype colon = address.indexOf(u':');
        return colon > 0 && schemesWithHandler.contains(address.left(colon), Qt::CaseInsensitive);
    }
    bool FindsOnPath(const QString& name) override { return programsOnPath.contains(name); }
    // As the desktop answers: a desktop entry's own title, read from the file.
    std::optional<QString> LauncherTitle(const QString& path) override;
    // As the desktop answers: a desktop entry's actions, read from the file.
    QList<LauncherAction> LauncherActions(const QString& path) override;
    // Files named here refuse files handed to them; every other takes them.
    QHash<QString, FilesRefusal> filesRefusals;
    FilesRefusal RefusesFiles(const QString& file) override { return filesRefusals.value(file, FilesRefusal::None); }
};

// Answers from a table: file name -> icons it holds; "associated" -> an icon
// for every file; files listed in notIconFiles answer NotIconFile.
class FakeIconService : public IIconService {
public:
    QHash<QString, QList<QImage>> icons;
    QHash<QString, QImage> associated;
    QStringList notIconFiles;
    QStringList outOfMemoryFiles;  // asking for these throws std::bad_alloc
    QStringList asked;             // every file name asked for, in order

    IconAnswer ExtractIcon(const QString& fileName, int index) override;
    IconAnswer ExtractAssociatedIcon(const QString& fileName, int index) override;
    int IconCount(const QString& fileName) override;
    // The first icon listed under the name in `icons`.
    IconAnswer NamedIcon(const QString& nameOrPath) override;

    // A plain opaque icon of one colour, for tables of icons.
    static QImage SolidIcon(QRgb colour, int size = kStandardIconSize);
};

class FakeDialogs : public IDialogs {
public:
    struct Asked {
        QWidget* parent;
        MessageRequest request;
    };
    QList<Asked> messages;
    std::deque<MessageAnswer> answers;  // next answers; Ok / Yes when empty
    QList<OpenFileRequest> fileRequests;
    std::deque<std::optional<QString>> fileAnswers;  // next files; cancel when empty
    std::function<void()> onMessage;                 // runs when a message is shown

    MessageAnswer Message(QWidget* parent, const MessageRequest& request) override;
    std::optional<QString> OpenFile(QWidget* parent, const OpenFileRequest& request) override;

    QStringList MessageTexts() const;
};

// Screen facts as the test sets them. The bar window is placed, kept at
// `corner` and activated as the program's own screen does it.
class FakeScreen : public IScreen {
public:
    QSize size{1024, 768};
    int dpi = 96;
    bool minimized = false;
    QList<QWidget*> preparedBars;
    QList<WindowPlacement> applied;
    QPoint corner;

    QSize PrimaryScreenSize() const override { return size; }
    int LogicalDpi() const override { return dpi; }
    bool ApplicationMinimized() const override { return minimized; }
    WindowPlacement GetPlacement(const QWidget& window) const override;
    void SetPlacement(QWidget& window, const WindowPlacement& placement) override;
    void PrepareBarWindow(QWidget& window) override { preparedBars.append(&window); }
    void WatchCorner(QWidget&, std::function<void()> touched, std::function<void(const QString&)> shared) override
    {
        cornerTouched = std::move(touched);
        cornerShared = std::move(shared);
    }
    void PlaceBar(QWidget& bar, QSize barSize) override { barPlacement.Place(bar, barSize); }
    void BringToFront(QWidget& bar) override { BringProgramToFront(bar); }
    void GiveKeyboard(QWidget& bar) override { GiveBarTheKeyboard(bar); }
    void CentreOnBarMonitor(QWidget& window) override { CentreOnPrimaryMonitor(window); }
    void KeepOnBarMonitor(QWidget& window) override { KeepOnPrimaryMonitor(window); }
    int keyboardsGivenBack = 0;
    void GiveBackKeyboard(QWidget&) override { ++keyboardsGivenBack; }

    // What the bar asked to hear of the covered corner and of the desktop's own corner action.
    std::function<void()> cornerTouched;
    std::function<void(const QString&)> cornerShared;
    // Tells the screen that monitors changed: the bar follows `corner`.
    std::function<void()> monitorsChanged = [this] { barPlacement.FollowCorner(); };

private:
    BarPlacement barPlacement{[this] { return corner; }};
};

// All fakes together, with the Services bundle that windows take.
struct FakeServices {
    FakeProfileFile profile;
    FakeShell shell;
    FakeIconService icons;
    FakeDialogs dialogs;
    FakeScreen screen;
    Services services{profile, shell, icons, dialogs, screen};
};
