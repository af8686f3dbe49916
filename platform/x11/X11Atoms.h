// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The X server's atoms by name, kept once known. The names given when it is
// made are asked for then, without waiting for the answers: they come back
// together, in one round trip, where asking for each name in turn waits for
// the server each time. Any other name is asked for when it is first needed.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct xcb_connection_t;

class X11Atoms {
public:
    X11Atoms(xcb_connection_t* connection, std::initializer_list<const char*> names);
    ~X11Atoms();
    X11Atoms(const X11Atoms&) = delete;
    X11Atoms& operator=(const X11Atoms&) = delete;

    // The atom of `name`, which the server makes if it has none yet; 0
    // (None) when the server gives no answer.
    std::uint32_t operator()(const char* name) const;
    xcb_connection_t* Connection() const { return connection_; }

private:
    struct Atom {
        std::string name;
        unsigned int question = 0;  // the request's sequence number, until answered
        bool answered = false;
        std::uint32_t atom = 0;
    };

    Atom& Ask(const char* name) const;

    xcb_connection_t* connection_;
    // A few dozen at most, looked up by name.
    mutable std::vector<Atom> atoms_;
};
