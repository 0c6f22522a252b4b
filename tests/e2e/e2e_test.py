#!/usr/bin/python3
"""Tabulon from start to quit as a screen-reader user meets it.

The real program runs in a private X display with its own session and
accessibility buses, as a user starts it: no arguments, no test hooks. The
test finds everything through the accessibility tree (AT-SPI) by role, name
and text, types through the program's real key handling, and presses buttons
both from the keyboard and through the accessibility Action interface. It
pastes a table through the real clipboard, types dead keys, and at the end
starts a window manager to minimize windows and ask for them again.

Usage: e2e_test.py PATH-TO-TABULON
Exit status: 0 passed, 1 failed, 77 skipped (a tool or binding is missing).
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

SKIP = 77
WAIT = 20.0  # seconds any one expected change may take on a loaded machine
SPLASH_TIMER = 4.0  # seconds from the splash window's creation to its one hand-over by its timer

REFERENCE_TABLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "reference_tables.tsv")


def reference_table(name):
    """A table of the reference file, shared with the engine and window tests:
    its counts, the notice before its results, and its result lines."""
    with open(REFERENCE_TABLES, encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip() and not line.startswith("#")]
    header, tables = rows[0], rows[1:]
    for fields in tables:
        table = dict(zip(header, fields))
        if table["name"] == name:
            counts = [[int(cell) for cell in row.split(",")] for row in table["grid"].split(";")]
            lines = [table[key] for key in ("chi_square_line", "contingency_line", "phi_line", "kappa_line")]
            return counts, table["notice"], [line for line in lines if line]
    raise KeyError(f"no reference table named {name!r} in {REFERENCE_TABLES}")


TABLE, CAUTION, RESULTS = reference_table("3 x 3, one small cell")

# X keysyms, and the modifier masks the accessibility registry locks.
TAB, RETURN, ESCAPE, SPACE = 0xFF09, 0xFF0D, 0xFF1B, 0x20
RIGHT, DOWN, SHIFT_KEY, ALT_KEY = 0xFF53, 0xFF54, 0xFFE1, 0xFFE9
SHIFT_MASK, CONTROL_MASK = 1, 4

A11Y_BUS_SERVICE = "/usr/share/dbus-1/services/org.a11y.Bus.service"


class Failure(Exception):
    pass


def cell_name(row, column):
    return f"Row {row}, column {column}"


def skip_reason():
    for tool in ("Xvfb", "dbus-daemon", "dbus-send", "xclip", "xdotool", "xprop", "setxkbmap", "openbox"):
        if not shutil.which(tool):
            return f"{tool} is not installed"
    launcher = None
    if os.path.exists(A11Y_BUS_SERVICE):
        with open(A11Y_BUS_SERVICE) as f:
            launcher = next((line.split("=", 1)[1].split()[0] for line in f if line.startswith("Exec=")), None)
    if not launcher or not os.access(launcher, os.X_OK):
        return "the AT-SPI bus launcher (at-spi2-core) is not installed"
    try:
        import gi
        gi.require_version("Atspi", "2.0")
    except (ImportError, ValueError) as error:
        return f"the AT-SPI Python bindings are missing ({error})"
    return None


def die_with_parent():
    # Children end with the test even when it is killed outright.
    ctypes.CDLL(None).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def process_state(pid):
    """State letter and parent pid of a process, or None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return fields[0], int(fields[1])
    except (OSError, IndexError, ValueError):
        return None


def child_pids(root):
    """Every process below root, parents before their children."""
    children = {}
    for entry in filter(str.isdigit, os.listdir("/proc")):
        state = process_state(entry)
        if state:
            children.setdefault(state[1], []).append(int(entry))
    found, todo = [], [root]
    while todo:
        for child in children.get(todo.pop(0), []):
            found.append(child)
            todo.append(child)
    return found


def end_process(pid, popen=None):
    """Asks the process to end, then makes it."""
    def gone():
        if popen is not None:
            return popen.poll() is not None
        state = process_state(pid)
        return state is None or state[0] == "Z"
    for sig in (signal.SIGTERM, signal.SIGKILL):
        if gone():
            return
        try:
            os.kill(pid, sig)
        except ProcessLookupError:
            return
        deadline = time.monotonic() + 3
        while not gone() and time.monotonic() < deadline:
            time.sleep(0.02)


class Session:
    """A private X display, session bus and accessibility bus."""

    def __init__(self):
        self.run_dir = tempfile.mkdtemp(prefix="tabulon-e2e-")
        os.chmod(self.run_dir, 0o700)
        self.xvfb = self.dbus = self.program = self.window_manager = None

    def log(self, name):
        """A file in the run folder that a process writes its output to."""
        return open(os.path.join(self.run_dir, name + ".log"), "w")

    def log_text(self, name):
        try:
            with open(os.path.join(self.run_dir, name + ".log"), errors="replace") as f:
                return f.read()[-4000:]
        except OSError:
            return ""

    def start(self):
        env = os.environ
        env["XDG_RUNTIME_DIR"] = self.run_dir
        for name in ("XDG_CURRENT_DESKTOP", "AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE", "WAYLAND_DISPLAY"):
            env.pop(name, None)

        read_end, write_end = os.pipe()
        # -noreset: the server would otherwise reset, refusing connections for a
        # moment, whenever its last client leaves, as the bus launcher does.
        with self.log("xvfb") as log:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                 "-noreset"],
                pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=log, preexec_fn=die_with_parent)
        os.close(write_end)
        # Xvfb writes the number and then a line break; both must find the pipe open.
        with os.fdopen(read_end) as numbers:
            display = numbers.readline().strip()
        if not display.isdigit():
            raise Failure(f"Xvfb did not start (status {self.xvfb.poll()}): {self.log_text('xvfb')}")
        env["DISPLAY"] = ":" + display
        # A layout with dead keys of its own, set before the program starts:
        # xdotool would otherwise map each dead key to a spare key code just
        # for its press and back, a change the program may read too late.
        subprocess.run(["setxkbmap", "-layout", "us", "-variant", "intl"], check=True, timeout=WAIT)

        with self.log("dbus") as log:
            self.dbus = subprocess.Popen(
                ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                stdout=subprocess.PIPE, stderr=log, text=True, preexec_fn=die_with_parent)
        address = self.dbus.stdout.readline().strip()
        if not address:
            raise Failure(f"dbus-daemon did not start (status {self.dbus.poll()}): {self.log_text('dbus')}")
        env["DBUS_SESSION_BUS_ADDRESS"] = address

        # Qt does not start the accessibility bus; asking for its address does.
        reply = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], capture_output=True, text=True, timeout=WAIT)
        if reply.returncode != 0 or '"' not in reply.stdout:
            raise Failure(f"the accessibility bus did not start: {reply.stderr.strip()}")
        self.a11y_address = reply.stdout.split('"')[1]
        print(f"display :{display}, accessibility bus {self.a11y_address}")

    def start_program(self, path):
        # C.UTF-8: the compose input context composes dead keys into text.
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="C.UTF-8")
        with self.log("program") as log:
            self.program = subprocess.Popen([path], env=env, stdin=subprocess.DEVNULL, stdout=log,
                                            stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        return self.program

    def start_window_manager(self):
        with self.log("openbox") as log:
            self.window_manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=log, stderr=subprocess.STDOUT,
                                                   preexec_fn=die_with_parent)

    def window_manager_running(self):
        reply = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True)
        return "window id" in reply.stdout

    def x_window(self, title):
        """The mapped top-level window with this title, as an X id, or None."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                               capture_output=True, text=True).stdout.split()
        return found[0] if len(found) == 1 else None

    def wm_state(self, window):
        """Normal or Iconic, as the window manager keeps it."""
        reply = subprocess.run(["xprop", "-id", window, "WM_STATE"], capture_output=True, text=True).stdout
        for line in reply.splitlines():
            if "window state:" in line:
                return line.split(":", 1)[1].strip()
        return None

    def offer_clipboard(self, text):
        """Another program holding `text` on the clipboard, until ended."""
        offer = subprocess.Popen(["xclip", "-selection", "clipboard", "-quiet"], stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
        offer.stdin.write(text.encode())
        offer.stdin.close()
        return offer

    def clipboard_text(self):
        reply = subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, timeout=WAIT)
        return reply.stdout.decode(errors="replace") if reply.returncode == 0 else None

    def stop(self):
        if self.program:
            end_process(self.program.pid, self.program)
        if self.window_manager:
            end_process(self.window_manager.pid, self.window_manager)
        if self.dbus:
            # The bus launcher, its bus and the registry, started on demand.
            for pid in reversed(child_pids(self.dbus.pid)):
                end_process(pid)
            end_process(self.dbus.pid, self.dbus)
        if self.xvfb:
            end_process(self.xvfb.pid, self.xvfb)
        shutil.rmtree(self.run_dir, ignore_errors=True)


class Screen:
    """The program as AT-SPI shows it, and a keyboard."""

    def __init__(self, session, Atspi, GLib, Gio):
        self.session, self.Atspi, self.GLib, self.Gio = session, Atspi, GLib, Gio
        self.app = None
        # For calls whose answer is not awaited (press_without_reply).
        self.a11y_bus = Gio.DBusConnection.new_for_address_sync(
            session.a11y_address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)

    # Waiting

    def wait_for(self, what, probe, timeout=WAIT):
        """Polls probe until it gives a true value, and returns that value."""
        deadline = time.monotonic() + timeout
        last_error = None
        while True:
            try:
                value = probe()
                if value:
                    return value
            except self.GLib.Error as error:  # an object that went away meanwhile
                last_error = error
            if self.session.program.poll() is not None:
                raise Failure(f"the program ended (status {self.session.program.returncode}) "
                              f"while waiting for {what}")
            if time.monotonic() > deadline:
                detail = f" (last error: {last_error.message})" if last_error else ""
                raise Failure(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
            self.GLib.MainContext.default().iteration(False)
            time.sleep(0.01)

    # The tree

    def find_application(self, pid):
        def probe():
            desktop = self.Atspi.get_desktop(0)
            for i in range(desktop.get_child_count()):
                app = desktop.get_child_at_index(i)
                if app is not None and app.get_process_id() == pid:
                    return app
            return None
        self.app = self.wait_for(f"an application with pid {pid} on the accessibility bus", probe)
        # States and texts change under the test: always ask the program.
        self.app.set_cache_mask(self.Atspi.Cache.NONE)
        return self.app

    def children(self, node):
        found = (node.get_child_at_index(i) for i in range(node.get_child_count()))
        return [child for child in found if child is not None]  # one may go while we look

    def descendants(self, node):
        todo = self.children(node)
        while todo:
            child = todo.pop(0)
            yield child
            todo.extend(self.children(child))

    def find(self, root, role, name=None):
        return [node for node in self.descendants(root)
                if node.get_role() == role and (name is None or node.get_name() == name)]

    def find_one(self, root, role, name):
        found = self.find(root, role, name)
        if len(found) != 1:
            raise Failure(f"expected one {self.Atspi.Role(role).value_nick} named {name!r}, found {len(found)}")
        return found[0]

    def has(self, node, *states):
        state_set = node.get_state_set()
        return all(state_set.contains(state) for state in states)

    def showing(self, node):
        S = self.Atspi.StateType
        return self.has(node, S.SHOWING, S.VISIBLE)

    def focused(self, node):
        return self.has(node, self.Atspi.StateType.FOCUSED)

    def windows(self, role):
        return [w for w in self.children(self.app) if w.get_role() == role and self.showing(w)]

    def text(self, node):
        return self.Atspi.Text.get_text(node, 0, -1)

    def dump(self, node, depth=0):
        """The showing part of the tree below node, for diagnostics."""
        lines = []
        try:
            if depth and not self.showing(node):
                return lines
            S = self.Atspi.StateType
            flags = ["focused"] if self.has(node, S.FOCUSED) else []
            if not self.has(node, S.ENABLED):
                flags.append("disabled")
            text = f" text={self.text(node)!r}" if "Text" in node.get_interfaces() else ""
            lines.append(f"{'  ' * depth}{node.get_role_name()} {node.get_name()!r}{text} {' '.join(flags)}")
            for child in self.children(node):
                lines += self.dump(child, depth + 1)
        except self.GLib.Error as error:
            lines.append(f"{'  ' * depth}(gone: {error.message})")
        return lines

    # Acting

    def key(self, keysym, modifiers=0):
        """One key pressed and released, with modifiers held down."""
        T = self.Atspi.KeySynthType
        if modifiers:
            self.Atspi.generate_keyboard_event(modifiers, None, T.LOCKMODIFIERS)
        try:
            self.Atspi.generate_keyboard_event(keysym, None, T.SYM)
        finally:
            if modifiers:
                self.Atspi.generate_keyboard_event(modifiers, None, T.UNLOCKMODIFIERS)

    def action_index(self, node, action):
        Action = self.Atspi.Action
        name_of = getattr(Action, "get_name", None) or Action.get_action_name  # renamed in AT-SPI 2.48
        names = [name_of(node, i) for i in range(Action.get_n_actions(node))]
        if action not in names:
            raise Failure(f"{node.get_name()!r} offers no {action!r} action, only {names}")
        return names.index(action)

    def press(self, node):
        if not self.Atspi.Action.do_action(node, self.action_index(node, "Press")):
            raise Failure(f"pressing {node.get_name()!r} through its Action interface failed")

    def press_without_reply(self, node):
        """Press for a button that opens a modal dialog: its answer may come
        only once the dialog closes, so none is awaited."""
        message = self.Gio.DBusMessage.new_method_call(
            node.app.bus_name, node.path, "org.a11y.atspi.Action", "DoAction")
        message.set_body(self.GLib.Variant("(i)", (self.action_index(node, "Press"),)))
        message.set_flags(self.Gio.DBusMessageFlags.NO_REPLY_EXPECTED)
        self.a11y_bus.send_message(message, self.Gio.DBusSendMessageFlags.NONE)
        self.a11y_bus.flush_sync(None)


class TabulonRun:
    """The steps of one run, in the order a user takes them."""

    def __init__(self, screen):
        self.s = screen
        self.Role = screen.Atspi.Role
        self.State = screen.Atspi.StateType

    def step(self, what):
        print(f"ok: {what}", flush=True)

    def splash_hands_over(self):
        s = self.s
        # The splash is the first window; the main window comes at hand-over.
        splash = s.wait_for("the splash window", lambda: s.children(s.app))[0]
        self.splash_seen = time.monotonic()  # no earlier than its timer started
        if splash.get_role() != self.Role.FRAME or splash.get_name() != "Tabulon":
            raise Failure(f"the first window is a {splash.get_role_name()} named {splash.get_name()!r}, "
                          "not a frame named 'Tabulon'")
        s.find_one(splash, self.Role.FILLER, "Tabulon title")
        # On a slow machine its four seconds may be over before the key.
        s.wait_for("the splash window to be active or gone",
                   lambda: s.has(splash, self.State.ACTIVE) or not s.showing(splash))
        s.key(SHIFT_KEY)

        def main_window():
            frames = [w for w in s.windows(self.Role.FRAME) if w.path != splash.path]
            return frames if frames and not s.showing(splash) else None
        self.main = s.wait_for("the main window to take over from the splash", main_window)[0]
        if self.main.get_name() != "Tabulon":
            raise Failure(f"the main window is named {self.main.get_name()!r}")
        self.step("the splash, named, hands over to the main window")

    def main_window_is_named(self):
        s = self.s
        texts = {node.get_name(): node for node in s.find(self.main, self.Role.TEXT)}
        expected = [cell_name(r, c) for r in range(1, 11) for c in range(1, 11)]
        missing = [name for name in expected if name not in texts]
        if missing or len(texts) != 100:
            raise Failure(f"cells missing by name: {missing[:5]}; text fields found: {sorted(texts)[:5]}...")
        self.cells = {name: texts[name] for name in expected}
        for name, cell in self.cells.items():
            if not s.has(cell, self.State.EDITABLE, self.State.FOCUSABLE, self.State.SHOWING):
                raise Failure(f"cell {name!r} is not an editable, focusable, showing field")
        self.calculate = s.find_one(self.main, self.Role.PUSH_BUTTON, "Calculate")
        self.clear = s.find_one(self.main, self.Role.PUSH_BUTTON, "Clear")
        # Headings spaced out letter by letter are read as words.
        for heading in ("Variable #1", "Variable #2"):
            if not s.showing(s.find_one(self.main, self.Role.LABEL, heading)):
                raise Failure(f"the heading {heading!r} is not showing")
        s.wait_for("the first cell to have the focus", lambda: s.focused(self.cell(1, 1)))
        self.step("100 cells, Calculate, Clear and both headings found by name")

    def cell(self, row, column):
        return self.cells[cell_name(row, column)]

    def type_into_focused(self, cell, keys, expected):
        for ch in keys:
            self.s.key(ord(ch))
        self.s.wait_for(f"{cell.get_name()!r} to read {expected!r} after typing {keys!r}",
                        lambda: self.s.text(cell) == expected)

    def keyboard_walk_types_table(self):
        """Tab visits every cell row by row, then Calculate, Clear and the
        first cell again; the table is typed on the way."""
        s = self.s
        chain = list(self.cells.values()) + [self.calculate, self.clear, self.cell(1, 1)]
        for i, node in enumerate(chain[:-1]):
            row, column = divmod(i, 10)
            if row < len(TABLE) and column < len(TABLE[row]):
                value = str(TABLE[row][column])
                # The cell drops a letter and keeps the digits around it.
                keys = value[0] + "x" + value[1:] if i == 0 else value
                self.type_into_focused(node, keys, value)
            s.key(TAB)
            after = chain[i + 1]
            s.wait_for(f"Tab from {node.get_name()!r} to move the focus to {after.get_name()!r}",
                       lambda: s.focused(after))
        self.step("Tab runs row by row through the cells to Calculate, Clear and back; "
                  "typed digits land, a typed letter does not")

    def alert_reads_caution(self):
        """The message box's text, read; its OK button."""
        s = self.s
        alert = s.wait_for("the message box", lambda: s.windows(self.Role.ALERT) or s.windows(self.Role.DIALOG))[0]
        message = s.find_one(alert, self.Role.LABEL, CAUTION)
        if not s.showing(message):
            raise Failure("the caution text is not showing")
        return s.find_one(alert, self.Role.PUSH_BUTTON, "OK")

    def caution_closed_by_return(self):
        """The caution read, Return on its OK, and the results read."""
        s = self.s
        ok = self.alert_reads_caution()
        s.wait_for("OK to have the focus in the message box", lambda: s.focused(ok))
        s.key(RETURN)
        s.wait_for("the message box to close on Return", lambda: not s.windows(self.Role.ALERT))
        self.results_read()

    def results_read(self):
        s = self.s
        for line in RESULTS:
            s.wait_for(f"the result line {line!r} to show",
                       lambda: [l for l in s.find(self.main, self.Role.LABEL, line) if s.showing(l)])
        wrong = [name for i, (name, cell) in enumerate(self.cells.items())
                 if s.showing(cell) != (i // 10 < len(TABLE) and i % 10 < len(TABLE[0]))]
        if wrong:
            raise Failure(f"after Calculate the grid should show just the table; wrong: {wrong[:5]}")
        s.wait_for("the focus to return to the first cell", lambda: s.focused(self.cell(1, 1)))

    def keyboard_calculates(self):
        s = self.s
        s.key(TAB, SHIFT_MASK)
        s.wait_for("Shift+Tab from the first cell to reach Clear", lambda: s.focused(self.clear))
        s.key(TAB, SHIFT_MASK)
        s.wait_for("Shift+Tab from Clear to reach Calculate", lambda: s.focused(self.calculate))
        s.key(SPACE)
        self.caution_closed_by_return()
        self.step("Space on Calculate calculates; the caution is read and Return closes it; "
                  "the four results read: " + "; ".join(RESULTS))

    def clear_empties(self):
        s = self.s
        labels = [s.find_one(self.main, self.Role.LABEL, line) for line in RESULTS]
        s.press(self.clear)
        for label, line in zip(labels, RESULTS):
            s.wait_for(f"the result line {line!r} to leave the view",
                       lambda: not s.has(label, self.State.SHOWING) and not s.has(label, self.State.VISIBLE))
        for name, cell in self.cells.items():
            s.wait_for(f"{name!r} to be empty and showing after Clear",
                       lambda: s.text(cell) == "" and s.showing(cell))
        s.wait_for("the focus to return to the first cell", lambda: s.focused(self.cell(1, 1)))
        self.step("Clear (Action) hides the results and empties and shows every cell")

    def actions_calculate(self):
        s = self.s
        for r, row in enumerate(TABLE, 1):
            for c, value in enumerate(row, 1):
                if not s.Atspi.EditableText.set_text_contents(self.cell(r, c), str(value)):
                    raise Failure(f"setting {cell_name(r, c)!r} through EditableText failed")
        s.press_without_reply(self.calculate)
        ok = self.alert_reads_caution()
        s.press(ok)
        s.wait_for("the message box to close on OK", lambda: not s.windows(self.Role.ALERT))
        self.results_read()
        self.step("a table set through EditableText, Calculate and OK pressed through Action: same results")

    def open_window_menu(self, frame, follow_focus=True):
        """Alt, Right, Right, Down in the window `frame`: its Window menu
        opens. In the Description window under openbox the bar's focus does
        not show on the accessibility bus (Qt 6.4): there the keys go without
        waiting for it (follow_focus=False)."""
        s = self.s
        bar = s.find_one(frame, self.Role.MENU_BAR, "")
        entries = {item.get_name(): item for item in s.children(bar)}
        s.key(ALT_KEY)
        if follow_focus:
            s.wait_for("Alt to put the focus on the File menu", lambda: s.focused(entries["File"]))
        for _ in range(2):
            s.key(RIGHT)
        if follow_focus:
            s.wait_for("Right, Right to reach the Window menu", lambda: s.focused(entries["Window"]))
        s.key(DOWN)
        return s.wait_for("the Window menu to open",
                          lambda: [m for m in s.children(entries["Window"]) if s.showing(m)])[0]

    def menus_from_keyboard(self):
        s = self.s
        popup = self.open_window_menu(self.main)
        shown = [item.get_name() for item in s.children(popup) if s.showing(item)]
        if shown.count("About Tabulon") != 1:
            raise Failure(f"the Window menu shows {shown}, not one About Tabulon")
        items = {item.get_name(): item for item in s.children(popup) if s.showing(item)}
        on = (self.State.ENABLED, self.State.SENSITIVE)
        if any(s.has(items["Control"], state) for state in on):
            raise Failure("Window > Control is enabled in the main window")
        if not s.has(items["Description"], *on):
            raise Failure("Window > Description is not enabled in the main window")
        s.key(ESCAPE)
        s.wait_for("Escape to close the Window menu", lambda: not s.showing(popup))
        s.key(ESCAPE)
        s.wait_for("Escape to give the focus back to the first cell", lambda: s.focused(self.cell(1, 1)))
        self.step("Alt opens the menus; Window > Control is disabled, Description enabled, one About Tabulon")

    def text_set_by_a_screen_reader_obeys_the_cell(self):
        s = self.s
        cell = self.cell(2, 2)
        before = s.text(cell)
        for refused in ("-3.7", "\u00a07", "12345"):
            s.Atspi.EditableText.set_text_contents(cell, refused)
            if s.text(cell) != before:
                raise Failure(f"setting {refused!r} through EditableText left {s.text(cell)!r} in the cell")
        self.step("text set through EditableText that is no count of up to four digits leaves the cell as it was")

    def table_pasted_and_calculated_by_return(self):
        """A table copied elsewhere, pasted by Ctrl+V into the first cell,
        calculated by Return in the cell."""
        s = self.s
        s.press(self.clear)
        s.wait_for("Clear to empty the grid", lambda: all(s.text(cell) == "" for cell in self.cells.values()))
        s.wait_for("the focus to return to the first cell", lambda: s.focused(self.cell(1, 1)))
        copied = "\r\n".join("\t".join(map(str, row)) for row in TABLE) + "\r\n"
        offer = s.session.offer_clipboard(copied)
        try:
            s.wait_for("xclip to hold the clipboard", lambda: s.session.clipboard_text() == copied)
            s.key(ord("v"), CONTROL_MASK)
            for r, row in enumerate(TABLE, 1):
                for c, value in enumerate(row, 1):
                    s.wait_for(f"{cell_name(r, c)!r} to read {value} after the paste",
                               lambda: s.text(self.cell(r, c)) == str(value))
        finally:
            end_process(offer.pid, offer)
        s.key(RETURN)
        self.caution_closed_by_return()
        self.step("a table pasted from the clipboard by Ctrl+V fills the grid; Return in a cell calculates")

    def results_copied(self):
        s = self.s
        expected = "".join("\t".join(map(str, row)) + "\n" for row in TABLE) + "\n" + "".join(
            line + "\n" for line in RESULTS)
        s.key(ord("c"), CONTROL_MASK | SHIFT_MASK)
        s.wait_for("Ctrl+Shift+C to put the table and the results on the clipboard",
                   lambda: s.session.clipboard_text() == expected)
        self.step("Ctrl+Shift+C copies the table, tab-separated, and the result lines")

    def dead_keys_refused(self):
        """Dead keys and Compose reach the cell as input-method text, which
        must obey the same rule as keys."""
        s = self.s
        cell = self.cell(1, 1)
        before = s.text(cell)
        subprocess.run(["xdotool", "key", "--clearmodifiers", "End", "dead_acute", "e", "dead_circumflex", "1",
                        "dead_tilde", "space"], check=True, timeout=WAIT)
        s.key(ord("7"))  # typed after them: once it shows, so would they
        s.wait_for(f"the cell to read {before + '7'!r} after dead keys and a 7",
                   lambda: s.text(cell) == before + "7")
        s.key(0xFF08)  # BackSpace
        s.wait_for("Backspace to take the 7 back", lambda: s.text(cell) == before)
        self.step("dead acute e, dead circumflex 1 and dead tilde space leave the cell as it was; a 7 typed after lands")

    def windows_come_back_when_asked(self):
        """Under a window manager: the Description window opened by the
        question mark has the keyboard in its text; minimized, it comes back
        at the question mark; the minimized main window comes back at
        Window > Control."""
        s, session = self.s, self.s.session
        session.start_window_manager()
        s.wait_for("openbox to run", session.window_manager_running)
        main = s.wait_for("the main window's X window", lambda: session.x_window("Tabulon"))
        s.wait_for("openbox to manage the main window", lambda: session.wm_state(main) == "Normal")

        question_mark = s.find_one(self.main, self.Role.FILLER, "Description")
        extents = s.Atspi.Component.get_extents(question_mark, s.Atspi.CoordType.SCREEN)
        click = ["xdotool", "mousemove", "--sync", str(extents.x + extents.width // 2),
                 str(extents.y + extents.height // 2), "click", "1"]
        subprocess.run(click, check=True, timeout=WAIT)
        description = s.wait_for("the Description window to open and be active", lambda: [
            w for w in s.windows(self.Role.FRAME) if w.get_name() == "Description" and s.has(w, self.State.ACTIVE)])[0]
        text = s.wait_for("the keyboard in the description's text", lambda: [
            t for t in s.find(description, self.Role.TEXT) if s.focused(t) and s.text(t).startswith("Tabulon")])[0]
        s.key(TAB)
        s.key(0xFF57, CONTROL_MASK)  # Ctrl+End
        count = s.Atspi.Text.get_character_count(text)
        s.wait_for("Ctrl+End to move to the end of the text, Tab having left the keyboard there",
                   lambda: s.focused(text) and s.Atspi.Text.get_caret_offset(text) == count)

        window = s.wait_for("the Description window's X window", lambda: session.x_window("Description"))
        subprocess.run(["xdotool", "windowminimize", "--sync", window], check=True, timeout=WAIT)
        s.wait_for("the Description window to be minimized", lambda: session.wm_state(window) == "Iconic")
        subprocess.run(click, check=True, timeout=WAIT)
        s.wait_for("the question mark to bring the minimized Description window back",
                   lambda: session.wm_state(window) == "Normal" and s.has(description, self.State.ACTIVE))

        subprocess.run(["xdotool", "windowminimize", "--sync", main], check=True, timeout=WAIT)
        s.wait_for("the main window to be minimized", lambda: session.wm_state(main) == "Iconic")
        s.wait_for("the Description window to be active", lambda: s.has(description, self.State.ACTIVE))
        popup = self.open_window_menu(description, follow_focus=False)
        s.wait_for("Control to have the focus in the Window menu", lambda: [
            item for item in s.children(popup) if item.get_name() == "Control" and s.focused(item)])
        s.key(RETURN)
        s.wait_for("Window > Control to bring the minimized main window back",
                   lambda: session.wm_state(main) == "Normal" and s.has(self.main, self.State.ACTIVE))
        self.step("under openbox: the question mark opens the Description window with the keyboard in its text, "
                  "Tab keeps it there, Ctrl+End reaches the end; minimized windows come back at the question mark "
                  "and at Window > Control")

    def analysis_reads_the_report(self):
        """Ctrl+R opens the Analysis window on the table just calculated; its
        report, cells and plot are read through the accessibility tree, and
        Window > Control brings the main window back."""
        s = self.s
        # The splash's one-shot timer brings the main window to the front
        # 4 s after the splash was made, in front of any window opened before.
        time.sleep(max(0.0, self.splash_seen + SPLASH_TIMER + 0.5 - time.monotonic()))
        s.key(ord("r"), CONTROL_MASK)
        analysis = s.wait_for("the Analysis window to open and be active", lambda: [
            w for w in s.windows(self.Role.FRAME) if w.get_name() == "Analysis" and s.has(w, self.State.ACTIVE)])[0]
        report = s.find_one(analysis, self.Role.TEXT, "Report")
        text = s.wait_for("Fisher's exact test to fill in the report",
                          lambda: (lambda t: t if "Fisher's exact test" in t and "being computed" not in t else None)(
                              s.text(report)))
        notice = CAUTION + "\nFisher's exact test does not depend on expected frequencies."
        for expected in ("Observed counts", "Expected counts", "Pearson chi-square", notice):
            if expected not in text:
                raise Failure(f"the report lacks {expected!r}; it reads:\n{text}")
        fisher = [line for line in text.splitlines() if re.match(r"Fisher's exact test +p [=<] ", line)]
        if len(fisher) != 1:
            raise Failure(f"the report has no p-value for Fisher's exact test; it reads:\n{text}")
        first = s.find_one(analysis, self.Role.TABLE_CELL, cell_name(1, 1))
        if first.get_description().split(",")[0].split(" ")[0] != str(TABLE[0][0]):
            raise Failure(f"cell 1, 1 of the Analysis table reads {first.get_description()!r}")
        plot = s.find_one(analysis, self.Role.IMAGE, "Mosaic plot")
        if not plot.get_description().startswith(f"Mosaic plot of the {len(TABLE)} x {len(TABLE[0])} table."):
            raise Failure(f"the plot is described as {plot.get_description()!r}")

        # The bar's entries are shared with the other windows' default bars,
        # so the focus shows on the bar and the open menu, not on an entry.
        bar = s.find_one(analysis, self.Role.MENU_BAR, "")
        window_menu = {item.get_name(): item for item in s.children(bar)}["Window"]
        s.key(ALT_KEY)
        s.wait_for("Alt to put the focus on the menu bar", lambda: s.focused(bar))
        for key in (RIGHT, RIGHT, DOWN):
            s.key(key)
        popup = s.wait_for("Alt, Right, Right, Down to open the Window menu",
                           lambda: [m for m in s.children(window_menu) if s.showing(m)])[0]
        control = s.find_one(popup, self.Role.MENU_ITEM, "Control")
        if not s.has(control, self.State.ENABLED):
            raise Failure("Window > Control is disabled in the Analysis window")
        s.key(RETURN)
        s.wait_for("the main window's first cell to have the focus again", lambda: s.focused(self.cell(1, 1)))
        self.step(f"Ctrl+R opens Analysis; its report reads the tests, the caution pointing to Fisher's exact "
                  f"test and {fisher[0].split('  ')[-1].strip()!r}; cells and plot named; Window > Control returns")

    def quits_on_ctrl_q(self, program):
        self.s.key(ord("q"), CONTROL_MASK)
        try:
            status = program.wait(timeout=5)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end within 5 s of Ctrl+Q")
        if status != 0:
            raise Failure(f"the program ended with status {status} after Ctrl+Q")
        self.step("Ctrl+Q quits with status 0")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    reason = skip_reason()
    if reason:
        print(f"SKIP: {reason}")
        return SKIP
    # The finally below runs also when the test is told to stop.
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, lambda number, frame: sys.exit(128 + number))

    started = time.monotonic()
    session = Session()
    screen = None
    try:
        session.start()
        # Only now: the bindings find the buses from the environment.
        from gi.repository import Atspi, Gio, GLib
        program = session.start_program(sys.argv[1])
        screen = Screen(session, Atspi, GLib, Gio)
        screen.find_application(program.pid)
        run = TabulonRun(screen)
        run.splash_hands_over()
        run.main_window_is_named()
        run.keyboard_walk_types_table()
        run.keyboard_calculates()
        run.clear_empties()
        run.actions_calculate()
        run.analysis_reads_the_report()
        run.text_set_by_a_screen_reader_obeys_the_cell()
        run.table_pasted_and_calculated_by_return()
        run.results_copied()
        run.dead_keys_refused()
        run.menus_from_keyboard()
        run.windows_come_back_when_asked()
        run.quits_on_ctrl_q(program)
        print(f"PASS in {time.monotonic() - started:.1f} s")
        return 0
    except Exception as failure:
        if isinstance(failure, Failure):
            print(f"FAILED: {failure}")
        else:
            print("FAILED with an unexpected error:")
            traceback.print_exc(file=sys.stdout)
        if screen is not None and screen.app is not None and session.program.poll() is None:
            print("What the program shows on the accessibility bus:")
            print("\n".join(screen.dump(screen.app)))
        for name, process in (("program", session.program), ("xvfb", session.xvfb),
                              ("openbox", session.window_manager)):
            if process is not None:
                print(f"{name} status: {process.poll()}; its output:\n{session.log_text(name)}")
        return 1
    finally:
        session.stop()


if __name__ == "__main__":
    sys.exit(main())
