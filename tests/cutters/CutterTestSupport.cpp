/*
 * Supplies the helpers, the drop-list recorder and the two-model brand that the cutter tests
 * share; the brand registers its own member objects as models, alpha first.
 */
#include "tests/cutters/CutterTestSupport.h"

#include "core/TextConversion.h"

#include <gtest/gtest.h>
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;

fs::path CutterFixture(const char* name)
{
    return fs::path(NUBO_TEST_DATA_DIR) / "cutters" / name;
}

std::string U8(const WideStringBuffer& text)
{
    return text.ToUtf8String();
}

std::string U8(const char16_t* text)
{
    // Null becomes an empty string.
    return Utf16ToUtf8(text ? text : u"");
}

int32_t RecordingDropLists::ResetContent(CZR_ControlDropList* list)
{
    entries[list].clear();
    return 0;
}

int32_t RecordingDropLists::AddString(CZR_ControlDropList* list, const char16_t* text)
{
    auto& items = entries[list];
    items.push_back(U8(text));
    return static_cast<int32_t>(items.size()) - 1;
}

CZR_ControlDropList* RecordingDropLists::List(int number)
{
    // Addresses of static bytes serve as handles: distinct, valid for the whole run and never
    // dereferenced. The mask wraps numbers into the eight entries, so 9 gives the same handle as
    // 1.
    static char handles[8];
    return reinterpret_cast<CZR_ControlDropList*>(&handles[number & 7]);
}

TestBrand::TestBrand() : alpha(this, u"Alpha"), beta(this, u"Beta 2")
{
    brand_name.Assign(u"Testbrand");
    brand_key.Assign(u"testbrand");
    AddModel(&alpha);
    AddModel(&beta);
}

CZR_NuboCutterSettings* TestBrand::GetCurrentSettings()
{
    // An index outside the list gives null.
    if (current_model < 0 || static_cast<size_t>(current_model) >= models.size())
        return nullptr;
    return models[current_model];
}
