#pragma once
// Starting another program with an argument vector (never through a shell), without waiting for
// it: it runs on after this program ends and leaves no zombie behind.

#include <string>
#include <vector>

namespace nubo::system {

// argv[0] is the program's path. True when the program was started.
[[nodiscard]] bool StartProgram(const std::vector<std::string>& argv);
// Whether the path names a regular file this user may run.
bool IsRunnableFile(const std::string& path);

} // namespace nubo::system
