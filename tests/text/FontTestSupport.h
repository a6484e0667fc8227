#pragma once
// The Liberation fonts the set-up installs, as fixtures of the font tests.

#include <filesystem>
#include <string>

inline std::filesystem::path LiberationFont(const char* file)
{
    return std::filesystem::path("/usr/share/fonts/truetype/liberation2") / file;
}
inline std::filesystem::path LiberationSans()
{
    return LiberationFont("LiberationSans-Regular.ttf");
}
