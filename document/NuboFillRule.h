#pragma once
// Outlines that the model fills even-odd, made from artwork filled by the nonzero winding rule
// (SVG's default, PDF's f and W, PostScript's fill and clip).

class CZR_Matrix2D;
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
// The same, worked out where toWork puts the sub-paths (taking their base pairs through it, as a
// transform of the list would), so that the tolerance and the engine's grid mean the same whatever
// the units of the list: the outlines made there come back through fromWork, and the sub-paths
// kept are not touched at all. False, with list unchanged, also when a sub-path or a made
// outline does not land on finite points. When the sub-paths' boxes were exact before, the
// list's boxes are exact afterwards, as RecomputeAllBounds would make them.
bool FillNonZeroAsEvenOdd(CZR_NuboPathList& list, double tolerance, const CZR_Matrix2D& toWork,
                          const CZR_Matrix2D& fromWork, bool* changed = nullptr);
