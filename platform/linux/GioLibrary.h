// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GIO (the desktop's applications, file types and URI handlers) is loaded at
// the first request that needs it, not at start-up: with GObject, libmount,
// libselinux and the rest that it brings, it holds about a megabyte of
// resident memory that a launcher which waits folded all day need not keep
// until it launches something. GLib itself is loaded by Qt anyway.

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <memory>

namespace linuxshell {

// The GIO and GObject functions the shell calls, with the types of their
// declarations.
struct GioFunctions {
    decltype(&g_object_unref) object_unref;
    decltype(&g_type_check_instance_is_a) type_check_instance_is_a;
    decltype(&g_io_error_quark) io_error_quark;
    decltype(&g_app_info_get_default_for_type) app_info_get_default_for_type;
    decltype(&g_app_info_get_default_for_uri_scheme) app_info_get_default_for_uri_scheme;
    decltype(&g_app_info_launch_uris) app_info_launch_uris;
    decltype(&g_app_info_get_commandline) app_info_get_commandline;
    decltype(&g_desktop_app_info_get_type) desktop_app_info_get_type;
    decltype(&g_desktop_app_info_new_from_keyfile) desktop_app_info_new_from_keyfile;
    decltype(&g_desktop_app_info_get_string) desktop_app_info_get_string;
    decltype(&g_desktop_app_info_launch_uris_as_manager) desktop_app_info_launch_uris_as_manager;
    decltype(&g_file_new_for_path) file_new_for_path;
    decltype(&g_file_new_for_commandline_arg_and_cwd) file_new_for_commandline_arg_and_cwd;
    decltype(&g_file_get_uri) file_get_uri;
    decltype(&g_file_query_info) file_query_info;
    decltype(&g_file_info_get_content_type) file_info_get_content_type;
    decltype(&g_app_info_get_name) app_info_get_name;
    decltype(&g_app_info_get_executable) app_info_get_executable;
    decltype(&g_app_info_get_icon) app_info_get_icon;
    decltype(&g_icon_to_string) icon_to_string;
    decltype(&g_desktop_app_info_get_startup_wm_class) desktop_app_info_get_startup_wm_class;
    decltype(&g_desktop_app_info_has_key) desktop_app_info_has_key;
    decltype(&g_desktop_app_info_get_boolean) desktop_app_info_get_boolean;
    decltype(&g_app_launch_context_new) app_launch_context_new;
    decltype(&g_app_launch_context_setenv) app_launch_context_setenv;
};

// The functions, loaded on the first call; nullptr when GIO cannot be loaded.
const GioFunctions* Gio();

// Owns one reference to a GIO object (the library is loaded while one lives).
struct GioUnref {
    void operator()(void* object) const { Gio()->object_unref(object); }
};
template <class T>
using GioObject = std::unique_ptr<T, GioUnref>;

}  // namespace linuxshell
