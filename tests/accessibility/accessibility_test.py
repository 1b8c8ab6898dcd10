#!/usr/bin/python3
"""Reads the running program through the accessibility bus, as a screen reader
would: every control of the main window, the Fix Old Name dialog and the
About box has the name and role a user hears, and a description; the keyboard
focus comes back to where it was after a rename.

Runs inside run_accessibility_test.sh (a private session bus with the
accessibility bus, under Xvfb). Argument: the kavrin executable.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# Decoration: frames and separators need no name; labels are read as their
# text; group boxes are read as their title.
UNNAMED_ROLES = {"frame", "separator", "filler"}

MAIN_WINDOW = [
    ("text", "Path"),
    ("push button", "Go"),
    ("push button", "Quick locations"),
    ("push button", "Home"),
    ("push button", "Update drives"),
    ("push button", "Collapse tree"),
    ("tree", "Source tree"),
    ("check box", "Hidden files"),
    ("check box", "System files"),
    ("table", "Source list"),
    ("push button", "Add selected"),
    ("push button", "Remove selected"),
    ("push button", "Add checked"),
    ("push button", "Remove checked"),
    ("push button", "Add all"),
    ("push button", "Remove all"),
    ("label", "Path"),
    ("text", "Destination path"),
    ("push button", "Destination"),
    ("push button", "Explore destination"),
    ("table", "Index list"),
    ("label", "Kavrin:"),
    ("progress bar", "Progress"),
    ("panel", "General"),
    ("check box", "Always on top"),
    ("separator", ""),
    ("check box", "Change destination"),
    ("check box", "Permit duplicates"),
    ("push button", "Remove duplicates"),
    ("separator", ""),
    ("push button", "Project menu"),
    ("panel", "Type"),
    ("radio button", "Files"),
    ("radio button", "Folders"),
    ("panel", "Template"),
    ("radio button", "Numbers"),
    ("radio button", "Letters"),
    ("separator", ""),
    ("check box", "Automatic digits"),
    ("push button", "Fix old names"),
    ("label", "Start From:"),
    ("text", "Start from"),
    ("label", "Format:"),
    ("text", "Format"),
    ("push button", "Format menu"),
    ("label", "Suffix:"),
    ("text", "Suffix"),
    ("push button", "Preview"),
    ("panel", "List"),
    ("push button", "Move up"),
    ("push button", "Move down"),
    ("label", "Set Step"),
    ("text", "Step"),
    ("spin button", "Set step"),
    ("push button", "Rename"),
    ("push button", "Undo"),
    ("push button", "About"),
    ("push button", "Cancel"),
    ("unknown", "Size grip"),
    ("scroll bar", "Scroll window sideways"),
    ("scroll bar", "Scroll window up and down"),
]

FIX_NAME = [
    ("label", "/n expression must be used in format!"),
    ("frame", ""),
    ("label", "1 >"),
    ("label", "Replace:"),
    ("text", "Replace"),
    ("label", "With:"),
    ("text", "With"),
    ("label", "2 >"),
    ("check box", "Remove numbers"),
    ("label", "3 >"),
    ("label", "Remove from beginning:"),
    ("text", "Remove from beginning"),
    ("spin button", "Set characters to remove from beginning"),
    ("label", "Remove from end:"),
    ("text", "Remove from end"),
    ("spin button", "Set characters to remove from end"),
    ("label", "4 >"),
    ("radio button", "No case fix"),
    ("radio button", "Standard English letters case"),
    ("radio button", "First letter to upper case"),
    ("radio button", "First letter in each word upper case"),
    ("push button", "OK"),
    ("push button", "Apply"),
    ("push button", "Reset"),
]

ABOUT = [
    ("frame", ""),
    ("frame", ""),
    ("label", "Kavrin v2.3"),
    ("label", "Author:  Kavrin team"),
    ("label", "eMail:"),
    ("link", "kavrin@example.org"),
    ("label", "Home Page:"),
    ("link", "Check for Update"),
    ("separator", ""),
]

# The arrows inside each spin button.
ARROWS = {
    "Set step": ["Increase step", "Decrease step"],
    "Set characters to remove from beginning": ["Remove one more from beginning", "Remove one fewer from beginning"],
    "Set characters to remove from end": ["Remove one more from end", "Remove one fewer from end"],
}

HEADERS = {
    "Source tree": ["Folders"],
    "Source list": ["Index", "File Name", "Path"],
    "Index list": ["Index", "Old Name", "Preview", "Result", "Source Path"],
}

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, flush=True)


def wait_for(what, probe, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.2)
    raise SystemExit("FAIL: timed out waiting for " + what)


def children(obj):
    return [c for c in (obj.get_child_at_index(i) for i in range(obj.get_child_count())) if c is not None]


def the_app():
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app.get_name() == "Kavrin" and app.get_child_count() > 0:
            return app
    return None


def window(app, name):
    for w in children(app):
        if w.get_name() == name and w.get_state_set().contains(Atspi.StateType.SHOWING):
            return w
    return None


def control(win, name, role):
    for c in children(win):
        if c.get_name() == name and c.get_role_name() == role:
            return c
    fail(f"no {role} named {name!r}")
    return None


def check_window(win, expected, title):
    seen = [(c.get_role_name(), c.get_name()) for c in children(win)]
    missing = sorted(set(expected) - set(seen))
    extra = sorted(set(seen) - set(expected))
    if missing or extra or sorted(seen) != sorted(expected):
        fail(f"{title}: controls differ; missing {missing}, unexpected {extra}")
    for c in children(win):
        role, name = c.get_role_name(), c.get_name()
        if role in UNNAMED_ROLES or role in ("label", "panel", "unknown"):
            continue
        if not c.get_description():
            fail(f"{title}: {role} {name!r} has no description")
        if role == "spin button":
            arrows = [a.get_name() for a in children(c)]
            if arrows != ARROWS.get(name):
                fail(f"{title}: arrows of {name!r} are {arrows}")
            if c.get_maximum_value() <= c.get_minimum_value():
                fail(f"{title}: spin button {name!r} has no range")
        if name in HEADERS:
            headers = [h.get_name() for h in children(c) if h.get_role_name() == "table column header"]
            if headers != HEADERS[name]:
                fail(f"{title}: column headers of {name!r} are {headers}")


def press(obj):
    obj.do_action(0)


def focused(obj):
    return obj.get_state_set().contains(Atspi.StateType.FOCUSED)


def table_texts(table, column):
    return [table.get_accessible_at(row, column).get_name() for row in range(table.get_n_rows())]


def rename_keeps_the_focus(main, photos):
    """Types the photos' folder, adds every file, renames them with the focus
    on "Rename": afterwards the focus is on "Rename" again."""
    path = control(main, "Path", "text")
    path.set_text_contents(photos)
    press(control(main, "Go", "push button"))
    index_list = control(main, "Index list", "table")
    press(control(main, "Add all", "push button"))
    wait_for("the photos in the index list", lambda: index_list.get_n_rows() == 3)
    sources = table_texts(index_list, 4)
    if not all(s.startswith(photos + "/") for s in sources):
        raise SystemExit(f"FAIL: the index list holds {sources}, not the photos; nothing renamed")
    rename = control(main, "Rename", "push button")
    rename.grab_focus()
    wait_for("the focus on Rename", lambda: focused(rename))
    press(rename)
    wait_for("the rename", lambda: sorted(os.listdir(photos)) == ["1.jpg", "2.jpg", "3.jpg"])
    undo = control(main, "Undo", "push button")
    wait_for("the end of the rename", lambda: undo.get_state_set().contains(Atspi.StateType.ENABLED))
    time.sleep(0.5)
    if not focused(rename):
        now = [c.get_name() for c in children(main) if focused(c)]
        fail(f"after the rename the focus is on {now}, not on Rename")


def main():
    program = os.path.abspath(sys.argv[1])
    scratch = tempfile.mkdtemp(prefix="kavrin-a11y-")
    env = dict(os.environ)
    for variable, folder in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                             ("XDG_STATE_HOME", "state")):
        env[variable] = os.path.join(scratch, folder)
        os.makedirs(env[variable])
    photos = os.path.join(scratch, "photos")
    os.makedirs(photos)
    for name in ("IMG_0457.jpg", "IMG_0012.jpg", "IMG_0831.jpg"):
        with open(os.path.join(photos, name), "w") as f:
            f.write(name)
    env.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    proc = subprocess.Popen([program], env=env, cwd=scratch)
    try:
        app = wait_for("the program on the accessibility bus", the_app)
        main_window = wait_for("the main window", lambda: window(app, "Kavrin"))
        check_window(main_window, MAIN_WINDOW, "main window")
        rename_keeps_the_focus(main_window, photos)

        press(control(main_window, "Fix old names", "push button"))
        fix = wait_for("Fix Old Name", lambda: window(app, "Fix Old Name"))
        check_window(fix, FIX_NAME, "Fix Old Name")

        press(control(main_window, "About", "push button"))
        about = wait_for("the About box", lambda: window(app, "About Kavrin"))
        check_window(about, ABOUT, "About")
    finally:
        proc.terminate()
        proc.wait(10)
        shutil.rmtree(scratch, ignore_errors=True)
    if failures:
        print(f"{len(failures)} failure(s)")
        return 1
    print("accessibility: every control named and described, focus kept")
    return 0


if __name__ == "__main__":
    sys.exit(main())
