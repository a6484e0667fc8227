#include "document/PenLibrary.h"

#include "core/TextConversion.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"

#include <cstdlib>
#include <string>

namespace {

// Ids are handed out per run and never stored in the files.
int32_t g_penCounter = 0;
int32_t g_penSetCounter = 0;

std::vector<std::unique_ptr<CZR_NuboPenLibrary>> g_penLibraries;

constexpr int32_t kNoDistance = 9999999;
constexpr int32_t kLibraryNoDistance = 999999;

int32_t ColorDistance(COLORREF a, COLORREF b)
{
    int32_t distance = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        distance += std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF));
    return distance;
}

const char16_t* TextOf(const WideStringBuffer& text)
{
    return text.GetText() ? text.GetText() : u"";
}

bool SameText(const WideStringBuffer& text, const char16_t* other)
{
    return text.Equals(other ? other : u"", true);
}

bool NameIs(const XmlValue& value, const char16_t* name)
{
    WideStringBuffer actual;
    return value.GetName(actual) && actual.Equals(name, true);
}

} // namespace

// --- Pen

CZR_NuboPen::CZR_NuboPen() : id(++g_penCounter) {}

bool CZR_NuboPen::Read(const XmlElement& element)
{
    static constexpr struct {
        const char* attribute;
        int shift;
    } kChannels[] = {{"r", 0}, {"g", 8}, {"b", 16}};
    for (const auto& channel : kChannels) {
        XmlValue value;
        if (element.GetAttribute(channel.attribute, value))
            color = (color & ~(COLORREF(0xFF) << channel.shift)) | (COLORREF(value.GetUInt() & 0xFF) << channel.shift);
    }
    XmlValue penName;
    if (element.GetAttribute("name", penName))
        name.Assign(penName.GetWString().c_str());
    return true;
}

bool CZR_NuboPen::Write(CZR_XmlWriter& writer) const
{
    writer.WriteNarrow("<pen r=\"").WriteUInt(color & 0xFF);
    writer.WriteNarrow("\" g=\"").WriteUInt((color >> 8) & 0xFF);
    writer.WriteNarrow("\" b=\"").WriteUInt((color >> 16) & 0xFF);
    writer.WriteNarrow("\" name=\"");
    writer.WriteEscapedString(name);
    writer.WriteNarrow("\" />\n");
    return true;
}

bool CZR_NuboPen::Differs(const CZR_NuboPen& other) const
{
    return color != other.color || !name.Equals(TextOf(other.name), true) || id != other.id ||
           !setName.Equals(TextOf(other.setName), true);
}

// --- Pen set

CZR_NuboPenSet::CZR_NuboPenSet() : id(++g_penSetCounter) {}

bool CZR_NuboPenSet::Load(const FilePath& path)
{
    CZR_XmlReader reader;
    XmlValue root;
    if (!reader.OpenFile(path) || !reader.GetRoot(root))
        return false;
    XmlChildList children;
    children.Attach(root.node);
    for (int32_t i = 0; i < children.count; ++i) {
        XmlValue setValue;
        if (!children.GetChild(i, setValue) || !NameIs(setValue, u"pen_set"))
            continue;
        const XmlElement setElement(setValue);
        XmlValue attribute;
        if (setElement.GetAttribute("name", attribute)) {
            // Every pen keeps a copy of the set's name: a huge one is cut, not copied per pen.
            constexpr size_t kLongestSetName = 1024;
            std::u16string text = attribute.GetWString();
            if (text.size() > kLongestSetName)
                text.resize(kLongestSetName);
            name.Assign(text.c_str());
        }
        XmlValue lockValue;
        if (setElement.GetAttribute("lock", lockValue))
            lock = lockValue.GetBool();
        XmlChildList penList;
        penList.Attach(setValue.node);
        // A damaged or hostile file may list millions of pens; a set never needs more than these.
        constexpr size_t kMostPens = 10000;
        for (int32_t p = 0; p < penList.count && pens.size() < kMostPens; ++p) {
            XmlValue penValue;
            if (!penList.GetChild(p, penValue) || !NameIs(penValue, u"pen"))
                continue;
            auto pen = std::make_unique<CZR_NuboPen>();
            pen->Read(XmlElement(penValue));
            AddPen(std::move(pen));
        }
    }
    file = path;
    return true;
}

bool CZR_NuboPenSet::Save(const FilePath* path)
{
    if (path)
        file = *path;
    XmlWriterOptions options;
    options.header = true;
    CZR_XmlWriter writer;
    if (!writer.Open(file, options, true))
        return false;
    writer.WriteNarrow("<pen_set name=\"");
    writer.WriteEscapedString(name);
    writer.WriteNarrow("\" lock=\"").WriteBool(lock);
    writer.WriteNarrow("\" >\n");
    for (const auto& pen : pens)
        pen->Write(writer);
    writer.WriteNarrow("</pen_set>\n");
    return writer.Close();
}

bool CZR_NuboPenSet::AddPen(std::unique_ptr<CZR_NuboPen> pen)
{
    if (!pen)
        return false;
    pen->setId = id;
    pen->setName = name;
    pens.push_back(std::move(pen));
    return true;
}

bool CZR_NuboPenSet::RemovePen(int32_t penId)
{
    for (auto it = pens.begin(); it != pens.end(); ++it) {
        if ((*it)->id == penId) {
            pens.erase(it);
            return true;
        }
    }
    return false;
}

CZR_NuboPen* CZR_NuboPenSet::FindPen(COLORREF color, const char16_t* penName) const
{
    for (const auto& pen : pens) {
        if (pen->color == color && SameText(pen->name, penName))
            return pen.get();
    }
    return nullptr;
}

CZR_NuboPen* CZR_NuboPenSet::FindClosestPen(COLORREF color, int32_t* distance) const
{
    CZR_NuboPen* best = nullptr;
    int32_t bestDistance = kNoDistance;
    for (const auto& pen : pens) {
        const int32_t d = ColorDistance(pen->color, color);
        if (d < bestDistance) {
            bestDistance = d;
            best = pen.get();
            if (d == 0)
                break;
        }
    }
    if (distance)
        *distance = bestDistance;
    return best;
}

bool CZR_NuboPenSet::IsPenNameFree(const char16_t* penName) const
{
    const char16_t* wanted = penName ? penName : u"";
    for (const auto& pen : pens) {
        if (WideCompareNoCase(TextOf(pen->name), wanted) == 0)
            return false;
    }
    return true;
}

// --- Library

CZR_NuboPenLibrary::CZR_NuboPenLibrary()
{
    // An unsafe temporary folder leaves the folder empty until start-up sets it; nothing is saved
    // to an empty path.
    (void)folder.SetInTempFolder(u"nubopen", true);
}

bool CZR_NuboPenLibrary::LoadFolder(const FilePath& source)
{
    FilePathList entries;
    // A missing or unreadable folder simply adds no sets.
    (void)source.ListFolder(entries);
    // Directory listings come in no particular order here; by name, which set ends up current
    // (the last "Standard") does not change from run to run.
    entries.SortByName();
    for (size_t i = 0; i < entries.Count(); ++i) {
        const FilePath& entry = *entries.Get(i);
        if (WideCompareNoCase(entry.GetExtension().c_str(), u"pens") != 0 || entry.IsFolder())
            continue;
        auto set = std::make_unique<CZR_NuboPenSet>();
        if (!set->Load(entry))
            continue;
        if (set->name.Equals(u"Standard", true))
            currentSet = set.get();
        sets.push_back(std::move(set));
    }
    return true;
}

void CZR_NuboPenLibrary::ClearSets()
{
    currentSet = nullptr;
    sets.clear();
}

bool CZR_NuboPenLibrary::RemoveSet(int32_t setId)
{
    for (auto it = sets.begin(); it != sets.end(); ++it) {
        if ((*it)->id != setId)
            continue;
        if (currentSet == it->get())
            currentSet = nullptr;
        sets.erase(it);
        if (!sets.empty())
            currentSet = sets.front().get();
        return true;
    }
    return false;
}

CZR_NuboPen* CZR_NuboPenLibrary::FindPenByName(COLORREF color, const char16_t* penName, const char16_t* setName) const
{
    for (const auto& set : sets) {
        if (SameText(set->name, setName))
            return set->FindPen(color, penName);
    }
    return nullptr;
}

CZR_NuboPen* CZR_NuboPenLibrary::FindClosestPen(COLORREF color) const
{
    if (currentSet) {
        if (CZR_NuboPen* pen = currentSet->FindClosestPen(color, nullptr))
            return pen;
    }
    CZR_NuboPen* best = nullptr;
    int32_t bestDistance = kLibraryNoDistance;
    for (const auto& set : sets) {
        int32_t distance = kNoDistance;
        CZR_NuboPen* pen = set->FindClosestPen(color, &distance);
        if (pen && distance < bestDistance) {
            bestDistance = distance;
            best = pen;
        }
        if (pen && distance == 0)
            break;
    }
    return best;
}

bool CZR_NuboPenLibrary::AddPen(CZR_NuboPen* pen)
{
    if (!pen)
        return false;
    if (!currentSet) {
        auto other = std::make_unique<CZR_NuboPenSet>();
        other->name.Assign(u"<Other>");
        currentSet = other.get();
        sets.push_back(std::move(other));
    }
    auto stored = std::make_unique<CZR_NuboPen>();
    pen->id = stored->id;
    pen->setId = currentSet->id;
    stored->color = pen->color;
    stored->name = pen->name;
    return currentSet->AddPen(std::move(stored));
}

CZR_NuboPenLibrary* CreateUserPenLibrary()
{
    if (GetUserPenSet())
        return nullptr;
    g_penLibraries.push_back(std::make_unique<CZR_NuboPenLibrary>());
    return g_penLibraries.back().get();
}

CZR_NuboPenLibrary* GetUserPenSet()
{
    for (const auto& library : g_penLibraries) {
        if (library->kind == 0)
            return library.get();
    }
    return nullptr;
}

void DeleteAllPenLibraries()
{
    g_penLibraries.clear();
}
