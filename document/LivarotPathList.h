#pragma once
// Path lists into and out of the livarot engine, for the model's operations that unite, offset or
// re-fill outlines.

class CZR_NuboPathList;
class CZR_NuboSubPath;
class Path;

// The sub-path as livarot commands (lines, cubics in tangent form), always closed: an area is
// what the engine is given. Stray control points add nothing.
void AppendSubPathToLivarot(const CZR_NuboSubPath& subPath, Path& path);
void AppendPathListToLivarot(const CZR_NuboPathList& list, Path& path);
// The commands' sub-paths appended to list, closed where the commands close them (or where their
// ends meet); sub-paths of fewer than two nodes are left out.
void AppendLivarotToPathList(const Path& path, CZR_NuboPathList& list);
