#pragma once
// Document tests work in the test sandbox (tests/support/TestSandbox.h); each test gets its own
// folder inside it.

#include "core/FilePath.h"
#include "tests/support/TestSandbox.h"

#include <filesystem>
#include <string>

// A fresh, empty folder of the sandbox named after the running test.
std::filesystem::path DocumentTestFolder();
// The fixtures of this folder's tests.
std::filesystem::path FixtureFolder(const char* name);
