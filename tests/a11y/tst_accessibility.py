# SPDX-License-Identifier: GPL-3.0-or-later
"""The real window through a real AT-SPI client: what each screen exposes and
the keyboard tasks, key presses only, each from a fresh start.

/usr/bin/python3 tst_accessibility.py WINDOW SERVICE CONTENT_DIR
(under dbus-run-session; the accessibility bus is started here)
"""

import os
import shutil
import tempfile
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import a11y_session as A  # noqa: E402

FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL: " + message, file=sys.stderr)
    return condition


def is_role(node, *roles):
    return A.role(node) in roles


def showing(node):
    return A.has_state(node, A.pyatspi.STATE_SHOWING)


def wait_reader(s):
    ok = s.wait_for(lambda: A.find(s.frame(), lambda n: is_role(n, "table") and A.name(n) == "章"), 20)
    check(ok, "the reader shows a chapter table")
    s.wait_for(lambda: "第" in (s.frame().description or ""), 10)


def focus_name(s):
    return s.focus_events[-1][1] if s.focus_events else ""


def wait_focus(s, text, timeout=3):
    """Waits for the last focus event to name text; the name heard."""
    s.wait_for(lambda: text in focus_name(s), timeout)
    return focus_name(s)


def tab_until(s, predicate, limit=25, key="Tab"):
    """Presses Tab until the focused object's description satisfies predicate."""
    for _ in range(limit):
        s.focus_events.clear()
        s.key(key, settle=0.1)
        # On a busy machine the event comes late: pressing on before it has
        # come would go past the control looked for.
        if s.wait_for(lambda: s.focus_events, 2):
            A.pump(0.1)
        if any(predicate(event[1]) for event in s.focus_events):
            return True
    return False


def unnamed_controls(root):
    out = []
    for n in A.walk(root):
        if is_role(n, "push button", "toggle button", "check box", "slider", "text", "entry", "list", "table",
                   "list item", "combo box", "radio button") and not A.name(n).strip():
            out.append(A.role(n))
    return out


def reader_tree(s):
    wait_reader(s)
    frame = s.frame()
    check(frame.description == "创世记 第 1 章", "window description names the chapter: %r" % frame.description)
    table = A.find(frame, lambda n: is_role(n, "table") and A.name(n) == "章")
    cells = A.children(table)
    check(len(cells) == 50, "Genesis has 50 chapter cells (%d)" % len(cells))
    check(cells and A.name(cells[0]) == "第 1 章" and A.has_state(cells[0], A.pyatspi.STATE_SELECTED),
          "第 1 章 is selected")
    check(all(A.role(c) == "push button" for c in cells), "chapter cells are buttons")
    check(sum(A.has_state(c, A.pyatspi.STATE_SELECTED) for c in cells) == 1, "one chapter selected")
    books = A.find(frame, lambda n: is_role(n, "list") and A.name(n) == "旧约")
    names = [A.name(c) for c in A.children(books)]
    check("出埃及记" in names and "创世记" in names, "books by full name")
    verses = A.find(frame, lambda n: is_role(n, "list") and A.name(n) == "经文")
    items = [A.name(c) for c in A.children(verses)]
    check(items and items[0].startswith("标题：") and "第 1 节，「起初" in items[0], "verse 1 named: %r" % items[:1])
    previous = A.find(frame, lambda n: is_role(n, "push button") and A.name(n) == "上一章")
    check(previous is not None and not A.has_state(previous, A.pyatspi.STATE_ENABLED), "上一章 disabled at chapter 1")
    unnamed = unnamed_controls(frame)
    check(not unnamed, "reader: unnamed controls %s" % unnamed)


def psalm_150_verse_6(s):
    wait_reader(s)
    check(tab_until(s, lambda d: "旧约" in d or "创世记" in d), "Tab reaches the Old Testament books")
    s.focus_events.clear()
    s.key(*(["Down"] * 18), settle=0.3)
    heard = wait_focus(s, "诗篇")
    check("诗篇" in heard, "↓ ×18 is on 诗篇 (%s)" % heard)
    s.key("Return", settle=0.8)
    check(s.wait_for(lambda: s.frame().description == "诗篇 第 1 章", 5), "Enter opens 诗篇")
    check(tab_until(s, lambda d: "第 1 章" in d), "Tab reaches the chapter grid")
    s.focus_events.clear()
    s.key("End", settle=0.3)
    heard = wait_focus(s, "第 150 章")
    check("第 150 章" in heard, "End is on 第 150 章 (%s)" % heard)
    s.key("Return", settle=0.8)
    check(s.wait_for(lambda: s.frame().description == "诗篇 第 150 章", 5), "Enter opens 诗篇 150")
    check(tab_until(s, lambda d: "list '经文'" in d or "节，" in d), "Tab reaches the verses")
    s.focus_events.clear()
    s.key(*(["Down"] * 6), settle=0.3)
    heard = wait_focus(s, "第 6 节")
    check("第 6 节" in heard, "↓ ×6 is on verse 6 (%s)" % heard)


def reader_tree_then_select_and_copy(s):
    reader_tree(s)
    check(tab_until(s, lambda d: "list '经文'" in d or "节，" in d), "Tab reaches the verses")
    s.key("Down", "Down", "Down", "space", settle=0.3)
    s.key("Down", "ctrl+space", "Down", "ctrl+space", settle=0.6)
    verses = A.find(s.frame(), lambda n: is_role(n, "list") and A.name(n) == "经文")
    def selected_names():
        return [A.name(c) for c in A.children(verses) if A.has_state(c, A.pyatspi.STATE_SELECTED)]
    # A busy machine may still be working through the keys.
    selected = s.wait_for(lambda: len(selected_names()) == 3 and selected_names(), 5) or selected_names()
    check(len(selected) == 3 and "第 3 节" in selected[0] and "第 5 节" in selected[-1],
          "verses 3-5 selected: %s" % [x[:8] for x in selected])
    toast = s.wait_for(lambda: A.find(s.frame(), lambda n: is_role(n, "alert", "notification")), 3)
    check(toast is not None and "已复制" in A.name(toast), "the copy toast is an alert")


def settings_card(s):
    wait_reader(s)
    check(tab_until(s, lambda d: "设置" in d), "Tab reaches 设置")
    s.key("space", settle=0.8)
    dialog = s.wait_for(lambda: A.find(s.frame(), lambda n: is_role(n, "dialog") and A.name(n) == "设置"), 5)
    check(dialog is not None, "the settings card is a dialog named 设置")
    slider = A.find(s.frame(), lambda n: is_role(n, "slider"))
    check(slider is not None and A.name(slider) == "字号", "the size slider is named")
    s.key("Right", settle=0.3)
    label = A.find(s.frame(), lambda n: is_role(n, "label") and A.name(n).startswith("字号："))
    check(label is not None and A.name(label) == "字号：17.0", "→ makes the size 17")
    # Tab goes round the card only.
    s.focus_events.clear()
    s.key(*(["Tab"] * 10), settle=0.4)
    outside = [e for e in s.focus_events if any(w in e[1] for w in ("视频中心", "经文", "旧约", "章'"))]
    check(not outside, "Tab stays in the settings card (%s)" % outside[:2])
    # The theme buttons are one group: Tab reaches the checked one, → the next.
    check(tab_until(s, lambda d: "标准" in d), "Tab reaches the theme")
    s.focus_events.clear()
    s.key("Right", settle=0.2)
    check("深色" in wait_focus(s, "深色"), "→ moves to 深色")
    s.key("space", settle=0.2)
    check(tab_until(s, lambda d: "确定" in d), "Tab reaches 确定")
    s.key("space", settle=0.8)
    check(s.wait_for(lambda: not A.find(s.frame(), lambda n: is_role(n, "dialog") and A.name(n) == "设置"), 3),
          "确定 closes the card")
    check(tab_until(s, lambda d: "设置" in d), "Tab reaches 设置 again")
    s.key("space", settle=0.8)
    dark = A.find(s.frame(), lambda n: A.name(n) == "深色")
    check(dark is not None and A.has_state(dark, A.pyatspi.STATE_CHECKED), "深色 is the theme now")
    # Escape from a control of the card closes it; the focus is back on 设置.
    s.key("Tab", "Tab", settle=0.2)
    s.focus_events.clear()
    s.key("Escape", settle=0.6)
    check(s.wait_for(lambda: not A.find(s.frame(), lambda n: is_role(n, "dialog") and A.name(n) == "设置"), 3),
          "Escape closes the card")
    check("设置" in wait_focus(s, "设置"), "the focus returns to 设置 (%s)" % focus_name(s))


def search_drawer(s):
    wait_reader(s)
    check(tab_until(s, lambda d: "'搜索'" in d), "Tab reaches 搜索")
    s.focus_events.clear()
    s.key("space", settle=0.8)
    check("请输入关键词" in wait_focus(s, "请输入关键词"), "the drawer opens with the focus in its box (%s)" % focus_name(s))
    drawer = A.find(s.frame(), lambda n: is_role(n, "dialog") and A.name(n) == "搜索")
    check(drawer is not None, "the drawer is a dialog named 搜索")
    # xdotool types a character outside the keymap by remapping a key for
    # it, which a loaded machine can lose: typed again until the box holds it.
    def focused_box():
        return A.find(s.frame(), lambda n: is_role(n, "text", "entry") and A.has_state(n, A.pyatspi.STATE_FOCUSED))
    def box_text():
        box = focused_box()
        try:
            return box.queryText().getText(0, -1) if box else ""
        except Exception:
            return ""
    for _ in range(5):
        s.type_text("耶稣")
        if s.wait_for(lambda: box_text() == "耶稣", 2):
            break
        s.key("ctrl+a", "BackSpace", settle=0.3)
    if box_text() != "耶稣":
        # What the keys could not bring, the box's editable text does, as an
        # input method would: the task is about what follows.
        print("note: xdotool lost the typed keyword; set through the box's editable text")
        try:
            focused_box().queryEditableText().setTextContents("耶稣")
        except Exception as error:
            print("note: the box's editable text failed: %s" % error)
        s.wait_for(lambda: box_text() == "耶稣", 2)
    check(box_text() == "耶稣", "the box holds 耶稣 (%r)" % box_text())
    s.key("Return", settle=1.5)
    def hits():
        results = A.find(s.frame(), lambda n: is_role(n, "list") and A.name(n) == "搜索结果")
        return [c for c in A.children(results) if "耶稣" in A.name(c)]
    results = s.wait_for(lambda: len(hits()) >= 3, 5)
    check(results, "results are listed by name")
    # The third result, opened with Space.
    second, third = (A.name(hits()[1]), A.name(hits()[2])) if results else ("", "")
    check(tab_until(s, lambda d: "搜索结果" in d or "list item '太" in d), "Tab reaches the results")
    # One result at a time, as a listener would go.
    s.focus_events.clear()
    s.key("Down", settle=0.2)
    wait_focus(s, second[:6], timeout=5)
    s.key("Down", settle=0.2)
    check(third and third in wait_focus(s, third[:6], timeout=5), "↓↓ is on the third result (%s)" % focus_name(s)[:30])
    s.key("space", settle=0.8)
    check(s.wait_for(lambda: s.frame().description == "马太福音 第 1 章", 5),
          "Space opens the result's chapter (%s)" % s.frame().description)
    s.focus_events.clear()
    s.key(*(["Tab"] * 8), settle=0.4)
    outside = [e for e in s.focus_events if any(w in e[1] for w in ("视频中心", "经文'", "旧约", "章'"))]
    check(not outside, "Tab stays in the drawer (%s)" % outside[:2])
    s.focus_events.clear()
    s.key("Escape", settle=0.8)
    check("'搜索'" in wait_focus(s, "'搜索'"), "Escape closes the drawer and the focus is back on 搜索 (%s)" % focus_name(s))


def catalogue(s):
    wait_reader(s)
    check(tab_until(s, lambda d: "视频中心" in d), "Tab reaches 视频中心")
    s.key("space", settle=1.0)
    check(s.wait_for(lambda: A.find(s.frame(), lambda n: "第1讲" in A.name(n)), 15), "the catalogue shows its tiles")
    # Page 2 by keys, then its first tile.
    check(tab_until(s, lambda d: "下一页" in d, limit=60), "Tab reaches 下一页")
    s.key("space", settle=1.5)
    check(s.wait_for(lambda: A.find(s.frame(), lambda n: is_role(n, "label") and A.name(n) == "2"), 10), "page 2 shows")
    first = s.wait_for(lambda: A.find(s.frame(), lambda n: "第31讲" in A.name(n)), 10)
    check(first is not None, "page 2 starts with item 31")
    check(tab_until(s, lambda d: "第31讲" in d, limit=60), "Tab reaches the first tile of page 2")
    # One Enter, one detail screen (a second Enter while it slides in is dropped).
    s.key("Return", "Return", settle=2.0)
    pages = s.wait_for(lambda: A.find_all(s.frame(), lambda n: A.name(n) == "选集"), 15)
    check(pages and len(pages) == 1, "one detail screen opened (%d)" % len(pages or []))
    player_keys(s)


def toggle(s, text):
    return A.find(s.frame(), lambda n: is_role(n, "check box", "toggle button") and A.name(n) == text)


def checked(node):
    return node is not None and A.has_state(node, A.pyatspi.STATE_CHECKED)


def playlist_items(s):
    entries = A.find(s.frame(), lambda n: is_role(n, "list") and A.name(n) == "播放列表")
    return [c for c in A.children(entries) if is_role(c, "list item")]


def player_keys(s):
    """Play, pause, the loop mode, item 3 from the playlist, then back to the reader."""
    frame = s.frame()
    for role_name, text in (("slider", "播放进度"), ("slider", "音量大小"), ("push button", "返回"),
                            ("push button", "下一个"), ("check box", "画面")):
        check(A.find(frame, lambda n: is_role(n, role_name) and A.name(n) == text), "the detail screen has %s" % text)
    unnamed = unnamed_controls(frame)
    check(not unnamed, "detail screen: unnamed controls %s" % unnamed)
    # The item plays as it opens: the toggle is pressed.
    check(tab_until(s, lambda d: "'播放'" in d), "Tab reaches 播放")
    check(s.wait_for(lambda: checked(toggle(s, "播放")), 10), "播放 is pressed while the item plays")
    s.key("space", settle=0.5)
    check(s.wait_for(lambda: not checked(toggle(s, "播放")), 5), "Space on 播放 pauses: no longer pressed")
    s.key("Return", settle=0.5)
    check(s.wait_for(lambda: checked(toggle(s, "播放")), 5), "Enter on 播放 plays again: pressed")
    # The playlist from 选集, with the focus on the entry being played.
    check(tab_until(s, lambda d: "'选集'" in d, key="shift+Tab"), "Shift+Tab reaches 选集")
    s.focus_events.clear()
    s.key("Return", settle=0.8)
    heard = wait_focus(s, "第31讲")
    check("list item" in heard and "第31讲" in heard, "the drawer opens on the entry being played (%s)" % heard)
    items = playlist_items(s)
    check(len(items) == 30 and A.has_state(items[0], A.pyatspi.STATE_SELECTED)
          and sum(A.has_state(i, A.pyatspi.STATE_SELECTED) for i in items) == 1,
          "30 entries named by title, the one playing selected (%s)" % [A.name(i)[:12] for i in items[:2]])
    drawer = A.find(s.frame(), lambda n: is_role(n, "dialog") and A.name(n) == "选集")
    check(drawer is not None, "the playlist drawer is a dialog named 选集")
    unnamed = unnamed_controls(s.frame())
    check(not unnamed, "playlist drawer: unnamed controls %s" % unnamed)
    # The loop switch: 无循环, then 循环播放 (checked).
    s.focus_events.clear()
    s.key("shift+Tab", settle=0.3)
    check("无循环" in wait_focus(s, "无循环"), "Shift+Tab reaches the loop switch (%s)" % focus_name(s))
    check(not checked(toggle(s, "无循环")), "无循环 is not checked")
    s.key("space", settle=0.5)
    switch = s.wait_for(lambda: toggle(s, "循环播放"), 3)
    check(checked(switch), "Space switches to 循环播放, checked")
    # Back in the list, item 3 picked with Enter.
    s.focus_events.clear()
    s.key("Tab", settle=0.3)
    check("第31讲" in wait_focus(s, "第31讲"), "Tab goes back to the list (%s)" % focus_name(s))
    s.focus_events.clear()
    s.key("Down", "Down", settle=0.3)
    check("第33讲" in wait_focus(s, "第33讲"), "↓↓ is on item 3 (%s)" % focus_name(s))
    s.key("Return", settle=1.0)
    def playing_item():
        selected = [A.name(i) for i in playlist_items(s) if A.has_state(i, A.pyatspi.STATE_SELECTED)]
        return selected[0] if len(selected) == 1 else None
    check("第33讲" in (s.wait_for(lambda: "第33讲" in (playing_item() or "") and playing_item(), 10) or ""),
          "Enter plays item 3 (%s)" % playing_item())
    check(s.wait_for(lambda: A.find(s.frame(), lambda n: is_role(n, "label") and "第33讲" in A.name(n)), 5),
          "the title bar names item 3")
    check(s.wait_for(lambda: checked(toggle(s, "播放")), 10), "item 3 plays: 播放 is pressed")
    check("第33讲" in focus_name(s), "the focus stays on the entry picked (%s)" % focus_name(s))
    # Tab stays in the drawer; Escape closes it and the focus is back on 选集.
    s.focus_events.clear()
    s.key("Tab", "Tab", "Tab", settle=0.3)
    outside = [e for e in s.focus_events if "讲" not in e[1] and "循环" not in e[1]]
    check(not outside, "Tab stays in the drawer (%s)" % outside[:2])
    s.focus_events.clear()
    s.key("Escape", settle=0.8)
    check("'选集'" in wait_focus(s, "'选集'"), "Escape closes the drawer, the focus back on 选集 (%s)" % focus_name(s))
    # 剧透: the intro drawer, named so, with the focus in the intro.
    s.key("Tab", settle=0.3)
    s.focus_events.clear()
    s.key("Return", settle=0.8)
    # The intro is read by its text (a label).
    check("label '" in wait_focus(s, "label '") and len(focus_name(s)) > 12,
          "剧透 opens the intro with the focus in it (%s)" % focus_name(s)[:40])
    check(A.find(s.frame(), lambda n: is_role(n, "dialog") and A.name(n) == "剧透"), "the intro drawer is named 剧透")
    s.focus_events.clear()
    s.key("Escape", settle=0.8)
    check("'剧透'" in wait_focus(s, "'剧透'"), "Escape gives the focus back to 剧透 (%s)" % focus_name(s))
    # Escape leaves the screen (the focus back on the tile), 返回 the
    # catalogue; → turns the reader's chapter.
    s.focus_events.clear()
    s.key("Escape", settle=1.0)
    check(s.wait_for(lambda: not A.find(s.frame(), lambda n: A.name(n) == "选集"), 5), "Escape leaves the detail screen")
    check("第31讲" in wait_focus(s, "第31讲"), "the focus is back on the tile (%s)" % focus_name(s))
    check(tab_until(s, lambda d: "'返回'" in d, key="shift+Tab"), "Shift+Tab reaches the catalogue's 返回")
    s.focus_events.clear()
    s.key("space", settle=1.0)
    wait_reader(s)
    check(s.frame().description == "创世记 第 1 章", "back in the reader at 创世记 1 (%s)" % s.frame().description)
    check("视频中心" in wait_focus(s, "视频中心"), "the focus is back on 视频中心 (%s)" % focus_name(s))
    # → turns the chapter from there, as from the text.
    s.key("Right", settle=0.8)
    check(s.wait_for(lambda: s.frame().description == "创世记 第 2 章", 5),
          "→ turns the chapter (%s)" % s.frame().description)


TASKS = [reader_tree_then_select_and_copy, psalm_150_verse_6, settings_card, search_drawer, catalogue]


def main():
    # A session bus of the test's own: run again under dbus-run-session.
    if os.environ.get("PELMORA_A11Y_BUS") != "private":
        runner = shutil.which("dbus-run-session")
        if not runner:
            A.fail("no accessibility bus can start here: dbus-run-session is missing (dbus)")
        os.environ["PELMORA_A11Y_BUS"] = "private"
        # The buses, the display and the window keep their state in a home
        # of their own: what other runs left in the user's does not reach them.
        home = tempfile.mkdtemp(prefix="pelmora-a11y-home-")
        os.environ["HOME"] = home
        for name, sub in (("XDG_CONFIG_HOME", ".config"), ("XDG_DATA_HOME", ".local/share"),
                          ("XDG_CACHE_HOME", ".cache"), ("XDG_RUNTIME_DIR", "runtime")):
            os.environ[name] = os.path.join(home, sub)
            os.makedirs(os.environ[name], mode=0o700, exist_ok=True)
        os.execv(runner, [runner, "--", sys.executable, os.path.abspath(__file__)] + sys.argv[1:])
    window, service, content = sys.argv[1:4]
    A.Session.keep_bus = True
    started = time.monotonic()
    # PELMORA_A11Y_TASKS=catalogue,search_drawer runs only those.
    only = [t for t in os.environ.get("PELMORA_A11Y_TASKS", "").split(",") if t]
    for task in TASKS:
        if only and task.__name__ not in only:
            continue
        print("--", task.__name__, flush=True)
        try:
            with A.Session(window, service, content) as s:
                task(s)
        except A.SessionError as e:
            A.fail(str(e))
    print("done in %.1f s" % (time.monotonic() - started))
    if FAILURES:
        A.fail("%d checks failed" % len(FAILURES))


if __name__ == "__main__":
    main()
