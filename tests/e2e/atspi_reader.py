#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a running program's accessible tree over the accessibility bus, as a
screen reader does (through libatspi), and presses its controls.

  atspi_reader.py tree APP          prints every object of application APP:
                                    role | name | states | description | labelled by
  atspi_reader.py press APP ROLE NAME   does the first action of the first
                                    object with that role and name
"""
import sys

import pyatspi


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return app
    sys.exit(f"no application named {name!r} on the accessibility bus")


def states(node):
    return ",".join(sorted(s.value_nick for s in node.getState().getStates()))


def labelled_by(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                names.append(relation.getTarget(i).name)
    return ",".join(names)


def walk(node, depth=0):
    yield depth, node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "tree":
        for depth, node in walk(application(sys.argv[2])):
            fields = [node.getRoleName(), node.name, states(node), node.description, labelled_by(node)]
            print("  " * depth + " | ".join(fields))
        return
    if len(sys.argv) == 5 and sys.argv[1] == "press":
        _, _, app, role, name = sys.argv
        for _, node in walk(application(app)):
            if node.getRoleName() == role and node.name == name:
                action = node.queryAction()
                if action.nActions == 0:
                    sys.exit(f"{role} {name!r} has no action")
                action.doAction(0)
                return
        sys.exit(f"no {role} named {name!r}")
    sys.exit(__doc__)


main()
