// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/GioLibrary.h"

#include "platform/LateLibrary.h"

namespace linuxshell {

namespace {

using latelibrary::Resolve;

// Fills a table of GIO and GObject function pointers from the shared library at run time and hands
// it out as one shared, read-only instance. Gio() runs Load() on its first call and afterwards
// returns the same pointer, so callers test a single pointer for null rather than each function.
std::unique_ptr<GioFunctions> Load()
{
    void* library = latelibrary::Open("libgio-2.0.so.0");
    if (!library)
        return nullptr;
    auto gio = std::make_unique<GioFunctions>();
    // The && chain stops at the first name that fails: without g_file_get_uri, file_query_info and
    // those after it are never looked up and stay null from make_unique. A function added to
    // GioFunctions needs its line here, or it stays null in a table reported as complete.
    const bool complete =
        Resolve(library, "g_object_unref", gio->object_unref) &&
        Resolve(library, "g_type_check_instance_is_a", gio->type_check_instance_is_a) &&
        Resolve(library, "g_io_error_quark", gio->io_error_quark) &&
        Resolve(library, "g_app_info_get_default_for_type", gio->app_info_get_default_for_type) &&
        Resolve(library, "g_app_info_get_default_for_uri_scheme", gio->app_info_get_default_for_uri_scheme) &&
        Resolve(library, "g_app_info_launch_uris", gio->app_info_launch_uris) &&
        Resolve(library, "g_app_info_get_commandline", gio->app_info_get_commandline) &&
        Resolve(library, "g_desktop_app_info_get_type", gio->desktop_app_info_get_type) &&
        Resolve(library, "g_desktop_app_info_new_from_keyfile", gio->desktop_app_info_new_from_keyfile) &&
        Resolve(library, "g_desktop_app_info_get_string", gio->desktop_app_info_get_string) &&
        Resolve(library, "g_desktop_app_info_launch_uris_as_manager", gio->desktop_app_info_launch_uris_as_manager) &&
        Resolve(library, "g_file_new_for_path", gio->file_new_for_path) &&
        Resolve(library, "g_file_new_for_commandline_arg_and_cwd", gio->file_new_for_commandline_arg_and_cwd) &&
        Resolve(library, "g_file_get_uri", gio->file_get_uri) &&
        Resolve(library, "g_file_query_info", gio->file_query_info) &&
        Resolve(library, "g_file_info_get_content_type", gio->file_info_get_content_type) &&
        Resolve(library, "g_app_info_get_name", gio->app_info_get_name) &&
        Resolve(library, "g_app_info_get_executable", gio->app_info_get_executable) &&
        Resolve(library, "g_app_info_get_icon", gio->app_info_get_icon) &&
        Resolve(library, "g_icon_to_string", gio->icon_to_string) &&
        Resolve(library, "g_desktop_app_info_get_startup_wm_class", gio->desktop_app_info_get_startup_wm_class) &&
        Resolve(library, "g_desktop_app_info_has_key", gio->desktop_app_info_has_key) &&
        Resolve(library, "g_desktop_app_info_get_boolean", gio->desktop_app_info_get_boolean) &&
        Resolve(library, "g_app_launch_context_new", gio->app_launch_context_new) &&
        Resolve(library, "g_app_launch_context_setenv", gio->app_launch_context_setenv);
    // A partly filled table is dropped here. The std::move is needed because a unique_ptr inside a
    // conditional expression is not moved implicitly.
    return complete ? std::move(gio) : nullptr;
}

}  // namespace

const GioFunctions* Gio()
{
    // Initialised once, even when threads race to the first call. A null result is kept too, so a
    // failed load is not tried again in this process. GioUnref comes through here, so each
    // GioObject must be released before statics are destroyed at exit.
    static const std::unique_ptr<GioFunctions> gio = Load();
    return gio.get();
}

}  // namespace linuxshell
