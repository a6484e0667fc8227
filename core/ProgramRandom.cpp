/*
 * Serves random numbers from one 64-bit Mersenne Twister that is created on first use and shared
 * by the whole program. Seeding and drawing take the same lock, so a draw never sees a half-seeded
 * engine.
 */
#include "core/ProgramRandom.h"

#include <chrono>
#include <mutex>
#include <random>

namespace {

struct Generator {
    std::mutex lock;
    // Without a seeding call the draws follow this fixed seed and are the same in every run.
    std::mt19937_64 engine{0x4E75626F76616E74ull};
};

Generator& TheGenerator()
{
    static Generator generator;
    return generator;
}

} // namespace

void SeedProgramRandom(uint64_t seed)
{
    Generator& g = TheGenerator();
    std::lock_guard<std::mutex> guard(g.lock);
    g.engine.seed(seed);
}

void SeedProgramRandomFromSystem()
{
    const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    unsigned entropy[4] = {0, 0, 0, 0};
    try {
        std::random_device device;
        for (unsigned& e : entropy)
            e = device();
    } catch (...) {
        // No entropy source: the clock alone still keeps copies started apart from each other apart.
    }
    std::seed_seq seeds{
        entropy[0], entropy[1], entropy[2], entropy[3], static_cast<unsigned>(now), static_cast<unsigned>(now >> 32)};
    Generator& g = TheGenerator();
    std::lock_guard<std::mutex> guard(g.lock);
    g.engine.seed(seeds);
}

uint32_t ProgramRandom32()
{
    Generator& g = TheGenerator();
    std::lock_guard<std::mutex> guard(g.lock);
    return static_cast<uint32_t>(g.engine() >> 32);
}

int ProgramRand()
{
    // The maximum is fifteen one-bits, so the mask keeps the low 15 bits evenly spread: 0x12348765
    // gives 0x0765.
    return static_cast<int>(ProgramRandom32() & kProgramRandMax);
}
