#pragma once
// The words the cutter settings are stored under, and the checks applied to numbers read back
// from files and from the settings store.

#include "core/WideStringBuffer.h"

#include <cmath>
#include <cstdint>
#include <cstddef>
#include <limits>

// A list of words indexed by value; null entries have no word.
template <size_t N> struct WordList {
    const char* words[N];

    // The word of a value, or null (written as nothing) for a value without one.
    const char* WordOf(int32_t value) const
    {
        return value >= 0 && static_cast<size_t>(value) < N ? words[value] : nullptr;
    }
    // The value of a word (compared exactly), or -1.
    int32_t ValueOf(const WideStringBuffer& text) const
    {
        for (size_t i = 0; i < N; ++i) {
            if (words[i] && text.EqualsAnsi(words[i]))
                return static_cast<int32_t>(i);
        }
        return -1;
    }
};

inline constexpr WordList<3> kCutModeWords{{"wysiwyg", "origin", "center"}};
inline constexpr WordList<3> kAfterCutWords{{"rewind", "advance", "nothing"}};
inline constexpr WordList<3> kHolderWords{{"b", "p", "a"}};
inline constexpr WordList<4> kCommandLanguageWords{{"custom", "hpgl", "dmpl", "gpgl"}};
inline constexpr WordList<3> kCommSpeedLetters{{"s", "m", "f"}};
inline constexpr WordList<3> kCommSpeedWords{{"slow", "medium", "fast"}};
inline constexpr WordList<3> kCurveResolutionWords{{"low", "normal", "high"}};
// The connection in use, by kind; AirPrint has no word.
inline constexpr WordList<9> kConnectionWords{
    {"usb", "serial", "bluetooth", "parallel", "printer", "local_network", nullptr, "tcpip", "bluetoothle"}};

inline int32_t ClampInt(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : (value > high ? high : value);
}

// C truncation toward zero, saturated to the 32-bit range (0 for NaN).
inline int32_t TruncateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Rounded half away from zero, saturated to the 32-bit range.
inline int32_t RoundToInt32(double value)
{
    return TruncateToInt32(std::round(value));
}

// Range checks shared by every reader of stored values.
inline constexpr int32_t kBladeWidthMin = 0;
inline constexpr int32_t kBladeWidthMax = 40;
inline constexpr int32_t kOriginOffsetLimit = 5000;
inline constexpr double kBladeValueMax = 10000.0;

// A blade offset or overcut below 0 or above 10000 device units (or not a number) reads as 0.
inline double CheckedBladeValue(double value)
{
    return (std::isnan(value) || value < 0.0 || value > kBladeValueMax) ? 0.0 : value;
}
