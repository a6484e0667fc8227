#pragma once
// The readers of outside input, each reached through the call the program itself makes when the
// input arrives: a file imported, opened or placed by the main window, an archive unpacked, a
// cutter's reply read by its driver, a companion app's message parsed by the network service, the
// update feed read by the updater. The fuzz targets and the replay test of the inputs they found
// both go through this table, so a kept input is replayed exactly as it was found.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

struct FuzzEntry {
    const char* name; // the fuzz target's name and the folder of its kept inputs
    void (*run)(const uint8_t* data, size_t size);
};

// Every entry, in a fixed order.
std::span<const FuzzEntry> FuzzEntries();
// The entry of that name, or null.
const FuzzEntry* FindFuzzEntry(std::string_view name);

// Gives the process what the program sets up at start for these readers (the number locale, the
// picture importers) and a private folder for the inputs. With ownFolders the private folder also
// becomes home, configuration, data, state and temporary folder, so nothing a reader writes lands
// in the user's own folders (a test program has its sandbox already). Once; later calls do nothing.
void PrepareFuzzProcess(bool ownFolders);
