#pragma once
// The group stream of a DXF file, checked before dxflib sees it. dxflib reads only the ASCII
// form and trusts the counts a file announces (it sizes its vertex, knot and control point
// arrays from them), so every file passes through here first: ASCII and binary DXF (with the
// one-byte group codes of release 12 and the two-byte codes since) become one list of groups, and
// a file whose group codes do not parse, that holds no section, or that announces a count larger
// than the file could hold is refused.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DxfGroup {
    int code;
    std::string value; // as the ASCII form writes it, one line of at most 1000 bytes
};

// Why a file was not taken as a DXF group stream.
struct DxfRefusal {
    enum Cause { None, NotGroups, NoSection, Count } cause = None;
    size_t line = 0; // NotGroups: the line (from 1) whose group code does not parse
    int code = 0; // Count: the group code announcing the count
    long long count = 0; // Count: the count announced
};

// True when bytes hold a DXF group stream; groups then holds its groups, those of entities that
// hold a number that is not finite left out. What follows the end of file group (0, EOF) is not
// read, as other readers do not read it. False for anything else (groups is then empty, and
// refusal, when given, says why). keepBody, when given, says by kind which entities of the
// ENTITIES and BLOCKS sections are read: of the others only the first group (the one naming the
// kind) is kept.
bool ReadDxfGroups(const uint8_t* bytes, size_t size, std::vector<DxfGroup>& groups,
                   bool (*keepBody)(const std::string& kind) = nullptr, DxfRefusal* refusal = nullptr);
