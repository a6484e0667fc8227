/*
 * Starts a program through a short-lived child process and learns the outcome from one byte sent
 * over a pipe. The caller waits only for that child, not for the program. IsRunnableFile is a
 * separate check that StartProgram does not make.
 */
#include "platform/system/ProgramStart.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace nubo::system {

bool StartProgram(const std::vector<std::string>& argv)
{
    if (argv.empty() || argv[0].empty())
        return false;
    // Built before the fork, as allocating in the child of a threaded process could hang on a heap
    // lock. The pointers refer to argv's own strings, which outlive their use here.
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    // An intermediate child starts the program and ends at once, so the program is the init
    // process's to reap; the status pipe tells whether the start worked.
    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0)
        return false;
    const pid_t middle = ::fork();
    if (middle < 0) {
        ::close(status[0]);
        ::close(status[1]);
        return false;
    }
    if (middle == 0) {
        ::close(status[0]);
        pid_t program = -1;
        // posix_spawn returns its error instead of setting errno, and takes arguments[0] as a path
        // without searching PATH.
        const int error = ::posix_spawn(&program, arguments[0], nullptr, nullptr, arguments.data(), environ);
        const char answer = error == 0 ? 1 : 0;
        (void)!::write(status[1], &answer, 1);
        ::_exit(0);
    }
    ::close(status[1]);
    // With the parent's write end closed, a child that dies without answering gives end of file:
    // got is 0 and the start counts as failed.
    char answer = 0;
    ssize_t got;
    do
        got = ::read(status[0], &answer, 1);
    while (got < 0 && errno == EINTR);
    ::close(status[0]);
    int ignored = 0;
    while (::waitpid(middle, &ignored, 0) < 0 && errno == EINTR) {
    }
    return got == 1 && answer == 1;
}

bool IsRunnableFile(const std::string& path)
{
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

} // namespace nubo::system
