// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Startup notification on an X11 display (the freedesktop protocol, through
// libstartup-notification): each start is announced with a "new:" message
// that carries the X server time of the user's last click, key or drop, and
// ends with "remove:" from the program once its window is up, or from here
// when the start failed, when the window manager lists a new window of the
// program (by its startup id or its class), or when the program has not ended
// it in time.
// Nothing of it costs the program's start: the atoms are asked for without
// waiting for the answer, which is read when first needed, and the library
// joins in at the first start.

#include "platform/StartupNotice.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

class QGuiApplication;
struct xcb_connection_t;
struct SnDisplay;
struct SnLauncherContext;

class X11StartupNotice : public QObject, public IStartupNotice, private QAbstractNativeEventFilter {
public:
    // How long an announcement may wait for the program to end it.
    static constexpr int kTimeoutMs = 15000;

    X11StartupNotice(QGuiApplication& application, xcb_connection_t* connection, int screen);
    ~X11StartupNotice() override;

    QByteArray Begin(const Launchee& launchee) override;
    void End(const QByteArray& id) override;

    // The X server time of the user's last click, key or drop; 0 before any.
    std::uint32_t UserTime() const { return userTime_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Start {
        SnLauncherContext* context;
        QByteArray binary;   // lower case
        QByteArray wmClass;  // lower case
    };
    // The atoms the announcements need; XCB_ATOM_NONE where the server has none.
    struct Atoms {
        std::uint32_t xdndDrop;    // a drop's message
        std::uint32_t clientList;  // the root window's list of managed windows
        std::uint32_t startupId;   // a window's startup id
        std::uint32_t utf8String;  // the type of that id
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    // The atoms, as the server answered the requests sent at construction.
    const Atoms& GetAtoms();
    // libstartup-notification's view of the display, made at the first start.
    SnDisplay* GetDisplay();
    std::set<std::uint32_t> ManagedWindows();
    QByteArray Property(std::uint32_t window, std::uint32_t property, std::uint32_t type) const;
    // Ends the starts whose windows are among the ones newly managed.
    void EndStartsOfNewWindows();

    QGuiApplication& application_;
    xcb_connection_t* connection_;
    int screen_;
    std::uint32_t root_;
    SnDisplay* display_ = nullptr;
    std::vector<unsigned int> atomRequests_;  // the sequence numbers of the requests, until read
    std::optional<Atoms> atoms_;
    std::uint32_t userTime_ = 0;
    std::map<QByteArray, Start> starts_;    // announced, not yet ended here
    std::set<std::uint32_t> knownWindows_;  // managed when the last start began
};
