// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen of an X11 desktop (Qt's xcb platform): what Qt knows, plus the
// window-manager hints that make the bar a bar of the desktop, and the
// pointer at a corner that the window manager covers with a window of its own.

#include "platform/qt/QtScreen.h"
#include "platform/x11/X11Atoms.h"

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

struct _XDisplay;
struct xcb_connection_t;

class X11Screen : public QtScreen, private QAbstractNativeEventFilter {
public:
    X11Screen(QGuiApplication& application, _XDisplay* display, xcb_connection_t* connection);
    ~X11Screen() override;

    void PrepareBarWindow(QWidget& window) override;
    void WatchCorner(QWidget& bar, std::function<void()> touched,
                     std::function<void(const QString& howToFree)> cornerShared) override;
    void PlaceBar(QWidget& bar, QSize size) override;
    void BringToFront(QWidget& bar) override;
    void GiveKeyboard(QWidget& bar) override;
    void GiveBackKeyboard(QWidget& bar) override;

protected:
    QPoint BarCorner() const override;

private:
    bool CompositorKeepsKeyboard() const;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void SetBarStates(QWidget& window);
    void FollowWindowManager();
    void SetBypassed(bool bypassed);
    void CheckPlacementKept();
    QRect BarGeometryOnScreen() const;
    void MoveBarTo(const QRect& place);
    void HearWhenCovered();
    // Whether a window of another program lies above the bar at its corner:
    // any window, or only a panel or dock.
    enum class Cover { AnyOtherWindow, Panel };
    bool CornerCoveredBy(Cover cover) const;
    bool IsPanel(std::uint32_t window) const;
    void KeepOnTop();
    void FindCornerCatchers();
    void TellOnceHowToFreeTheCorner();
    void TellOutlineChanged();
    // Notes the window of another program that has the keyboard, to give it
    // back at the fold; whether the keyboard is anywhere but with the program.
    bool NoteActiveWindow();
    void TellWindowManagerTheTime();

    _XDisplay* display_;
    xcb_connection_t* connection_;
    std::uint32_t root_;
    // Asked for while the service is made: the bar's first show needs most.
    X11Atoms atoms_;
    std::uint32_t bar_ = 0;                 // set while the corner is watched
    QPointer<QWidget> barWidget_;           // the same
    std::uint32_t windowManagerCheck_ = 0;  // the root window's property that names the window manager
    std::uint32_t clientList_ = 0;          // the root window's property that lists the managed windows
    bool bypassed_ = false;                 // the bar is left out of the window manager's management
    QByteArray refusedBy_;                  // the window manager that did not keep the bar at its place
    QSize wantedSize_;                      // the size the bar last asked for
    QTimer placementCheck_;                 // runs once the window manager has settled the bar
    std::vector<std::uint32_t> catchers_;   // windows over the corner whose pointer events we hear
    std::function<void()> cornerTouched_;
    std::function<void(const QString&)> cornerShared_;
    bool sharingChecked_ = false;
    bool cornerKeptUnseen_ = false;    // KWin in a Wayland session: its corner has no window to hear
    QSize barSize_;                    // as the X server last told
    std::uint32_t activeBefore_ = 0;   // the window that had the keyboard before the bar took it
    bool keyboardHandedBack_ = false;  // asked for since the bar last took the keyboard
    bool keptInWorkArea_ = false;      // a Wayland session: the bar's corner is that of the work area
};

// True the first time it is asked for `markerFile`, which it then creates
// (with its folder): a notice shown once for the user, across runs.
bool FirstTimeFor(const QString& markerFile);
