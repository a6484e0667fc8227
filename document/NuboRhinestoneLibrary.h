#pragma once
// The stones a rhinestone template can use: pictures, one per SVG file of the "Rhinestones"
// folder in the program's folder, loaded once at start-up into the user rhinestone set. The sets
// form one program-wide list (user-interface thread only). A rhinestone object keeps a pointer to
// the entry of its stone, which stays valid while the set lives.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CZR_NuboObject;
class FilePath;

// One stone: its picture, named after its file ("Stone Sq.svg").
struct CZR_NuboRhinestoneStone {
    std::unique_ptr<CZR_NuboObject> object;
};

struct CZR_NuboRhinestoneSet {
    std::vector<std::unique_ptr<CZR_NuboRhinestoneStone>> stones;
    int32_t kind = 0; // 0: the user set
};

// Reads one picture file into a new object named after the file (the SVG importer), or none.
// The document model cannot reach the importers, so the start-up installs one.
using RhinestoneFileImporter = std::function<std::unique_ptr<CZR_NuboObject>(const FilePath&)>;
void SetRhinestoneFileImporter(RhinestoneFileImporter importer);

namespace CZR_NuboRhinestoneLibrary {

// Appends a new empty user set and returns it; none when a user set exists already.
CZR_NuboRhinestoneSet* CreateUserRhinestoneSet();
// The first user set, or none.
CZR_NuboRhinestoneSet* GetUserRhinestoneSet();
// Appends a stone for every file of the folder whose extension is "svg" in any case, in listing
// order; files that do not import are skipped. A missing or unreadable folder adds nothing.
// With no importer given, the installed one is used (none installed: nothing is added). True.
bool LoadRhinestoneSet(CZR_NuboRhinestoneSet* set, const FilePath& folder,
                       const RhinestoneFileImporter& importer = nullptr);
// The first stone whose name equals name exactly (case-sensitive), or none.
const CZR_NuboRhinestoneStone* FindStone(const CZR_NuboRhinestoneSet* set, const char16_t* name);
// Deletes every set with its stones (at exit).
void FreeRhinestoneSets();

} // namespace CZR_NuboRhinestoneLibrary

// The start-up step: makes the user set when there is none and loads the "Rhinestones" folder of
// the program's folder into it. The user set, or none when one existed already (nothing loaded).
CZR_NuboRhinestoneSet* LoadUserRhinestones();
