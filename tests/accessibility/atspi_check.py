"""Checks the editor and the game window through the accessibility bus, as a
screen reader sees them: every control has a Russian name and a role, and
the story the game tells reaches the bus as it is written.

Run by atspi_test.sh, which starts the X server, the session bus and the
accessibility bus; argument: the program, with the scenario to open.
"""
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

CYRILLIC = re.compile("[А-Яа-яЁё]")
# The roles of the controls a user reaches; their names must say what they are.
CONTROLS = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_LIST, pyatspi.ROLE_TREE, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SPIN_BUTTON,
}
STORY = "Здесь темно."

failures = []


def find_app(name, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def walk(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    for child in node:
        yield from walk(child, depth + 1)


WINDOWS = {pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG, pyatspi.ROLE_WINDOW}


def frames(app):
    return [f for f in app if f is not None]


def check_controls(frame):
    checked = 0
    for node in walk(frame):
        state = node.getState()
        if node.getRole() not in CONTROLS or not state.contains(pyatspi.STATE_SHOWING):
            continue
        if not state.contains(pyatspi.STATE_FOCUSABLE) and node.getRole() != pyatspi.ROLE_MENU_ITEM:
            continue
        checked += 1
        if not CYRILLIC.search(node.name or ""):
            failures.append("%s: %s %r has no Russian name" % (frame.name, node.getRoleName(), node.name))
    if checked == 0:
        failures.append("%s: no controls found" % frame.name)
    print("%s: %d controls checked" % (frame.name, checked))


def press(frame, name):
    for node in walk(frame):
        if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == name:
            node.queryAction().doAction(0)
            return True
    failures.append("%s: no button %r" % (frame.name, name))
    return False


def main():
    program = sys.argv[1:]
    child = subprocess.Popen(program)
    try:
        app = find_app("mirvol")
        if app is None:
            print("the program never reached the accessibility bus")
            return 1
        time.sleep(1)
        editor = next((f for f in frames(app) if "Мирвол" in f.name), None)
        if editor is None:
            print("no editor window among", [f.name for f in frames(app)])
            return 1
        check_controls(editor)

        heard = []

        def on_insert(event):
            heard.append(event.any_data or "")
            if any(STORY in text for text in heard):
                pyatspi.Registry.stop()

        pyatspi.Registry.registerEventListener(on_insert, "object:text-changed:insert")
        GLib.timeout_add_seconds(15, lambda: pyatspi.Registry.stop() or False)
        GLib.idle_add(lambda: press(editor, "Запустить") and False)
        pyatspi.Registry.start()
        if not any(STORY in text for text in heard):
            failures.append("the story never reached the bus; heard %r" % heard)

        game = next((f for f in frames(app) if f.getState().contains(pyatspi.STATE_SHOWING)
                     and f is not editor and "Мирвол 3.0" in f.name), None)
        if game is None:
            failures.append("no game window among %r" % [f.name for f in frames(app)])
        else:
            if game.getRole() not in WINDOWS:
                failures.append("the game window is a %s, not a window" % game.getRoleName())
            check_controls(game)
    finally:
        child.kill()
        child.wait()
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


sys.exit(main())
