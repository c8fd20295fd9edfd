#!/usr/bin/python3
"""Reads a running Quillary's accessibility tree through AT-SPI, the bus screen readers listen
to, and fails on what a reader would stumble over: a showing control that takes the focus but
has no name, the header's and the list's names missing, or a preview without its text.

Usage: read_tree.py APPLICATION-NAME  (exit 0 when the tree is sound, 1 otherwise)
"""
import sys
import time

import pyatspi

# Roles whose nodes are named by their content, or are parts of a control already checked.
PARTS = {"table cell", "list item", "tree item", "table column header", "table row header",
         "column header", "row header", "scroll bar", "menu item", "check menu item",
         "radio menu item", "page tab"}
# Views whose rows are not all entered: the font list has thousands.
VIEWS = {"list", "table", "tree table", "tree", "list box"}
EXPECTED = ["羽墨坊", "菜单", "最小化", "关闭", "字体列表", "搜索字体或标签", "字号", "字体预览"]


def find_application(name, seconds):
    end = time.time() + seconds
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.25)
    return None


def walk(node, depth, problems, names, nodes):
    if node is None or depth > 60:
        return
    nodes.append(node)
    state = node.getState()
    role = node.getRoleName()
    name = (node.name or "").strip()
    if state.contains(pyatspi.STATE_SHOWING):
        names.add(name)
        if state.contains(pyatspi.STATE_FOCUSABLE) and not name and role not in PARTS:
            problems.append("no name: %s at depth %d" % (role, depth))
    limit = 40 if role in VIEWS else node.childCount
    for i in range(min(node.childCount, limit)):
        walk(node.getChildAtIndex(i), depth + 1, problems, names, nodes)


def main():
    app = find_application(sys.argv[1], 30)
    if app is None:
        print("the application %r never appeared on the accessibility bus" % sys.argv[1])
        return 1
    problems, names, nodes = [], set(), []
    # The window fills in its panels right after its first paint.
    time.sleep(1)
    walk(app, 0, problems, names, nodes)
    for expected in EXPECTED:
        if expected not in names:
            problems.append("no showing node named %r" % expected)
    # The sample view shares its name with the group box around it; the view has the text.
    texts = []
    for node in nodes:
        if node.name != "字体预览":
            continue
        try:
            text = node.queryText()
            texts.append(text.getText(0, text.characterCount))
        except NotImplementedError:
            pass
    if not any(t.strip() for t in texts):
        problems.append("the preview exposes no text: %s"
                        % [n.getRoleName() for n in nodes if n.name == "字体预览"])
    print("%d nodes read" % len(nodes))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
