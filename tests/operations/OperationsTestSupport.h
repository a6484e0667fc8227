#pragma once
// Small trees and measures for the object operation tests: shapes in document units, a text of
// glyphs, pages with layers, and the area and boxes of results.

#include "document/NuboDocument.h"
#include "tests/support/AddChildTo.h"
#include "tests/support/PageFixture.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A glyph (kind 5) and a text (kind 8) as the text code makes them: a shape and a group.
class TestGlyph : public CZR_NuboObjectShape {
public:
    TestGlyph() { m_kind = kObjectKindGlyph; }
};
class TestText : public CZR_NuboObjectGroup {
public:
    TestText() { m_kind = kObjectKindTextGroup; }
};

// A shape holding the closed rectangle (document units).
std::unique_ptr<CZR_NuboObjectShape> MakeRect(double left, double top, double right, double bottom);
// A shape holding the closed circle of radius r around (cx, cy), drawn with four cubics.
std::unique_ptr<CZR_NuboObjectShape> MakeCircle(double cx, double cy, double r);
// A shape holding one sub-path through the points (x, y pairs), closed when asked.
std::unique_ptr<CZR_NuboObjectShape> MakePolyline(std::initializer_list<double> xy, bool closed);



// Area enclosed by an object's outline and its descendants' (even-odd over all closed
// sub-paths, curves flattened finely), in square document units.
double AreaOf(const CZR_NuboObject& object);
// Number of sub-paths of the object and its descendants; of them closed ones.
size_t SubPathCount(const CZR_NuboObject& object);
size_t ClosedCount(const CZR_NuboObject& object);
// Whether the point lies inside the object's outline (even-odd over closed sub-paths).
bool Inside(const CZR_NuboObject& object, double x, double y);
// The box of all nodes of the object and its descendants: min x, min y, max x, max y.
PathBox NodeBox(const CZR_NuboObject& object);
std::string NameOf(const CZR_NuboObject& object);
// The closed outlines of the object and its descendants as point rings (cubics sampled finely).
std::vector<std::vector<PointD>> RingsOf(const CZR_NuboObject& object);
// Every outline of the object and its descendants, open ones too, as point runs (cubics sampled
// finely; a closed run ends on its start).
std::vector<std::vector<PointD>> PointRunsOf(const CZR_NuboObject& object);
// Point runs as JSON: [[[x,y],...],...], every number with all its digits.
std::string RunsJson(const std::vector<std::vector<PointD>>& runs);
// Whether any node of the outline is a control point (curves kept).
bool HasCurves(const CZR_NuboObject& object);
