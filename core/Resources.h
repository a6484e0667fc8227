#pragma once
// The program's resources (string table, artwork) and the optional language bundle that replaces them.

#include <string>

// Looks up string-table entry id: in the loaded language bundle first, then in the program's own.
bool FindStringTableEntry(unsigned int id, std::u16string& out);
