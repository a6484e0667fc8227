#pragma once
// The builder of the Brother driver, which writes the job as a cutting file rather than as pen
// moves: the HPGL builder with fixed drag-knife values, whose cut paths also keep the pieces they
// were made of as an exact sub-path.

#include "cutjob/builders/NuboHpglCommandBuilder.h"
#include "geometry/path/NuboSubPath.h"

#include <memory>

// The generic family shares the HPGL family's classes and kind numbers; only its cut path differs.
using CZR_NuboGenericCommand = CZR_NuboHpglCommand;
using CZR_NuboGenericCommandMove = CZR_NuboHpglCommandMove;
using CZR_NuboGenericCommandCutLineStart = CZR_NuboHpglCommandCutLineStart;
using CZR_NuboGenericCommandEngraveImage = CZR_NuboHpglCommandEngraveImage;
using CZR_NuboGenericCommandList = CZR_NuboHpglCommandList;

class CZR_NuboGenericCommandCutPath : public CZR_NuboHpglCommandCutPath {
public:
    // The moves, lines and cubics as taken; none for a path made only inside a pierce bracket.
    std::unique_ptr<CZR_NuboSubPath> exactPath;
};

class CZR_NuboGenericCommandBuilder : public CZR_NuboHpglCommandBuilder {
public:
    // Blade offset 28, overcut 56 re-tracing closed paths, both on for every tool; curves are
    // flattened in steps of 30 below length 300, else 40.
    static HpglCompensationParameters FixedParameters();

    CZR_NuboGenericCommandBuilder();

    // Mirrors the finished points as the HPGL builder does, and the exact paths with them (the
    // drivers that write files send those).
    void Mirror(bool flagA, bool flagB, double centreX, double centreY) override;

protected:
    std::unique_ptr<CZR_NuboHpglCommandCutPath> NewCutPath() const override;
    void TakeExactLine(CZR_NuboHpglCommandCutPath& path, double x1, double y1, double x2, double y2) override;
    void TakeExactCurve(CZR_NuboHpglCommandCutPath& path, const double points[8]) override;
};
