# SPDX-License-Identifier: GPL-3.0-or-later
# Reads a running program's accessibility tree over AT-SPI, as a screen
# reader does, and fails on a control a user can reach that has no name,
# and on a treemap without a named child for each rectangle.
#   check-accessibility-tree.py APPLICATION WINDOW-TITLE...
# With --menu, that the open menu of the application has items of these
# names, as a screen reader reads them:
#   check-accessibility-tree.py APPLICATION --menu ITEM...
import sys
import time

import pyatspi

# The roles of controls that take input or show figures to be read.
CONTROLS = {
    "push button", "check box", "radio button", "combo box", "text", "table", "list",
    "tree table", "link", "spin button", "toggle button", "slider", "page tab",
}


def find(parent, test, tries=50):
    for _ in range(tries):
        for child in parent:
            if child is not None and test(child):
                return child
        time.sleep(0.1)
    return None


def labelled(node):
    return any(relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
               for relation in node.getRelationSet())


def walk(node, depth, lines, unnamed, title, maps):
    role, name = node.getRoleName(), node.name
    lines.append("  " * depth + "%s: %r" % (role, name))
    if role == "list" and name == "Treemap":
        maps.append([(child.getRoleName(), child.name) for child in node if child is not None])
    if role in CONTROLS and node.getState().contains(pyatspi.STATE_SHOWING):
        if not name.strip() and not labelled(node):
            unnamed.append("%s: a %s" % (title, role))
    if role == "combo box":
        return   # its items are its list's, not controls of their own
    for child in node:
        if child is not None:
            walk(child, depth + 1, lines, unnamed, title, maps)


def check_menu(wanted):
    # A menu is a popup, which the application does not list among its
    # windows: a screen reader meets its items as they take the focus. So
    # does this, moving down the open menu once per item.
    import subprocess
    from gi.repository import GLib
    found = []

    def focused(event):
        if event.detail1 == 1 and event.source.getRoleName() in ("menu item", "check menu item"):
            found.append(event.source.name)

    def press(left):
        if left == 0:
            pyatspi.Registry.stop()
            return False
        subprocess.run(["xdotool", "key", "Down"], check=False)
        GLib.timeout_add(150, press, left - 1)
        return False

    pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")
    GLib.timeout_add(300, press, len(wanted) + 2)
    pyatspi.Registry.start()
    missing = [name for name in wanted if name not in found]
    print("menu: %d of %d items met by name" % (len(wanted) - len(missing), len(wanted)))
    if missing:
        print("menu: not met: %r; met: %r" % (missing, found))
        return 1
    return 0


def main():
    application, titles = sys.argv[1], sys.argv[2:]
    desktop = pyatspi.Registry.getDesktop(0)
    app = find(desktop, lambda a: a.name == application)
    if app is None:
        print("no application %r on the accessibility bus" % application)
        return 1
    if titles and titles[0] == "--menu":
        return check_menu(titles[1:])
    status = 0
    for title in titles:
        window = find(app, lambda w: w.name == title)
        if window is None:
            print("no window %r in %s" % (title, application))
            status = 1
            continue
        lines, unnamed, maps = [], [], []
        walk(window, 0, lines, unnamed, title, maps)
        for tiles in maps:
            print("%s: a treemap of %d rectangles" % (title, len(tiles)))
            if not tiles or any(role != "list item" or not name.strip() for role, name in tiles):
                print("%s: the treemap's rectangles are not named list items: %r" % (title, tiles))
                status = 1
        controls = sum(1 for line in lines if line.strip().split(":")[0] in CONTROLS)
        print("%s: %d controls, %d without a name" % (title, controls, len(unnamed)))
        if title.startswith("Folder Breakdown") and not maps:
            print("%s: no treemap" % title)
            status = 1
        if unnamed or controls == 0:
            print("\n".join(lines))
            print("\n".join(unnamed))
            status = 1
    return status


sys.exit(main())
