#pragma once
// The import benchmark's artwork, shared with the test that holds the hashes of its import: rows
// of small closed paths of lines and curves, in groups of 1,000 with a fill each (200,000 paths
// make about 20 MB), and the small icons and logos of 2 to 50 KB that a user drops by the
// thousand.

#include <cstdio>
#include <string>

inline std::string SvgBenchmarkArtwork(int paths)
{
    std::string text = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4000\" "
                       "height=\"4000\" viewBox=\"0 0 4000 4000\">\n";
    char line[256];
    for (int i = 0; i < paths; ++i) {
        if (i % 1000 == 0)
            text += i ? "</g>\n<g fill=\"#336699\" stroke=\"none\">\n" : "<g fill=\"#336699\" stroke=\"none\">\n";
        const double x = (i % 447) * 8.9 + 1.25;
        const double y = (i / 447) * 8.9 + 2.5;
        std::snprintf(line, sizeof line,
                      "<path id=\"p%d\" d=\"M%.2f %.2f c1.25 -2.5 4.75 -2.5 6 0 l0.5 3.25 q-3.5 2.75 -6.5 0 z "
                      "m1.5 0.75 h2.5 v1.25 z\"/>\n",
                      i, x, y);
        text += line;
    }
    text += "</g>\n</svg>\n";
    return text;
}

// Icon number index of the 2,000 small files: a few groups of paths, rectangles and uses of a
// circle with rotations, a gradient fill and some reuse, 2 to 50 KB depending on the number.
inline std::string SvgBenchmarkIcon(int index)
{
    const size_t target = 2048 + size_t(index * 7919 % 2000) * 24;
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                       "width=\"64\" height=\"64\" viewBox=\"0 0 64 64\"><defs><linearGradient id=\"g\">"
                       "<stop offset=\"0\" stop-color=\"#fc0\"/><stop offset=\"1\" stop-color=\"#c30\"/>"
                       "</linearGradient><circle id=\"dot\" r=\"1.5\"/></defs>";
    char line[256];
    for (int k = 0; text.size() < target; ++k) {
        const double x = (k * 13 % 60) + 2.0;
        const double y = (k * 29 % 60) + 2.0;
        std::snprintf(line, sizeof line,
                      "<g transform=\"rotate(%d 32 32)\" fill=\"url(#g)\"><path d=\"M%.1f %.1f c2 -3 6 -3 8 0 "
                      "s-2 5 -4 6 z\"/><rect x=\"%.1f\" y=\"%.1f\" width=\"3\" height=\"2\"/>"
                      "<use xlink:href=\"#dot\" x=\"%.1f\" y=\"%.1f\"/></g>",
                      k * 17 % 360, x, y, y, x, x, y);
        text += line;
    }
    text += "</svg>";
    return text;
}
