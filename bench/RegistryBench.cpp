// Saving the preferences at exit must go unnoticed: one save pass writes about 300 values.
#include "core/RegistryKey.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Times whole save passes against a real store on disk: each pass creates the key, writes 300
// values of mixed types and closes the key again. The store and the value names are prepared
// before the loop, and the temporary folder is removed when TempStore goes out of scope.
constexpr int kValuesPerSave = 300;

// A store in a fresh folder under $TMPDIR (a disk-backed one measures the real syncs).
struct TempStore {
    std::string folder;
    std::shared_ptr<nubo::reg::Store> store;

    TempStore()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/nubo-bench-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back(0);
        if (mkdtemp(name.data()))
            folder = name.data();
        // A store that does not open stays null, which every benchmark checks.
        if (nubo::reg::Store::Open(folder + "/registry.sqlite", store) != nubo::reg::ERROR_SUCCESS)
            store.reset();
    }
    ~TempStore()
    {
        // The store is let go before its files are deleted. The suffixes cover SQLite's
        // write-ahead log and shared-memory files, and rmdir succeeds only on an empty folder.
        store.reset();
        for (const char* suffix : {"", "-wal", "-shm"})
            std::remove((folder + "/registry.sqlite" + suffix).c_str());
        rmdir(folder.c_str());
    }
};

struct ValueNames {
    std::vector<std::u16string> names;
    ValueNames()
    {
        for (int i = 0; i < kValuesPerSave; ++i) {
            std::string n = "pref_value_" + std::to_string(i);
            // Copying char by char into UTF-16 is correct only because the names are plain ASCII.
            names.emplace_back(n.begin(), n.end());
        }
    }
};

void BM_RegistrySave300Values(benchmark::State& state)
{
    TempStore temp;
    if (!temp.store) {
        state.SkipWithError("the temporary store cannot be opened");
        return;
    }
    ValueNames values;
    const uint8_t token[48] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint32_t pass = 0;
    for (auto _ : state) {
        CZR_RegistryKey key;
        bool ok = key.Create(temp.store, nubo::reg::Root::CurrentUser, kNuboSettingsKeyPath, nubo::reg::KEY_WRITE);
        for (int i = 0; ok && i < kValuesPerSave; ++i) {
            const char16_t* name = values.names[i].c_str();
            // A pass writes 100 dwords, 100 strings, 50 doubles and 50 binary values: value 2 is
            // binary, value 5 a double.
            switch (i % 3) {
            case 0:
                // Adding pass changes the number each time: value 3 is 3 in the first pass and 4
                // in the second. Strings and binary values stay the same.
                ok = key.WriteDword(name, pass + i);
                break;
            case 1:
                ok = key.WriteString(name, u"C:\\Users\\someone\\Documents\\Nubovant\\Projects");
                break;
            default:
                ok = (i % 2) ? key.WriteDouble(name, 0.125 * (pass + i)) : key.WriteBinary(name, token, sizeof token);
                break;
            }
        }
        // Closing belongs to the timed pass, and it also happens after a failed write.
        key.Close();
        if (!ok) {
            state.SkipWithError("a write failed");
            return;
        }
        ++pass;
    }
    // With kIsRate the total is divided by the elapsed time, giving values per second.
    state.counters["values"] = benchmark::Counter(kValuesPerSave * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RegistrySave300Values)->Unit(benchmark::kMillisecond);

} // namespace
