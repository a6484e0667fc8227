#pragma once
// Simplifying an object into the document model's livarot-backed shape.

#include "document/NuboObjectLivarot.h"

#include <memory>

// A new livarot shape holding the object's own outline simplified at the tolerance, read from the
// nodes' base points, with the object's fonts and the identity matrix; none for no object.
std::unique_ptr<CZR_NuboObjectLivarot> MakeSimplifiedCopy(CZR_NuboObject* object, double tolerance);
