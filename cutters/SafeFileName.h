#pragma once
// Brand names and model keys become parts of file names in the settings and preset folders. They
// come from catalogue data, plug-in descriptions and settings files, so the name is reduced to a
// single harmless component that cannot leave its folder.

#include <string>

// Separators ('/', '\\', ':') and control characters become '_'; so does a leading dot and every
// dot followed by another, so no ".." remains; an empty name becomes "_".
std::u16string SafeFileNameComponent(const char16_t* name);
