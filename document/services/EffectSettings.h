#pragma once
// The settings records of the effects derived from an object's outline (rhinestones, lattice,
// line fill, pierce). The object owns a copy of each record it was given; the builders that turn
// a record into a derived object are the effect operations' (operations/effects/).

#include <cstdint>
#include <memory>

class CZR_NuboObject;
struct CZR_NuboRhinestoneStone;

class CZR_NuboRhinestoneSettings {
public:
    // The defaults below.
    void Reset() { *this = CZR_NuboRhinestoneSettings(); }
    void CopyFrom(const CZR_NuboRhinestoneSettings& other) { *this = other; }
    // Whether any field but the third flag differs (the stone by identity).
    bool Differs(const CZR_NuboRhinestoneSettings& other) const
    {
        return stoneSize != other.stoneSize || spacing != other.spacing || fill != other.fill ||
               secondFlag != other.secondFlag || secondValue != other.secondValue || firstValue != other.firstValue ||
               stone != other.stone;
    }

    double stoneSize = 1.5; // stone diameter, millimetres
    double spacing = 2.0; // space between stones, millimetres
    int32_t firstValue = 30; // kept, copied and compared; placement does not read it
    int32_t secondValue = 0;
    bool fill = false; // stones fill the inside in rows instead of following the outline
    bool secondFlag = false;
    bool thirdFlag = false; // kept and copied, not compared
    const CZR_NuboRhinestoneStone* stone = nullptr; // the stone picture, an entry of a rhinestone set
};

class CZR_NuboLatticeSettings {
public:
    void CopyFrom(const CZR_NuboLatticeSettings& other) { *this = other; }
    bool Differs(const CZR_NuboLatticeSettings& other) const
    {
        return width != other.width || gap != other.gap || angle != other.angle || rotate != other.rotate ||
               inverse != other.inverse || lines != other.lines;
    }
    // The lattice of the object with these settings, or none (also when it would not Fit); the
    // caller owns it.
    std::unique_ptr<CZR_NuboObject> BuildLattice(CZR_NuboObject& source) const;
    // The crossings of bars the lattice of the object would make (the bars themselves with one
    // set), or -1 when none can be built; and whether that many stay within kMaxCrossings.
    double CountCrossings(const CZR_NuboObject& source) const;
    bool Fits(const CZR_NuboObject& source) const;

    // Uniting the two sets of bars and cutting them to the outline takes about 85 microseconds a
    // crossing (an 8 inch square with the default bars, 5,929 of them, half a second; a 12 inch
    // one, a whole 12 x 12 mat, 13,225 in 1.3 s; a 39 inch one, 139,000, 14 s). The bound lets a
    // lattice cover the common mats with the default bars and refuses what would take many seconds.
    static constexpr double kMaxCrossings = 25000;

    static constexpr uint32_t kHorizontal = 1;
    static constexpr uint32_t kVertical = 2;

    double width = 0.1; // inches, of each bar
    double gap = 0.3; // inches, between neighbouring bars
    double angle = 30.0; // degrees, a further turn of the vertical bars alone
    double rotate = 0.0; // degrees, the turn of the whole lattice
    bool inverse = false; // the bars are cut out of the object instead of kept inside it
    uint32_t lines = 3; // kHorizontal, kVertical or both
};

class CZR_NuboLineFillSettings {
public:
    void CopyFrom(const CZR_NuboLineFillSettings& other) { *this = other; }
    bool DiffersFrom(const CZR_NuboLineFillSettings& other) const
    {
        return angle != other.angle || spacing != other.spacing || extraDirections != other.extraDirections ||
               alternate != other.alternate || keepOutline != other.keepOutline;
    }
    // The hatch of the object in every direction (plus its outline with keepOutline), owned by
    // the caller and naming the object as its owner. Gives the object an outline in its fill
    // colour when it has none and takes its fill away. None for a spacing that is not a positive
    // finite number, for more lines than kMaxFillLines in one direction, or when it would not Fit.
    std::unique_ptr<CZR_NuboObject> BuildFill(CZR_NuboObject& source) const;
    // One set of lines at angle degrees, clipped to the object's inside; none on failure.
    std::unique_ptr<CZR_NuboObject> BuildFillLines(double angle, CZR_NuboObject* source) const;
    // The lines the fill of the object would make in all its directions, or -1 when none can be
    // built; and whether the fill stays within kMaxFillWork.
    double CountLines(const CZR_NuboObject& source) const;
    bool Fits(const CZR_NuboObject& source) const;

    // Clipping a set of n lines turned off the horizontal takes time growing with n squared plus
    // about 1,150 n (across a 12 inch circle at 45 degrees 2,500 lines take 0.26 s, 3,400 take
    // 0.43 s, ten sets of 1,090 0.69 s): a fill whose sets together come to more than this is
    // refused (one set of 3,450 lines or ten of 800, about 0.45 s).
    static constexpr double kLinesPerSetWork = 1150;
    static constexpr double kMaxFillWork = 16e6;

    // The most lines one direction may hold (a 12 inch object at 0.001 inch stays below it).
    static constexpr long kMaxFillLines = 50000;

    double angle = 0.0; // degrees, of the first set of lines
    double spacing = 0.05; // inches between neighbouring lines
    int32_t extraDirections = 0; // further line sets, each turned by 180 / (extra + 1) degrees
    bool alternate = true; // consecutive lines run in opposite directions
    bool keepOutline = false; // the object's own outline is cut together with the lines
};

class CZR_NuboPierceSettings {
public:
    void CopyFrom(const CZR_NuboPierceSettings& other) { *this = other; }
    // A new pierce object of the object's outline, owned by the caller and naming the object as
    // its owner; none when it cannot be built.
    std::unique_ptr<CZR_NuboObject> BuildPierce(CZR_NuboObject& source) const;

    double value = 0.05; // spacing of the pierce points, inches
};
