#include "platform/gtk/DesktopSession.h"
#include "ui/framework/WindowResourceBridge.h"

#include <clocale>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    InstallWindowResourceProviders();
    return RunDesktopSession(argc, argv);
}
