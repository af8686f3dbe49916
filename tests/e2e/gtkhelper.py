#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""GTK windows the end-to-end tests drive as a user would.

  gtkhelper.py drag 3|4 FILE...  a window titled "gtkdrag" whose whole area
                                 drags the files (text/uri-list) with GTK 3
                                 or GTK 4; prints "taken" when a drop was
                                 accepted and "refused" when it was not
  gtkhelper.py drag 3 text:TEXT  the same with plain text instead of files
  gtkhelper.py target OUTFILE    a GTK 3 desktop window titled "droptarget"
                                 under every other window that takes every
                                 drop of files or text, as a desktop's icon
                                 view does, and writes what it got to OUTFILE
  gtkhelper.py type OUTFILE      a GTK 3 window titled "typing" with a text
                                 field; what is typed into it is written to
                                 OUTFILE at every change
"""
import os
import sys

import gi


def say(text):
    print(text, flush=True)


def uri_list(paths):
    from urllib.parse import quote
    return "".join("file://" + quote(os.path.abspath(p)) + "\r\n" for p in paths)


def drag_gtk3(paths):
    gi.require_version("Gtk", "3.0")
    gi.require_version("Gdk", "3.0")
    from gi.repository import Gdk, Gtk

    window = Gtk.Window(title="gtkdrag")
    window.set_default_size(200, 120)
    window.move(500, 400)
    area = Gtk.EventBox()
    area.add(Gtk.Label(label="drag me"))
    window.add(area)
    text = paths[0][len("text:"):] if paths[0].startswith("text:") else None
    kind = "text/plain" if text is not None else "text/uri-list"
    area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [Gtk.TargetEntry.new(kind, 0, 0)], Gdk.DragAction.COPY)

    def data_get(_widget, _context, selection, _info, _time):
        data = text if text is not None else uri_list(paths)
        selection.set(Gdk.Atom.intern(kind, False), 8, data.encode())

    def failed(_widget, _context, result):
        say("refused")
        return False

    def ended(_widget, context):
        if context.get_selected_action():
            say("taken")

    area.connect("drag-data-get", data_get)
    area.connect("drag-failed", failed)
    area.connect("drag-end", ended)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()


def drag_gtk4(paths):
    gi.require_version("Gtk", "4.0")
    gi.require_version("Gdk", "4.0")
    from gi.repository import Gdk, GLib, Gtk

    app_loop = GLib.MainLoop()
    window = Gtk.Window(title="gtkdrag")
    window.set_default_size(200, 120)
    label = Gtk.Label(label="drag me")
    label.set_hexpand(True)
    label.set_vexpand(True)
    window.set_child(label)
    source = Gtk.DragSource()
    source.set_actions(Gdk.DragAction.COPY)
    source.set_content(
        Gdk.ContentProvider.new_for_bytes("text/uri-list", GLib.Bytes.new(uri_list(paths).encode())))

    def ended(_source, drag, _delete):
        if drag.get_selected_action():
            say("taken")

    def cancelled(_source, _drag, _reason):
        say("refused")
        return False

    source.connect("drag-end", ended)
    source.connect("drag-cancel", cancelled)
    label.add_controller(source)
    window.connect("close-request", lambda *_: app_loop.quit())
    window.present()
    app_loop.run()


def target(out):
    gi.require_version("Gtk", "3.0")
    gi.require_version("Gdk", "3.0")
    from gi.repository import Gdk, Gtk

    window = Gtk.Window(title="droptarget")
    screen = window.get_screen()
    window.set_type_hint(Gdk.WindowTypeHint.DESKTOP)
    window.set_decorated(False)
    window.set_default_size(screen.get_width(), screen.get_height())
    window.move(0, 0)
    window.add(Gtk.Label(label="drop here"))
    window.drag_dest_set(Gtk.DestDefaults.ALL,
                         [Gtk.TargetEntry.new("text/uri-list", 0, 0), Gtk.TargetEntry.new("text/plain", 0, 1)],
                         Gdk.DragAction.COPY | Gdk.DragAction.MOVE)

    def received(_widget, _context, _x, _y, selection, _info, _time):
        with open(out, "a") as record:
            record.write(selection.get_data().decode(errors="replace") + "\n")

    window.connect("drag-data-received", received)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()


def typing(out):
    gi.require_version("Gtk", "3.0")
    from gi.repository import Gtk

    window = Gtk.Window(title="typing")
    window.set_default_size(300, 60)
    window.move(400, 300)
    entry = Gtk.Entry()
    window.add(entry)

    def changed(field):
        with open(out + ".tmp", "w") as record:
            record.write(field.get_text())
        os.replace(out + ".tmp", out)

    entry.connect("changed", changed)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "drag" and sys.argv[2] in ("3", "4"):
        (drag_gtk3 if sys.argv[2] == "3" else drag_gtk4)(sys.argv[3:])
    elif len(sys.argv) == 3 and sys.argv[1] == "type":
        typing(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "target":
        target(sys.argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
