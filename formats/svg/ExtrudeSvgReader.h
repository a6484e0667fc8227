#pragma once
// Gives the extrusion its way of reading the traced SVG file back (96 user units per inch, the
// artwork left where the file puts it). Installed once at start-up, and by tests.

void InstallExtrudeSvgReader();
