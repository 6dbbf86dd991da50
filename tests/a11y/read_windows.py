#!/usr/bin/env python3
"""Reads every window of the program through the accessibility bus, as a screen reader does.

Usage: read_windows.py PROGRAM START_FOLDER

Starts PROGRAM in START_FOLDER (it must run on an X server, on a session bus whose accessibility
bus the program and this script share), opens each of its windows by pressing buttons through
their accessible actions, and walks each window's accessible tree. It fails on any object that
can take the focus and has no name (a combo box needs a label that names it), on a control or
status panel without a name, on a folder box row that does not tell its place, and when adding
the folder on show to the list is not announced (the new list total, the new image fill value).
Ends the program with Quit.
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

program, start = sys.argv[1], sys.argv[2]
events = []
checked = []  # (window, focusable objects read)
# Controls a user works with; tool buttons among them do not take the focus but are still read.
CONTROLS = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_RADIO_BUTTON,
            pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU_BAR,
            pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE,
            pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PROGRESS_BAR,
            pyatspi.ROLE_STATUS_BAR)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def pump(seconds):
    """Lets the bus deliver events for `seconds`."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def wait_for(what, find, seconds=15):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = find()
        if found:
            return found
        pump(0.1)
    fail(what)


def children(node):
    try:
        return [c for c in node if c is not None]
    except Exception:  # an object that went away while it was read
        return []


def descendants(node):
    for child in children(node):
        yield child
        yield from descendants(child)


def state(node, kind):
    return node.getState().contains(kind)


def describe(node):
    parents = []
    p = node.parent
    while p is not None and p.getRole() != pyatspi.ROLE_APPLICATION:
        parents.append("%s %r" % (p.getRoleName(), p.name))
        p = p.parent
    return "%s %r (in %s)" % (node.getRoleName(), node.name, " / ".join(parents))


def find_program():
    for app in children(pyatspi.Registry.getDesktop(0)):
        try:
            if app.get_process_id() == child.pid:
                return app
        except Exception:
            pass
    return None


def window(title):
    """The program's window titled `title`, once it shows."""

    def find():
        app.clearCache()
        for w in children(app):
            if w.name == title and state(w, pyatspi.STATE_SHOWING):
                return w
        return None

    return wait_for("the window '%s' did not open" % title, find)


def gone(title):
    """Waits until no window titled `title` shows (a window that stays open is hidden)."""
    def find():
        app.clearCache()
        return all(w.name != title or not state(w, pyatspi.STATE_SHOWING)
                   for w in children(app))

    wait_for("the window '%s' did not close" % title, find)


def control(root, name, roles=(pyatspi.ROLE_PUSH_BUTTON,)):
    for node in descendants(root):
        if node.getRole() in roles and node.name == name:
            return node
    fail("no %s named '%s' in '%s'" % ("/".join(map(str, roles)), name, root.name))


def do_press(button):
    action = button.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click"):
            action.doAction(i)
            return True
    return False


def press(root, name):
    """Presses the button `name` in the window `root`. A tool button's press returns only once
    the window it opens has closed, so every press is made from a process of its own."""
    control(root, name)
    presses.append(subprocess.Popen(
        [sys.executable, __file__, "--press", str(child.pid), root.name, name]))


def labelled(node):
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                if relation.getTarget(i).name.strip():
                    return True
    return False


def read(w):
    """Walks the window: every object that can take the focus has a name, and so has every
    control and every status panel. Returns the number of focusable objects read."""
    w.clearCache()
    nameless = []
    focusable = 0
    for node in descendants(w):
        if state(node, pyatspi.STATE_FOCUSABLE):
            focusable += 1
            if not node.name.strip():
                nameless.append(describe(node))
        elif node.getRole() in CONTROLS and not node.name.strip():
            nameless.append(describe(node) + " (a control that does not take the focus)")
        # A combo box's name is its current text: the label that names it is what tells it.
        if node.getRole() == pyatspi.ROLE_COMBO_BOX and not labelled(node):
            nameless.append(describe(node) + " (no label names it)")
        if node.getRole() == pyatspi.ROLE_STATUS_BAR:
            panels = [p for p in descendants(node) if p.getRole() == pyatspi.ROLE_LABEL]
            if not panels or not all(p.name.strip() for p in panels):
                fail("in '%s' a status panel has no name: %s" % (w.name, [p.name for p in panels]))
    if nameless:
        fail("in '%s' these can take the focus and have no name:\n  %s"
             % (w.name, "\n  ".join(nameless)))
    if focusable == 0:
        fail("nothing in '%s' can take the focus" % w.name)
    checked.append((w.name, focusable))
    return focusable


def open_and_read(main, button, title, close):
    press(main, button)
    w = window(title)
    pump(0.3)
    read(w)
    press(w, close)
    gone(title)


def check_folder_box(main):
    box = control(main, "Folders", (pyatspi.ROLE_LIST,))
    rows = [(r.name, r.description) for r in children(box) if r.getRole() == pyatspi.ROLE_LIST_ITEM]
    chain = [p for p in start.split("/") if p]
    expected = [("/, parent folder", "/")]
    path = ""
    for i, part in enumerate(chain):
        path += "/" + part
        place = "folder on show" if i == len(chain) - 1 else "parent folder"
        expected.append(("%s, %s" % (part, place), path))
    for sub in sorted(d for d in os.listdir(start)
                      if os.path.isdir(os.path.join(start, d)) and not d.startswith(".")):
        expected.append(("%s, sub-folder" % sub, path + "/" + sub))
    if rows != expected:
        fail("the folder box reads\n  %s\nnot\n  %s" % (rows, expected))


def panel_names(main):
    bar = [n for n in descendants(main) if n.getRole() == pyatspi.ROLE_STATUS_BAR][0]
    return [n.name for n in descendants(bar) if n.getRole() == pyatspi.ROLE_LABEL]


def on_event(event):
    try:
        # Where the source stands: its index among its parent's children (-1 for an object its
        # parent does not list) and the parent's role.
        place = (event.source.getIndexInParent(), event.source.parent.getRoleName())
        # A description's change carries the new text in the source, not in any_data.
        data = (event.source.description if event.type.endswith("accessible-description")
                else event.any_data)
        events.append((event.type, event.source.name, event.source.getRoleName(), data, place))
    except Exception:
        pass


if sys.argv[1] == "--press":  # --press PID WINDOW BUTTON, from press()
    pid, title, name = int(sys.argv[2]), sys.argv[3], sys.argv[4]
    for app in children(pyatspi.Registry.getDesktop(0)):
        if app.get_process_id() == pid:
            for w in children(app):
                if w.name == title:
                    for node in descendants(w):
                        if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == name:
                            try:
                                sys.exit(0 if do_press(node) else 2)
                            except GLib.Error:
                                sys.exit(0)  # the program ended with the press (Quit)
    sys.exit(1)

presses = []
# The events a screen reader listens for; the program sends only those someone listens for.
pyatspi.Registry.registerEventListener(on_event, "object:property-change", "object:value-changed",
                                       "object:state-changed:selected")
child = subprocess.Popen([program], cwd=start)
try:
    app = wait_for("the program did not appear on the accessibility bus", find_program, 30)
    main = window("Tolvane")
    pump(1.0)
    read(main)
    check_folder_box(main)
    if panel_names(main)[3] != "No of files : 2":
        fail("the file count panel reads %r" % panel_names(main)[3])

    # Adding the folder on show changes the list total and the image fill: both are announced.
    before = panel_names(main)
    events.clear()
    press(main, "Add directory to list")
    total = wait_for("the list total did not change",
                     lambda: panel_names(main)[0] != before[0] and panel_names(main)[0])
    wait_for("the new list total %r was not announced" % total,
             lambda: any(e[0] == "object:property-change:accessible-name" and e[1] == total
                         for e in events))
    # The fill in the menu bar's corner is a progress bar among the window's children; its new
    # figure changes its description, told from its place in the tree, and no value change is
    # sent (a reader would speak it beside the announcement of the figure).
    fill = wait_for("the image fill's new figure was not told",
                    lambda: next((e for e in events
                                  if e[0] == "object:property-change:accessible-description"
                                  and e[1] == "Disc image" and " of 333000 sectors, " in e[3]),
                                 None))
    if fill[4][0] < 0 or fill[4][1] != "frame":
        fail("the image fill's figure is told from %r, not from the window's children"
             % (fill[4],))
    main.clearCache()
    gauges = [(n.name, n.description, n.queryValue().currentValue, state(n, pyatspi.STATE_SHOWING))
              for n in children(main) if n.getRole() == pyatspi.ROLE_PROGRESS_BAR]
    if len(gauges) != 1 or gauges[0][:2] != ("Disc image", fill[3]) or gauges[0][2] <= 0 \
            or not gauges[0][3]:
        fail("the window holds the progress bars (name, description, value, showing) %r" % gauges)
    pump(1.0)
    sent = [e for e in events if e[0] == "object:property-change:accessible-value"
            and e[1] == "Disc image"]
    if sent:
        fail("the image fill sent value changes: %r" % sent)
    read(main)

    # The file list is a table that reaches every row through its table interface; choosing a
    # row tells the cell that is chosen.
    files = control(main, "Files in the folder on show", (pyatspi.ROLE_TABLE,))
    if files.queryTable().nRows != 2:
        fail("the file list's table has %d rows" % files.queryTable().nRows)
    events.clear()
    files.queryTable().addRowSelection(1)
    wait_for("choosing b.bin in the file list was not told",
             lambda: any(e[0] == "object:state-changed:selected" and e[1] == "b.bin"
                         and e[2] == "table cell" for e in events))

    open_and_read(main, "View directorylist", "Tolvane - Chosen directories", "Exit")
    open_and_read(main, "Change drive", "Change drive", "OK")
    open_and_read(main, "Settings", "Tolvane - Settings", "Cancel")
    open_and_read(main, "Load directorylist", "Tolvane - Load directorylist", "Cancel")
    open_and_read(main, "Save directorylist", "Tolvane - Save directorylist", "Cancel")
    open_and_read(main, "About", "About Tolvane", "OK")
    open_and_read(main, "Empty directorylist", "Confirm", "No")

    # The export's first dialog ends with its OK, which opens the second.
    press(main, "Disc image")
    image = window("Tolvane - Disc image")
    pump(0.3)
    read(image)
    wait_for("the disc image figures did not come in",
             lambda: state(control(image, "Export for burning..."), pyatspi.STATE_ENABLED))
    press(image, "Export for burning...")
    read(window("Tolvane - Export for burning"))
    press(window("Tolvane - Export for burning"), "OK")
    commands = window("Tolvane - Commands for burning")
    pump(0.3)
    read(commands)
    press(commands, "OK")
    gone("Tolvane - Commands for burning")
    press(image, "Close")
    gone("Tolvane - Disc image")

    press(main, "Help")
    help_window = window("Tolvane Help")
    pump(0.3)
    read(help_window)

    press(main, "Quit program")
    try:
        status = child.wait(15)
    except subprocess.TimeoutExpired:
        fail("the program did not end after Quit")
    if status != 0:
        fail("the program ended with status %d" % status)
    print("read %d windows (focusable objects): %s"
          % (len({name for name, _ in checked}), ", ".join("%s %d" % c for c in checked)))
    for p in presses:
        if p.wait(15) != 0:
            fail("the press of %s found no button to press" % " in ".join(p.args[:3:-1]))
finally:
    for p in presses + [child]:
        if p.poll() is None:
            p.kill()
            p.wait()
