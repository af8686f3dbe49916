// SPDX-License-Identifier: GPL-3.0-or-later
// Moves KWin's own pointer in its Wayland session to a place on the screen, as
// a mouse does, so that KWin's handling of the pointer (its screen edges) sees
// the move; xdotool moves only the pointer of the X server (Xwayland).
//   kwinpointer X Y
// Uses KWin's fake-input protocol, which KWin offers to any program only when
// started with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1.

#include "fake-input-client.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Announced(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    // Absolute motion came with version 3.
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 3)
        *static_cast<org_kde_kwin_fake_input**>(data) = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 3));
}

void Withdrawn(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {Announced, Withdrawn};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s X Y\n", argv[0]);
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "kwinpointer: no Wayland display\n");
        return 1;
    }
    org_kde_kwin_fake_input* input = nullptr;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &input);
    wl_display_roundtrip(display);
    if (!input) {
        std::fprintf(stderr, "kwinpointer: the compositor offers no fake input\n");
        wl_display_disconnect(display);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(input, "kwinpointer", "moves the pointer for a test");
    org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_int(std::atoi(argv[1])),
                                                    wl_fixed_from_int(std::atoi(argv[2])));
    // The move is done once the compositor has answered.
    const int result = wl_display_roundtrip(display) < 0 ? 1 : 0;
    org_kde_kwin_fake_input_destroy(input);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return result;
}
