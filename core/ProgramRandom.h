#pragma once
// The program-wide random generator, in place of the C run-time's rand(): the application's start
// seeds it once, and the code that asks for rand() asks here. Asset and temporary names that two
// running copies must not share come from it, so the start seeds it from the system's entropy,
// not from the clock. Tests seed it to get repeatable draws. Safe to use from any thread.

#include <cstdint>

// The largest value ProgramRand answers, the range the program's code expects of rand().
inline constexpr int kProgramRandMax = 0x7FFF;

void SeedProgramRandom(uint64_t seed);
// Seeds from the system's entropy source mixed with the clock.
void SeedProgramRandomFromSystem();
// 0 to kProgramRandMax.
int ProgramRand();
// A full 32-bit draw.
uint32_t ProgramRandom32();
