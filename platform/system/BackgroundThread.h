#pragma once
// Threads for work the program does on the side, such as filling in memory ahead of its use.

#include <functional>

namespace nubo::system {

// Starts work on a detached thread that runs until the work returns or the process ends, with every
// signal blocked, so that none meant for the program is handled there. False when the system cannot
// start a thread.
bool StartBackgroundThread(std::function<void()> work);

} // namespace nubo::system
