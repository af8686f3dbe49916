// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11Libraries.h"

#include "platform/LateLibrary.h"

#include <memory>

namespace x11libraries {

namespace {

using latelibrary::Open;
using latelibrary::Resolve;

// Fills the table all or nothing: the chain stops at the first name that does not resolve, and the
// half-filled table is then dropped. A caller that gets a table can therefore use every function
// in it without checking each one.
std::unique_ptr<StartupNotification> LoadSn()
{
    void* library = Open("libstartup-notification-1.so.0");
    if (!library)
        return nullptr;
    auto sn = std::make_unique<StartupNotification>();
    const bool complete =
        Resolve(library, "sn_xcb_display_new", sn->xcb_display_new) &&
        Resolve(library, "sn_display_unref", sn->display_unref) &&
        Resolve(library, "sn_launcher_context_new", sn->launcher_context_new) &&
        Resolve(library, "sn_launcher_context_unref", sn->launcher_context_unref) &&
        Resolve(library, "sn_launcher_context_set_name", sn->launcher_context_set_name) &&
        Resolve(library, "sn_launcher_context_set_binary_name", sn->launcher_context_set_binary_name) &&
        Resolve(library, "sn_launcher_context_set_icon_name", sn->launcher_context_set_icon_name) &&
        Resolve(library, "sn_launcher_context_set_description", sn->launcher_context_set_description) &&
        Resolve(library, "sn_launcher_context_set_wmclass", sn->launcher_context_set_wmclass) &&
        Resolve(library, "sn_launcher_context_initiate", sn->launcher_context_initiate) &&
        Resolve(library, "sn_launcher_context_get_startup_id", sn->launcher_context_get_startup_id) &&
        Resolve(library, "sn_launcher_context_complete", sn->launcher_context_complete);
    // The move is needed because a unique_ptr cannot be copied, and a conditional expression does
    // not move a local by itself.
    return complete ? std::move(sn) : nullptr;
}

// The same rule for a single function: without it there is no table, and
// X11Screen::TellOutlineChanged then sends nothing.
std::unique_ptr<ShapeExtension> LoadShape()
{
    void* library = Open("libxcb-shape.so.0");
    if (!library)
        return nullptr;
    auto shape = std::make_unique<ShapeExtension>();
    return Resolve(library, "xcb_shape_offset", shape->offset) ? std::move(shape) : nullptr;
}

}  // namespace

const StartupNotification* Sn()
{
    // Initialised once, even with several threads calling. A null result is kept as well, so a
    // failed load is not tried again while the program runs.
    static const std::unique_ptr<StartupNotification> sn = LoadSn();
    return sn.get();
}

const ShapeExtension* Shape()
{
    static const std::unique_ptr<ShapeExtension> shape = LoadShape();
    return shape.get();
}

}  // namespace x11libraries
