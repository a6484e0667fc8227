#include "core/WindowResourceBridge.h"
#include "platform/gtk/DesktopSession.h"

#include <clocale>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    InstallWindowResourceProviders();
    return RunDesktopSession(argc, argv);
}
