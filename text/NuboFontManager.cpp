#include "text/NuboFontManager.h"

#include "core/TextConversion.h"
#include "document/services/DigiFile.h"
#include "platform/fonts/FontMatch.h"
#include "text/NuboObjectGlyph.h"
#include "text/NuboTextServices.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

NuboFontList* CurrentAvailableFonts = nullptr;

namespace {

NuboFontLogHook FontLogHook = nullptr;

void LogLine(const char* format, const std::string& a = {}, const std::string& b = {})
{
    if (!FontLogHook)
        return;
    char line[512];
    std::snprintf(line, sizeof line, format, a.c_str(), b.c_str());
    FontLogHook(line);
}

std::u16string NameOf(const CZR_NuboFont& font)
{
    const char16_t* text = font.GetFaceName().GetText();
    return text ? std::u16string(text) : std::u16string();
}

// wcsicmp: ASCII letters fold, everything else compares by code unit.
int CompareIgnoringCase(const std::u16string& a, const std::u16string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char16_t x = a[i];
        char16_t y = b[i];
        if (x >= u'A' && x <= u'Z')
            x = static_cast<char16_t>(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = static_cast<char16_t>(y + 32);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void SortByName(NuboFontList& fonts)
{
    std::stable_sort(fonts.begin(), fonts.end(),
                     [](const std::unique_ptr<CZR_NuboFont>& a, const std::unique_ptr<CZR_NuboFont>& b) {
                         return CompareIgnoringCase(NameOf(*a), NameOf(*b)) < 0;
                     });
}

int IndexOfNameIn(const NuboFontList& fonts, const std::u16string& name)
{
    for (size_t i = 0; i < fonts.size(); ++i)
        if (NameOf(*fonts[i]) == name)
            return static_cast<int>(i);
    return -1;
}

bool ExtensionIs(const std::u16string& extension, const char16_t* wanted)
{
    return CompareIgnoringCase(extension, wanted) == 0;
}

CZR_NuboFont* GlyphFont(CZR_NuboObject* child)
{
    if (!child || child->GetKind() != kObjectKindGlyph)
        return nullptr;
    auto* glyph = dynamic_cast<CZR_NuboObjectGlyph*>(child);
    return glyph ? &glyph->font : nullptr;
}

} // namespace

void SetFontLogHook(NuboFontLogHook hook)
{
    FontLogHook = hook;
}

CZR_NuboFont* FindFontByName(const NuboFontList& fonts, const char16_t* faceName)
{
    const int index = IndexOfNameIn(fonts, faceName ? faceName : u"");
    return index < 0 ? nullptr : fonts[static_cast<size_t>(index)].get();
}

CZR_NuboFont* FindFontOrCompatible(const NuboFontList& fonts, const char16_t* faceName)
{
    if (CZR_NuboFont* font = FindFontByName(fonts, faceName))
        return font;
    if (!faceName || !*faceName)
        return nullptr;
    const std::string compatible = MetricCompatibleFamilyName(Utf16ToUtf8(faceName));
    if (compatible.empty())
        return nullptr;
    WideStringBuffer name;
    if (!name.AssignUtf8(compatible.c_str()))
        return nullptr;
    return FindFontByName(fonts, name.GetText());
}

const NuboFontList& CZR_NuboFontManager::List(int list) const
{
    switch (list) {
    case 1:
        return favouriteFonts;
    case 2:
        return projectFonts;
    case 3:
        return recentFonts;
    default:
        return availableFonts;
    }
}

NuboFontList& CZR_NuboFontManager::List(int list)
{
    return const_cast<NuboFontList&>(static_cast<const CZR_NuboFontManager*>(this)->List(list));
}

void CZR_NuboFontManager::ClearInstalledFonts()
{
    availableFonts.clear();
}

int32_t CZR_NuboFontUseCount::AddFont(const CZR_NuboFont* font)
{
    if (!font)
        return -1;
    auto [it, inserted] = m_table.emplace(NameOf(*font), 0);
    if (inserted)
        m_changed = 1;
    return ++it->second;
}

int32_t CZR_NuboFontUseCount::RemoveFont(const CZR_NuboFont* font)
{
    if (!font)
        return -1;
    const auto it = m_table.find(NameOf(*font));
    if (it == m_table.end())
        return -1;
    if (--it->second > 0)
        return it->second;
    m_table.erase(it);
    m_changed = 1;
    return 0;
}

void CZR_NuboFontUseCount::Merge(const CZR_NuboFontUseCount& other)
{
    for (const auto& [name, count] : other.m_table)
        m_table[name] += count;
}

int32_t CZR_NuboFontUseCount::Count(const std::u16string& faceName) const
{
    const auto it = m_table.find(faceName);
    return it == m_table.end() ? 0 : it->second;
}

void CZR_NuboFontUseCount::Clear()
{
    if (!m_table.empty())
        m_changed = 1;
    m_table.clear();
}

void CZR_NuboFontManager::ClearProjectFonts()
{
    projectFonts.clear();
    if (!nameCounts.Empty())
        changed = 1;
    nameCounts.Clear();
}

CZR_NuboFont* CZR_NuboFontManager::GetFont(int index, int list) const
{
    const NuboFontList& fonts = List(list);
    if (index < 0 || static_cast<size_t>(index) >= fonts.size())
        return nullptr;
    return fonts[static_cast<size_t>(index)].get();
}

int CZR_NuboFontManager::IndexOfFont(const CZR_NuboFont* font, int list) const
{
    if (!font)
        return -1;
    const NuboFontList& fonts = List(list);
    for (size_t i = 0; i < fonts.size(); ++i)
        if (*fonts[i] == *font)
            return static_cast<int>(i);
    return -1;
}

int CZR_NuboFontManager::IndexOfFontOrStandIn(const CZR_NuboFont* font, int list) const
{
    const int index = IndexOfFont(font, list);
    if (index >= 0 || !font || font->GetKind() == kFontKindFile || font->GetKind() == kFontKindDigi)
        return index;
    const NuboFontList& fonts = List(list);
    const std::u16string name = NameOf(*font);
    const CZR_NuboFont* standIn = FindFontOrCompatible(fonts, name.c_str());
    for (size_t i = 0; standIn && i < fonts.size(); ++i)
        if (fonts[i].get() == standIn)
            return static_cast<int>(i);
    return -1;
}

int CZR_NuboFontManager::IndexOfName(const char16_t* faceName, int list) const
{
    return IndexOfNameIn(List(list), faceName ? faceName : u"");
}

bool CZR_NuboFontManager::ContainsName(const CZR_NuboFont* font, const NuboFontList& fonts)
{
    return font && IndexOfNameIn(fonts, NameOf(*font)) >= 0;
}

int CZR_NuboFontManager::AddFont(const CZR_NuboFont* font)
{
    if (!font || ContainsName(font, favouriteFonts))
        return -1;
    favouriteFonts.push_back(std::make_unique<CZR_NuboFont>(*font));
    SortByName(favouriteFonts);
    return IndexOfNameIn(favouriteFonts, NameOf(*font));
}

int CZR_NuboFontManager::RemoveFont(const CZR_NuboFont* font)
{
    if (!font)
        return -1;
    const int index = IndexOfNameIn(favouriteFonts, NameOf(*font));
    if (index >= 0)
        favouriteFonts.erase(favouriteFonts.begin() + index);
    return index;
}

int CZR_NuboFontManager::AddRecentFont(const CZR_NuboFont* font)
{
    if (!font || ContainsName(font, recentFonts))
        return -1;
    // Trimmed before the insertion, so the list holds one more than the limit.
    while (recentFonts.size() > kRecentLimit)
        recentFonts.pop_back();
    recentFonts.insert(recentFonts.begin(), std::make_unique<CZR_NuboFont>(*font));
    return static_cast<int>(recentFonts.size()) - 1;
}

int CZR_NuboFontManager::AddProjectFont(const CZR_NuboFont* font)
{
    if (!font)
        return -1;
    const std::u16string name = NameOf(*font);
    if (nameCounts.AddFont(font) == 1)
        changed = 1;
    if (IndexOfNameIn(projectFonts, name) >= 0)
        return -1;
    projectFonts.push_back(std::make_unique<CZR_NuboFont>(*font));
    SortByName(projectFonts);
    return IndexOfNameIn(projectFonts, name);
}

int CZR_NuboFontManager::RemoveProjectFont(const CZR_NuboFont* font)
{
    if (!font)
        return -1;
    const std::u16string name = NameOf(*font);
    const int index = IndexOfNameIn(projectFonts, name);
    if (index < 0)
        return -1;
    const int32_t count = nameCounts.RemoveFont(font);
    if (count <= 0) {
        if (count == 0)
            changed = 1;
        projectFonts.erase(projectFonts.begin() + index);
    }
    return index;
}

int32_t CZR_NuboFontManager::GetNameCount(const char16_t* faceName) const
{
    return nameCounts.Count(faceName ? faceName : u"");
}

void CZR_NuboFontManager::AddTextFonts(CZR_NuboObject& text)
{
    for (const auto& child : text.GetChildren()) {
        CZR_NuboFont* font = GlyphFont(child.get());
        if (font)
            (void)AddProjectFont(font);
    }
}

void CZR_NuboFontManager::RemoveTextFonts(CZR_NuboObject& text)
{
    for (const auto& child : text.GetChildren()) {
        CZR_NuboFont* font = GlyphFont(child.get());
        if (font && ContainsName(font, projectFonts))
            (void)RemoveProjectFont(font);
    }
}

void CZR_NuboFontManager::VisitObjectFonts(CZR_NuboObject* object, bool add)
{
    // Iterative: a deep tree cannot exhaust the stack.
    std::vector<CZR_NuboObject*> pending{object};
    while (!pending.empty()) {
        CZR_NuboObject* current = pending.back();
        pending.pop_back();
        if (!current)
            continue;
        if (current->GetKind() == kObjectKindTextGroup) {
            add ? AddTextFonts(*current) : RemoveTextFonts(*current);
            continue;
        }
        const auto& children = current->GetChildren();
        if (children.size() == 2) {
            CZR_NuboObject* onPath = nullptr;
            for (const auto& child : children)
                if (!onPath && child->GetKind() == kObjectKindTextGroup &&
                    NuboTextServices::GetTextLayout(*child) == kTextLayoutOnPath)
                    onPath = child.get();
            if (onPath) {
                add ? AddTextFonts(*onPath) : RemoveTextFonts(*onPath);
                continue;
            }
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(it->get());
    }
}

void CZR_NuboFontManager::AddObjectFonts(CZR_NuboObject* object)
{
    VisitObjectFonts(object, true);
}

void CZR_NuboFontManager::RemoveObjectFonts(CZR_NuboObject* object)
{
    VisitObjectFonts(object, false);
}

bool CZR_NuboFontManager::LoadDigiFonts(const FilePath& folder, CZR_NuboLibraryFileContext* context,
                                        NuboFontList& target)
{
    std::vector<FilePath> files;
    std::error_code error;
    std::vector<std::filesystem::path> entries;
    for (std::filesystem::directory_iterator it(folder.GetNativePath(), error), end; !error && it != end;
         it.increment(error))
        entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
        const std::string name = entry.filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        WideStringBuffer text;
        text.AssignUtf8(entry.string().c_str());
        FilePath path(text.GetText() ? text.GetText() : u"");
        const std::u16string extension = path.GetExtension();
        if (ExtensionIs(extension, u"ttf") || ExtensionIs(extension, u"otf") || ExtensionIs(extension, u"opf")) {
            files.push_back(path);
        } else if (ExtensionIs(extension, u"nubofont")) {
            CZR_NuboDigiFont digi;
            if (digi.LoadFromFile(path, 1, context))
                if (std::unique_ptr<CZR_NuboFont> font = digi.TakeFont())
                    target.push_back(std::move(font));
        }
    }
    AddFontFiles(files, target);
    return true;
}

void CZR_NuboFontManager::AddFontFiles(const std::vector<FilePath>& paths, NuboFontList& target)
{
    for (const FilePath& path : paths) {
        auto font = std::make_unique<CZR_NuboFont>();
        if (font->CreateFromFile(path))
            target.push_back(std::move(font));
    }
    SortByName(target);
    for (size_t i = target.size(); i > 1; --i)
        if (NameOf(*target[i - 1]) == NameOf(*target[i - 2]))
            target.erase(target.begin() + static_cast<std::ptrdiff_t>(i - 1));
}

bool CZR_NuboFontManager::EnumerateInstalledFonts(NuboFontList& target)
{
    std::vector<InstalledFontEntry> entries;
    if (!ListInstalledFonts(entries))
        return false;
    for (const InstalledFontEntry& entry : entries) {
        const std::string full = entry.style.empty() ? entry.family : entry.family + " " + entry.style;
        bool add = false;
        if (oldFontScan) {
            if (entry.typeBits & 1) {
                LogLine("RASTER FONT: %s", entry.family);
            } else if (entry.typeBits & 2) {
                LogLine("DEVICE FONT: %s", entry.family);
                add = true;
            } else if (entry.typeBits & 4) {
                LogLine("TRUETYPE FONT: %s", entry.family);
                add = true;
            } else {
                LogLine("OTHER FONT: %s", entry.family);
            }
        } else if (entry.typeBits & 1) {
            LogLine("RASTER FONT: %s -> %s", entry.family, full);
        } else if (entry.typeBits & 4) {
            LogLine("TT FONT: %s -> %s", entry.family, full);
            add = true;
        } else if (entry.typeBits & 2) {
            LogLine("VECTOR FONT: %s -> %s", entry.family, full);
            LogLine("DEVICE FONT (OTT): %s -> %s", entry.family, full);
            add = true;
        } else {
            LogLine("VECTOR FONT: %s -> %s", entry.family, full);
        }
        if (!add)
            continue;
        LOGFONTW logFont{};
        WideStringBuffer family;
        family.AssignUtf8(entry.family.c_str());
        const char16_t* name = family.GetText() ? family.GetText() : u"";
        for (size_t i = 0; i < 31 && name[i]; ++i)
            logFont.lfFaceName[i] = static_cast<WCHAR>(name[i]);
        logFont.lfWeight = entry.bold ? 700 : 400;
        logFont.lfItalic = entry.italic ? 1 : 0;
        auto font = std::make_unique<CZR_NuboFont>();
        font->SetLogFont(logFont);
        target.push_back(std::move(font));
    }
    return true;
}

bool CZR_NuboFontManager::RemoveDuplicateFonts(NuboFontList& fonts)
{
    LogLine("start sort");
    SortByName(fonts);
    LogLine("remove");
    if (fonts.size() > 1) {
        size_t kept = 0;
        for (size_t i = 1; i < fonts.size(); ++i) {
            if (NameOf(*fonts[i]) == NameOf(*fonts[kept])) {
                LogLine("Remove: %s", fonts[i]->GetFaceName().ToUtf8String());
                fonts[i].reset();
            } else {
                kept = i;
            }
        }
        fonts.erase(std::remove(fonts.begin(), fonts.end(), nullptr), fonts.end());
    }
    LogLine("done");
    return true;
}
