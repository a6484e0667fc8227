#pragma once
// The program's start-up hooks (CZR_Application::SetHooks): the init hook prepares folders, the
// install configuration, language, cutter catalogue and preferences; the run hook shows the
// splash screen, builds the main window, acts on the command line and runs the message loop; the
// exit hook frees the lists that live for the whole process.

#include "core/FilePath.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

class CZR_NuboWorkspaceUI;

bool CZR_NuboAppInit(const char16_t* commandLine);
void CZR_NuboAppRun(const char16_t* commandLine);
void CZR_NuboAppExit();

// What the command line asks for (the arguments after the program's name).
struct CommandLineAction {
    enum Kind { Nothing, OpenProject, ImportSvg, OpenPath, ImportFile, Refused };
    Kind kind = Nothing;
    FilePath path;
    // Refused: what is wrong with the path, to be said to the user ("%s" the path).
    const char16_t* reason = nullptr;
};
// importFolder is the temporary import folder. A single path is opened when it is a project,
// imported when it is a file File > Import reads, and otherwise refused with the reason.
CommandLineAction ReadCommandLine(const std::vector<std::u16string>& arguments, const FilePath& importFolder);
// Hands a file of the command line to the copy of the program already running for this user
// (its socket at socketPath, the per-user one when empty): true when that copy took it.
bool HandOverToRunningCopy(const CommandLineAction& action, const std::string& socketPath = {});
// Runs the action on the main window.
void RunCommandLineAction(const CommandLineAction& action, CZR_NuboWorkspaceUI& workspace);
// Whether an extension (without its dot, any letter case) names a project file the program opens.
bool IsProjectExtension(const std::u16string& extension);
// Whether File > Import reads files of the extension (without its dot, any letter case).
bool IsImportExtension(const std::u16string& extension);
// A file name that stays inside the folder it is joined to: not empty, no separator, no "." or
// "..", no NUL.
bool IsPlainBaseName(const std::u16string& name);

// The defaults of the install edition (Installer.xml's bundle): media size, and on every start or
// only on the first the last mat and material sizes, the units, grid and simplification.
void ApplyBundleDefaults(int bundle, int installUnits, bool firstRun);

// The start-up check for a newer version: the request runs on a worker so the splash is held for
// waitMs at most; only a finished answer of the same major version and a higher minor one shows
// the notice (on the calling thread). The answer is read as a version number and nothing else. The
// destructor waits for the request, which ends within its own time-out.
class StartupVersionCheck {
public:
    StartupVersionCheck() = default;
    ~StartupVersionCheck();
    StartupVersionCheck(const StartupVersionCheck&) = delete;
    StartupVersionCheck& operator=(const StartupVersionCheck&) = delete;

    // Asks the server named by the settings value "update_address"; true when the notice was shown.
    bool Run(unsigned waitMs);

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::thread m_worker;
};
