// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11Atoms.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Names go out as requests in the constructor, and a lookup reads a name's reply the first time it
// is wanted. Both share one list, where an entry stays unanswered until its reply is read; the
// destructor discards the rest, so the connection must outlive this object.
X11Atoms::X11Atoms(xcb_connection_t* connection, std::initializer_list<const char*> names) : connection_(connection)
{
    atoms_.reserve(names.size());
    for (const char* name : names)
        Ask(name);
}

X11Atoms::~X11Atoms()
{
    // Answers never read would stay in the connection's queue.
    for (const Atom& atom : atoms_) {
        if (!atom.answered)
            xcb_discard_reply(connection_, atom.question);
    }
}

X11Atoms::Atom& X11Atoms::Ask(const char* name) const
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    // The reference holds only until the next Ask, since a growing vector may move its entries.
    return atoms_.emplace_back(Atom{name, cookie.sequence, false, 0});
}

std::uint32_t X11Atoms::operator()(const char* name) const
{
    auto known = std::find_if(atoms_.begin(), atoms_.end(), [name](const Atom& atom) { return atom.name == name; });
    Atom& atom = known != atoms_.end() ? *known : Ask(name);
    if (!atom.answered) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection_, xcb_intern_atom_cookie_t{atom.question}, nullptr);
        // A failed request is kept as answered too, so that name yields 0 from then on without
        // being asked again.
        atom.atom = reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
        atom.answered = true;
        std::free(reply);
    }
    return atom.atom;
}
