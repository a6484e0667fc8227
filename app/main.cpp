#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    std::printf("Nubovant %s\n", "0.1.0");
    std::printf("Design artwork and cut it on cutting plotters.\n");
    if (argc > 1)
        std::printf("The user interface is not built yet; cannot open %s.\n", argv[1]);
    return 0;
}
