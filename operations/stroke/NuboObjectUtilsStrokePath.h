#pragma once
// Stroke to Path: the band each shape's outline covers becomes a filled shape of its own, so a
// drawn line of some width can be cut as an outline. The band and the shape (both without an
// outline afterwards) take the shape's place together in a new layer folder.

#include "operations/NuboObjectUtilsBase.h"

class CZR_NuboObjectUtilsStrokePath : public CZR_NuboObjectUtilsBase {
public:
    ~CZR_NuboObjectUtilsStrokePath() override = default;

    // Every input in order; always 0.
    int StrokeAll();
    // One object, containers by their children; texts are left alone. False for none or a text.
    bool StrokeObject(CZR_NuboObject* object);
};
