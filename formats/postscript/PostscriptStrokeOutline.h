#pragma once
// The outline of a PostScript stroke (strokepath): the area the stroke of a path covers, with the
// width, caps, joins, miter limit and dashes of the graphics state, drawn by the program's own
// outline offset.

#include <cstdint>

class CZR_PostscriptVM_Path;
struct CZR_PostscriptVM_StrokeStyle;

// outline := the stroke's area in device space, closed polygons to fill with the nonzero rule
// (none for a stroke that covers nothing, or under a matrix that flattens user space). False,
// outline empty, when the stroke is too large or too detailed to outline. work: on entry the
// interpreter's work units the outline may take (about ten nanoseconds each), on return what it
// took beyond walking the path's points, the outline's points included; more than allowed when it
// was refused for its cost.
bool OutlinePostscriptStroke(const CZR_PostscriptVM_Path& path, const CZR_PostscriptVM_StrokeStyle& style,
                             CZR_PostscriptVM_Path& outline, uint64_t& work);
