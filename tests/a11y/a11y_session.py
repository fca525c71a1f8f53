# SPDX-License-Identifier: GPL-3.0-or-later
"""A session for driving the real window through the accessibility bus.

Starts, in this order, the accessibility bus on the session bus the caller
runs under (dbus-run-session), a virtual X display, the content service on an
ephemeral port and the window; reads the window's tree with pyatspi and types
on it with xdotool. Everything lives in one temporary folder (the window's
HOME and data) and ends with the session.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402


class SessionError(RuntimeError):
    pass


def _wait(predicate, timeout, step=0.05):
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            return value
        pump(step)


def pump(seconds=0.0):
    """Runs the GLib loop (AT-SPI events arrive through it) for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


class Session:
    # Several windows one after another under one session bus: the
    # accessibility bus is started once and kept (a client keeps its first
    # connection to it).
    keep_bus = False
    _bus_started = False

    def __init__(self, window, service, content, width=1200, height=1000, env=None, window_manager=True):
        self.window = window
        self.service = service
        self.content = content
        self.width = width
        self.height = height
        self.extra_env = env or {}
        self.window_manager = window_manager
        self.procs = []
        self.dir = tempfile.mkdtemp(prefix="pelmora-a11y-")
        self.focus_events = []
        self.app = None

    # ---- start and stop -------------------------------------------------
    def start(self):
        if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            raise SessionError("no session bus: run under dbus-run-session")
        launcher = "/usr/libexec/at-spi-bus-launcher"
        if not os.access(launcher, os.X_OK):
            raise SessionError("no accessibility bus: %s is missing (at-spi2-core)" % launcher)
        if not Session._bus_started:
            launcher_proc = subprocess.Popen([launcher, "--launch-immediately"], stdout=subprocess.DEVNULL,
                                             stderr=subprocess.DEVNULL)
            if Session.keep_bus:
                Session._bus_started = True
            else:
                self.procs.append(launcher_proc)
            bus = _wait(self._a11y_bus_address, 10)
            if not bus:
                raise SessionError("no accessibility bus could be started (at-spi-bus-launcher gave no address)")
        self._start_display()
        port = self._start_service()
        home = os.path.join(self.dir, "home")
        os.makedirs(home)
        env = dict(os.environ)
        env.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "DISPLAY": self.display,
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "PELMORA_CONTENT_HOST": "http://127.0.0.1:%d" % port,
        })
        env.pop("QT_SCALE_FACTOR", None)
        env.update(self.extra_env)
        self.app_log = open(os.path.join(self.dir, "window.log"), "wb")
        self.app_proc = subprocess.Popen([self.window], env=env, stdout=self.app_log, stderr=self.app_log)
        self.procs.append(self.app_proc)
        Atspi.init()
        self.focus_events = []
        self.app = _wait(self._find_app, 20, 0.1)
        if not self.app:
            raise SessionError("the window did not appear on the accessibility bus")
        frame = _wait(lambda: self.frame(), 10, 0.1)
        if not frame:
            raise SessionError("the window has no frame on the accessibility bus")
        # Keys go to the focused X window: give it the focus.
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Pelmora",
                        "windowactivate", "--sync"], env=self._xenv(), check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
        # The window at the size of the figures (the screen's size).
        # The window fills the screen (without a window manager it is placed at 0,0 as it is).
        if self.window_manager:
            subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Pelmora", "windowsize", "--sync",
                            str(self.width), str(self.height - 24), "windowmove", "0", "0"], env=self._xenv(),
                           check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
        if not getattr(Session, "_listening", False):
            Session._listening = True
            pyatspi.Registry.registerEventListener(Session._dispatch, "object:state-changed:focused")
            pyatspi.Registry.registerEventListener(Session._dispatch, "object:active-descendant-changed")
        Session._current = self
        pump(0.3)
        return self

    def stop(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        try:
            return self.start()
        except BaseException:
            self.stop()
            raise

    def __exit__(self, *exc):
        self.stop()

    def _spawn(self, args, env=None, stdout=subprocess.DEVNULL):
        proc = subprocess.Popen(args, env=env, stdout=stdout, stderr=subprocess.DEVNULL)
        self.procs.append(proc)
        return proc

    def _a11y_bus_address(self):
        try:
            out = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                                  "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                                 capture_output=True, text=True, timeout=5)
        except (OSError, subprocess.TimeoutExpired):
            return None
        return out.stdout.strip() if out.returncode == 0 and out.stdout.strip() else None

    def _start_display(self):
        read, write = os.pipe()
        proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                                 "%dx%dx24" % (self.width, self.height), "-nolisten", "tcp"],
                                pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(proc)
        os.close(write)
        number = b""
        end = time.monotonic() + 10
        while not number.endswith(b"\n") and time.monotonic() < end:
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip():
            raise SessionError("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        # A window manager gives the window the input focus the way a desktop does.
        if self.window_manager and shutil.which("openbox"):
            self._spawn(["openbox", "--sm-disable"], env=self._xenv())
            time.sleep(0.3)

    def _xenv(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        return env

    def _start_service(self):
        data = os.path.join(self.dir, "content")
        shutil.copytree(self.content, data)
        proc = subprocess.Popen([self.service, "--port", "0", "--data-dir", data, "--debug-log"], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)
        self.procs.append(proc)
        line = proc.stdout.readline()
        if not line.startswith("listening"):
            raise SessionError("the content service did not start")
        self.port = int(line.strip().rsplit(":", 1)[1])
        return self.port

    def _find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            child = desktop.getChildAtIndex(i)
            try:
                if child and child.get_process_id() == self.app_proc.pid:
                    return child
            except Exception:
                continue
        return None

    # ---- reading ----------------------------------------------------------
    def frame(self):
        # The main window: the first top-level object that is showing.
        for child in children(self.app):
            if has_state(child, pyatspi.STATE_SHOWING):
                return child
        return None

    @staticmethod
    def _dispatch(event):
        current = getattr(Session, "_current", None)
        if current is not None:
            current._on_focus(event)

    def _on_focus(self, event):
        if event.type.startswith("object:state-changed:focused") and not event.detail1:
            return
        target = event.source
        if event.type.startswith("object:active-descendant-changed"):
            target = event.any_data
        try:
            self.focus_events.append((event.type, describe(target)))
        except Exception:
            pass

    def focused(self):
        """The objects of the tree that report the focused state."""
        return [n for n in walk(self.frame()) if has_state(n, pyatspi.STATE_FOCUSED)]

    # ---- typing -----------------------------------------------------------
    def key(self, *keys, settle=0.25):
        for k in keys:
            subprocess.run(["xdotool", "key", "--clearmodifiers", k], env=self._xenv(), check=True, timeout=10)
            pump(0.04)
        pump(settle)

    def type_text(self, text, settle=0.25):
        subprocess.run(["xdotool", "type", "--delay", "20", text], env=self._xenv(), check=True, timeout=20)
        pump(settle)

    def click(self, node, settle=0.4):
        ext = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y = ext.x + ext.width // 2, ext.y + ext.height // 2
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=self._xenv(), check=True,
                       timeout=10)
        pump(settle)

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self._xenv(), check=False, timeout=20)

    def wait_for(self, predicate, timeout=10):
        return _wait(predicate, timeout, 0.05)


# ---- tree helpers ---------------------------------------------------------
def children(node):
    out = []
    if node is None:
        return out
    try:
        count = node.childCount
    except Exception:
        return out
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            child = None
        if child is not None:
            out.append(child)
    return out


def walk(node, showing_only=True):
    if node is None:
        return
    stack = [node]
    while stack:
        n = stack.pop()
        if showing_only and n is not node and not has_state(n, pyatspi.STATE_SHOWING):
            continue
        yield n
        stack.extend(reversed(children(n)))


def has_state(node, state):
    try:
        return node.getState().contains(state)
    except Exception:
        return False


def role(node):
    try:
        return node.getRoleName()
    except Exception:
        return "?"


def name(node):
    try:
        return node.name or ""
    except Exception:
        return ""


def describe(node):
    if node is None:
        return "(none)"
    return "%s %r" % (role(node), name(node))


CONTROL_ROLES = {
    "push button", "toggle button", "check box", "radio button", "slider", "scroll bar", "spin button",
    "text", "entry", "list", "list item", "table", "table cell", "combo box", "menu item", "page tab",
    "tree", "tree item", "link", "button", "password text", "tree table",
}


def figures(root):
    """Nodes, named nodes and unnamed controls under root, counting showing nodes only."""
    nodes = named = 0
    unnamed = []
    for n in walk(root):
        nodes += 1
        if name(n).strip():
            named += 1
        elif role(n) in CONTROL_ROLES:
            unnamed.append(role(n))
    return nodes, named, unnamed


def find(root, predicate):
    for n in walk(root):
        try:
            if predicate(n):
                return n
        except Exception:
            continue
    return None


def find_all(root, predicate):
    out = []
    for n in walk(root):
        try:
            if predicate(n):
                out.append(n)
        except Exception:
            continue
    return out


def by_name(root, text, roles=None):
    return find(root, lambda n: name(n) == text and (roles is None or role(n) in roles))


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)
