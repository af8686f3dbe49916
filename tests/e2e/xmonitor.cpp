// SPDX-License-Identifier: GPL-3.0-or-later
// Sets or deletes a RandR monitor of the X screen, as a desktop's display
// settings do, so that tests can lay out several monitors on one Xvfb screen.
//   xmonitor set NAME WIDTH HEIGHT X Y OUTPUT|none [primary]
//   xmonitor delete NAME
// The monitors outlive this client (xrandr's own monitors end with it).

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

RROutput FindOutput(Display* display, Window root, const char* name)
{
    XRRScreenResources* resources = XRRGetScreenResources(display, root);
    RROutput found = 0;
    for (int i = 0; resources && i < resources->noutput && !found; ++i) {
        XRROutputInfo* info = XRRGetOutputInfo(display, resources, resources->outputs[i]);
        if (info && std::strcmp(info->name, name) == 0)
            found = resources->outputs[i];
        XRRFreeOutputInfo(info);
    }
    XRRFreeScreenResources(resources);
    return found;
}

int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

// The server refuses to change a monitor in place: a monitor of that name
// goes first (there may be none).
void DeleteIfThere(Display* display, Window root, Atom name)
{
    XSync(display, False);
    const auto previous = XSetErrorHandler(IgnoreError);
    XRRDeleteMonitor(display, root, name);
    XSync(display, False);
    XSetErrorHandler(previous);
}

int Usage()
{
    std::fputs("usage: xmonitor set NAME WIDTH HEIGHT X Y OUTPUT|none [primary] | xmonitor delete NAME\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 3)
        return Usage();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("xmonitor: no display\n", stderr);
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const Atom name = XInternAtom(display, argv[2], False);
    const std::string command = argv[1];
    if (command == "delete" && argc == 3) {
        XRRDeleteMonitor(display, root, name);
    } else if (command == "set" && (argc == 8 || argc == 9)) {
        RROutput output = 0;
        if (std::strcmp(argv[7], "none") != 0 && !(output = FindOutput(display, root, argv[7]))) {
            std::fprintf(stderr, "xmonitor: no output %s\n", argv[7]);
            return 1;
        }
        DeleteIfThere(display, root, name);
        XRRMonitorInfo* monitor = XRRAllocateMonitor(display, output ? 1 : 0);
        monitor->name = name;
        monitor->width = std::atoi(argv[3]);
        monitor->height = std::atoi(argv[4]);
        monitor->x = std::atoi(argv[5]);
        monitor->y = std::atoi(argv[6]);
        monitor->mwidth = monitor->width * 254 / 960;  // 96 dots per inch
        monitor->mheight = monitor->height * 254 / 960;
        monitor->primary = argc == 9 && std::strcmp(argv[8], "primary") == 0;
        if (output)
            monitor->outputs[0] = output;
        XRRSetMonitor(display, root, monitor);
        XRRFreeMonitors(monitor);
    } else {
        return Usage();
    }
    XSetCloseDownMode(display, RetainPermanent);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
