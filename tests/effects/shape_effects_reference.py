"""Checks the shape effects against independent references: numpy multiplies the same three
rotations (column-vector form) for the 3D rotation and the perspective, shapely measures the
wrapper outline's distances from the cone's tip, svgelements measures the arc lengths of the
arch's ellipse quarters for a walk of its own, and shapely measures the potrace command's outline
(GeoJSON) of the extrusion's picture.

Usage: shape_effects_reference.py cases.json report.txt
Exit status 0 when every case agrees, 1 when one differs (the report says which), 2 when a
module is missing.
"""

import json
import math
import sys


def need(module):
    """The module, or exit 2 when it is not installed."""
    try:
        return __import__(module, fromlist=["*"])
    except ImportError as missing:
        print("missing module: %s" % missing)
        sys.exit(2)


def rotation(ax, ay, az):
    np = need("numpy")
    x, y, z = (math.radians(a) for a in (ax, ay, az))
    rx = np.array([[1, 0, 0], [0, math.cos(x), -math.sin(x)], [0, math.sin(x), math.cos(x)]])
    ry = np.array([[math.cos(y), 0, math.sin(y)], [0, 1, 0], [-math.sin(y), 0, math.cos(y)]])
    rz = np.array([[math.cos(z), -math.sin(z), 0], [math.sin(z), math.cos(z), 0], [0, 0, 1]])
    return rz @ ry @ rx


def rotate(case, report):
    np = need("numpy")
    r = rotation(*case["angles"])
    cx, cy = case["center"]
    p = min(case["perspective"], 100.0)
    size = case["size"]
    d = (100.0 - p) / 100.0 * size + size * 0.5
    for (x, y), (ox, oy) in zip(case["points"], case["ours"]):
        v = r @ np.array([x - cx, y - cy, 0.0])
        X, Y, Z = v
        if p != 0:
            X, Y = X * d / (d + Z), Y * d / (d + Z)
        if abs(cx + X - ox) > 1e-9 or abs(cy + Y - oy) > 1e-9:
            report.append("%s: (%g, %g) gave (%r, %r), numpy (%r, %r)" % (case["name"], x, y, ox, oy, cx + X, cy + Y))


def wrapper(case, report):
    Point = need("shapely.geometry").Point
    tip = Point(0, 0)
    radii = case["radii"]
    for x, y in case["points"]:
        d = tip.distance(Point(x, y))
        if min(abs(d - r) for r in radii) > case["tolerance"]:
            report.append("%s: outline point (%g, %g) lies %g from the tip" % (case["name"], x, y, d))


KAPPA = 0.5522847498


def quarters(width, height):
    """The ellipse's four quarters in walk order from the top point, clockwise: upper right,
    lower right, lower left, upper left, with the names the sign table uses."""
    CubicBezier = need("svgelements").CubicBezier
    hw, hh = width * 96 * 0.5, height * 96 * 0.5
    k = KAPPA
    return [
        ("upper right", CubicBezier((0, -hh), (hw * k, -hh), (hw, -hh * k), (hw, 0))),
        ("lower right", CubicBezier((hw, 0), (hw, hh * k), (hw * k, hh), (0, hh))),
        ("lower left", CubicBezier((0, hh), (-hw * k, hh), (-hw, hh * k), (-hw, 0))),
        ("upper left", CubicBezier((-hw, 0), (-hw, -hh * k), (-hw * k, -hh), (0, -hh))),
    ]


SIGNS = {"upper left": (-1, -1), "upper right": (-1, 1), "lower right": (1, 1), "lower left": (1, -1)}


def arc_length(segment, a, b):
    return type(segment).segment_length(segment, a, b, error=1e-7)


def derivative(p, u):
    return 3 * ((1 - u) ** 2 * (p[1] - p[0]) + 2 * (1 - u) * u * (p[2] - p[1]) + u * u * (p[3] - p[2]))


class Ellipse:
    """The arch's ellipse walked by arc length: the lengths are svgelements' own, the parameter
    found by Newton steps on them."""

    def __init__(self, width, height):
        self.half_height = height * 96 * 0.5
        self.pieces = quarters(width, height)
        self.lengths = [seg.length(error=1e-9) for _, seg in self.pieces]
        self.walks = {}

    def point(self, along):
        """(quarter name, position, derivative in walk order), or None when the walk ends
        exactly on the perimeter."""
        if along not in self.walks:
            self.walks[along] = self.walk(along)
        return self.walks[along]

    def walk(self, along):
        backward = along < 0
        pieces, lengths = self.pieces, self.lengths
        if backward:  # counter-clockwise: the same quarters in reverse, each from its end
            pieces, lengths = pieces[::-1], lengths[::-1]
        b = abs(along) % sum(lengths)
        if b < 1e-9:
            return None
        for (name, seg), length in zip(pieces, lengths):
            if b < length:
                break
            b -= length
        p = [complex(*q) for q in (seg.start, seg.control1, seg.control2, seg.end)]
        if backward:  # the points in walk order, so the derivative runs the way the walk goes
            p.reverse()
        u = b / length
        for _ in range(30):
            walked = arc_length(seg, 1 - u, 1) if backward else arc_length(seg, 0, u)
            if abs(walked - b) < 1e-6:
                break
            u = min(1.0, max(0.0, u - (walked - b) / abs(derivative(p, u))))
        position = seg.point(1 - u if backward else u)
        return name, complex(position.x, position.y), derivative(p, u)


def walk(ellipse, along, offset):
    """The arch point `along` units from the top of the ellipse and `offset` below the curve."""
    if along == 0:
        return 0.0, offset - ellipse.half_height
    found = ellipse.point(along)
    if found is None:
        return None
    name, position, d = found
    sx, sy = SIGNS[name]
    dx, dy = sx * abs(d.real - position.real), sy * abs(d.imag - position.imag)
    length = math.hypot(dx, dy)
    if length == 0:
        return position.real, position.imag
    return position.real + dy / length * -offset, position.imag + dx / length * -offset


def arch(case, report):
    cx, cy = case["center"]
    ellipse = Ellipse(case["width"], case["height"])
    for (x, y), ours in zip(case["points"], case["ours"]):
        theirs = walk(ellipse, x - cx, y - cy)
        expected = (x, y) if theirs is None else (theirs[0] + cx, theirs[1] + cy)
        if math.hypot(expected[0] - ours[0], expected[1] - ours[1]) > case["tolerance"]:
            report.append("%s: (%g, %g) gave (%r, %r), svgelements walk (%r, %r)"
                          % (case["name"], x, y, ours[0], ours[1], expected[0], expected[1]))


def extrude(case, report):
    shape = need("shapely.geometry").shape
    with open(case["geojson"], encoding="utf-8") as f:
        features = json.load(f)["features"]
    area = 0.0
    rings = 0
    for feature in features:
        geometry = shape(feature["geometry"])
        polygons = geometry.geoms if hasattr(geometry, "geoms") else [geometry]
        for polygon in polygons:
            area += polygon.area
            rings += 1 + len(polygon.interiors)
    if rings != case["rings"]:
        report.append("%s: %d rings, potrace %d" % (case["name"], case["rings"], rings))
    if abs(area - case["area"]) > area * case["tolerance"]:
        report.append("%s: area %g, potrace %g" % (case["name"], case["area"], area))


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        cases = json.load(f)
    report = []
    for case in cases.get("rotate", []):
        rotate(case, report)
    for case in cases.get("wrapper", []):
        wrapper(case, report)
    for case in cases.get("arch", []):
        arch(case, report)
    for case in cases.get("extrude", []):
        extrude(case, report)
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write("\n".join(report) + "\n")
    return 1 if report else 0


if __name__ == "__main__":
    sys.exit(main())
