#pragma once
// What the entries share: the input written to a file of the process's private folder under the
// name a user's file would have, and an imported object placed on a page as the main window does.

#include "core/FilePath.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class CZR_NuboObject;

// The private folder of this process (made by PrepareFuzzProcess).
const std::filesystem::path& FuzzFolder();
// The bytes written to FuzzFolder()/input.<extension>, replacing the last input.
FilePath WriteFuzzInput(const uint8_t* data, size_t size, const std::string& extension);
FilePath PathOfFuzz(const std::filesystem::path& path);

// Placing an import: its bounds taken, moved to the page's corner and added to a fresh page with
// the page's layer colour. Null objects are refused, as the window refuses them.
void PlaceOnPage(std::unique_ptr<CZR_NuboObject> object);

// The per-topic tables FuzzEntries joins.
struct FuzzEntry;
extern const FuzzEntry kFileFuzzEntries[];
extern const size_t kFileFuzzEntryCount;
extern const FuzzEntry kProjectFuzzEntries[];
extern const size_t kProjectFuzzEntryCount;
extern const FuzzEntry kPictureFuzzEntries[];
extern const size_t kPictureFuzzEntryCount;
extern const FuzzEntry kPeerFuzzEntries[];
extern const size_t kPeerFuzzEntryCount;
