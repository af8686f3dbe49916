// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11Screen.h"

#include "platform/StateFolder.h"
#include "platform/qt/BarPlacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include "platform/x11/X11Libraries.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

// How long the window manager may take to place and size the bar as it
// asked, counted from the last change it made.
constexpr int kPlacementSettleMs = 400;

template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
ReplyPtr<Reply> Owned(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// The name the running window manager gives itself (EWMH), empty without one.
QByteArray WindowManagerName(const X11Atoms& atoms, xcb_window_t root)
{
    xcb_connection_t* connection = atoms.Connection();
    const auto check = Owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, atoms("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (!check || check->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(check.get()) != 4)
        return {};
    const xcb_window_t wm = *static_cast<const xcb_window_t*>(xcb_get_property_value(check.get()));
    const auto name = Owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, wm, atoms("_NET_WM_NAME"), atoms("UTF8_STRING"), 0, 64), nullptr));
    if (!name)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(name.get())),
                      xcb_get_property_value_length(name.get()));
}

// Window managers that do not keep a one-pixel window at the corner: the bar
// is placed by the program alone there.
bool RefusesOnePixelWindows(const QByteArray& windowManager)
{
    // i3 floats a window like the bar but makes it at least 75 x 50 and
    // centres it on the screen. xfwm4 keeps at least a title bar's height of
    // every window it manages on the screen whenever the window asks to move
    // (no window type, state or hint turns that off for a window that may
    // take the focus): the folded bar, moved below a panel that came, lands
    // some 28 pixels from the corner.
    return windowManager == "i3" || windowManager == "Xfwm4";
}

// Whether the X server is Xwayland, the X server of a Wayland session: it
// names its monitors XWAYLAND0, XWAYLAND1 and so on.
bool OnXwayland(const QGuiApplication& application)
{
    const QList<QScreen*> screens = application.screens();
    return std::any_of(screens.begin(), screens.end(),
                       [](const QScreen* screen) { return screen->name().startsWith(QLatin1String("XWAYLAND")); });
}

// The child of the root window that holds `window` (its frame, when the
// window manager has given it one).
xcb_window_t TopLevelOf(xcb_connection_t* connection, xcb_window_t window)
{
    for (;;) {
        const auto tree = Owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!tree || tree->parent == XCB_WINDOW_NONE || tree->parent == tree->root)
            return window;
        window = tree->parent;
    }
}

// Whether the list of atoms in `property` of `window` holds `atom`.
bool ListsAtom(const X11Atoms& atoms, xcb_window_t window, const char* property, const char* atom)
{
    xcb_connection_t* connection = atoms.Connection();
    const auto list = Owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atoms(property), XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (!list || list->type != XCB_ATOM_ATOM)
        return false;
    const auto* listed = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
    const int count = xcb_get_property_value_length(list.get()) / 4;
    return std::find(listed, listed + count, atoms(atom)) != listed + count;
}

// Whether the window manager names `atom` among the hints it supports.
bool Supported(const X11Atoms& atoms, xcb_window_t root, const char* atom)
{
    return ListsAtom(atoms, root, "_NET_SUPPORTED", atom);
}

// The program's window that holds `window` (which may be a child of it, or
// the window manager's frame around it): the one that carries WM_STATE; none
// when no such window is found.
xcb_window_t ClientOf(const X11Atoms& atoms, xcb_window_t window)
{
    xcb_connection_t* connection = atoms.Connection();
    const xcb_atom_t wmState = atoms("WM_STATE");
    const auto hasState = [connection, wmState](xcb_window_t candidate) {
        const auto state = Owned(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, candidate, wmState, XCB_ATOM_ANY, 0, 0), nullptr));
        return state && state->type != XCB_ATOM_NONE;
    };
    for (xcb_window_t up = window;;) {
        if (hasState(up))
            return up;
        const auto tree = Owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, up), nullptr));
        if (!tree || tree->parent == XCB_WINDOW_NONE || tree->parent == tree->root)
            break;
        up = tree->parent;
    }
    // Down through a frame, level by level: some window managers put the
    // program's window in a container inside the frame (icewm).
    constexpr int kFrameDepth = 3;
    std::vector<xcb_window_t> level{window};
    for (int depth = 0; depth < kFrameDepth && !level.empty(); ++depth) {
        std::vector<xcb_window_t> below;
        for (const xcb_window_t parent : level) {
            const auto tree = Owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr));
            if (!tree)
                continue;
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            below.insert(below.end(), children, children + xcb_query_tree_children_length(tree.get()));
        }
        for (const xcb_window_t child : below)
            if (hasState(child))
                return child;
        level = std::move(below);
    }
    return XCB_WINDOW_NONE;
}

}  // namespace

X11Screen::X11Screen(QGuiApplication& application, _XDisplay* display, xcb_connection_t* connection)
    : QtScreen(application),
      display_(display),
      connection_(connection),
      root_(static_cast<std::uint32_t>(DefaultRootWindow(display))),
      atoms_(connection,
             {"_NET_SUPPORTING_WM_CHECK", "_NET_WM_NAME", "UTF8_STRING", "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR",
              "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE", "_NET_CLIENT_LIST", "WM_STATE"})
{
}

X11Screen::~X11Screen()
{
    application_.removeNativeEventFilter(this);
}

void X11Screen::PrepareBarWindow(QWidget& window)
{
    // In a Wayland session the compositor gives no keyboard to an X window
    // it leaves alone, and KWin's own pointer does not reach one either: a
    // bar that the compositor's window manager manages stays managed there,
    // at the corner of the work area, which the manager keeps it in. (A
    // wlroots compositor's manager does not keep the bar at its corner; its
    // work area is the screen.)
    keptInWorkArea_ = OnXwayland(application_);
    // Where the window manager would not keep the bar at its pixel, the bar
    // is left out of its management.
    bypassed_ = RefusesOnePixelWindows(WindowManagerName(atoms_, root_));
    if (bypassed_)
        window.setWindowFlag(Qt::X11BypassWindowManagerHint);
    SetBarStates(window);
    // Any other manager is watched: one that puts the bar elsewhere or gives
    // it another size (it floats it, centres it, makes it larger, keeps it
    // out of a panel's way), or keeps a panel or dock above it at its
    // corner, is left alone too. Checked once the manager has settled the
    // bar, which may take a move back to the corner first.
    placementCheck_.setSingleShot(true);
    placementCheck_.setInterval(kPlacementSettleMs);
    QObject::connect(&placementCheck_, &QTimer::timeout, &window, [this] { CheckPlacementKept(); });
}

void X11Screen::PlaceBar(QWidget& bar, QSize size)
{
    wantedSize_ = size;
    QtScreen::PlaceBar(bar, size);
}

bool X11Screen::CompositorKeepsKeyboard() const
{
    // In a Wayland session the compositor decides which window has the
    // keyboard. One that leaves the bar out of its management (wlroots') takes
    // the focus straight back from it, and the program would take that for a
    // switch to another application and fold the bar at once.
    return bypassed_ && OnXwayland(application_) && !QApplication::activeModalWidget();
}

void X11Screen::BringToFront(QWidget& bar)
{
    if (CompositorKeepsKeyboard())
        return;
    // Just after the bar handed the keyboard back, the toolkit still counts
    // it as the active window for a moment: the bar would open without the
    // keyboard, and fold as soon as the toolkit hears that it has none.
    const bool elsewhere = NoteActiveWindow() || keyboardHandedBack_;
    keyboardHandedBack_ = false;
    BringProgramToFront(bar, elsewhere ? KeyboardOwner::AnotherProgram : KeyboardOwner::AsTheToolkitSays);
    TellWindowManagerTheTime();
}

void X11Screen::GiveKeyboard(QWidget& bar)
{
    if (CompositorKeepsKeyboard())
        return;
    NoteActiveWindow();
    keyboardHandedBack_ = false;
    QtScreen::GiveKeyboard(bar);
    TellWindowManagerTheTime();
}

void X11Screen::TellWindowManagerTheTime()
{
    // A window manager that leaves the bar alone does not see the keyboard
    // move to it and back. It stamps its own focus changes with the time of
    // the last event it read, and the X server ignores a focus change older
    // than the last one: without a newer time, the next window the user
    // activates would not get the keyboard, and the open bar kept it. A
    // property of the root window, which every window manager watches, is
    // touched after the move; the event carries the server's time.
    if (!bypassed_)
        return;
    const xcb_atom_t timeHint = atoms_("_DOVRANE_TIME");
    xcb_change_property(connection_, XCB_PROP_MODE_APPEND, root_, timeHint, XCB_ATOM_INTEGER, 32, 0, nullptr);
    xcb_delete_property(connection_, root_, timeHint);
    xcb_flush(connection_);
}

QPoint X11Screen::BarCorner() const
{
    if (!keptInWorkArea_)
        return QtScreen::BarCorner();
    const QScreen* screen = application_.primaryScreen();
    return screen ? screen->availableGeometry().topLeft() : QPoint();
}

void X11Screen::CheckPlacementKept()
{
    if (bypassed_ || !barWidget_ || !barWidget_->testAttribute(Qt::WA_Mapped) || !wantedSize_.isValid())
        return;
    // Only a panel kept above the bar hides it for good. Another window over
    // the corner (a dialog, a window kept on top) comes and goes with the
    // user's work, and the bar stays managed.
    if (BarGeometryOnScreen() == QRect(BarCorner(), wantedSize_) && (keptInWorkArea_ || !CornerCoveredBy(Cover::Panel)))
        return;
    // Not fought: the bar leaves this manager's management for as long as it
    // runs, and is placed by the program alone.
    refusedBy_ = WindowManagerName(atoms_, root_);
    SetBypassed(true);
}

void X11Screen::MoveBarTo(const QRect& place)
{
    // Past Qt as well, which may still take the bar for being at its corner
    // when a window manager has held it elsewhere.
    barWidget_->setGeometry(place);
    const std::uint32_t values[] = {static_cast<std::uint32_t>(place.x()), static_cast<std::uint32_t>(place.y()),
                                    static_cast<std::uint32_t>(place.width()),
                                    static_cast<std::uint32_t>(place.height())};
    xcb_configure_window(connection_, bar_,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(connection_);
}

QRect X11Screen::BarGeometryOnScreen() const
{
    // As the X server has it: Qt keeps the place it asked for when a window
    // manager maps the window elsewhere without telling.
    const auto geometry = Owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, bar_), nullptr));
    const auto origin = Owned(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, bar_, root_, 0, 0), nullptr));
    if (!geometry || !origin)
        return {};
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

void X11Screen::SetBarStates(QWidget& window)
{
    const Window id = static_cast<Window>(window.winId());  // creates the X window, still unmapped
    // Qt keeps states that are already on an unmapped window when it maps it.
    Atom states[] = {atoms_("_NET_WM_STATE_SKIP_TASKBAR"), atoms_("_NET_WM_STATE_SKIP_PAGER"),
                     atoms_("_NET_WM_STATE_ABOVE")};
    XChangeProperty(display_, id, atoms_("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states), 3);
    XFlush(display_);
}

void X11Screen::FollowWindowManager()
{
    // Another window manager took over the desktop (or the last one ended):
    // the bar is left out of management, or given back to it, as the new one
    // needs.
    const QByteArray windowManager = WindowManagerName(atoms_, root_);
    SetBypassed(RefusesOnePixelWindows(windowManager) || (!refusedBy_.isEmpty() && windowManager == refusedBy_));
}

void X11Screen::SetBypassed(bool bypassed)
{
    if (bypassed == bypassed_ || !barWidget_)
        return;
    bypassed_ = bypassed;
    // Not from within the event filter: the bar's window is hidden and shown
    // again, at its place.
    QMetaObject::invokeMethod(
        barWidget_.data(),
        [this, bar = barWidget_, bypassed] {
            const bool visible = bar->isVisible();
            bar->setWindowFlag(Qt::X11BypassWindowManagerHint, bypassed);  // hides the window
            SetBarStates(*bar);
            bar_ = static_cast<xcb_window_t>(bar->winId());
            HearWhenCovered();
            if (visible)
                bar->show();
            if (wantedSize_.isValid())
                MoveBarTo(QRect(BarCorner(), wantedSize_));
        },
        Qt::QueuedConnection);
}

void X11Screen::WatchCorner(QWidget& bar, std::function<void()> touched,
                            std::function<void(const QString&)> cornerShared)
{
    cornerShared_ = std::move(cornerShared);
    barWidget_ = &bar;
    bar_ = static_cast<xcb_window_t>(bar.winId());
    windowManagerCheck_ = atoms_("_NET_SUPPORTING_WM_CHECK");
    clientList_ = atoms_("_NET_CLIENT_LIST");
    cornerTouched_ = std::move(touched);
    HearWhenCovered();
    // The windows over the corner are looked for whenever the bar is mapped,
    // moved or resized: a window manager raises its own above the bar then.
    application_.installNativeEventFilter(this);
    // In a Wayland session KWin's corner has no window of the X server: KWin
    // itself pushes its pointer back from the corner, unseen by X programs.
    // The user is told once the bar is there.
    cornerKeptUnseen_ = OnXwayland(application_) && WindowManagerName(atoms_, root_) == "KWin";
}

bool X11Screen::NoteActiveWindow()
{
    // The toolkit's word is taken, unless the bar has handed the keyboard
    // back since: the toolkit hears of that a moment late.
    if (QGuiApplication::focusWindow() && !keyboardHandedBack_)
        return false;
    const auto focus = Owned(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    // None and PointerRoot: no window has the keyboard, none gets it back.
    if (!focus || focus->focus <= XCB_INPUT_FOCUS_POINTER_ROOT)
        return true;
    // Once the program has the keyboard (the window manager may have given
    // it to the bar already), the window noted before stays.
    const QWindowList own = QGuiApplication::allWindows();
    if (std::any_of(own.begin(), own.end(), [&focus](const QWindow* window) {
            return window->handle() && static_cast<xcb_window_t>(window->winId()) == focus->focus;
        }))
        return false;
    activeBefore_ = focus->focus;
    return true;
}

void X11Screen::GiveBackKeyboard(QWidget& bar)
{
    const xcb_window_t window = std::exchange(activeBefore_, 0);
    if (window == XCB_WINDOW_NONE || window == root_)
        return;
    // Closed, minimized or on another workspace since: the window manager
    // picks the next window itself.
    const auto attributes =
        Owned(xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return;
    const xcb_window_t client = bypassed_ ? xcb_window_t{XCB_WINDOW_NONE} : ClientOf(atoms_, window);
    if (client != XCB_WINDOW_NONE && Supported(atoms_, root_, "_NET_ACTIVE_WINDOW")) {
        // A managed bar asks the window manager, which then also knows the
        // window as the active one again.
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = client;
        request.type = atoms_("_NET_ACTIVE_WINDOW");
        request.data.data32[0] = 2;  // asked for by a pager-like tool, on the user's behalf
        request.data.data32[1] = XCB_CURRENT_TIME;
        request.data.data32[2] = static_cast<std::uint32_t>(bar.winId());
        xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&request));
    } else {
        // A bar out of management, or a window manager that takes no such
        // requests: given directly. A manager that left the bar alone still
        // counts that window as the active one.
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        TellWindowManagerTheTime();
    }
    xcb_flush(connection_);
    keyboardHandedBack_ = true;
}

void X11Screen::TellOutlineChanged()
{
    // A drag source of GTK's keeps the outline of each window at the top of
    // the screen from the first moment the pointer is over it, and renews it
    // only when the X server says that the outline changed, not when the
    // window is resized: the folded bar's one pixel would stay its outline
    // once the bar has opened, so that every drag went on to the window
    // behind the bar. An outline moved by nothing changes nothing, and tells.
    const auto* shape = x11libraries::Shape();
    if (!shape)
        return;
    shape->offset(connection_, XCB_SHAPE_SK_BOUNDING, TopLevelOf(connection_, bar_), 0, 0);
    xcb_flush(connection_);
}

void X11Screen::HearWhenCovered()
{
    // Added to what Qt hears of the window on the same connection.
    const auto attributes =
        Owned(xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, bar_), nullptr));
    if (!attributes)
        return;
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    xcb_change_window_attributes(connection_, bar_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
}

bool X11Screen::IsPanel(std::uint32_t window) const
{
    const xcb_window_t client = ClientOf(atoms_, window);
    return client != XCB_WINDOW_NONE && ListsAtom(atoms_, client, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK");
}

bool X11Screen::CornerCoveredBy(Cover cover) const
{
    const QRect bar = BarGeometryOnScreen();
    const auto tree = Owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    if (!tree || bar.isEmpty())
        return false;
    // Children come from the bottom of the stack to its top.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    const xcb_window_t barTop = TopLevelOf(connection_, bar_);
    const int barIndex = static_cast<int>(std::find(children, children + count, barTop) - children);
    // The program's own menus and tooltips may lie over the open bar, and
    // its dialogs in their frames; but not a panel that holds its tray icon.
    const xcb_atom_t wmState = atoms_("WM_STATE");
    std::vector<xcb_window_t> own;
    for (const QWindow* window : QGuiApplication::allWindows()) {
        if (!window->handle())
            continue;
        const auto id = static_cast<xcb_window_t>(window->winId());
        const xcb_window_t top = TopLevelOf(connection_, id);
        const auto managed = Owned(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, id, wmState, XCB_ATOM_ANY, 0, 0), nullptr));
        if (top == id || (managed && managed->type != XCB_ATOM_NONE))
            own.push_back(top);
    }
    for (int i = barIndex + 1; i < count; ++i) {
        const auto attributes = Owned(
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, children[i]), nullptr));
        if (!attributes || attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT ||
            attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        const auto geometry =
            Owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, children[i]), nullptr));
        if (!geometry || !QRect(geometry->x, geometry->y, geometry->width, geometry->height).contains(bar.topLeft()))
            continue;
        if (std::find(own.begin(), own.end(), children[i]) != own.end())
            continue;
        if (cover == Cover::AnyOtherWindow || IsPanel(children[i]))
            return true;
    }
    return false;
}

void X11Screen::KeepOnTop()
{
    // A window manager keeps a panel or dock in the same layer as the bar and
    // may restack it above the bar when it comes or changes. A bar left out of
    // management goes back on top itself; a managed one asks, and is left out
    // of management when its manager keeps a panel above it.
    if (!CornerCoveredBy(Cover::AnyOtherWindow))
        return;
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection_, bar_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(connection_);
    if (!bypassed_)
        placementCheck_.start();
}

void X11Screen::FindCornerCatchers()
{
    const auto tree = Owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    if (!tree)
        return;
    // Children come from the bottom of the stack to its top.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    const xcb_window_t barTop = TopLevelOf(connection_, bar_);
    const int barIndex = static_cast<int>(std::find(children, children + count, barTop) - children);
    std::vector<xcb_window_t> above(children + std::min(barIndex + 1, count), children + count);

    std::vector<xcb_get_window_attributes_cookie_t> attributeCookies;
    std::vector<xcb_get_geometry_cookie_t> geometryCookies;
    for (const xcb_window_t window : above) {
        attributeCookies.push_back(xcb_get_window_attributes(connection_, window));
        geometryCookies.push_back(xcb_get_geometry(connection_, window));
    }
    std::vector<xcb_window_t> found;
    for (std::size_t i = 0; i < above.size(); ++i) {
        const auto attributes = Owned(xcb_get_window_attributes_reply(connection_, attributeCookies[i], nullptr));
        const auto geometry = Owned(xcb_get_geometry_reply(connection_, geometryCookies[i], nullptr));
        // An input-only window: it shows nothing but takes the pointer, and
        // never the program's own (it has none).
        if (attributes && geometry && attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY &&
            attributes->map_state == XCB_MAP_STATE_VIEWABLE && geometry->x <= 0 && geometry->y <= 0 &&
            geometry->x + geometry->width > 0 && geometry->y + geometry->height > 0)
            found.push_back(above[i]);
    }
    if (found == catchers_)
        return;
    const std::uint32_t pointerEvents = XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_POINTER_MOTION;
    const std::uint32_t noEvents = 0;
    for (const xcb_window_t window : catchers_)
        if (std::find(found.begin(), found.end(), window) == found.end())
            xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &noEvents);
    for (const xcb_window_t window : found)
        xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &pointerEvents);
    xcb_flush(connection_);
    catchers_ = std::move(found);
    if (!catchers_.empty())
        TellOnceHowToFreeTheCorner();
}

void X11Screen::TellOnceHowToFreeTheCorner()
{
    if (sharingChecked_)
        return;
    sharingChecked_ = true;
    // KWin keeps its window over the corner only while an action or an
    // effect is set on that screen edge.
    if (WindowManagerName(atoms_, root_) != "KWin" ||
        !FirstTimeFor(StateFolder() + QStringLiteral("/kwin-corner-notice")))
        return;
    // Whole sentences, so that a translation can order them as its language needs.
    const QString text =
        OnXwayland(application_)
            ? QCoreApplication::translate("X11Screen",
                                          "In a Wayland session, KWin keeps the pointer from reaching Dovrane at the "
                                          "top-left corner of the screen whenever it has an action of its own there "
                                          "(it has one unless set otherwise). To give the corner to Dovrane, open "
                                          "System Settings, Workspace Behavior, Screen Edges, and set the top-left "
                                          "corner to No Action. This notice is not shown again.")
            : QCoreApplication::translate("X11Screen",
                                          "KWin also uses the top-left corner of the screen for an action of its "
                                          "own. Dovrane still opens there, but KWin's action may start as well. To "
                                          "give the corner to Dovrane alone, open System Settings, Workspace "
                                          "Behavior, Screen Edges, and set the top-left corner to No Action. This "
                                          "notice is not shown again.");
    // Not from within the event filter: the notice may wait for the user.
    QMetaObject::invokeMethod(
        &application_, [shared = cornerShared_, text] { shared(text); }, Qt::QueuedConnection);
}

bool FirstTimeFor(const QString& markerFile)
{
    if (QFileInfo::exists(markerFile))
        return false;
    QDir().mkpath(QFileInfo(markerFile).absolutePath());
    QFile marker(markerFile);
    if (marker.open(QIODevice::WriteOnly))
        marker.write("shown\n");
    return true;
}

bool X11Screen::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const auto isCatcher = [this](xcb_window_t window) {
        return std::find(catchers_.begin(), catchers_.end(), window) != catchers_.end();
    };
    switch (event->response_type & 0x7f) {
    case XCB_ENTER_NOTIFY:
        if (isCatcher(reinterpret_cast<const xcb_enter_notify_event_t*>(event)->event))
            cornerTouched_();
        break;
    case XCB_MOTION_NOTIFY:
        if (isCatcher(reinterpret_cast<const xcb_motion_notify_event_t*>(event)->event))
            cornerTouched_();
        break;
    case XCB_MAP_NOTIFY:
        if (reinterpret_cast<const xcb_map_notify_event_t*>(event)->window == bar_) {
            if (!bypassed_)
                placementCheck_.start();
            FindCornerCatchers();
            if (cornerKeptUnseen_)
                TellOnceHowToFreeTheCorner();
        }
        break;
    case XCB_VISIBILITY_NOTIFY: {
        const auto* visibility = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
        if (visibility->window == bar_ && visibility->state != XCB_VISIBILITY_UNOBSCURED)
            KeepOnTop();
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        // A window manager that lets the bar go puts it back on the root
        // window where its frame was, which may be after the bar has gone
        // to its corner: it goes there again, on top.
        const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        if (reparent->window == bar_ && reparent->parent == root_ && bypassed_ && wantedSize_.isValid()) {
            MoveBarTo(QRect(BarCorner(), wantedSize_));
            const std::uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(connection_, bar_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
            xcb_flush(connection_);
        }
        break;
    }
    case XCB_UNMAP_NOTIFY:
        // A window manager that lets the bar go unmaps it as it would a
        // window the program withdrew (KWin does), which may come after the
        // program has shown the bar again out of its management: the bar is
        // shown again, or it would be gone from the corner for good.
        if (reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window == bar_ && bypassed_ && barWidget_ &&
            barWidget_->isVisible()) {
            xcb_map_window(connection_, bar_);
            xcb_flush(connection_);
        }
        break;
    case XCB_PROPERTY_NOTIFY: {
        // The root window's events come anyway: Qt follows its properties.
        const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (property->window == root_ && property->atom == windowManagerCheck_)
            FollowWindowManager();
        // A new window may come above the bar: a window manager's frames above
        // a bar it leaves alone, a panel or dock above the one it keeps in the
        // same layer. The bar goes back on top whenever the managed windows
        // change; a managed bar asks its window manager to raise it.
        if (property->window == root_ && property->atom == clientList_) {
            const std::uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(connection_, bar_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
            xcb_flush(connection_);
        }
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (configure->window == bar_) {
            if (!bypassed_)
                placementCheck_.start();
            FindCornerCatchers();
            if (configure->width != barSize_.width() || configure->height != barSize_.height()) {
                barSize_ = QSize(configure->width, configure->height);
                TellOutlineChanged();
            }
        }
        break;
    }
    default: break;
    }
    return false;
}
