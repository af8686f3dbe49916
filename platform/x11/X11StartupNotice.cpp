// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11StartupNotice.h"

#include <QEvent>
#include <QGuiApplication>
#include <QInputEvent>
#include <QTimer>

#include <xcb/xcb.h>

// After Qt's headers: libsn brings Xlib's, whose macros would rename Qt's
// names (KeyPress, KeyRelease).
#include "platform/x11/X11Libraries.h"
#undef KeyPress
#undef KeyRelease

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

using x11libraries::Sn;

namespace {

// libsn brackets its X requests with these; errors of xcb come back as
// replies and events, so there is nothing to trap.
void NoTrap(SnDisplay*, xcb_connection_t*) {}

// In the order of the members of X11StartupNotice::Atoms.
constexpr std::array kAtomNames{"XdndDrop", "_NET_CLIENT_LIST", "_NET_STARTUP_ID", "UTF8_STRING"};

std::uint32_t RootOf(xcb_connection_t* connection, int screen)
{
    // Screens can only be walked in order. Stopping while one remains keeps the iterator on a real
    // screen: with two screens and a number of 5, the first step leaves rem at 1 and the loop ends
    // on the second.
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    return screens.data->root;
}

}  // namespace

X11StartupNotice::X11StartupNotice(QGuiApplication& application, xcb_connection_t* connection, int screen)
    : application_(application), connection_(connection), screen_(screen), root_(RootOf(connection, screen))
{
    // Asked for now, read when first needed: the answers come while the
    // program starts, and nothing waits for them.
    for (const char* name : kAtomNames)
        atomRequests_.push_back(
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name).sequence);
    application_.installEventFilter(this);
    application_.installNativeEventFilter(this);
}

X11StartupNotice::~X11StartupNotice()
{
    application_.removeNativeEventFilter(this);
    application_.removeEventFilter(this);
    // The busy pointer must not outlive the program that put it up.
    while (!starts_.empty())
        End(starts_.begin()->first);
    for (const unsigned int request : atomRequests_)
        xcb_discard_reply(connection_, request);
    if (display_)
        Sn()->display_unref(display_);
}

const X11StartupNotice::Atoms& X11StartupNotice::GetAtoms()
{
    // The first call may wait for the server's answers; later calls return the stored atoms.
    if (!atoms_) {
        std::array<std::uint32_t, kAtomNames.size()> atoms{};
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            xcb_intern_atom_reply_t* reply =
                xcb_intern_atom_reply(connection_, xcb_intern_atom_cookie_t{atomRequests_.at(i)}, nullptr);
            atoms[i] = reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
            std::free(reply);
        }
        // These answers are used up, so the destructor must not discard their sequence numbers.
        atomRequests_.clear();
        atoms_ = Atoms{atoms[0], atoms[1], atoms[2], atoms[3]};
    }
    return *atoms_;
}

SnDisplay* X11StartupNotice::GetDisplay()
{
    if (!display_ && Sn())
        display_ = Sn()->xcb_display_new(connection_, NoTrap, NoTrap);
    return display_;
}

QByteArray X11StartupNotice::Begin(const Launchee& launchee)
{
    SnDisplay* display = GetDisplay();
    if (!display)
        return {};  // without the library, nobody hears of the start
    const auto* sn = Sn();
    SnLauncherContext* context = sn->launcher_context_new(display, screen_);
    const auto set = [context](void (*setter)(SnLauncherContext*, const char*), const QString& value) {
        if (!value.isEmpty())
            setter(context, value.toUtf8().constData());
    };
    set(sn->launcher_context_set_name, launchee.name);
    set(sn->launcher_context_set_binary_name, launchee.binary);
    set(sn->launcher_context_set_icon_name, launchee.icon);
    set(sn->launcher_context_set_description, launchee.description);
    set(sn->launcher_context_set_wmclass, launchee.wmClass);
    const QByteArray launcheeName = launchee.binary.isEmpty() ? QByteArrayLiteral("program") : launchee.binary.toUtf8();
    sn->launcher_context_initiate(context, "dovrane", launcheeName.constData(), userTime_);
    const QByteArray id(sn->launcher_context_get_startup_id(context));
    xcb_flush(connection_);
    if (starts_.empty())
        knownWindows_ = ManagedWindows();
    starts_[id] = {context, launchee.binary.toLower().toUtf8(), launchee.wmClass.toLower().toUtf8()};
    QTimer::singleShot(kTimeoutMs, this, [this, id] { End(id); });
    return id;
}

void X11StartupNotice::End(const QByteArray& id)
{
    const auto start = starts_.find(id);
    if (start == starts_.end())
        return;
    // A "remove:" the program has sent already makes this one a no-op for
    // every listener.
    Sn()->launcher_context_complete(start->second.context);
    Sn()->launcher_context_unref(start->second.context);
    starts_.erase(start);
    xcb_flush(connection_);
}

// Only notes the time and lets each event go on to its receiver.
bool X11StartupNotice::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // On X11 an input event's time stamp is the X server's time.
        userTime_ = static_cast<std::uint32_t>(static_cast<QInputEvent*>(event)->timestamp());
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

bool X11StartupNotice::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    // The message has the layout cast to below only for this event type.
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client, as drops are: a client message then arrives
    // as 161, and the mask gives 33, XCB_CLIENT_MESSAGE.
    switch (event->response_type & 0x7f) {
    case XCB_CLIENT_MESSAGE: {
        // A drop arrives as a message from the drag's source, with the time
        // of the release that dropped.
        const auto* clientMessage = static_cast<const xcb_client_message_event_t*>(message);
        const std::uint32_t xdndDrop = GetAtoms().xdndDrop;
        if (xdndDrop != XCB_ATOM_NONE && clientMessage->type == xdndDrop && clientMessage->format == 32)
            userTime_ = clientMessage->data.data32[2];
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
        // Pending starts are checked first, so property changes cost no further requests while
        // nothing is waiting.
        if (!starts_.empty() && property->window == root_ && property->atom == GetAtoms().clientList)
            EndStartsOfNewWindows();
        break;
    }
    default: break;
    }
    return false;
}

// Waits for the server and reads at most 1024 four-byte units, 4096 bytes. The result is empty if
// the request fails, the property is missing, or it has another type or format.
QByteArray X11StartupNotice::Property(std::uint32_t window, std::uint32_t property, std::uint32_t type) const
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, property, type, 0, 1024), nullptr);
    QByteArray value;
    if (reply && reply->format == 8)
        value =
            QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

std::set<std::uint32_t> X11StartupNotice::ManagedWindows()
{
    std::set<std::uint32_t> windows;
    const std::uint32_t clientList = GetAtoms().clientList;
    if (clientList == XCB_ATOM_NONE)
        return windows;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, root_, clientList, XCB_ATOM_WINDOW, 0, 65536), nullptr);
    if (reply && reply->format == 32) {
        const auto* list = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // The length is in bytes and each window id takes four, so 12 bytes give three windows.
        windows.insert(list, list + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return windows;
}

void X11StartupNotice::EndStartsOfNewWindows()
{
    const std::set<std::uint32_t> managed = ManagedWindows();
    for (const std::uint32_t window : managed) {
        if (knownWindows_.count(window))
            continue;
        // Its startup id, where the program set one; else its class, whose
        // two names ("instance", "Class") are matched against the program.
        const QByteArray startupId = Property(window, GetAtoms().startupId, GetAtoms().utf8String);
        // The property's text ends in a zero byte, so "editor\0Editor\0" splits into "editor",
        // "editor" and an empty piece. The empty piece is skipped below, or it would match a start
        // that has no class or binary.
        const QList<QByteArray> classNames = Property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).toLower().split('\0');
        // End erases from the map, so the ids are gathered first and ended after the loop over it.
        QList<QByteArray> ended;
        for (const auto& [id, start] : starts_) {
            const bool byClass =
                std::any_of(classNames.cbegin(), classNames.cend(), [&start = start](const QByteArray& name) {
                    return !name.isEmpty() && (name == start.wmClass || name == start.binary);
                });
            // A startup id decides alone: a window carrying another id does not end this start,
            // even if its class fits. By class, one window can end several starts of the same
            // program.
            if (startupId == id || (startupId.isEmpty() && byClass))
                ended.append(id);
        }
        for (const QByteArray& id : ended)
            End(id);
    }
    // Each new window is examined once, even if it matched nothing. Closed windows drop out, so an
    // id the server uses again counts as new.
    knownWindows_ = managed;
}
