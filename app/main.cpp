/*
 * Sets up the locale and hooks, then passes the command line, rebuilt as UTF-16, to wWinMain,
 * whose result becomes the exit code.
 */
#include "imaging/filters/ImageFilterSharpen.h"
#include "platform/window/Window.h"
#include "workspace/NuboAppHooks.h"
#include "ui/framework/Application.h"

#include <clocale>
#include <string>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    // Must follow the LC_ALL call, which could otherwise leave a decimal comma in C number
    // formatting.
    std::setlocale(LC_NUMERIC, "C");
    InstallThumbnailSharpener();
    CZR_Application::SetHooks(CZR_NuboAppInit, CZR_NuboAppRun, CZR_NuboAppExit);
    std::u16string commandLine = BuildCommandLine(argc, argv);
    return wWinMain(GetModuleHandleW(nullptr), nullptr, commandLine.data(), SW_SHOWNORMAL);
}
