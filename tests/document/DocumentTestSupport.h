#pragma once
// Document tests work in a sandbox: HOME, the XDG folders and TMPDIR point into a fresh folder for
// the whole test process. Each test gets its own folder inside it.

#include "core/FilePath.h"

#include <filesystem>
#include <string>

// A fresh, empty folder of the sandbox named after the running test.
std::filesystem::path DocumentTestFolder();
std::string ReadFileText(const std::filesystem::path& path);
void WriteFileText(const std::filesystem::path& path, const std::string& text);
FilePath PathOf(const std::filesystem::path& path);
// The fixtures of this folder's tests.
std::filesystem::path FixtureFolder(const char* name);
// Exit status of `xmllint --noout path`, or -1 when xmllint is not installed.
int RunXmllint(const std::filesystem::path& path);
