#pragma once
// Design-library files as the font code needs them: a font carried inside a library font file.
// The library file format belongs to the design library, which is not part of this program: a
// library file never opens, so font folders simply skip ".nubofont" files.

#include <cstdint>
#include <memory>

class FilePath;
class CZR_NuboFont;

// The design library's state that its file reader needs; the font code only passes it through.
class CZR_NuboLibraryFileContext;

class CZR_NuboDigiFile {
public:
    CZR_NuboDigiFile() = default;
    virtual ~CZR_NuboDigiFile() = default;
    CZR_NuboDigiFile(const CZR_NuboDigiFile&) = delete;
    CZR_NuboDigiFile& operator=(const CZR_NuboDigiFile&) = delete;

    // Flags 20 read the header and the content tags, 1 every tag. False when the file does not
    // open or does not parse.
    [[nodiscard]] bool LoadFromFile(const FilePath& path, uint32_t readFlags, CZR_NuboLibraryFileContext* context)
    {
        // The design library's file format is not part of this program.
        (void)path;
        (void)readFlags;
        (void)context;
        return false;
    }

    // The font stream of the font-contents tag; the caller takes it over.
    std::unique_ptr<uint8_t[]> fontData;
    uint32_t fontDataSize = 0;
};

class CZR_NuboDigiFont : public CZR_NuboDigiFile {
public:
    // The font of the font-contents tag, none when there is none.
    std::unique_ptr<CZR_NuboFont> TakeFont()
    {
        // The design library's file format is not part of this program.
        return nullptr;
    }
};

class CZR_Image;

// The pattern picture of a pattern library file (".nubopat"). The layout of these files is not
// known to this program, so no picture is ever found and pattern library files do not load.
std::unique_ptr<CZR_Image> ExtractDigiPatternPicture(const FilePath& path, CZR_NuboLibraryFileContext* context);
