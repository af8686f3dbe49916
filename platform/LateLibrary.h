// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A library loaded at its first use instead of before the program's main
// function, and its functions looked up by name.

#include <dlfcn.h>

namespace latelibrary {

// Loads the library `soname`; nullptr when it cannot be loaded. It stays
// loaded to the end: what it makes may outlive any caller.
inline void* Open(const char* soname)
{
    return dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

// Sets `function` to the library's symbol `name`; false when it is missing.
template <class Function>
bool Resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace latelibrary
