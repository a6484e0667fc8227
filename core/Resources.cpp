#include "core/Resources.h"

bool FindStringTableEntry(unsigned int, std::u16string&)
{
    return false;
}
