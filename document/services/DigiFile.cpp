/*
 * Yields a null picture for whatever path and context it receives, reading neither.
 */
#include "document/services/DigiFile.h"

#include "imaging/Image.h"
#include "text/NuboFont.h"

std::unique_ptr<CZR_Image> ExtractDigiPatternPicture(const FilePath&, CZR_NuboLibraryFileContext*)
{
    return nullptr;
}
