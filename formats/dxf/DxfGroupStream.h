#pragma once
// The group stream of a DXF file, checked before dxflib reads it. dxflib reads only the ASCII
// form and trusts the counts a file announces (it sizes its vertex, knot and control point
// arrays from them), so every file passes through here first: a binary DXF is decoded into the
// ASCII form, and a file whose group codes do not parse, that holds no section, or that announces
// a count larger than the file could hold is refused.

#include <cstddef>
#include <cstdint>
#include <string>

// True when bytes hold a DXF group stream; ascii then holds it in the ASCII form, one code line
// and one value line per group. False for anything else (ascii is then empty).
bool NormalizeDxfGroups(const uint8_t* bytes, size_t size, std::string& ascii);
