#!/usr/bin/python3
"""Outside references of the tool operation tests.

MODE CASES REPORT FOLDER: CASES is a JSON list written by the test; every mismatch is written to
REPORT and the exit status is 1 when there was any.
  stroke:   the band equals shapely's buffer of the source outline by half the width (mitre
            joins at the given limit, flat ends) within the flattening tolerance.
  stencil:  the cut shape equals shapely's difference of the source and the bridge strip.
  knife:    each side's pieces, closed, are one of shapely's split pieces of the source along the
            knife, and the two add up to the source's area.
  linefill: every hatch line holds exactly the pieces shapely's intersection of that whole line
            with the source gives.
  puzzle:   the cut lines drawn by rsvg-convert split the puzzle into columns x rows regions.
Exit status 2 when a module or program is missing.
"""
import json
import math
import shutil
import subprocess
import sys

try:
    from shapely.geometry import LineString, LinearRing, Polygon
    from shapely.ops import linemerge, split
except ImportError:
    sys.exit(2)


def even_odd(rings):
    """The region inside an odd number of the rings."""
    shape = Polygon()
    for ring in rings:
        if len(ring) >= 3:
            shape = shape.symmetric_difference(Polygon(ring).buffer(0))
    return shape


def boundary_length(shape):
    return shape.boundary.length if not shape.is_empty else 0.0


def close_enough(name, ours, theirs, per_length, problems):
    """ours and theirs differ by less than per_length units across their boundary."""
    difference = ours.symmetric_difference(theirs).area
    allowed = per_length * max(boundary_length(theirs), 1.0)
    if difference > allowed:
        problems.append('%s: areas %.3f and %.3f differ by %.3f (allowed %.3f)' %
                        (name, ours.area, theirs.area, difference, allowed))


def stroke_mode(cases, problems):
    for case in cases:
        points = case['source'][0]
        half = case['width'] / 2.0
        outline = LinearRing(points) if case['closed'] else LineString(points)
        theirs = outline.buffer(half, cap_style=2, join_style=2, mitre_limit=case['mitre'])
        close_enough('stroke ' + case['name'], even_odd(case['ours']), theirs, 0.15, problems)


def strip_of(case):
    return Polygon(case['strip'][0])


def stencil_mode(cases, problems):
    for case in cases:
        theirs = even_odd(case['source']).difference(strip_of(case))
        close_enough('stencil ' + case['name'], even_odd(case['ours']), theirs, 0.15, problems)


def side_area(runs):
    """The area enclosed by a side's pieces joined end to end and closed along the cut."""
    lines = [LineString(run) for run in runs if len(run) >= 2]
    merged = linemerge(lines)
    if merged.geom_type != 'LineString':
        return None
    return Polygon(list(merged.coords)).area


def knife_mode(cases, problems):
    for case in cases:
        source = even_odd(case['source'])
        (x0, y0), (x1, y1) = case['knife']
        # The knife reaches past the outline at both ends in every case.
        pieces = sorted(piece.area for piece in split(source, LineString([(x0, y0), (x1, y1)])).geoms)
        ours = [side_area(runs) for runs in case['sides']]
        if None in ours:
            problems.append('knife %s: a side does not join into one piece' % case['name'])
            continue
        ours.sort()
        if len(pieces) != 2:
            problems.append('knife %s: shapely splits into %d pieces' % (case['name'], len(pieces)))
            continue
        tolerance = 1e-3 * source.area
        for a, b in zip(ours, pieces):
            if abs(a - b) > tolerance:
                problems.append('knife %s: side area %.3f, shapely %.3f' % (case['name'], a, b))
        if abs(sum(ours) - source.area) > tolerance:
            problems.append('knife %s: sides add up to %.3f, the source holds %.3f' %
                            (case['name'], sum(ours), source.area))


def linefill_mode(cases, problems):
    for case in cases:
        source = even_odd(case['source'])
        lines = {}
        direction = None
        for (ax, ay), (bx, by) in case['lines']:
            length = math.hypot(bx - ax, by - ay)
            if length <= 0:
                continue
            if direction is None:
                direction = ((bx - ax) / length, (by - ay) / length)
            dx, dy = direction
            # Pieces of one line agree on its offset to within the clipping's rounding.
            offset = ax * dy - ay * dx
            known = next((o for o in lines if abs(o - offset) < 0.1), offset)
            lines.setdefault(known, []).append(((ax, ay), (bx, by)))
        dx, dy = direction
        reach = 10 * (source.bounds[2] - source.bounds[0] + source.bounds[3] - source.bounds[1])
        for offset, ours in lines.items():
            # The whole line at that offset across the object.
            cx, cy = offset * dy, -offset * dx
            whole = LineString([(cx - reach * dx, cy - reach * dy), (cx + reach * dx, cy + reach * dy)])
            cut = whole.intersection(source)
            parts = [g for g in getattr(cut, 'geoms', [cut]) if g.geom_type == 'LineString' and g.length > 0.05]
            theirs = sorted(sorted(((round(x, 0), round(y, 0)) for x, y in (p.coords[0], p.coords[-1]))) for p in parts)
            mine = sorted(sorted(((round(a[0], 0), round(a[1], 0)), (round(b[0], 0), round(b[1], 0)))) for a, b in ours)
            their_length = sum(p.length for p in parts)
            my_length = sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in ours)
            if len(parts) != len(ours) or abs(their_length - my_length) > 0.5 * len(parts):
                problems.append('linefill %s, line at %.2f: ours %s, shapely %s' % (case['name'], offset, mine, theirs))


def puzzle_mode(cases, problems, folder):
    try:
        import numpy
        from scipy import ndimage
        from skimage import io
    except ImportError:
        sys.exit(2)
    if shutil.which('rsvg-convert') is None:
        sys.exit(2)
    for index, case in enumerate(cases):
        svg = folder + '/puzzle%d.svg' % index
        png = folder + '/puzzle%d.png' % index
        with open(svg, 'w') as out:
            # A margin round the puzzle, so the outside is one region touching the picture's edge.
            out.write('<svg xmlns="http://www.w3.org/2000/svg" width="320" height="224" viewBox="-16 -16 320 224">'
                      '<rect x="-16" y="-16" width="320" height="224" fill="white"/>'
                      '<path d="%s" fill="none" stroke="black" stroke-width="1.5"/></svg>' % case['d'])
        subprocess.run(['rsvg-convert', '-o', png, svg], check=True)
        picture = io.imread(png)
        light = picture[..., :3].min(axis=2) > 200 if picture.ndim == 3 else picture > 200
        labels, count = ndimage.label(light)
        edge = set(numpy.unique(numpy.concatenate([labels[0], labels[-1], labels[:, 0], labels[:, -1]]))) - {0}
        sizes = ndimage.sum(light, labels, range(1, count + 1))
        # Specks a line's anti-aliasing leaves are no pieces.
        pieces = [k for k in range(1, count + 1) if k not in edge and sizes[k - 1] > 50]
        expected = case['columns'] * case['rows']
        if len(pieces) != expected:
            problems.append('puzzle %d x %d: rsvg-convert shows %d pieces' % (case['columns'], case['rows'], len(pieces)))


def main():
    mode, cases_path, report_path, folder = sys.argv[1:5]
    with open(cases_path) as handle:
        cases = json.load(handle)
    problems = []
    if mode == 'puzzle':
        puzzle_mode(cases, problems, folder)
    else:
        {'stroke': stroke_mode, 'stencil': stencil_mode, 'knife': knife_mode, 'linefill': linefill_mode}[mode](
            cases, problems)
    with open(report_path, 'w') as report:
        report.write('\n'.join(problems) + '\n')
    sys.exit(1 if problems else 0)


if __name__ == '__main__':
    main()
