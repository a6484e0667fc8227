#pragma once
// Pieces shared by the cutter tests: their fixtures, a drop-list recorder and a small test brand.
// Files live in the test sandbox (tests/support/TestSandbox.h).

#include "core/FilePath.h"
#include "core/WideStringBuffer.h"
#include "cutters/Cutter.h"
#include "cutters/CutterDropList.h"
#include "cutters/CutterSettings.h"
#include "tests/support/TestSandbox.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The fixtures of the cutter tests.
std::filesystem::path CutterFixture(const char* name);
std::string U8(const WideStringBuffer& text);
std::string U8(const char16_t* text);

// Records what the settings put into drop lists, one list per control pointer.
class RecordingDropLists : public CutterDropListAccess {
public:
    RecordingDropLists() { InstallCutterDropListAccess(this); }
    ~RecordingDropLists() override { InstallCutterDropListAccess(nullptr); }
    RecordingDropLists(const RecordingDropLists&) = delete;
    RecordingDropLists& operator=(const RecordingDropLists&) = delete;

    int32_t ResetContent(CZR_ControlDropList* list) override;
    int32_t AddString(CZR_ControlDropList* list, const char16_t* text) override;
    int32_t GetSelection(CZR_ControlDropList* list) override { return selection[list]; }
    int32_t SetSelection(CZR_ControlDropList* list, int32_t index) override { return selection[list] = index; }

    // A control handle for the tests; the recorder never looks behind it.
    static CZR_ControlDropList* List(int number);
    std::vector<std::string> Entries(CZR_ControlDropList* list) { return entries[list]; }

    std::map<CZR_ControlDropList*, std::vector<std::string>> entries;
    std::map<CZR_ControlDropList*, int32_t> selection;
};

// A small brand with two models of the base class.
class TestBrand : public CZR_NuboCutter {
public:
    TestBrand();
    int32_t GetOriginCorner() override { return 0; }
    CZR_NuboDevice* CreateDevice() override { return nullptr; }
    CZR_NuboCutterSettings* GetCurrentSettings() override;

    CZR_NuboCutterSettings alpha;
    CZR_NuboCutterSettings beta;
};
