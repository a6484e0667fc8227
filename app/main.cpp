#include "platform/gtk/DesktopSession.h"

#include <clocale>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    return RunDesktopSession(argc, argv);
}
