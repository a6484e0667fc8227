#pragma once
// An axis-aligned box of path geometry: min x, min y, max x, max y in document units.

#include <algorithm>

struct PathBox {
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;

    void Set(double x, double y)
    {
        minX = maxX = x;
        minY = maxY = y;
    }
    void Widen(double x, double y)
    {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    void Merge(const PathBox& other)
    {
        minX = std::min(minX, other.minX);
        minY = std::min(minY, other.minY);
        maxX = std::max(maxX, other.maxX);
        maxY = std::max(maxY, other.maxY);
    }
    void Offset(double dx, double dy)
    {
        minX += dx;
        maxX += dx;
        minY += dy;
        maxY += dy;
    }
    // The boxes meet unless one lies wholly to one side of the other; touching edges meet.
    bool Touches(const PathBox& other) const
    {
        return minX <= other.maxX && other.minX <= maxX && minY <= other.maxY && other.minY <= maxY;
    }
    bool IsZero() const { return minX == 0.0 && minY == 0.0 && maxX == 0.0 && maxY == 0.0; }
    bool operator==(const PathBox&) const = default;
};
