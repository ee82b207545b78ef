"""What a screen reader finds in the window, over AT-SPI.

Runs inside a private session bus (run.sh): starts a virtual display, the accessibility bus and the
program, then looks for the window, the sidebar's rows, a found item's row by what it says, and the
named search field. Every wait is a bounded poll of the bus; none decides the outcome by its length.
"""

import os
import re
import signal
import socket
import subprocess
import sys
import time

import pyatspi

ATTEMPTS = 300  # polls of 0.1 s: up to half a minute for each thing awaited
started = []


def stop_all():
    """Ends what this script started, last first, each by its own handle."""
    for process in reversed(started):
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    stop_all()
    sys.exit(1)


def poll(what, find):
    """find() until it answers something other than None, a bounded number of times."""
    for _ in range(ATTEMPTS):
        for process in started:
            if process.poll() is not None:
                said = process.stderr.read().decode(errors="replace") if process.stderr else ""
                fail("%s ended early (status %s) while waiting for %s\n%s" % (process.args[0], process.returncode,
                                                                              what, said))
        try:
            found = find()
        except Exception:  # the tree changes under us while the window builds: ask again
            found = None
        if found is not None:
            return found
        time.sleep(0.1)
    fail("not found: " + what)


def start_display():
    # -noreset: an X server starts afresh each time its last client leaves, and refuses connections
    # meanwhile; the accessibility bus launcher and the probe below connect and leave before the program.
    read_end, write_end = os.pipe()
    display = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x900x24", "-nolisten", "tcp",
                                "-noreset"],
                               pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    started.append(display)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as reader:
        while not number.endswith(b"\n"):
            chunk = reader.read(1)
            if not chunk:
                fail("the virtual display did not start")
            number += chunk
    number = number.decode().strip()

    def accepting():
        # The display takes connections on its socket: only then may the program open it.
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as probe:
            probe.connect("/tmp/.X11-unix/X" + number)
        return True

    poll("the virtual display", accepting)
    return ":" + number


def walk(node, depth=0):
    """Every object under node, depth first; bounded, as a broken tree must not hang the test."""
    if node is None or depth > 40:
        return
    yield node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        yield from walk(child, depth + 1)


def find(root, role, name=None, pattern=None):
    for node in walk(root):
        if node.getRole() != role:
            continue
        if name is not None and node.name != name:
            continue
        if pattern is not None and not re.fullmatch(pattern, node.name or ""):
            continue
        return node
    return None


def choose_sidebar_row(sidebar, title):
    """Chooses a sidebar row the way assistive technology does: by the row's own action."""
    for index in range(sidebar.childCount):
        child = sidebar.getChildAtIndex(index)
        if child.name == title or (child.name or "").startswith(title + ","):
            action = child.queryAction()
            names = [action.getName(number) for number in range(action.nActions)]
            for number, name in enumerate(names):
                if name.lower() == "toggle":
                    if not action.doAction(number):
                        fail("the row %s refused its action" % title)
                    return
            fail("the row %s has no action to choose it: %r" % (title, names))
    fail("no sidebar row " + title)


def main():
    program = sys.argv[1]
    display = start_display()
    os.environ["DISPLAY"] = display
    os.environ.pop("WAYLAND_DISPLAY", None)
    # The accessibility bus, announced on this session bus (and on the display).
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                stderr=subprocess.DEVNULL)
    started.append(launcher)
    # Asked without activating it: the launcher started here is the one that must answer.
    poll("the accessibility bus", lambda: True if "boolean true" in subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
         "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
        capture_output=True, text=True).stdout else None)

    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                       LC_ALL="C.UTF-8", LANG="en_US.UTF-8")
    app = subprocess.Popen([program], env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    started.append(app)
    try:
        desktop = pyatspi.Registry.getDesktop(0)

        def application():
            for index in range(desktop.childCount):
                candidate = desktop.getChildAtIndex(index)
                if candidate is not None and (candidate.name or "").lower() == "brindlewick":
                    return candidate
            return None

        accessible = poll("the program on the accessibility bus", application)
        window = poll("the window", lambda: find(accessible, pyatspi.ROLE_FRAME))
        sidebar = poll("the sidebar", lambda: find(window, pyatspi.ROLE_LIST, name="Sidebar"))
        rows = [sidebar.getChildAtIndex(index).name for index in range(sidebar.childCount)]
        for title in ("Overview", "Applications", "Disk Usage", "App Caches", "Trash"):
            if not any(row == title or row.startswith(title + ",") for row in rows):
                fail("the sidebar has no row %r: %r" % (title, rows))

        # A category: its found item says its name, size, folder and tick.
        choose_sidebar_row(sidebar, "App Caches")
        row = poll("the found item's row", lambda: find(window, pyatspi.ROLE_TABLE_CELL,
                                                         pattern=r"atlas-maps, [0-9.,]+ [kKMG]?B, in ~/\.cache, ticked"))
        print("found item: " + row.name)
        # The sidebar row now carries the category's figure.
        poll("the sidebar's figure", lambda: next((sidebar.getChildAtIndex(index) for index in range(sidebar.childCount)
                                                   if re.fullmatch(r"App Caches, [0-9.,]+ [kKMG]?B",
                                                                   sidebar.getChildAtIndex(index).name or "")), None))

        # Moving it to the (sandboxed) Trash: the outcome comes as an alert that says it.
        button = find(window, pyatspi.ROLE_PUSH_BUTTON, name="Move to Trash")
        if button is None:
            fail("no button Move to Trash")
        press = button.queryAction()
        if not press.doAction(0):
            fail("Move to Trash refused its action")
        alert = poll("the outcome's alert", lambda: find(window, pyatspi.ROLE_ALERT, pattern=r"Moved .+ to the Trash.*"))
        print("outcome: " + alert.name)

        # The applications: the search field has a name of its own.
        choose_sidebar_row(sidebar, "Applications")
        field = poll("the named search field", lambda: find(window, pyatspi.ROLE_TEXT, name="Search applications"))
        if not field.getState().contains(pyatspi.STATE_EDITABLE):
            fail("the search field is not editable")
        print("search field: " + field.name)
    finally:
        stop_all()
    print("PASS")


if __name__ == "__main__":
    main()
