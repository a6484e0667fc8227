#pragma once
// The program's own resources, built into the executable by the resources library: each file under
// resources/ (paths relative to that folder, '/'-separated, such as "strings.xml" or "GFXX/498.png").
// The resources library registers its table before main runs; core only looks it up, so core never
// depends on it and a program without it simply has no embedded resources.

#include <cstddef>
#include <cstdint>
#include <string_view>

struct EmbeddedResource {
    const char* path;
    const unsigned char* begin;
    const unsigned char* end;

    size_t Size() const { return static_cast<size_t>(end - begin); }
};

// Adds a table of count entries; the table must live until the process ends. Returns true.
bool RegisterEmbeddedResources(const EmbeddedResource* table, size_t count);
// Null when no registered table holds relativePath.
const EmbeddedResource* FindEmbeddedResource(std::string_view relativePath);
// Every registered entry, for listing: index from 0 to EmbeddedResourceCount() - 1.
size_t EmbeddedResourceCount();
const EmbeddedResource* GetEmbeddedResource(size_t index);
