// Project files of the five versions, each chosen by its extension as the program chooses it:
// opened into a fresh document as File > Open does, and their preview read as the open dialog
// shows it.

#include "document/NuboDocument.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "imaging/codecs/ImagePng.h"
#include "project/NuboZorp.h"
#include "project/NuboZorpReader.h"

namespace {

void OpenProject(const uint8_t* data, size_t size, const char* extension)
{
    const FilePath path = WriteFuzzInput(data, size, extension);
    {
        CZR_NuboDocument document;
        document.SetFilePath(path);
        CZR_NuboZorpReader reader;
        if (reader.ReadFile(path, &document, 0) && document.GetPageCount() == 0)
            document.AddPage(true);
    }
    CZR_ImagePng preview;
    CZR_NuboZorpReader reader;
    (void)reader.ReadPreview(path, preview);
}

void Version1(const uint8_t* data, size_t size)
{
    OpenProject(data, size, "zorp");
}

void Version2(const uint8_t* data, size_t size)
{
    OpenProject(data, size, "zorp2");
}

void Version3(const uint8_t* data, size_t size)
{
    OpenProject(data, size, "zorp3");
}

void Version4(const uint8_t* data, size_t size)
{
    OpenProject(data, size, "zorp4");
}

void Version5(const uint8_t* data, size_t size)
{
    OpenProject(data, size, "zorp5");
}

} // namespace

extern const FuzzEntry kProjectFuzzEntries[] = {
    {"project1", Version1}, {"project2", Version2}, {"project3", Version3},
    {"project4", Version4}, {"project5", Version5},
};
extern const size_t kProjectFuzzEntryCount = std::size(kProjectFuzzEntries);
