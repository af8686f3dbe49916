// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The X libraries that the bar needs only now and then are loaded at their
// first use, not before the program's main function: libstartup-notification
// (with libxcb-util) at the first start of a program, and xcb's shape
// extension at the bar's first change of size, after its first map (Qt's
// platform plug-in has it loaded by then). Loaded before main, they cost
// every start the dynamic loader's time for them and for the lookups they
// lengthen, and libstartup-notification stays resident in a bar that may
// launch nothing.
// Include this after Qt's headers: Xlib's macros would rename Qt's names.

#define SN_API_NOT_YET_FROZEN 1
#include <libsn/sn-common.h>
#include <libsn/sn-launcher.h>
#include <xcb/shape.h>

namespace x11libraries {

// The functions of libstartup-notification that the startup notice calls.
struct StartupNotification {
    decltype(&sn_xcb_display_new) xcb_display_new;
    decltype(&sn_display_unref) display_unref;
    decltype(&sn_launcher_context_new) launcher_context_new;
    decltype(&sn_launcher_context_unref) launcher_context_unref;
    decltype(&sn_launcher_context_set_name) launcher_context_set_name;
    decltype(&sn_launcher_context_set_binary_name) launcher_context_set_binary_name;
    decltype(&sn_launcher_context_set_icon_name) launcher_context_set_icon_name;
    decltype(&sn_launcher_context_set_description) launcher_context_set_description;
    decltype(&sn_launcher_context_set_wmclass) launcher_context_set_wmclass;
    decltype(&sn_launcher_context_initiate) launcher_context_initiate;
    decltype(&sn_launcher_context_get_startup_id) launcher_context_get_startup_id;
    decltype(&sn_launcher_context_complete) launcher_context_complete;
};

// The request of the shape extension that the screen service sends.
struct ShapeExtension {
    decltype(&xcb_shape_offset) offset;
};

// Each loaded on its first call and kept to the end; nullptr when the
// library cannot be loaded.
const StartupNotification* Sn();
const ShapeExtension* Shape();

}  // namespace x11libraries
