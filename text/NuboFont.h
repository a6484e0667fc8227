#pragma once
// The typeface of a text: an installed system font (named by its LOGFONTW), a font file read with
// FreeType (TrueType, OpenType, single-line "opf"), or a font inside a library font file. Fonts
// read through FreeType share their faces through CZR_NuboFontCache: at most 20 items, most
// recently used first, each holding the whole file in memory and one face opened over it.
// Installed fonts resolve to their files through fontconfig and are read with FreeType too.
//
// User-interface thread only.

#include "core/FilePath.h"
#include "core/WideStringBuffer.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

struct FT_FaceRec_;
using NuboFontFace = FT_FaceRec_*;

class CZR_NuboFontCacheItem;
class CZR_NuboFontCharacterSet;
class CZR_NuboTextRenderContext;
class CZR_NuboLibraryFileContext;

using CZR_NuboFontKind = int32_t;
constexpr CZR_NuboFontKind kFontKindNone = 0;
constexpr CZR_NuboFontKind kFontKindSystem = 1;
constexpr CZR_NuboFontKind kFontKindFile = 2;
constexpr CZR_NuboFontKind kFontKindDigi = 3;

// Line metrics in pixels at the font's size; descent is negative below the baseline for font
// files and positive for system fonts, as each source reports it.
struct CZR_NuboFontMetrics {
    double ascent = 0.0;
    double descent = 0.0;
    double leading = 0.0;
};

class CZR_NuboFont {
public:
    CZR_NuboFont();
    CZR_NuboFont(const CZR_NuboFont& other);
    ~CZR_NuboFont();
    CZR_NuboFont& operator=(const CZR_NuboFont& other);

    // A copy in which a system font takes the size (pixels at 96 dpi; 0 or less keeps the source's).
    bool CopyWithSize(const CZR_NuboFont& other, int32_t size);
    bool operator==(const CZR_NuboFont& other) const;
    bool operator!=(const CZR_NuboFont& other) const { return !(*this == other); }

    [[nodiscard]] bool CreateFromFile(const FilePath& path);
    [[nodiscard]] bool SetDigiFont(const FilePath& path);
    bool CreateByName(const char16_t* faceName);
    bool SetLogFont(const LOGFONTW& logFont);
    bool SetDefaultSystemFont();
    bool ResetSource();
    bool ApplyStyle();
    bool ResetSize();
    int32_t GetSize() const;
    [[nodiscard]] bool GetMetrics(CZR_NuboFontMetrics& out, CZR_NuboLibraryFileContext* context);
    NuboFontFace GetFace(CZR_NuboLibraryFileContext* context);
    NuboFontFace GetCachedFace();
    // The font's sample glyphs, prepared on first request; dropped when the font is redefined.
    CZR_NuboTextRenderContext* EnsureRenderContext(CZR_NuboLibraryFileContext* context, bool useRanges);
    CZR_NuboTextRenderContext* GetRenderContext() const { return m_renderContext.get(); }

    // The file the font's face is read from: its own path for kinds 2 and 3, the installed file
    // fontconfig matches for a system font; empty when there is none.
    FilePath GetFacePath() const;

    CZR_NuboFontKind GetKind() const { return m_kind; }
    const WideStringBuffer& GetFaceName() const { return m_faceName; }
    void SetFaceName(const char16_t* name) { m_faceName.Assign(name ? name : u""); }
    const FilePath& GetPath() const { return m_path; }
    const LOGFONTW& GetLogFont() const { return m_logFont; }
    CZR_NuboFontCacheItem* GetCacheItem() const { return m_cacheItem; }
    double GetUnitsPerEm() const { return m_unitsPerEm; }
    double GetAscender() const { return m_ascender; }
    double GetDescender() const { return m_descender; }
    double GetLineHeight() const { return m_lineHeight; }
    bool IsSingleLine() const { return m_singleLine != 0; }

    int32_t size = 96;
    double horizontalFactor = 1.0;
    double verticalFactor = 1.0;
    uint32_t libraryValue = 0;
    WideStringBuffer firstLibraryText;
    WideStringBuffer secondLibraryText;
    uint8_t bold = 0;
    uint8_t italic = 0;

private:
    friend class CZR_NuboFontCacheItem;
    friend class CZR_NuboFontCache;

    void DropSource();
    void SetFaceNameFromLogFont();
    void CopyCommon(const CZR_NuboFont& other, int32_t givenSize, bool withSize);

    LOGFONTW m_logFont{};
    WideStringBuffer m_faceName;
    double m_unitsPerEm = 96.0;
    double m_ascender = 0.0;
    double m_descender = 0.0;
    double m_lineHeight = 0.0;
    CZR_NuboFontCacheItem* m_cacheItem = nullptr;
    FilePath m_path;
    CZR_NuboFontKind m_kind = kFontKindNone;
    uint8_t m_singleLine = 0;
    std::unique_ptr<CZR_NuboTextRenderContext> m_renderContext;
};

class CZR_NuboFontCacheItem {
public:
    CZR_NuboFontCacheItem() = default;
    ~CZR_NuboFontCacheItem() { Clear(); }
    CZR_NuboFontCacheItem(const CZR_NuboFontCacheItem&) = delete;
    CZR_NuboFontCacheItem& operator=(const CZR_NuboFontCacheItem&) = delete;

    [[nodiscard]] bool Load(const CZR_NuboFont& font, CZR_NuboLibraryFileContext* context);
    void AddUser(CZR_NuboFont* font);
    void RemoveUser(CZR_NuboFont* font);
    void Clear();

    NuboFontFace GetFace() const { return m_face; }
    const uint8_t* GetData() const { return m_data.get(); }
    uint32_t GetDataSize() const { return m_dataSize; }
    const FilePath& GetPath() const { return m_path; }
    int32_t GetUserCount() const { return m_userCount; }
    const std::vector<CZR_NuboFont*>& GetUsers() const { return m_users; }
    // The face's name as fonts show it: the family and, when there is one, the style.
    const std::u16string& GetFaceName() const { return m_faceName; }

private:
    NuboFontFace m_face = nullptr;
    std::unique_ptr<uint8_t[]> m_data;
    uint32_t m_dataSize = 0;
    FilePath m_path;
    std::u16string m_faceName;
    std::vector<CZR_NuboFont*> m_users;
    int32_t m_userCount = 1;
};

// The process-wide list of cache items, most recently used first.
class CZR_NuboFontCache {
public:
    static constexpr uint32_t kGetMoveToFront = 1;
    static constexpr uint32_t kGetCreate = 2;
    static constexpr size_t kLimit = 20;

    static CZR_NuboFontCacheItem* Get(const CZR_NuboFont& font, uint32_t flags, CZR_NuboLibraryFileContext* context);
    static void Clear();
    static size_t Count();
    // The items, front first (for tests and diagnostics).
    static std::vector<CZR_NuboFontCacheItem*> Items();

private:
    friend class CZR_NuboFontCacheItem;
    static void Unlink(CZR_NuboFontCacheItem* item);
};
