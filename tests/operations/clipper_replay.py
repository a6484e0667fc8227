"""Replays the polygon clipping bridge's Clipper calls with pyclipper (Clipper 6.4.2 as well) and
checks areas against shapely.

Usage: clipper_replay.py cases.json report.txt
Exit status 0 when every case agrees, 1 when one differs (the report says which), 2 when a
module is missing.
"""

import json
import sys

try:
    import pyclipper
    from shapely.geometry import Polygon
    from shapely.validation import make_valid
except ImportError as missing:
    print("missing module: %s" % missing)
    sys.exit(2)

PT_S, PT_C = pyclipper.PT_SUBJECT, pyclipper.PT_CLIP
EO = pyclipper.PFT_EVENODD
CLIP_TYPES = {0: pyclipper.CT_UNION, 1: pyclipper.CT_INTERSECTION, 2: pyclipper.CT_DIFFERENCE,
              3: pyclipper.CT_DIFFERENCE, 4: pyclipper.CT_XOR, 5: pyclipper.CT_DIFFERENCE,
              6: pyclipper.CT_DIFFERENCE}
JOINS = {0: pyclipper.JT_SQUARE, 1: pyclipper.JT_ROUND, 2: pyclipper.JT_MITER}


def add(clipper, paths, kind, closed):
    for path in paths:
        try:
            clipper.AddPath(path, kind, closed)
        except pyclipper.ClipperException:
            pass  # a degenerate path, as Clipper's own AddPaths passes over it


def boolean(code, a_closed, a_open, b_closed, b_open):
    if code not in CLIP_TYPES:
        return [], []
    pc = pyclipper.Pyclipper()
    if code == 0:
        add(pc, a_closed, PT_S, True)
        add(pc, a_open, PT_S, False)
        add(pc, b_open, PT_S, False)
        add(pc, b_closed, PT_C, True)
    elif code in (1, 4):
        add(pc, a_open, PT_S, False)
        add(pc, b_open, PT_S, False)
        if not a_closed:
            add(pc, a_closed, PT_S, True)
            add(pc, b_closed, PT_C, True)
        else:
            add(pc, b_closed, PT_S, True)
            add(pc, a_closed, PT_C, True)
    elif code in (2, 5):
        add(pc, b_closed, PT_S, True)
        add(pc, b_open, PT_S, False)
        add(pc, a_closed, PT_C, True)
    else:
        add(pc, a_closed, PT_S, True)
        add(pc, a_open, PT_S, False)
        add(pc, b_closed, PT_C, True)
    tree = pc.Execute2(CLIP_TYPES[code], EO, EO)
    return pyclipper.ClosedPathsFromPolyTree(tree), pyclipper.OpenPathsFromPolyTree(tree)


def offset(case):
    pco = pyclipper.PyclipperOffset(case["miter"], 0.25)
    join = JOINS.get(case["join"], pyclipper.JT_MITER)
    for path in case["closed"]:
        pco.AddPath(path, join, pyclipper.ET_CLOSEDPOLYGON)
    for path in case["open"]:
        pco.AddPath(path, join, pyclipper.ET_OPENBUTT)
    if case["tree"]:
        return pyclipper.ClosedPathsFromPolyTree(pco.Execute2(case["delta"]))
    return pco.Execute(case["delta"])


def norm(paths):
    return [[list(p) for p in path] for path in paths]


def even_odd(rings):
    shape = Polygon()
    for ring in rings:
        if len(ring) >= 3:
            shape = shape.symmetric_difference(make_valid(Polygon(ring)))
    return shape


def main():
    with open(sys.argv[1]) as f:
        cases = json.load(f)
    failures = []
    for case in cases["simplify"]:
        expected = pyclipper.SimplifyPolygons(case["in"], EO) if case["in"] else []
        if norm(expected) != norm(case["out"]):
            failures.append("simplify %s" % case["name"])
    for case in cases["clean"]:
        expected = pyclipper.CleanPolygons(case["in"], 1.415) if case["in"] else []
        if norm(expected) != norm(case["out"]):
            failures.append("clean %s" % case["name"])
    for case in cases["boolean"]:
        closed, open_ = boolean(case["code"], case["a_closed"], case["a_open"], case["b_closed"], case["b_open"])
        if norm(closed) != norm(case["closed"]) or norm(open_) != norm(case["open"]):
            failures.append("boolean %s code %d" % (case["name"], case["code"]))
    for case in cases["offset"]:
        if norm(offset(case)) != norm(case["out"]):
            failures.append("offset %s join %d delta %g tree %d" % (case["name"], case["join"], case["delta"],
                                                                   case["tree"]))
    for case in cases["area"]:
        a = even_odd(case["a"])
        if case["op"] == "union":
            expected = a.union(even_odd(case["b"])).area
        elif case["op"] == "intersection":
            expected = a.intersection(even_odd(case["b"])).area
        else:
            expected = a.buffer(case["distance"], resolution=256, join_style=1).area
        if abs(expected - case["ours"]) > case["tolerance"]:
            failures.append("area %s %s: shapely %.4f, ours %.4f" % (case["name"], case["op"], expected,
                                                                    case["ours"]))
    with open(sys.argv[2], "w") as f:
        f.write("\n".join(failures))
    counts = sum(len(cases[k]) for k in ("simplify", "clean", "boolean", "offset", "area"))
    print("%d cases, %d differ" % (counts, len(failures)))
    return 1 if failures else 0


sys.exit(main())
