// SPDX-License-Identifier: GPL-3.0-or-later
// Moves a wlroots compositor's own pointer, as a mouse does, so that the
// compositor's handling of the pointer sees the move; xdotool moves only the
// pointer of the X server (Xwayland).
//   wlrpointer WIDTH HEIGHT
// reads lines "X Y" from its input and answers each with "ok" once the
// compositor has the move, or "failed". It keeps one virtual pointer for its
// whole run, as one mouse stays plugged in: sway 1.7 can crash when a virtual
// pointer goes away while the pointer is over a window of Xwayland.
//
// The wlroots virtual-pointer protocol (zwlr_virtual_pointer_manager_v1,
// version 1) is called through its interface descriptions, written out here
// because Debian ships no description of it to generate them from.

#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// The requests used, in the protocol's order (their index is their opcode).
const wl_message kPointerRequests[] = {
    {"motion", "uff", nullptr},   {"motion_absolute", "uuuuu", nullptr},
    {"button", "uuu", nullptr},   {"axis", "uuf", nullptr},
    {"frame", "", nullptr},       {"axis_source", "u", nullptr},
    {"axis_stop", "uu", nullptr}, {"axis_discrete", "uufi", nullptr},
    {"destroy", "", nullptr},
};
const wl_interface kPointerInterface = {"zwlr_virtual_pointer_v1", 1, 9, kPointerRequests, 0, nullptr};
enum PointerRequest : std::uint32_t { kMotionAbsolute = 1, kFrame = 4, kDestroy = 8 };

const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kPointerInterface};
const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", kCreateTypes},
    {"destroy", "", nullptr},
};
const wl_interface kManagerInterface = {"zwlr_virtual_pointer_manager_v1", 1, 2, kManagerRequests, 0, nullptr};
enum ManagerRequest : std::uint32_t { kCreatePointer = 0, kDestroyManager = 1 };

struct Globals {
    wl_proxy* manager = nullptr;
    wl_seat* seat = nullptr;
};

void Announced(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, kManagerInterface.name) == 0 && !globals->manager)
        globals->manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kManagerInterface, 1));
    else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat)
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}

void Withdrawn(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {Announced, Withdrawn};

std::uint32_t Milliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

}  // namespace

int main(int argc, char** argv)
{
    unsigned width = 0;
    unsigned height = 0;
    if (argc != 3 || std::sscanf(argv[1], "%u", &width) != 1 || std::sscanf(argv[2], "%u", &height) != 1) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT (then lines \"X Y\" on its input)\n", argv[0]);
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wlrpointer: no Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.manager) {
        std::fprintf(stderr, "wlrpointer: the compositor offers no virtual pointer\n");
        return 1;
    }
    wl_proxy* pointer =
        wl_proxy_marshal_constructor(globals.manager, kCreatePointer, &kPointerInterface, globals.seat, nullptr);
    unsigned x = 0;
    unsigned y = 0;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    while (std::scanf("%u %u", &x, &y) == 2) {
        wl_proxy_marshal(pointer, kMotionAbsolute, Milliseconds(), x, y, width, height);
        wl_proxy_marshal(pointer, kFrame);
        std::puts(wl_display_roundtrip(display) < 0 ? "failed" : "ok");
    }
    wl_proxy_marshal(pointer, kDestroy);
    wl_proxy_destroy(pointer);
    wl_proxy_marshal(globals.manager, kDestroyManager);
    wl_proxy_destroy(globals.manager);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
