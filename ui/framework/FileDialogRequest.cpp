#include "ui/framework/FileDialogRequest.h"

#include "core/TextConversion.h"

#include <string_view>

namespace {

struct FileTypeRow {
    const char16_t* pattern;
    const char16_t* description;
};

// Searched in order; the first exact match wins.
constexpr FileTypeRow kFileTypes[] = {
    {u"*.*", u"All Files (*.*)"},
    {u"*.ai", u"Adobe Illustrator (*.ai)"},
    {u"*.aiff", u"AIFF Audio (*.aiff)"},
    {u"*.script", u"Script (*.script)"},
    {u"*.art", u"Artista (*.art)"},
    {u"*.avi", u"AVI Video (*.avi)"},
    {u"*.bin", u"Binary (*.bin)"},
    {u"*.bmp", u"Bitmap (*.bmp)"},
    {u"*.css", u"Style Sheet (*.css)"},
    {u"*.doc", u"Word Document (*.doc)"},
    {u"*.dvc", u"DVC (*.dvc)"},
    {u"*.dst", u"Tajima (*.dst)"},
    {u"*.dxf", u"DXF (*.dxf)"},
    {u"*.dwg", u"DWG (*.dwg)"},
    {u"*.eps", u"EPS (*.eps)"},
    {u"*.vkq4", u"Nubovant (*.vkq4)"},
    {u"*.vkq5", u"Nubovant 5 (*.vkq5)"},
    {u"*.exp", u"Melco (*.exp)"},
    {u"*.fcm", u"ScanNCut (*.fcm)"},
    {u"*.fla", u"Flash Source (*.fla)"},
    {u"*.flc", u"FLC Animation (*.flc)"},
    {u"*.flv", u"Flash Video (*.flv)"},
    {u"*.gif", u"GIF (*.gif)"},
    {u"*.gsd", u"GSD (*.gsd)"},
    {u"*.html", u"HTML (*.html)"},
    {u"*.hus", u"Husqvarna (*.hus)"},
    {u"*.ico", u"Icon (*.ico)"},
    {u"*.icns", u"Apple Icon (*.icns)"},
    {u"*.ini", u"Settings (*.ini)"},
    {u"*.jef", u"Janome (*.jef)"},
    {u"*.jpg", u"JPEG (*.jpg)"},
    {u"*.midi", u"MIDI (*.midi)"},
    {u"*.mov", u"QuickTime Movie (*.mov)"},
    {u"*.mp3", u"MP3 Audio (*.mp3)"},
    {u"*.mpg", u"MPEG Video (*.mpg)"},
    {u"*.mp4", u"MPEG-4 Video (*.mp4)"},
    {u"*.otf", u"Open Type Font (*.otf)"},
    {u"*.opf", u"Single Line Font (*.opf)"},
    {u"*.pdf", u"PDF (*.pdf)"},
    {u"*.pec", u"Brother PEC (*.pec)"},
    {u"*.pes", u"Brother PES (*.pes)"},
    {u"*.pct", u"PICT (*.pict)"},
    {u"*.plt", u"HPGL Plotter (*.plt)"},
    {u"*.png", u"PNG (*.png)"},
    {u"*.psd", u"Photoshop (*.psd)"},
    {u"*.strings", u"Strings (*.strings)"},
    {u"*.nubo", u"NUBO (*.nubo)"},
    {u"*.nuboproj", u"NUBO Project (*.nuboproj)"},
    {u"*.zorp", u"Nubovant (*.zorp)"},
    {u"*.zorplib", u"Kelbrin Project (*.zorplib)"},
    {u"*.zorplib2", u"Kelbrin Project 2 (*.zorplib2)"},
    {u"*.zorp2", u"Nubovant 2 (*.zorp2)"},
    {u"*.zorp3", u"Nubovant 3 (*.zorp3)"},
    {u"*.zorp4", u"Nubovant 4 (*.zorp4)"},
    {u"*.zorp5", u"Nubovant 5 (*.zorp5)"},
    {u"*.lcut", u"LCut (*.lcut)"},
    {u"*.lcut2", u"LCut 2 (*.lcut2)"},
    {u"*.sew", u"Janome Sew (*.sew)"},
    {u"*.svg", u"SVG (*.svg)"},
    {u"*.svgz", u"SVG Compressed (*.svgz)"},
    {u"*.swf", u"Flash (*.swf)"},
    {u"*.exe", u"Flash Projector (*.exe)"},
    {u"*.tiff", u"TIFF (*.tiff)"},
    {u"*.tga", u"Targa (*.tga)"},
    {u"*.txt", u"Text (*.txt)"},
    {u"*.ttf", u"True Type Font (*.ttf)"},
    {u"*.vip", u"Pfaff (*.vip)"},
    {u"*.hx4", u"Halvex 4 (*.hx4)"},
    {u"*.hx5", u"Halvex 5 (*.hx5)"},
    {u"*.wav", u"WAVE Audio (*.wav)"},
    {u"*.wmv", u"Windows Media Video (*.wmv)"},
    {u"*.wpc", u"Funtime (*.wpc)"},
    {u"*.xml", u"XML (*.xml)"},
    {u"*.xxx", u"Singer (*.xxx)"},
};

struct AliasRow {
    const char16_t* pattern;
    const char16_t* starred;
    const char16_t* plain;
};

constexpr AliasRow kAliases[] = {
    {u"*.aiff", u"*.aiff;*.aif", u"aiff;aif"},  {u"*.html", u"*.htm;*.html", u"htm;html"},
    {u"*.jpg", u"*.jpg;*.jpeg", u"jpg;jpeg"},   {u"*.mpg", u"*.mpg;*.mpeg;*.mp3", u"mpg;mpeg;mp3"},
    {u"*.pct", u"*.pct;*.pict", u"pct;pict"},   {u"*.tiff", u"*.tif;*.tiff", u"tif;tiff"},
    {u"*.tga", u"*.tga;*.targa", u"tga;targa"},
};

const char16_t* FindDescription(std::u16string_view pattern)
{
    for (const FileTypeRow& row : kFileTypes)
        if (pattern == row.pattern)
            return row.description;
    return nullptr;
}

std::unique_ptr<FileFilterPattern> MakeFilterPattern(const char16_t* pattern)
{
    WideStringBuffer aliases;
    GetFileExtensionAliases(pattern, aliases, true);
    return std::make_unique<FileFilterPattern>(aliases.GetText(), pattern);
}

} // namespace

bool GetFileTypeDescription(const char16_t* pattern, WideStringBuffer& out)
{
    const char16_t* description = pattern ? FindDescription(pattern) : nullptr;
    return description && out.Assign(description);
}

bool GetFileExtensionAliases(const char16_t* pattern, WideStringBuffer& out, bool starred)
{
    if (!pattern)
        pattern = u"";
    for (const AliasRow& row : kAliases) {
        if (WideCompareNoCase(pattern, row.pattern) == 0) {
            out.Assign(starred ? row.starred : row.plain);
            return true;
        }
    }
    std::u16string_view rest(pattern);
    if (!rest.empty() && rest.front() == u'*')
        rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == u'.')
        rest.remove_prefix(1);
    const std::u16string text = starred ? u"*." + std::u16string(rest) : std::u16string(rest);
    out.Assign(text.c_str());
    return true;
}

FileFilterPattern::FileFilterPattern(const char16_t* aliases, const char16_t* pattern)
    : m_pattern(pattern ? pattern : u"")
{
    std::u16string_view rest(aliases ? aliases : u"");
    while (!rest.empty()) {
        const size_t end = rest.find(u';');
        const std::u16string_view piece = rest.substr(0, end);
        if (!piece.empty())
            m_aliases.emplace_back(piece);
        if (end == std::u16string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
}

void FileFilterList::AddPattern(const char16_t* pattern)
{
    auto group = std::make_unique<FileFilterGroup>();
    if (const char16_t* description = pattern ? FindDescription(pattern) : nullptr)
        group->description = description;
    group->patterns.push_back(MakeFilterPattern(pattern));
    m_groups.push_back(std::move(group));
}

void FileFilterList::AddGroup(const char16_t* description, int count, const char16_t* const* patterns)
{
    auto group = std::make_unique<FileFilterGroup>();
    if (description)
        group->description = description;
    for (int i = 0; patterns && i < count; ++i)
        group->patterns.push_back(MakeFilterPattern(patterns[i]));
    m_groups.push_back(std::move(group));
}

bool FileFilterList::AddPending(const char16_t* pattern)
{
    if (!pattern) {
        AddPendingGroup();
        return true;
    }
    m_pending.emplace_back(pattern);
    return true;
}

void FileFilterList::AddPendingGroup()
{
    std::vector<const char16_t*> patterns;
    for (const std::u16string& pattern : m_pending)
        patterns.push_back(pattern.c_str());
    AddGroup(m_pendingDescription.GetText(), static_cast<int>(patterns.size()), patterns.data());
    m_pending.clear();
}

bool FileFilterList::AddAllFiles()
{
    const char16_t* all[] = {u"*.*"};
    AddGroup(u"All Files (*.*)", 1, all);
    return true;
}

void FileFilterList::BuildFilterString(std::u16string& out) const
{
    out.clear();
    for (const auto& group : m_groups) {
        out += group->description;
        out.push_back(0);
        bool first = true;
        for (const auto& pattern : group->patterns) {
            for (const std::u16string& alias : pattern->GetAliases()) {
                if (!first)
                    out.push_back(u';');
                out += alias;
                first = false;
            }
        }
        out.push_back(0);
    }
    out.push_back(0);
}

void FileFilterList::BuildPendingFilterString(WideStringBuffer& out) const
{
    std::u16string text;
    for (const std::u16string& pattern : m_pending) {
        if (const char16_t* description = FindDescription(pattern))
            text += description;
        text.push_back(0);
        text += pattern;
        text.push_back(0);
    }
    text.push_back(0);
    out = WideStringBuffer();
    out.AppendRaw(text.data(), static_cast<uint32_t>(text.size()));
}

bool FileFilterList::GetPendingExtension(int index, WideStringBuffer& out) const
{
    if (index < 0 || index >= GetPendingCount())
        return false;
    const std::u16string& pattern = m_pending[size_t(index)];
    const size_t dot = pattern.find(u'.');
    out.Assign(dot == std::u16string::npos ? u"" : pattern.c_str() + dot + 1);
    return true;
}
