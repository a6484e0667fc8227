#pragma once
// The program's resources (string table, artwork) and the optional language bundle that replaces them.
//
// The program's own resources are built into the executable (core/EmbeddedResources.h). A language
// bundle is a folder with the same layout: strings.xml (<strings><string id="N">text</string>...),
// pictures by type and number (GFXX/<n>.png, SVGZ/<n>.svgz) and later dialogs and menus. A bundle is
// read as data only; nothing in it is ever run. Lookups search the bundle first, then the program.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class FilePath;

// The bytes of one resource. They stay valid until the process ends: a bundle that is replaced or
// freed is kept in memory, so data already handed out never dangles.
struct ResourceData {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// The program module: the executable whose embedded resources are the program's own.
struct AppModule {
    std::u16string executablePath;
};
const AppModule& GetAppModule();

// Loads the bundle in folder (its strings.xml must be readable and well formed). On failure the
// bundle loaded before stays in use.
[[nodiscard]] bool LoadResourceLibrary(const FilePath& folder);
bool FreeResourceLibrary();
bool IsResourceLibraryLoaded();

// Where a lookup by type and number searches: the language bundle first, then the program (what
// the program's own lookups do), or only one of the two, as a lookup in one module does.
enum class ResourceModule {
    BundleThenProgram,
    Bundle, // finds nothing while no bundle is loaded
    Program,
};

[[nodiscard]] bool LoadSvgzResource(unsigned int number, ResourceData& out);
// Any type by name ("GFXX"; the case of the name does not matter); size is written only when given.
[[nodiscard]] bool LoadRawResource(const char* typeName, unsigned int number, const uint8_t*& data, size_t* size);
[[nodiscard]] bool LoadRawResourceFrom(ResourceModule module, const char* typeName, unsigned int number,
                                       const uint8_t*& data, size_t* size);
// By path relative to the resource folder, e.g. "dialogs/208.xml".
[[nodiscard]] bool LoadResourceByPath(std::string_view relativePath, ResourceData& out);

// Looks up string-table entry id: in the loaded language bundle first, then in the program's own.
bool FindStringTableEntry(unsigned int id, std::u16string& out);
