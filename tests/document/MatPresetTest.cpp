#include "document/MatPreset.h"

#include "core/RegistryKey.h"
#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace unity_MatPresetTest {

using nubo::reg::ERROR_SUCCESS;
using nubo::reg::KEY_READ;
using nubo::reg::KEY_WRITE;
using nubo::reg::Root;
using nubo::reg::Store;

namespace {

// A settings store of its own in the test's folder, with a writing and a reading key.
struct StoreFixture {
    std::shared_ptr<Store> store;
    CZR_RegistryKey writer;
    CZR_RegistryKey reader;

    StoreFixture()
    {
        EXPECT_EQ(ERROR_SUCCESS, Store::Open((DocumentTestFolder() / "registry.sqlite").string(), store));
        EXPECT_TRUE(writer.Create(store, Root::CurrentUser, kNuboSettingsKeyPath, KEY_WRITE));
        EXPECT_TRUE(reader.Create(store, Root::CurrentUser, kNuboSettingsKeyPath, KEY_READ));
    }
};

std::unique_ptr<CZR_NuboMatPreset> Preset(const char16_t* name, int32_t unit, int32_t width, int32_t height)
{
    auto preset = std::make_unique<CZR_NuboMatPreset>();
    preset->name.Assign(name);
    preset->unit = unit;
    preset->width = width;
    preset->height = height;
    return preset;
}

} // namespace

TEST(MatPreset, SizeInItsUnits)
{
    const struct {
        int32_t unit;
        double width, height;
    } cases[] = {{kMatPresetInches, 12.0, 6.0},
                 {kMatPresetCentimetres, 30.48, 15.24},
                 {kMatPresetMillimetres, 304.8, 152.4},
                 {3, -1.0, -1.0}, // an unknown unit writes nothing
                 {-1, -1.0, -1.0}};
    auto preset = Preset(u"Half", kMatPresetInches, 12000, 6000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        double w = -1.0, h = -1.0;
        preset->GetSize(c.unit, w, h);
        EXPECT_NEAR(c.width, w, 1e-9);
        EXPECT_NEAR(c.height, h, 1e-9);
    }
    CZR_NuboMatPreset defaults;
    EXPECT_EQ(12000, defaults.width);
    EXPECT_EQ(kMatPresetInches, defaults.unit);
}

TEST(MatPreset, FindingAndRemoving)
{
    CZR_NuboMatPresetGroup group;
    group.Add(Preset(u"Cricut Mat", kMatPresetInches, 12000, 12000));
    group.Add(Preset(u"Long", kMatPresetCentimetres, 12000, 24000));
    EXPECT_EQ(group.presets[0].get(), group.FindByName(u"cRICUT mat"));
    EXPECT_EQ(nullptr, group.FindByName(u""));
    EXPECT_EQ(nullptr, group.FindByName(nullptr));
    long index = -1;
    EXPECT_EQ(group.presets[1].get(), group.Find(u"LONG", 12000, 24000, &index));
    EXPECT_EQ(1, index);
    EXPECT_EQ(nullptr, group.Find(u"Long", 12000, 24001, nullptr));
    CZR_NuboMatPreset stranger;
    EXPECT_FALSE(group.Remove(&stranger));
    EXPECT_TRUE(group.Remove(group.presets[0].get()));
    EXPECT_EQ(1u, group.presets.size());
    group.Clear();
    EXPECT_TRUE(group.presets.empty());
}

TEST(MatPreset, RoundTripThroughTheSettingsStore)
{
    StoreFixture f;
    CZR_NuboMatPresetGroup saved;
    saved.Add(Preset(u"Inch mat", kMatPresetInches, 12000, 12000));
    saved.Add(Preset(u"Metric", kMatPresetMillimetres, 11811, 23622));
    saved.Add(Preset(u"", kMatPresetCentimetres, 8500, 11000));
    saved.SaveToRegistry(f.writer);
    EXPECT_EQ(ERROR_SUCCESS, f.writer.GetLastResult());

    // The stored form: the count, the unit words of six bytes.
    uint32_t count = 0;
    ASSERT_TRUE(f.reader.ReadDword(u"custom_mat_sz", count));
    EXPECT_EQ(3u, count);
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> unit = f.reader.ReadBinary(u"custom_mat_u_1", size);
    ASSERT_NE(nullptr, unit);
    EXPECT_EQ(6u, size);

    CZR_NuboMatPresetGroup loaded;
    loaded.LoadFromRegistry(f.reader);
    ASSERT_EQ(3u, loaded.presets.size());
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(saved.presets[i]->name.ToUtf8String(), loaded.presets[i]->name.ToUtf8String());
        EXPECT_EQ(saved.presets[i]->unit, loaded.presets[i]->unit);
        EXPECT_EQ(saved.presets[i]->width, loaded.presets[i]->width);
        EXPECT_EQ(saved.presets[i]->height, loaded.presets[i]->height);
    }
}

TEST(MatPreset, DamagedEntriesAreSkippedNotInvented)
{
    StoreFixture f;
    CZR_NuboMatPresetGroup saved;
    for (int i = 0; i < 4; ++i)
        saved.Add(Preset(u"P", kMatPresetInches, 10000 + i * 1000, 20000 + i * 1000));
    saved.SaveToRegistry(f.writer);
    // Index 1 loses its name, index 2 its height, index 3 has an unknown unit word.
    f.writer.GetKey().DeleteValue(u"custom_mat_name_1");
    f.writer.GetKey().DeleteValue(u"custom_mat_h_2");
    f.writer.WriteString(u"custom_mat_u_3", u"yd");
    CZR_NuboMatPresetGroup loaded;
    loaded.LoadFromRegistry(f.reader);
    ASSERT_EQ(2u, loaded.presets.size());
    EXPECT_EQ(10000, loaded.presets[0]->width);
    EXPECT_EQ(13000, loaded.presets[1]->width);
    EXPECT_EQ(23000, loaded.presets[1]->height);
    EXPECT_EQ(kMatPresetInches, loaded.presets[1]->unit);

    // A count no store of presets could hold is read as far as it is reasonable, not billions.
    f.writer.WriteDword(u"custom_mat_sz", 0xFFFFFFFFu);
    CZR_NuboMatPresetGroup huge;
    huge.LoadFromRegistry(f.reader);
    EXPECT_EQ(2u, huge.presets.size());
}

TEST(MatPreset, TheUsersGroupIsMadeOnce)
{
    ClearMatPresetGroups();
    EXPECT_EQ(nullptr, GetCustomMatGroup());
    CZR_NuboMatPresetGroup* group = CreateCustomMatGroup();
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(nullptr, CreateCustomMatGroup());
    EXPECT_EQ(group, GetCustomMatGroup());
    ClearMatPresetGroups();
    EXPECT_EQ(nullptr, GetCustomMatGroup());
}

} // namespace unity_MatPresetTest
