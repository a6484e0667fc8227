// Loading the preferences at start and saving them at exit must go unnoticed (goal: each under
// 50 ms) with ten saved layouts and 200 favourite fonts.
#include "dialogs/preferences/NuboPreferences.h"
#include "platform/registry/RegistryStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kLayouts = 10;
constexpr int kFonts = 200;

// The settings store in a fresh folder under $TMPDIR for the benchmark's run.
struct PreferencesStore {
    std::string folder;

    PreferencesStore()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/nubo-bench-prefs-XXXXXX";
        if (mkdtemp(pattern.data()))
            folder = pattern;
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        nubo::reg::Store::ResetDefault();
    }
    ~PreferencesStore()
    {
        nubo::reg::Store::ResetDefault();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

void Fill(CZR_NuboPreferences& prefs)
{
    for (int i = 0; i < kFonts; ++i)
        prefs.AddFavoriteFont(
            (u"Font Family " + std::u16string(1, char16_t(u'A' + i % 26)) + std::u16string(1, char16_t(u'a' + i / 26)))
                .c_str());
    for (int i = 0; i < kLayouts; ++i) {
        auto layout = std::make_unique<CZR_NuboWorkspaceLayout>();
        layout->name.Assign((u"Layout " + std::u16string(1, char16_t(u'A' + i))).c_str());
        layout->propi = {0, 1, 2, 3};
        layout->proph = {100, 120, 140, 160};
        layout->modified = true;
        prefs.AddOrReplaceWorkspace(layout);
    }
    prefs.qq_npy.Assign(u"server password");
}

void BM_PreferencesSave(benchmark::State& state)
{
    PreferencesStore store;
    CZR_NuboPreferences prefs;
    Fill(prefs);
    for (auto _ : state) {
        // Every layout is written each time, as after the user changed them all.
        for (auto& layout : prefs.workspaces)
            layout->modified = true;
        if (!prefs.SaveToRegistry())
            state.SkipWithError("the settings store cannot be opened");
    }
}
BENCHMARK(BM_PreferencesSave)->Unit(benchmark::kMillisecond);

void BM_PreferencesLoad(benchmark::State& state)
{
    PreferencesStore store;
    {
        CZR_NuboPreferences prefs;
        Fill(prefs);
        if (!prefs.SaveToRegistry())
            state.SkipWithError("the settings store cannot be opened");
    }
    for (auto _ : state) {
        CZR_NuboPreferences prefs;
        if (!prefs.LoadFromRegistry() || prefs.workspaces.size() != kLayouts)
            state.SkipWithError("the preferences did not load");
        benchmark::DoNotOptimize(prefs.favoriteFonts.Count());
    }
}
BENCHMARK(BM_PreferencesLoad)->Unit(benchmark::kMillisecond);

} // namespace
