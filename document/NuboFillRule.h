#pragma once
// Outlines that the model fills even-odd, made from artwork filled by the nonzero winding rule
// (SVG's default, PDF's f and W, PostScript's fill and clip).

class CZR_NuboPathList;

// Rewrites list so that its even-odd fill covers what its nonzero fill covers: sub-paths that
// cross nothing keep their curves and are kept or left out by the windings on their two sides
// (a contour inside another of the same direction adds nothing to the region); sub-paths that
// cross themselves or each other are replaced by the outline of the region they fill, refitted to
// curves within tolerance where they had curves. Open sub-paths are read closed, as a fill closes
// them. False, with list unchanged, when the region cannot be computed (coordinates beyond the
// engine's range, a tolerance that is not positive). changed, when given, tells whether any
// sub-path was replaced or left out.
bool FillNonZeroAsEvenOdd(CZR_NuboPathList& list, double tolerance, bool* changed = nullptr);
