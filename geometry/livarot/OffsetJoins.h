#pragma once
// Corner joins of the shape offset: at each corner point they connect the moved copy of the edge
// before the corner to the moved copy of the edge after it.

#include "geometry/livarot/LivarotPoint.h"

class Shape;

struct JoinInput {
    int firstIndex = -1; // out: the point offset from direction u
    int secondIndex = -1; // out: the point offset from direction v
    int pathId = -1;
    int pieceId = 0;
    double width = 0.0; // positive
    LivarotPoint position; // the corner point
    LivarotPoint u; // unit direction of the edge arriving at the corner
    LivarotPoint v; // unit direction of the edge leaving it
    double miterLimit = 0.0;
    double parameter = 0.0;
};

// For a negative offset distance (the filled region shrinks).
void JoinCornerForInset(JoinInput& input, Shape* shape, int style);
// For a positive offset distance (the filled region grows).
void JoinCornerForOutset(JoinInput& input, Shape* shape, int style);
// Appends the arc of a round corner from point first to point last around centre.
void JoinRoundArc(Shape* shape, int first, int last, LivarotPoint firstPosition, LivarotPoint lastPosition,
                  LivarotPoint firstNormal, LivarotPoint lastNormal, LivarotPoint centre, float width);
