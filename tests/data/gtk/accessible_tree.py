#!/usr/bin/python3
"""Reads the program's windows as a screen reader does, through AT-SPI with pyatspi.

Run inside a private D-Bus session: starts the program (the command after the arguments), waits
for its main window and its Preferences dialog, prints the tree it finds and checks what a screen
reader needs of it. Exit codes: 0 all checks held, 1 a check failed, 77 no accessibility bus here.

usage: accessible_tree.py PROGRAM [ARG...]
"""

import os
import signal
import subprocess
import sys
import time

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import GLib
    import pyatspi
except Exception as error:  # pyatspi or its typelib not installed
    print("no pyatspi: %s" % error)
    sys.exit(77)

WAIT_S = 30
failures = []
events = []


def check(ok, what):
    print(("ok " if ok else "FAILED ") + what)
    if not ok:
        failures.append(what)
    return ok


def pump(seconds, until=None):
    """Runs the GLib loop (AT-SPI events arrive through it) until until() holds or time is up."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        if until and until():
            return True
        time.sleep(0.02)
    return bool(until and until())


def role(node):
    try:
        return node.getRoleName()
    except Exception:
        return "?"


def states(node):
    try:
        return node.getState()
    except Exception:
        return None


def has(node, state):
    s = states(node)
    return bool(s and s.contains(state))


def children(node):
    try:
        return [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return []


def walk(node, depth=0, out=None, limit=4000):
    out = [] if out is None else out
    if node is None or depth > 30 or len(out) >= limit:
        return out
    out.append((depth, node))
    for child in children(node):
        walk(child, depth + 1, out, limit)
    return out


def describe(node):
    flags = []
    for name, state in (("focused", pyatspi.STATE_FOCUSED), ("checked", pyatspi.STATE_CHECKED),
                        ("selected", pyatspi.STATE_SELECTED), ("showing", pyatspi.STATE_SHOWING),
                        ("enabled", pyatspi.STATE_ENABLED)):
        if has(node, state):
            flags.append(name)
    return "%s %r [%s]" % (role(node), node.name, " ".join(flags))


def find(root, role_name, name=None):
    for _, node in walk(root):
        if role(node) == role_name and (name is None or node.name == name):
            return node
    return None


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app is not None and (app.name or "").lower() == "nubovant":
            return app
    return None


def top_window(app, name):
    for window in children(app):
        if window is not None and window.name == name:
            return window
    return None


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return w > 0 and h > 0 and x >= ox and y >= oy and x + w <= ox + ow and y + h <= oy + oh


def on_event(event):
    try:
        events.append((event.type, event.source.name, event.detail1))
    except Exception:
        pass


def main():
    try:
        desktop = pyatspi.Registry.getDesktop(0)
        desktop.childCount
    except Exception as error:
        print("no accessibility bus: %s" % error)
        return 77
    pyatspi.Registry.registerEventListener(on_event, "object:text-changed", "object:state-changed:checked",
                                           "object:state-changed:focused", "object:state-changed:selected",
                                           "object:children-changed")

    env = dict(os.environ)
    env.pop("NO_AT_BRIDGE", None)
    program = subprocess.Popen(sys.argv[1:], env=env)
    try:
        return run(program)
    finally:
        if program.poll() is None:
            program.send_signal(signal.SIGTERM)
            try:
                program.wait(10)
            except subprocess.TimeoutExpired:
                program.kill()


def run(program):
    state = {}

    def ready():
        app = find_app()
        if app is None:
            return False
        state["main"] = top_window(app, "Nubovant: Untitled")
        state["prefs"] = top_window(app, "Preferences")
        ok = find(state["prefs"], "push button", "OK") if state["prefs"] is not None else None
        return state["main"] is not None and ok is not None

    if not pump(WAIT_S, ready):
        if program.poll() is not None:
            print("the program ended early with %s" % program.returncode)
        app = find_app()
        if app is not None:
            for depth, node in walk(app, limit=200):
                print("  " * depth + describe(node))
        check(False, "the main window and the Preferences dialog are found through AT-SPI")
        return 1
    main_window, prefs = state["main"], state["prefs"]
    print("---- Preferences")
    for depth, node in walk(prefs):
        print("  " * depth + describe(node))

    # Buttons: role, name from their text, an action that presses them.
    ok = find(prefs, "push button", "OK")
    check(has(ok, pyatspi.STATE_ENABLED) and has(ok, pyatspi.STATE_SHOWING), "OK is enabled and showing")
    action = ok.queryAction()
    check(action.nActions == 1 and action.getName(0) == "click", "OK has the click action")
    check(inside(extents(ok), extents(prefs)), "OK lies inside the dialog on the screen: %s in %s" %
          (extents(ok), extents(prefs)))
    check(find(prefs, "push button", "Restore Defaults") is not None, "the Restore Defaults button")

    # Page tabs: the list and its tabs, the shown one selected (the dialog opens on Edit).
    tabs = find(prefs, "page tab list")
    names = [t.name for t in children(tabs)] if tabs is not None else []
    check(names[:2] == ["General", "Edit"], "the page tabs General and Edit: %s" % names)
    general = find(prefs, "page tab", "General")
    edit_tab = find(prefs, "page tab", "Edit")
    tabs_found = check(general is not None and edit_tab is not None, "both page tabs found")
    if tabs_found:
        check(has(edit_tab, pyatspi.STATE_SELECTED) and not has(general, pyatspi.STATE_SELECTED),
              "Edit is the selected tab")
        check(find(prefs, "check box", "Remember last mat size") is None, "the hidden page's boxes are not shown")

    # An edit box named by its label, with its text; taking the focus is announced.
    angle = find(prefs, "text", "Constrain Angle:")
    if check(angle is not None, "the edit box is named by its label \"Constrain Angle:\""):
        text = angle.queryText().getText(0, -1)
        check(any(c.isdigit() for c in text), "the edit box's text is its value: %r" % text)
        check(has(angle, pyatspi.STATE_EDITABLE) and has(angle, pyatspi.STATE_SINGLE_LINE),
              "the edit box is editable and single-line")
        angle.queryComponent().grabFocus()
        pump(10, lambda: any(e[0] == "object:state-changed:focused" and e[1] == angle.name and e[2] == 1
                             for e in events))
        check(has(angle, pyatspi.STATE_FOCUSED), "the edit box has the focus")
        focused = [n for _, n in walk(prefs) if has(n, pyatspi.STATE_FOCUSED) and role(n) not in
                   ("filler", "dialog", "panel")]
        check(len(focused) == 1 and focused[0].name == "Constrain Angle:",
              "exactly one control is focused: %s" % [describe(n) for n in focused])
        check(any(e[0] == "object:state-changed:focused" and e[1] == angle.name and e[2] == 1 for e in events),
              "the focus change is announced")
        angle.queryEditableText().setTextContents("30")
        pump(10, lambda: any(e[0].startswith("object:text-changed:insert") and e[1] == angle.name for e in events))
        check(angle.queryText().getText(0, -1) == "30", "the edit box takes a text set through AT-SPI")
        check(any(e[0].startswith("object:text-changed:insert") and e[1] == angle.name for e in events),
              "the new text is announced")

    # Switching the tab through its action shows the other page (announced as new children).
    if tabs_found:
        general.queryAction().doAction(0)
        check(pump(10, lambda: find(prefs, "check box", "Remember last mat size") is not None and
                   any(e[0].startswith("object:children-changed") for e in events)),
              "switching to the General tab shows its boxes")
        check(has(general, pyatspi.STATE_SELECTED) and not has(edit_tab, pyatspi.STATE_SELECTED),
              "General is the selected tab now")
        check(find(prefs, "text", "Constrain Angle:") is None, "the Edit page's boxes are gone")
        check(any(e[0].startswith("object:children-changed") for e in events), "the new children are announced")

    # A check box, its checked state, and a press that changes it (announced).
    box = find(prefs, "check box", "Remember last mat size")
    if check(box is not None, "the check box \"Remember last mat size\""):
        was = has(box, pyatspi.STATE_CHECKED)
        box.queryAction().doAction(0)
        pump(10, lambda: any(e[0] == "object:state-changed:checked" and e[1] == box.name for e in events))
        check(has(box, pyatspi.STATE_CHECKED) != was, "a press turns the check box %s" % ("off" if was else "on"))
        check(any(e[0] == "object:state-changed:checked" and e[1] == box.name for e in events),
              "the change of the check mark is announced")

    # A drop list named by the label before it.
    combo = find(prefs, "combo box", "SVG DPI:")
    if check(combo is not None, "the drop list is named by its label \"SVG DPI:\""):
        lists = [c for c in children(combo) if role(c) == "list"]
        entries = children(lists[0]) if lists else []
        chosen = [e.name for e in entries if has(e, pyatspi.STATE_SELECTED)]
        check(len(entries) >= 2 and all(role(e) == "list item" and e.name for e in entries),
              "the drop list holds its items: %s" % [e.name for e in entries])
        check(len(chosen) == 1, "one of them is the chosen one: %s" % chosen)

    # OK ends the dialog through the same action a screen reader uses.
    ok.queryAction().doAction(0)
    check(pump(20, lambda: top_window(find_app(), "Preferences") is None and program.poll() is None),
          "OK pressed through AT-SPI ends the dialog")

    # The main window: the menu bar's titles and the tools of the tool column, named.
    print("---- Main window")
    for depth, node in walk(main_window, limit=400):
        if role(node) in ("menu bar", "tool bar", "toggle button") or (role(node) == "menu" and depth <= 4):
            print("  " * depth + describe(node))
    bar = find(main_window, "menu bar")
    titles = [m.name for m in children(bar)] if bar is not None else []
    check(len(titles) >= 5 and titles[0] == "File" and "Edit" in titles and "Help" in titles,
          "the menu bar's titles: %s" % titles)
    check(all(role(m) == "menu" for m in children(bar)) if bar is not None else False,
          "each title of the menu bar is a menu")
    tools = [t for t in children(find(main_window, "tool bar") or main_window) if role(t) == "toggle button"]
    names = [t.name for t in tools]
    check(len(tools) >= 10 and all(names), "the tool column's tools are named: %s" % names)
    check(any(n.startswith("Selection Tool") for n in names) and "Knife" in names,
          "the tools are named by their tool tips")
    chosen = [t.name for t in tools if has(t, pyatspi.STATE_CHECKED)]
    check(len(chosen) == 1 and chosen[0].startswith("Selection Tool"), "the chosen tool is checked: %s" % chosen)
    knife = tools[names.index("Knife")] if "Knife" in names else None
    if knife is not None:
        knife.queryAction().doAction(0)
        pump(10, lambda: any(e[0] == "object:state-changed:checked" and e[1] == "Knife" and e[2] == 1 for e in events))
        check(has(knife, pyatspi.STATE_CHECKED), "pressing Knife chooses it")
        chosen = [t.name for t in tools if has(t, pyatspi.STATE_CHECKED)]
        check(chosen == ["Knife"], "only the chosen tool is checked: %s" % chosen)
        check(any(e[0] == "object:state-changed:checked" and e[1] == "Knife" and e[2] == 1 for e in events),
              "the change of tool is announced")

    # An open menu: its items show, with their names; pressing one chooses it.
    file_menu = find(bar, "menu", "File") if bar is not None else None
    if not check(file_menu is not None, "the File menu"):
        return 1
    items = children(file_menu)
    item_names = [i.name for i in items]
    check("Exit" in item_names and "New Project" in item_names, "the File menu's items: %s" % item_names)
    check(not any(has(i, pyatspi.STATE_SHOWING) for i in items), "the closed menu's items are not showing")
    check(pump(10, lambda: has(file_menu, pyatspi.STATE_ENABLED)), "the menu bar takes input again")
    file_menu.queryAction().doAction(0)
    check(pump(10, lambda: all(has(i, pyatspi.STATE_SHOWING) for i in items)), "the open menu's items show")
    exit_item = items[item_names.index("Exit")] if "Exit" in item_names else None
    if exit_item is not None:
        check(exit_item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width > 0, "Exit has a place on the screen")
        exit_item.queryAction().doAction(0)
    try:
        code = program.wait(20)
    except subprocess.TimeoutExpired:
        code = None
    check(code == 0, "File > Exit pressed through AT-SPI ends the program (it ended with %s)" % code)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
