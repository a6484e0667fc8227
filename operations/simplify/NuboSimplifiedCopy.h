#pragma once
// Simplifying an object into the document model's livarot-backed shape.

class CZR_NuboObject;
class CZR_NuboObjectLivarot;

// A simplified copy of the object as a livarot-backed shape. The document model's livarot shape
// is not part of the program yet, so this returns none for now.
CZR_NuboObjectLivarot* MakeSimplifiedCopy(CZR_NuboObject* object, double tolerance);
