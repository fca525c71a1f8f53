# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints, per screen, what the accessibility tree holds: nodes, named nodes,
unnamed controls and Tab stops. A measuring tool for people (the test is
tst_accessibility.py); screens are reached by clicking where the keyboard
may not reach.

/usr/bin/python3 a11y_survey.py WINDOW SERVICE CONTENT_DIR [SHOT_DIR]
(under dbus-run-session)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import a11y_session as A  # noqa: E402


def tab_stops(s, limit=60):
    """Distinct objects Tab visits before it comes back to the first one."""
    seen = []
    s.focus_events.clear()
    for _ in range(limit):
        s.key("Tab", settle=0.12)
        focused = s.focus_events[-1][1] if s.focus_events else "(no event)"
        s.focus_events.clear()
        if seen and focused == seen[0]:
            break
        seen.append(focused)
    return seen


def report(s, label, root=None, tabs=True):
    root = root or s.frame()
    nodes, named, unnamed = A.figures(root)
    stops = tab_stops(s) if tabs else []
    print("== %s: nodes %d, named %d, unnamed controls %d, Tab stops %d" % (label, nodes, named, len(unnamed),
                                                                            len(stops)))
    if unnamed:
        print("   unnamed:", ", ".join(sorted(set(unnamed))))
    if stops:
        print("   Tab:", " | ".join(stops[:30]))
    sys.stdout.flush()


def open_reader(s):
    s.wait_for(lambda: A.by_name(s.frame(), "创"), 20)


def button(s, text):
    return s.wait_for(lambda: A.find(s.frame(), lambda n: A.role(n) in ("push button", "toggle button", "check box")
                                     and A.name(n) == text), 10)


def open_catalogue(s):
    open_reader(s)
    s.click(button(s, "视频中心"), settle=1)
    s.wait_for(lambda: A.find(s.frame(), lambda n: "第1讲" in A.name(n)), 15)


def first_tile(s):
    return A.find(s.frame(), lambda n: "第1讲" in A.name(n))


SCREENS = {}


def screen(fn):
    SCREENS[fn.__name__] = fn
    return fn


@screen
def reader(s):
    open_reader(s)


@screen
def search_drawer(s):
    open_reader(s)
    s.click(button(s, "搜索"), settle=0.8)
    field = s.wait_for(lambda: A.find(s.frame(), lambda n: A.role(n) in ("text", "entry")), 5)
    s.click(field)
    s.type_text("耶稣")
    s.key("Return", settle=1.5)


@screen
def settings_card(s):
    open_reader(s)
    s.click(button(s, "设置"), settle=0.8)


@screen
def catalogue(s):
    open_catalogue(s)


@screen
def detail_screen(s):
    open_catalogue(s)
    s.click(first_tile(s), settle=1)
    s.wait_for(lambda: button(s, "选集"), 15)
    A.pump(1.5)


@screen
def playlist_drawer(s):
    detail_screen(s)
    s.click(button(s, "选集"), settle=1)


@screen
def video_search(s):
    open_catalogue(s)
    s.click(button(s, "搜索"), settle=1.5)


THEMES = {"standard": None, "dark": "深色", "high": "高对比度"}


def pick_theme(s, theme):
    """Picks a theme on the settings card, then closes it with 确定."""
    if THEMES.get(theme) is None:
        return
    open_reader(s)
    s.click(button(s, "设置"), settle=0.8)
    s.click(button(s, THEMES[theme]), settle=0.3)
    s.click(button(s, "确定"), settle=1.0)


def main():
    window, service, content = sys.argv[1:4]
    shots = sys.argv[4] if len(sys.argv) > 4 else None
    only = sys.argv[5].split(",") if len(sys.argv) > 5 else list(SCREENS)
    # SURVEY_SHOTS=dark: screenshots only, at the window's own 600 x 500, in that theme.
    theme = os.environ.get("SURVEY_SHOTS")
    # One accessibility bus for all the windows of the run.
    A.Session.keep_bus = True
    for label in only:
        if theme:
            with A.Session(window, service, content, width=600, height=500, window_manager=False) as s:
                pick_theme(s, theme)
                SCREENS[label](s)
                s.screenshot(os.path.join(shots, "%s-%s.png" % (label, theme)))
            continue
        with A.Session(window, service, content) as s:
            try:
                SCREENS[label](s)
            except Exception as e:  # a screen that cannot be reached is reported, not fatal
                print("== %s: not reached (%s)" % (label, e))
                continue
            if shots:
                s.screenshot(os.path.join(shots, label + ".png"))
            report(s, label)


if __name__ == "__main__":
    try:
        main()
    except A.SessionError as e:
        A.fail(str(e))
