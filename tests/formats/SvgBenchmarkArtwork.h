#pragma once
// The import benchmark's artwork, shared with the test that holds the hashes of its import: rows
// of small closed paths of lines and curves, in groups of 1,000 with a fill each (200,000 paths
// make about 20 MB).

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
