/*
 * Gives the preferences tests a way to write and read stored values without the preferences code,
 * so that loading and saving can each be checked against raw bytes. The helpers open the settings
 * key anew for each call and work on the default store. PreferencesTest must therefore have
 * pointed that store at the test's folder first, which its SetUp does.
 */
#pragma once
// Shared by the preferences tests: a fresh settings store per test (XDG_CONFIG_HOME in the test's
// own folder) and raw access to the values in it.

#include "core/RegistryKey.h"
#include "core/TextConversion.h"
#include "core/WideStringBuffer.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace preftest {

struct RawValue {
    uint32_t type = 0;
    std::vector<uint8_t> data;
    bool operator==(const RawValue&) const = default;
};

// Every value of the settings key by name.
inline std::map<std::u16string, RawValue> DumpStore()
{
    std::map<std::u16string, RawValue> out;
    CZR_RegistryKey key;
    if (!key.CreateSettingsKey(nubo::reg::KEY_READ))
        return out;
    // Enumerates by index until the first result other than success, so a read error ends the list
    // just as its natural end does.
    for (uint32_t i = 0;; ++i) {
        std::u16string name;
        RawValue value;
        if (key.GetKey().EnumValue(i, name, &value.type, &value.data) != nubo::reg::ERROR_SUCCESS)
            break;
        out[name] = std::move(value);
    }
    return out;
}

// The type and size are written as given, even where they don't belong together. A failed
// assertion here returns from this helper only; the calling test runs on.
inline void Put(const char16_t* name, uint32_t type, const void* data, size_t size)
{
    CZR_RegistryKey key;
    ASSERT_TRUE(key.CreateSettingsKey(nubo::reg::KEY_ALL_ACCESS));
    ASSERT_EQ(key.GetKey().SetValue(name, type, data, uint32_t(size)), nubo::reg::ERROR_SUCCESS);
}
inline void PutDword(const char16_t* name, uint32_t value)
{
    Put(name, nubo::reg::REG_DWORD, &value, 4);
}
inline void PutReal(const char16_t* name, double value)
{
    Put(name, nubo::reg::REG_BINARY, &value, 8);
}
inline void PutText(const char16_t* name, const std::u16string& text)
{
    // The size counts bytes and includes the terminator: "DE" is stored in 6.
    Put(name, nubo::reg::REG_SZ, text.c_str(), (text.size() + 1) * 2);
}
inline void Remove(const char16_t* name)
{
    CZR_RegistryKey key;
    ASSERT_TRUE(key.CreateSettingsKey(nubo::reg::KEY_ALL_ACCESS));
    key.GetKey().DeleteValue(name);
}
// Every value and sub-key of the settings key gone.
inline void ClearStore()
{
    CZR_RegistryKey key;
    ASSERT_TRUE(key.CreateSettingsKey(nubo::reg::KEY_ALL_ACCESS));
    key.GetKey().DeleteTree(nullptr);
}
inline bool Has(const char16_t* name)
{
    return DumpStore().count(name) != 0;
}
inline RawValue Get(const char16_t* name)
{
    auto all = DumpStore();
    auto it = all.find(name);
    // A missing name gives type 0 and no data instead of a failure, so callers check the size or
    // use Has().
    return it == all.end() ? RawValue{} : it->second;
}

inline std::u16string Text(const WideStringBuffer& text)
{
    return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

// The environment and the default store belong to the whole process, so both are set up before
// each test and put back after it.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = TestFolder();
        m_config = std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (m_folder / "config").c_str());
        nubo::reg::Store::ResetDefault();
        // The preferences object is shared by the tests in the process; a language left by an
        // earlier one is removed.
        GetNuboPreferences().lang_code.Assign(u"");
    }
    void TearDown() override
    {
        // Dropped before the variable gets its old value back, so the store goes while its own
        // folder is still the configured one.
        nubo::reg::Store::ResetDefault();
        m_config.reset();
    }

    // The test's own folder (TestFolder() would empty it again).
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<ScopedEnvironment> m_config;
};

} // namespace preftest
