#include "text/NuboFont.h"

#include "core/TextConversion.h"
#include "document/services/DigiFile.h"
#include "platform/fonts/FontMatch.h"
#include "platform/system/RegularFile.h"
#include "text/NuboTextRenderContext.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string_view>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

// Reference DCs are 96 dpi here, so the GDI mapping of sizes is the identity.
constexpr int kReferenceDpi = 96;
// Font files beyond this are refused rather than read whole into memory.
constexpr size_t kMaxFontFileBytes = 64u * 1024u * 1024u;

FT_Library SharedLibrary = nullptr;
int32_t SharedLibraryUsers = 0;

std::list<std::unique_ptr<CZR_NuboFontCacheItem>>& CacheList()
{
    // Never destroyed: fonts with static lifetime may still release their items at exit.
    static auto* items = new std::list<std::unique_ptr<CZR_NuboFontCacheItem>>;
    return *items;
}

void AcquireLibrary()
{
    if (!SharedLibrary && FT_Init_FreeType(&SharedLibrary) != 0)
        SharedLibrary = nullptr;
    if (SharedLibrary)
        ++SharedLibraryUsers;
}

void ReleaseLibrary()
{
    if (!SharedLibrary)
        return;
    if (--SharedLibraryUsers <= 0) {
        // Faces belong to the library: close them all before it goes.
        CZR_NuboFontCache::Clear();
        FT_Done_FreeType(SharedLibrary);
        SharedLibrary = nullptr;
        SharedLibraryUsers = 0;
    }
}

int MulDiv96(int number, int numerator, int denominator)
{
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

bool EqualsIgnoringCase(const char16_t* a, const char16_t* b)
{
    for (;; ++a, ++b) {
        char16_t x = *a;
        char16_t y = *b;
        if (x >= u'A' && x <= u'Z')
            x = static_cast<char16_t>(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = static_cast<char16_t>(y + 32);
        if (x != y)
            return false;
        if (x == 0)
            return true;
    }
}

// Reads a whole font file, refusing anything that is not a regular file of sane size.
std::unique_ptr<uint8_t[]> ReadFontFile(const FilePath& path, uint32_t& size)
{
    size = 0;
    nubo::system::RegularFileOptions options;
    options.maxBytes = kMaxFontFileBytes;
    nubo::system::RegularFileReader reader;
    if (reader.Open(path.GetNativePath(), options) != 0 || reader.GetInfo().size == 0)
        return nullptr;
    const size_t length = static_cast<size_t>(reader.GetInfo().size);
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[length]);
    if (!data)
        return nullptr;
    size_t done = 0;
    while (done < length) {
        size_t got = 0;
        if (reader.Read(data.get() + done, length - done, got) != 0 || got == 0)
            return nullptr; // unreadable, or shorter than it was at the open
        done += got;
    }
    size = static_cast<uint32_t>(length);
    return data;
}

// A face worth using: FreeType accepted it and its units and glyph count are plausible.
bool FaceIsSane(FT_Face face)
{
    return face && face->num_glyphs > 0 && face->units_per_EM >= 16 && face->units_per_EM <= 16384;
}

} // namespace

// ---- CZR_NuboFont ---------------------------------------------------------------------------------

CZR_NuboFont::CZR_NuboFont()
{
    AcquireLibrary();
}

CZR_NuboFont::CZR_NuboFont(const CZR_NuboFont& other) : CZR_NuboFont()
{
    *this = other;
}

CZR_NuboFont::~CZR_NuboFont()
{
    m_renderContext.reset();
    if (m_cacheItem)
        m_cacheItem->RemoveUser(this);
    ReleaseLibrary();
}

void CZR_NuboFont::DropSource()
{
    m_renderContext.reset();
    m_path.Set(u"");
    m_kind = kFontKindNone;
}

void CZR_NuboFont::SetFaceNameFromLogFont()
{
    m_faceName.Assign(reinterpret_cast<const char16_t*>(m_logFont.lfFaceName));
}

void CZR_NuboFont::CopyCommon(const CZR_NuboFont& other, int32_t givenSize, bool withSize)
{
    if (other.m_kind == kFontKindDigi) {
        (void)SetDigiFont(other.m_path);
        m_faceName.AssignString(other.m_faceName);
    } else if (other.m_kind == kFontKindFile) {
        (void)CreateFromFile(other.m_path);
    } else {
        ResetSource();
        m_logFont = other.m_logFont;
        size = other.size;
        if (withSize && givenSize > 0) {
            size = givenSize;
            m_logFont.lfHeight = -MulDiv96(givenSize, kReferenceDpi, 96);
            m_logFont.lfWidth = 0;
        }
        SetFaceNameFromLogFont();
    }
    libraryValue = other.libraryValue;
    firstLibraryText.AssignString(other.firstLibraryText);
    secondLibraryText.AssignString(other.secondLibraryText);
    bold = other.bold;
    italic = other.italic;
    ApplyStyle();
    if (!withSize)
        ResetSize();
    m_kind = other.m_kind;
}

CZR_NuboFont& CZR_NuboFont::operator=(const CZR_NuboFont& other)
{
    if (this != &other)
        CopyCommon(other, 0, false);
    return *this;
}

bool CZR_NuboFont::CopyWithSize(const CZR_NuboFont& other, int32_t newSize)
{
    if (this != &other)
        CopyCommon(other, newSize, true);
    return true;
}

bool CZR_NuboFont::operator==(const CZR_NuboFont& other) const
{
    if (m_kind != other.m_kind)
        return false;
    if (m_kind == kFontKindFile || m_kind == kFontKindDigi)
        return m_path.Equals(other.m_path);
    if (EqualsIgnoringCase(reinterpret_cast<const char16_t*>(m_logFont.lfFaceName),
                           reinterpret_cast<const char16_t*>(other.m_logFont.lfFaceName)))
        return true;
    return m_faceName.Equals(other.m_faceName.GetText() ? other.m_faceName.GetText() : u"", true);
}

bool CZR_NuboFont::CreateFromFile(const FilePath& path)
{
    DropSource();
    if (path.IsEmpty())
        return false;
    m_kind = kFontKindFile;
    m_path = path;
    // A file the cache holds was there when it was read: glyphs copy their font for every
    // character, and asking the file system each time would cost more than the glyph.
    CZR_NuboFontCacheItem* item = CZR_NuboFontCache::Get(*this, CZR_NuboFontCache::kGetMoveToFront, nullptr);
    if (!item && !path.Exists()) {
        DropSource();
        return false;
    }
    m_singleLine = EqualsIgnoringCase(path.GetExtension().c_str(), u"opf") ? 1 : 0;
    if (!item)
        item =
            CZR_NuboFontCache::Get(*this, CZR_NuboFontCache::kGetMoveToFront | CZR_NuboFontCache::kGetCreate, nullptr);
    if (!item || !item->GetData())
        return false;
    FT_Face face = item->GetFace();
    m_faceName.Assign(item->GetFaceName().c_str());
    m_unitsPerEm = face->units_per_EM;
    m_ascender = face->ascender;
    m_descender = face->descender;
    m_lineHeight = face->height;
    return true;
}

bool CZR_NuboFont::SetDigiFont(const FilePath& path)
{
    DropSource();
    if (path.IsEmpty() || !path.Exists())
        return false;
    m_path = path;
    m_kind = kFontKindDigi;
    return true;
}

bool CZR_NuboFont::CreateByName(const char16_t* faceName)
{
    DropSource();
    m_kind = kFontKindSystem;
    const std::u16string name = faceName ? faceName : u"";
    const size_t n = std::min<size_t>(name.size(), 31);
    for (size_t i = 0; i < 32; ++i)
        m_logFont.lfFaceName[i] = i < n ? static_cast<WCHAR>(name[i]) : 0;
    SetFaceNameFromLogFont();
    return true;
}

bool CZR_NuboFont::SetLogFont(const LOGFONTW& logFont)
{
    DropSource();
    m_kind = kFontKindSystem;
    m_logFont = logFont;
    m_logFont.lfFaceName[31] = 0;
    SetFaceNameFromLogFont();
    return true;
}

bool CZR_NuboFont::SetDefaultSystemFont()
{
    // The stock system font's description: 16 pixels, bold, "System".
    LOGFONTW system{};
    system.lfHeight = 16;
    system.lfWeight = 700;
    const char16_t name[] = u"System";
    for (size_t i = 0; name[i]; ++i)
        system.lfFaceName[i] = static_cast<WCHAR>(name[i]);
    SetLogFont(system);
    return CreateByName(u"Arial");
}

bool CZR_NuboFont::ResetSource()
{
    DropSource();
    return true;
}

bool CZR_NuboFont::ApplyStyle()
{
    if (m_kind == kFontKindFile || m_kind == kFontKindDigi)
        return true;
    m_logFont.lfItalic = italic;
    m_logFont.lfWeight = bold ? 700 : 400;
    return true;
}

bool CZR_NuboFont::ResetSize()
{
    if (m_kind == kFontKindFile || m_kind == kFontKindDigi) {
        size = 96;
        return true;
    }
    m_logFont.lfHeight = -MulDiv96(96, kReferenceDpi, 96);
    m_logFont.lfWidth = 0;
    return true;
}

int32_t CZR_NuboFont::GetSize() const
{
    if (m_kind == kFontKindFile || m_kind == kFontKindDigi)
        return size;
    return static_cast<int32_t>(0.5 - static_cast<double>(m_logFont.lfHeight) * 96.0 / kReferenceDpi);
}

FilePath CZR_NuboFont::GetFacePath() const
{
    if (m_kind == kFontKindFile || m_kind == kFontKindDigi)
        return m_path;
    if (m_kind != kFontKindSystem)
        return FilePath();
    std::string file;
    const WideStringBuffer family(reinterpret_cast<const char16_t*>(m_logFont.lfFaceName));
    if (!MatchInstalledFontFile(family.ToUtf8String(), m_logFont.lfWeight >= 600, m_logFont.lfItalic != 0, file))
        return FilePath();
    WideStringBuffer text;
    text.AssignUtf8(file.c_str());
    return FilePath(text.GetText() ? text.GetText() : u"");
}

bool CZR_NuboFont::GetMetrics(CZR_NuboFontMetrics& out, CZR_NuboLibraryFileContext* context)
{
    FT_Face face = nullptr;
    if (m_kind == kFontKindFile || m_kind == kFontKindDigi) {
        CZR_NuboFontCacheItem* item = m_cacheItem;
        if (!item)
            item = CZR_NuboFontCache::Get(*this, CZR_NuboFontCache::kGetMoveToFront, context);
        face = item ? item->GetFace() : nullptr;
        if (!face) {
            out = CZR_NuboFontMetrics{96.0, 0.0, 0.0};
            return false;
        }
        const double scale = size / static_cast<double>(face->units_per_EM);
        out.ascent = face->ascender * scale;
        out.descent = face->descender * scale;
        out.leading = (face->max_advance_height - (face->ascender - face->descender)) * scale;
        return true;
    }
    // System fonts: the matched file's values as GDI reports them for a character height of the
    // font's size (positive descent, external leading never negative).
    face = GetCachedFace();
    if (!face) {
        out = CZR_NuboFontMetrics{96.0, 0.0, 0.0};
        return false;
    }
    const double scale = GetSize() / static_cast<double>(face->units_per_EM);
    out.ascent = face->ascender * scale * verticalFactor;
    out.descent = -face->descender * scale * verticalFactor;
    out.leading = std::max(0.0, (face->height - (face->ascender - face->descender)) * scale) * verticalFactor;
    return true;
}

NuboFontFace CZR_NuboFont::GetFace(CZR_NuboLibraryFileContext* context)
{
    if (m_kind != kFontKindFile && m_kind != kFontKindDigi && m_kind != kFontKindSystem)
        return nullptr;
    CZR_NuboFontCacheItem* item =
        CZR_NuboFontCache::Get(*this, CZR_NuboFontCache::kGetMoveToFront | CZR_NuboFontCache::kGetCreate, context);
    if (!item)
        return nullptr;
    if (m_cacheItem && m_cacheItem != item)
        m_cacheItem->RemoveUser(this);
    item->AddUser(this);
    return item->GetFace();
}

CZR_NuboTextRenderContext* CZR_NuboFont::EnsureRenderContext(CZR_NuboLibraryFileContext* context, bool useRanges)
{
    if (!m_renderContext) {
        m_renderContext = std::make_unique<CZR_NuboTextRenderContext>();
        (void)m_renderContext->Prepare(*this, context, useRanges);
    }
    return m_renderContext.get();
}

NuboFontFace CZR_NuboFont::GetCachedFace()
{
    return GetFace(nullptr);
}

// ---- CZR_NuboFontCacheItem ------------------------------------------------------------------------

bool CZR_NuboFontCacheItem::Load(const CZR_NuboFont& font, CZR_NuboLibraryFileContext* context)
{
    if (!SharedLibrary)
        return false;
    std::unique_ptr<uint8_t[]> data;
    uint32_t length = 0;
    FilePath path;
    if (font.GetKind() == kFontKindDigi) {
        if (!context)
            return false;
        CZR_NuboDigiFile file;
        if (!file.LoadFromFile(font.GetPath(), 20, context) || !file.fontData || file.fontDataSize == 0 ||
            file.fontDataSize > kMaxFontFileBytes)
            return false;
        data = std::move(file.fontData);
        length = file.fontDataSize;
        path = font.GetPath();
    } else if (font.GetKind() == kFontKindFile || font.GetKind() == kFontKindSystem) {
        path = font.GetFacePath();
        if (path.IsEmpty())
            return false;
        data = ReadFontFile(path, length);
        if (!data)
            return false;
    } else {
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(SharedLibrary, data.get(), static_cast<FT_Long>(length), 0, &face) != 0)
        return false;
    if (!FaceIsSane(face)) {
        FT_Done_Face(face);
        return false;
    }
    Clear();
    m_faceName = AnsiToUtf16(face->family_name ? face->family_name : "");
    if (face->style_name && face->style_name[0]) {
        m_faceName += u' ';
        m_faceName += AnsiToUtf16(face->style_name);
    }
    m_face = face;
    m_data = std::move(data);
    m_dataSize = length;
    m_path = path;
    m_userCount = 1;
    return true;
}

void CZR_NuboFontCacheItem::AddUser(CZR_NuboFont* font)
{
    if (!font || std::find(m_users.begin(), m_users.end(), font) != m_users.end())
        return;
    font->m_cacheItem = this;
    m_users.push_back(font);
    ++m_userCount;
}

void CZR_NuboFontCacheItem::RemoveUser(CZR_NuboFont* font)
{
    auto it = std::find(m_users.begin(), m_users.end(), font);
    if (it == m_users.end())
        return;
    font->m_cacheItem = nullptr;
    m_users.erase(it);
    if (--m_userCount <= 0)
        CZR_NuboFontCache::Unlink(this); // deletes this
}

void CZR_NuboFontCacheItem::Clear()
{
    for (CZR_NuboFont* user : m_users)
        user->m_cacheItem = nullptr;
    m_users.clear();
    if (m_face)
        FT_Done_Face(m_face);
    m_face = nullptr;
    m_data.reset();
    m_dataSize = 0;
    m_userCount = 0;
}

// ---- CZR_NuboFontCache ----------------------------------------------------------------------------

CZR_NuboFontCacheItem* CZR_NuboFontCache::Get(const CZR_NuboFont& font, uint32_t flags,
                                              CZR_NuboLibraryFileContext* context)
{
    auto& items = CacheList();
    const CZR_NuboFontKind kind = font.GetKind();
    if (kind != kFontKindFile && kind != kFontKindDigi && kind != kFontKindSystem)
        return nullptr;
    // Font files are their own key; a system font's is the file fontconfig matches.
    const FilePath matched = kind == kFontKindSystem ? font.GetFacePath() : FilePath();
    const FilePath& key = kind == kFontKindSystem ? matched : font.GetPath();
    if (key.IsEmpty())
        return nullptr;
    const std::u16string_view keyText(key.GetText());
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (std::u16string_view((*it)->GetPath().GetText()) != keyText)
            continue;
        CZR_NuboFontCacheItem* found = it->get();
        if ((flags & kGetMoveToFront) && it != items.begin())
            items.splice(items.begin(), items, it);
        return found;
    }
    if (!(flags & kGetCreate))
        return nullptr;
    auto item = std::make_unique<CZR_NuboFontCacheItem>();
    if (!item->Load(font, context))
        return nullptr;
    CZR_NuboFontCacheItem* created = item.get();
    items.push_front(std::move(item));
    // Evicted items drop their users; those fonts look their face up again on their next request.
    while (items.size() > kLimit)
        items.pop_back();
    return created;
}

void CZR_NuboFontCache::Clear()
{
    CacheList().clear();
}

size_t CZR_NuboFontCache::Count()
{
    return CacheList().size();
}

std::vector<CZR_NuboFontCacheItem*> CZR_NuboFontCache::Items()
{
    std::vector<CZR_NuboFontCacheItem*> out;
    for (auto& item : CacheList())
        out.push_back(item.get());
    return out;
}

void CZR_NuboFontCache::Unlink(CZR_NuboFontCacheItem* item)
{
    CacheList().remove_if([item](const std::unique_ptr<CZR_NuboFontCacheItem>& p) { return p.get() == item; });
}
