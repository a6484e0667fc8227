/*
 * Sets up the process for the fuzz entries and gives them their shared steps. PrepareFuzzProcess
 * has to run first, because it fills g_folder, on which FuzzFolder and WriteFuzzInput build their
 * paths. An entry then typically writes its bytes to a file, hands that path to a reader and
 * passes the resulting object to PlaceOnPage. FuzzEntries joins the per-topic tables into one
 * list, which FindFuzzEntry searches by name.
 */
#include "fuzz/FuzzSupport.h"

#include "core/TextConversion.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "fuzz/FuzzEntries.h"
#include "imaging/MediaImporter.h"
#include "imaging/codecs/RasterImporters.h"

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path g_folder;

// A folder of its own under the temporary folder, which may become home, configuration, data,
// state and temporary folder of the process: the readers may write (an unpacked archive, a
// project's pictures) and must not touch the user's files.
fs::path MakePrivateFolder(bool ownFolders)
{
    // Read before TMPDIR is redirected below; a relative or empty value falls back to /tmp.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] == '/' ? base : "/tmp") + "/nubo-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, so from here on pattern holds the real folder name.
    if (!mkdtemp(pattern.data()))
        std::abort();
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {{"HOME", "/home"},
                   {"XDG_CONFIG_HOME", "/config"},
                   {"XDG_DATA_HOME", "/data"},
                   {"XDG_STATE_HOME", "/state"},
                   {"TMPDIR", "/tmp"}};
    for (const auto& f : folders) {
        if (!ownFolders)
            break;
        fs::create_directories(pattern + f.folder);
        setenv(f.variable, (pattern + f.folder).c_str(), 1);
    }
    if (ownFolders)
        unsetenv("NUBOVANT_DATA_DIR");
    fs::create_directories(pattern + "/input");
    return pattern;
}

// The private folder goes when the process ends normally; a crash leaves it for a look.
void RemovePrivateFolder()
{
    // With an error code remove_all reports a failed removal without throwing, which at exit would
    // end the process abnormally.
    std::error_code ignored;
    fs::remove_all(g_folder, ignored);
}

} // namespace

void PrepareFuzzProcess(bool ownFolders)
{
    static std::once_flag once;
    // The first call decides ownFolders; a later call with another value changes nothing.
    std::call_once(once, [ownFolders] {
        // As the program starts: the user's locale, numbers in files always in the C locale.
        std::setlocale(LC_ALL, "");
        // Must follow the LC_ALL call, which sets the number locale too and could bring back a
        // decimal comma.
        std::setlocale(LC_NUMERIC, "C");
        g_folder = MakePrivateFolder(ownFolders);
        std::atexit(RemovePrivateFolder);
        if (!GetMediaImporterRegistry())
            if (CZR_MediaImporterRegistry* registry = CreateMediaImporterRegistry())
                RegisterRasterImporters(*registry);
    });
}

const fs::path& FuzzFolder()
{
    return g_folder;
}

FilePath PathOfFuzz(const fs::path& path)
{
    return FilePath(Utf8ToUtf16(path.string()));
}

FilePath WriteFuzzInput(const uint8_t* data, size_t size, const std::string& extension)
{
    const fs::path path = g_folder / "input" / ("input." + extension);
    {
        // The inner block closes the stream, so the bytes are flushed before a reader opens the
        // path.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    return PathOfFuzz(path);
}

void PlaceOnPage(std::unique_ptr<CZR_NuboObject> object)
{
    if (!object)
        return;
    CZR_NuboDocument document;
    CZR_NuboPage* page = document.AddPage(true);
    if (!page)
        return;
    object->UpdateBounds();
    PathBox box;
    CZR_NuboObject::GetObjectsBounds({object.get()}, box);
    // A box starting at (30, -5) is moved by (-30, 5), so its minimum lands on (0, 0).
    if (box.minX != 0 || box.minY != 0)
        object->Move(-box.minX, -box.minY, kMatrixCommit);
    (void)page->AddObject(object, kAddWithLayerColor, nullptr);
}

std::span<const FuzzEntry> FuzzEntries()
{
    // Built on the first call and never changed afterwards, so the pointers FindFuzzEntry returns
    // stay valid.
    static const std::vector<FuzzEntry> entries = [] {
        std::vector<FuzzEntry> all;
        const std::span<const FuzzEntry> tables[] = {
            {kFileFuzzEntries, kFileFuzzEntryCount},
            {kProjectFuzzEntries, kProjectFuzzEntryCount},
            {kPictureFuzzEntries, kPictureFuzzEntryCount},
            {kPeerFuzzEntries, kPeerFuzzEntryCount},
        };
        for (std::span<const FuzzEntry> table : tables)
            all.insert(all.end(), table.begin(), table.end());
        return all;
    }();
    return entries;
}

const FuzzEntry* FindFuzzEntry(std::string_view name)
{
    for (const FuzzEntry& entry : FuzzEntries())
        if (name == entry.name)
            return &entry;
    return nullptr;
}
