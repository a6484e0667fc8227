/*
 * Keeps a cutter's material presets: owned standard and user lists, an embedded custom preset, and
 * filtered views of raw pointers into the owned lists, on which the list index is based. Adding or
 * loading does not touch the views, so SetTypeFilter has to run afterwards before a new preset
 * appears in GetAt, IndexOf or SetCurrent. A selection that is not visible falls back to the
 * custom preset. Flags on each preset say which optional values count, and one table drives
 * comparing, copying, reading and writing them. Linked managers receive clones, not shared
 * pointers.
 */
#include "cutters/CutMaterialPresetManager.h"

#include "core/FilePath.h"
#include "core/RegistryKey.h"
#include "core/TextConversion.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "cutters/BladePresetManager.h"
#include "cutters/ModelValueName.h"
#include "cutters/PresetFiles.h"

#include <algorithm>
#include <string>

namespace {

using Preset = CZR_NuboCutMaterialPreset;

// The optional numbers in the order the file writes them; the entry without a field stands for
// the "abt" switch, which the file writes between the passes and the depths.
struct FlaggedNumber {
    uint32_t flag;
    // Null for the abt entry, so a loop must test it before using it to reach a member.
    int32_t Preset::*field;
    const char* attribute;
};

// The row order is the attribute order in the saved file; reading looks attributes up by name and
// does not depend on it. A new optional number needs a row here to be compared, copied, read and
// written, while FindSameValuesIn names its fields one by one and has to be extended separately.
constexpr FlaggedNumber kFlaggedNumbers[] = {
    {Preset::kFlagOffset, &Preset::offset, "bo"},
    {Preset::kFlagOffsetIndex, &Preset::offsetIndex, "boi"},
    {Preset::kFlagOvercut, &Preset::overcut, "ov"},
    {Preset::kFlagOvercutIndex, &Preset::overcutIndex, "ovi"},
    {Preset::kFlagQuality, &Preset::qualityIndex, "qi"},
    {Preset::kFlagPasses, &Preset::passes, "mc"},
    {Preset::kFlagAbt, nullptr, "abt"},
    {Preset::kFlagStartDepth, &Preset::startDepth, "szd"},
    {Preset::kFlagEndDepth, &Preset::endDepth, "ezd"},
    {Preset::kFlagMoveSpeed, &Preset::moveSpeed, "msp"},
    {Preset::kFlagPlungeSpeed, &Preset::plungeSpeed, "plsp"},
    {Preset::kFlagLiftSpeed, &Preset::liftSpeed, "lfsp"},
};

// Case counts here; the user preset lookups that ignore case call WideCompareNoCase instead.
bool SameName(const WideStringBuffer& a, const WideStringBuffer& b)
{
    return a.Equals(b.GetText(), true);
}

WideStringBuffer CustomPresetName()
{
    WideStringBuffer text;
    // The string table may be missing (a language bundle without the entry): keep the preset
    // recognisable all the same.
    if (!text.LoadResourceString(995) || text.IsEmpty())
        text.Assign(u"< Custom Preset >");
    return text;
}

// Compares addresses, not contents, so an equal copy of a listed preset gives -1.
template <typename T> int32_t PositionOf(const std::vector<T*>& list, const T* item)
{
    auto found = std::find(list.begin(), list.end(), item);
    return found == list.end() ? -1 : static_cast<int32_t>(found - list.begin());
}

} // namespace

// --- CZR_NuboCutMaterialPreset

CZR_NuboCutMaterialPreset::CZR_NuboCutMaterialPreset(const char16_t* presetName, int32_t presetSpeed,
                                                     int32_t presetPressure, int32_t presetType)
    : name(presetName),
      pressure(presetPressure),
      speed(presetSpeed),
      type(presetType),
      moveSpeed(presetSpeed),
      plungeSpeed(presetSpeed),
      liftSpeed(presetSpeed),
      flags(kFlagSpeed | kFlagPressure | kFlagMoveSpeed)
{
}

bool CZR_NuboCutMaterialPreset::IsSameNameAndType(const CZR_NuboCutMaterialPreset& other) const
{
    return type == other.type && SameName(name, other.name);
}

// Only this preset's flags decide what is compared, so the test is one-sided. If this one flags
// passes 2 and the other holds 2 without the flag, they are equal; a value flagged only in the
// other is not looked at.
bool CZR_NuboCutMaterialPreset::FlaggedValuesEqual(const CZR_NuboCutMaterialPreset& other) const
{
    if ((flags & kFlagHolder) && !SameName(holder, other.holder))
        return false;
    if ((flags & kFlagAbt) && abt != other.abt)
        return false;
    // The abt entry has no field and was settled above, hence the field test.
    for (const FlaggedNumber& number : kFlaggedNumbers) {
        if (number.field && (flags & number.flag) && this->*number.field != other.*number.field)
            return false;
    }
    return true;
}

// The standard mark takes part only on request, so a user copy of a standard preset can count as
// equal to it.
bool CZR_NuboCutMaterialPreset::IsEqual(const CZR_NuboCutMaterialPreset& other, bool compareStandard) const
{
    if (type != other.type || (compareStandard && standard != other.standard))
        return false;
    return IsEqualIgnoringType(other);
}

// Speed, pressure and name are compared whatever the flags say; the flags govern only the optional
// values.
bool CZR_NuboCutMaterialPreset::IsEqualIgnoringType(const CZR_NuboCutMaterialPreset& other) const
{
    return pressure == other.pressure && speed == other.speed && SameName(name, other.name) &&
           FlaggedValuesEqual(other);
}

// Uses the flags of the target, not of the source. Called alone, it refreshes only the values this
// preset already carries.
void CZR_NuboCutMaterialPreset::CopyFlaggedValues(const CZR_NuboCutMaterialPreset& source)
{
    if ((flags & kFlagHolder) && &source != this)
        holder.AssignString(source.holder);
    if (flags & kFlagAbt)
        abt = source.abt;
    for (const FlaggedNumber& number : kFlaggedNumbers) {
        if (number.field && (flags & number.flag))
            this->*number.field = source.*number.field;
    }
}

// Optional values the source does not flag keep their old content. Assigning a source without
// passes to a preset with passes 3 leaves the 3 stored but unflagged.
void CZR_NuboCutMaterialPreset::Assign(const CZR_NuboCutMaterialPreset& source)
{
    pressure = source.pressure;
    speed = source.speed;
    standard = source.standard;
    if (&source != this)
        name.AssignString(source.name);
    type = source.type;
    // Must come before CopyFlaggedValues, which reads this preset's own flags to choose what to
    // copy.
    flags = source.flags;
    CopyFlaggedValues(source);
}

// Reads onto whatever the preset already holds: an absent attribute changes neither value nor
// flag, and no flag is cleared, so only a fresh object gives an exact picture of the element.
bool CZR_NuboCutMaterialPreset::ReadXml(const XmlElement& element)
{
    if (!element.node)
        return false;
    XmlValue value;
    if (element.GetAttribute("name", value))
        name.AssignString(value.Text());
    if (element.GetAttribute("speed", value)) {
        speed = value.GetInt(0);
        flags |= kFlagSpeed;
    }
    if (element.GetAttribute("pressure", value)) {
        pressure = value.GetInt(0);
        flags |= kFlagPressure;
    }
    if (element.GetAttribute("type", value)) {
        // A word other than cut or draw gives -1, and the type stays as it was.
        const int32_t found = PresetTypeFromWord(value.Text().GetText());
        if (found >= 0)
            type = found;
    }
    if (element.GetAttribute("h", value)) {
        holder.AssignString(value.Text());
        flags |= kFlagHolder;
    }
    for (const FlaggedNumber& number : kFlaggedNumbers) {
        if (!element.GetAttribute(number.attribute, value))
            continue;
        if (number.field)
            this->*number.field = value.GetInt(0);
        else
            abt = value.GetBool();
        // Presence in the file sets the flag even when the value is 0, so a stored zero stays
        // distinct from a missing number.
        flags |= number.flag;
    }
    return true;
}

// Each piece of text closes the quote of the attribute before it and opens its own, so pieces can
// be skipped freely and the final one closes the last quote. Preset A with speed 5, pressure 80
// and type cut gives name="A" speed="5" pressure="80" type="cut".
void CZR_NuboCutMaterialPreset::WriteXml(CZR_XmlWriter& writer) const
{
    writer.WriteNarrow("<preset name=\"");
    // A quote or ampersand in a name would otherwise end the attribute early or spoil the XML.
    writer.WriteEscapedString(name);
    if (flags & kFlagSpeed)
        writer.WriteNarrow("\" speed=\"").WriteInt(speed);
    if (flags & kFlagPressure)
        writer.WriteNarrow("\" pressure=\"").WriteInt(pressure);
    writer.WriteNarrow("\" type=\"").WriteNarrow(PresetTypeWord(type));
    if (flags & kFlagHolder) {
        writer.WriteNarrow("\" h=\"");
        writer.WriteEscapedString(holder);
    }
    for (const FlaggedNumber& number : kFlaggedNumbers) {
        if (!(flags & number.flag))
            continue;
        writer.WriteNarrow("\" ").WriteNarrow(number.attribute).WriteNarrow("=\"");
        if (number.field)
            writer.WriteInt(this->*number.field);
        else
            writer.WriteBool(abt);
    }
    writer.WriteNarrow("\" />\n");
}

// Keeps only name, pressure, speed and type under the prefix. The flags, the holder and the other
// optional values are not stored, so they do not survive a round trip through the registry.
void CZR_NuboCutMaterialPreset::WriteRegistry(CZR_RegistryKey& key, const char16_t* prefix) const
{
    WritePresetName(key, prefix, name);
    key.WriteDword(ModelValueName(prefix, u"_pressure").c_str(), static_cast<uint32_t>(pressure));
    key.WriteDword(ModelValueName(prefix, u"_speed").c_str(), static_cast<uint32_t>(speed));
    WritePresetType(key, prefix, type);
}

// No flag is set here, so WriteXml puts out a speed or pressure read this way only if its flag was
// already on.
void CZR_NuboCutMaterialPreset::ReadRegistry(CZR_RegistryKey& key, const char16_t* prefix)
{
    ReadPresetName(key, prefix, name);
    key.ReadDword(ModelValueName(prefix, u"_pressure").c_str(), pressure);
    key.ReadDword(ModelValueName(prefix, u"_speed").c_str(), speed);
    ReadPresetType(key, prefix, type);
}

// Builds exactly this class, even when called on an object of a derived one. The caller owns the
// result.
std::unique_ptr<CZR_NuboCutMaterialPreset> CZR_NuboCutMaterialPreset::Clone() const
{
    return std::make_unique<CZR_NuboCutMaterialPreset>(*this);
}

// --- CZR_NuboCutMaterialPresetManager

CZR_NuboCutMaterialPresetManager::CZR_NuboCutMaterialPresetManager(const char16_t* name) : listName(name)
{
    custom.name = CustomPresetName();
    // With all flags on, IsEqual and CopyFlaggedValues on the custom preset cover the optional
    // values, until an Assign replaces the flags.
    custom.flags = CZR_NuboCutMaterialPreset::kAllFlags;
    // Pointing at a member gives the selection a valid target before any preset has been added.
    current = lastDraw = lastCut = &custom;
}

CZR_NuboCutMaterialPresetManager::~CZR_NuboCutMaterialPresetManager()
{
    Clear();
    // A reference manager may outlive this one. Resetting its pointer keeps its destructor from
    // reaching into a linkedRefs list that no longer exists.
    for (CZR_NuboCutMaterialPresetManager* linked : linkedRefs) {
        auto* ref = dynamic_cast<CZR_NuboCutMaterialPresetManagerRef*>(linked);
        if (ref && ref != this && ref->referenced == this)
            ref->referenced = nullptr;
    }
}

CZR_NuboCutMaterialPresetManagerRef::~CZR_NuboCutMaterialPresetManagerRef()
{
    // Null means the referenced manager went first and there is no list left to leave. Otherwise
    // the entry has to go, or that manager would later call through a dangling pointer.
    if (referenced)
        std::erase(referenced->linkedRefs, this);
}

CZR_NuboCutMaterialPresetManager* CZR_NuboCutMaterialPresetManager::GetManager()
{
    return this;
}

// The views point into the owned lists, so both are emptied together. The type filter, the
// modified mark and the values of the custom preset stay.
void CZR_NuboCutMaterialPresetManager::Clear()
{
    visibleStandard.clear();
    visibleUser.clear();
    standardPresets.clear();
    userPresets.clear();
    defaultPreset = nullptr;
    lastAdded = nullptr;
    current = lastCut = lastDraw = &custom;
}

// A missing file returns false before anything is cleared, so the presets in memory survive.
// Adding the presets that were read does not set the modified mark, because kSetModified is not
// passed.
bool CZR_NuboCutMaterialPresetManager::Load(const FilePath& path, bool clearFirst)
{
    if (path.IsEmpty() || !path.Exists())
        return false;
    return ReadPresetFile(
        path, "cut_material_presets", listName,
        [this, clearFirst] {
            if (clearFirst)
                Clear();
        },
        [this](const XmlElement& element) {
            // Each element gets a new preset because ReadXml leaves absent attributes untouched,
            // and values would otherwise carry over from the element before.
            auto preset = std::make_unique<CZR_NuboCutMaterialPreset>();
            if (!preset->ReadXml(element))
                return;
            preset->standard = false;
            // Taken before the move; the preset keeps its address when ownership passes to the
            // list.
            CZR_NuboCutMaterialPreset* added = preset.get();
            AddUser(std::move(preset), kUniqueName);
            // The clone is taken after AddUser, so it carries the name as made unique there. With
            // options 0 the linked manager neither renames it nor marks itself modified.
            for (CZR_NuboCutMaterialPresetManager* linked : linkedRefs) {
                if (linked && linked != this)
                    linked->AddUser(added->Clone(), 0);
            }
        });
}

// Writes the whole owned user list, including presets the type filter hides; standard presets are
// left out. Without force and without changes it reports success and leaves the file alone.
bool CZR_NuboCutMaterialPresetManager::Save(const FilePath& path, bool force)
{
    if (!force && !modified)
        return true;
    return WritePresetFile(path, "cut_material_presets", listName, [this](CZR_XmlWriter& writer) {
        for (const auto& preset : userPresets)
            preset->WriteXml(writer);
    });
}

// Takes ownership and refuses null. A default preset also becomes the current one and passes its
// speed and pressure to the custom preset, which then starts from the same numbers. If several are
// added as default, the last one wins.
bool CZR_NuboCutMaterialPresetManager::AddStandard(std::unique_ptr<CZR_NuboCutMaterialPreset> preset, bool isDefault)
{
    if (!preset)
        return false;
    preset->standard = true;
    CZR_NuboCutMaterialPreset* added = preset.get();
    standardPresets.push_back(std::move(preset));
    if (isDefault) {
        defaultPreset = added;
        current = added;
        custom.speed = added->speed;
        custom.pressure = added->pressure;
        custom.flags |= CZR_NuboCutMaterialPreset::kFlagSpeed | CZR_NuboCutMaterialPreset::kFlagPressure;
    }
    return true;
}

// Looks through the owned lists, not the views, so the name of a draw preset counts as taken even
// while only cut presets are shown.
bool CZR_NuboCutMaterialPresetManager::NameInUse(const char16_t* presetName) const
{
    auto named = [presetName](const auto& preset) { return preset->name.Equals(presetName, true); };
    return std::any_of(standardPresets.begin(), standardPresets.end(), named) ||
           std::any_of(userPresets.begin(), userPresets.end(), named);
}

bool CZR_NuboCutMaterialPresetManager::AddUser(std::unique_ptr<CZR_NuboCutMaterialPreset> preset, uint32_t options)
{
    if (!preset)
        return false;
    if ((options & kUniqueName) && NameInUse(preset->name.GetText())) {
        // If "Vinyl" and "Vinyl *" are both taken, a new "Vinyl" tries "Vinyl *" first and ends as
        // "Vinyl **". Each round lengthens the name and the lists are finite, so the loop ends.
        std::u16string unique = preset->name.ToWString() + u" *";
        while (NameInUse(unique.c_str()))
            unique += u'*';
        preset->name.Assign(unique.c_str());
    }
    preset->standard = false;
    // The place in the list depends on the name, so any renaming has to be finished by now.
    CZR_NuboCutMaterialPreset* added = InsertByNameDescending(userPresets, std::move(preset));
    lastAdded = added;
    if (options & kSetModified)
        modified = true;
    // Each linked manager owns its clone, so removing the preset here leaves no dangling pointer
    // there. Dropping kAlsoLinked keeps managers that link to each other from calling back and
    // forth without end.
    if (options & kAlsoLinked) {
        for (CZR_NuboCutMaterialPresetManager* linked : linkedRefs) {
            if (linked && linked != this)
                linked->AddUser(added->Clone(), options & ~kAlsoLinked);
        }
    }
    return true;
}

// The index counts within the visible user presets, so what it refers to changes with the type
// filter.
bool CZR_NuboCutMaterialPresetManager::RemoveUserAt(int32_t index, uint32_t options)
{
    if (index < 0 || static_cast<size_t>(index) >= visibleUser.size())
        return false;
    CZR_NuboCutMaterialPreset* removed = visibleUser[index];
    // Every remembered pointer has to leave the preset before it is destroyed below. The
    // selections fall back to the custom preset, while lastAdded may be null.
    if (current == removed)
        current = &custom;
    if (lastCut == removed)
        lastCut = &custom;
    if (lastDraw == removed)
        lastDraw = &custom;
    if (lastAdded == removed)
        lastAdded = nullptr;
    visibleUser.erase(visibleUser.begin() + index);
    // Positions in the view and in the owned list differ while a filter hides presets, so the
    // owner is found by address. With owned presets A draw, B cut and C draw and only cuts shown,
    // view index 0 is B at owned position 1.
    auto owned = std::find_if(userPresets.begin(), userPresets.end(),
                              [removed](const auto& preset) { return preset.get() == removed; });
    if (owned != userPresets.end())
        userPresets.erase(owned);
    if (options & kSetModified)
        modified = true;
    // The view index is passed on as it is, which relies on the linked views listing the user
    // presets in the same order.
    if (options & kAlsoLinked) {
        for (CZR_NuboCutMaterialPresetManager* linked : linkedRefs) {
            if (linked && linked != this)
                linked->RemoveUserAt(index, options & ~kAlsoLinked);
        }
    }
    return true;
}

// With three visible standard presets, 0 to 2 are those, 3 is the custom preset and 4 becomes user
// position 4 - 3 - 1 = 0. Negative or too large indexes give null.
CZR_NuboCutMaterialPreset* CZR_NuboCutMaterialPresetManager::GetAt(int32_t listIndex)
{
    const int32_t standardCount = GetStandardCount();
    if (listIndex < 0)
        return nullptr;
    if (listIndex < standardCount)
        return visibleStandard[listIndex];
    if (listIndex == standardCount)
        return &custom;
    return GetUserAt(listIndex - standardCount - 1);
}

CZR_NuboCutMaterialPreset* CZR_NuboCutMaterialPresetManager::GetStandardAt(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= visibleStandard.size())
        return nullptr;
    return visibleStandard[index];
}

CZR_NuboCutMaterialPreset* CZR_NuboCutMaterialPresetManager::GetUserAt(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= visibleUser.size())
        return nullptr;
    return visibleUser[index];
}

int32_t CZR_NuboCutMaterialPresetManager::GetStandardCount()
{
    return static_cast<int32_t>(visibleStandard.size());
}

// The custom preset sits right after the visible standard presets, so its list index shifts when
// the filter changes their number.
CZR_NuboCutMaterialPreset* CZR_NuboCutMaterialPresetManager::GetCustom(int32_t* listIndex)
{
    if (listIndex)
        *listIndex = GetStandardCount();
    return &custom;
}

// The name and the type narrow the search only when they are not null. The index is a position
// within the given list and stays untouched if nothing matches.
CZR_NuboCutMaterialPreset* CZR_NuboCutMaterialPresetManager::FindBySpeedPressureIn(
    const std::vector<CZR_NuboCutMaterialPreset*>& list, int32_t speedValue, int32_t pressureValue,
    const char16_t* presetName, bool nameNoCase, const int32_t* presetType, int32_t* index)
{
    for (size_t i = 0; i < list.size(); ++i) {
        CZR_NuboCutMaterialPreset* preset = list[i];
        if (preset->speed != speedValue || preset->pressure != pressureValue)
            continue;
        if (presetType && preset->type != *presetType)
            continue;
        if (presetName && (nameNoCase ? WideCompareNoCase(preset->name.GetText(), presetName) != 0
                                      : !preset->name.Equals(presetName, true)))
            continue;
        if (index)
            *index = static_cast<int32_t>(i);
        return preset;
    }
    return nullptr;
}

// Standard presets take precedence over user presets with the same values.
CZR_NuboCutMaterialPreset* CZR_NuboCutMaterialPresetManager::FindBySpeedPressureType(int32_t speedValue,
                                                                                     int32_t pressureValue,
                                                                                     const char16_t* presetName,
                                                                                     int32_t presetType)
{
    if (auto* found =
            FindBySpeedPressureIn(visibleStandard, speedValue, pressureValue, presetName, false, &presetType, nullptr))
        return found;
    return FindBySpeedPressureIn(visibleUser, speedValue, pressureValue, presetName, false, &presetType, nullptr);
}

CZR_NuboCutMaterialPreset* CZR_NuboCutMaterialPresetManager::FindBySpeedPressure(int32_t speedValue,
                                                                                 int32_t pressureValue,
                                                                                 const char16_t* presetName)
{
    if (auto* found =
            FindBySpeedPressureIn(visibleStandard, speedValue, pressureValue, presetName, false, nullptr, nullptr))
        return found;
    return FindBySpeedPressureIn(visibleUser, speedValue, pressureValue, presetName, false, nullptr, nullptr);
}

CZR_NuboCutMaterialPreset* CZR_NuboCutMaterialPresetManager::FindStandardBySpeedPressure(int32_t speedValue,
                                                                                         int32_t pressureValue,
                                                                                         const char16_t* presetName,
                                                                                         int32_t* index)
{
    return FindBySpeedPressureIn(visibleStandard, speedValue, pressureValue, presetName, false, nullptr, index);
}

// Here the name is matched without regard to case. The index counts from 0 within the visible user
// presets, so it suits GetUserAt and not GetAt.
CZR_NuboCutMaterialPreset* CZR_NuboCutMaterialPresetManager::FindUserBySpeedPressure(int32_t speedValue,
                                                                                     int32_t pressureValue,
                                                                                     const char16_t* presetName,
                                                                                     int32_t* index)
{
    return FindBySpeedPressureIn(visibleUser, speedValue, pressureValue, presetName, true, nullptr, index);
}

// The query's flags choose what is compared, and the candidate's own flags are not consulted. The
// type must match whatever the flags are. Adding firstIndex turns a position in the list into the
// index the caller wants.
CZR_NuboCutMaterialPreset* CZR_NuboCutMaterialPresetManager::FindSameValuesIn(
    const std::vector<CZR_NuboCutMaterialPreset*>& list, const CZR_NuboCutMaterialPreset* query, uint32_t options,
    bool compareHolder, int32_t firstIndex, int32_t* index)
{
    // A query without flags would match the first preset of its type; kNeedFlags turns that into
    // no match.
    if (!query || ((options & kNeedFlags) && query->flags == 0))
        return nullptr;
    using P = CZR_NuboCutMaterialPreset;
    const uint32_t want = query->flags;
    for (size_t i = 0; i < list.size(); ++i) {
        const P& candidate = *list[i];
        if (candidate.type != query->type)
            continue;
        if ((options & kSameName) && !SameName(candidate.name, query->name))
            continue;
        if (((want & P::kFlagSpeed) && candidate.speed != query->speed) ||
            ((want & P::kFlagPressure) && candidate.pressure != query->pressure))
            continue;
        if (compareHolder && (want & P::kFlagHolder) && !SameName(candidate.holder, query->holder))
            continue;
        // A flagged offset value takes precedence: if both offset flags are set, the offset index
        // is not compared. The overcut test below follows the same pattern.
        if ((want & P::kFlagOffset) ? candidate.offset != query->offset
                                    : ((want & P::kFlagOffsetIndex) && candidate.offsetIndex != query->offsetIndex))
            continue;
        if ((want & P::kFlagOvercut) ? candidate.overcut != query->overcut
                                     : ((want & P::kFlagOvercutIndex) && candidate.overcutIndex != query->overcutIndex))
            continue;
        if (((want & P::kFlagPasses) && candidate.passes != query->passes) ||
            ((want & P::kFlagQuality) && candidate.qualityIndex != query->qualityIndex))
            continue;
        if (index)
            *index = firstIndex + static_cast<int32_t>(i);
        return list[i];
    }
    return nullptr;
}

// The holder is left out here but compared for user presets, so a query naming another holder can
// still land on a standard preset.
CZR_NuboCutMaterialPreset* CZR_NuboCutMaterialPresetManager::FindSameValuesStandard(
    const CZR_NuboCutMaterialPreset* query, uint32_t options, int32_t* index)
{
    return FindSameValuesIn(visibleStandard, query, options, false, 0, index);
}

// User entries start one past the custom preset: with four visible standard presets, a match at
// view position 2 gets list index 4 + 1 + 2 = 7.
CZR_NuboCutMaterialPreset* CZR_NuboCutMaterialPresetManager::FindSameValuesUser(const CZR_NuboCutMaterialPreset* query,
                                                                                uint32_t options, int32_t* listIndex)
{
    return FindSameValuesIn(visibleUser, query, options, true, GetStandardCount() + 1, listIndex);
}

CZR_NuboCutMaterialPreset* CZR_NuboCutMaterialPresetManager::FindSameValues(const CZR_NuboCutMaterialPreset* query,
                                                                            uint32_t options, int32_t* listIndex)
{
    if (auto* found = FindSameValuesStandard(query, options, listIndex))
        return found;
    return FindSameValuesUser(query, options, listIndex);
}

CZR_NuboCutMaterialPreset* CZR_NuboCutMaterialPresetManager::FindMatchOrCustom(const CZR_NuboCutMaterialPreset* query,
                                                                               uint32_t options, int32_t* listIndex)
{
    if (auto* found = FindSameValues(query, options, listIndex))
        return found;
    // When the name has to match, the custom preset is a valid fallback only under its own name.
    // Without kSameName it is returned for any query that found nothing, even a null one.
    if ((options & kSameName) && (!query || !SameName(custom.name, query->name)))
        return nullptr;
    return GetCustom(listIndex);
}

// The second argument is a set of bits: 1 for the standard presets, 2 for the user presets, 3 for
// both with the standard ones first. It searches the owned lists of GetManager, so presets hidden
// by the filter are found too.
CZR_NuboCutMaterialPreset* CZR_NuboCutMaterialPresetManager::FindByNameIn(const char16_t* presetName, uint32_t lists)
{
    if (!presetName)
        return nullptr;
    CZR_NuboCutMaterialPresetManager* owner = GetManager();
    auto named = [presetName](const auto& preset) { return preset->name.Equals(presetName, true); };
    if (lists & 1) {
        auto found = std::find_if(owner->standardPresets.begin(), owner->standardPresets.end(), named);
        if (found != owner->standardPresets.end())
            return found->get();
    }
    if (lists & 2) {
        auto found = std::find_if(owner->userPresets.begin(), owner->userPresets.end(), named);
        if (found != owner->userPresets.end())
            return found->get();
    }
    return nullptr;
}

// Covers the visible standard presets and then the custom one; user presets are left to
// FindByNameNoCase.
CZR_NuboCutMaterialPreset* CZR_NuboCutMaterialPresetManager::FindByName(const char16_t* presetName, int32_t* listIndex)
{
    if (!presetName)
        return nullptr;
    for (size_t i = 0; i < visibleStandard.size(); ++i) {
        if (visibleStandard[i]->name.Equals(presetName, true)) {
            if (listIndex)
                *listIndex = static_cast<int32_t>(i);
            return visibleStandard[i];
        }
    }
    if (custom.name.Equals(presetName, true))
        return GetCustom(listIndex);
    return nullptr;
}

CZR_NuboCutMaterialPreset* CZR_NuboCutMaterialPresetManager::FindByNameNoCase(const char16_t* presetName,
                                                                              int32_t* listIndex)
{
    if (!presetName)
        return nullptr;
    for (size_t i = 0; i < visibleUser.size(); ++i) {
        if (WideCompareNoCase(visibleUser[i]->name.GetText(), presetName) == 0) {
            if (listIndex)
                *listIndex = GetStandardCount() + 1 + static_cast<int32_t>(i);
            return visibleUser[i];
        }
    }
    return nullptr;
}

// Under the cut filter the view holds no draw presets, so the result is null.
CZR_NuboCutMaterialPreset* CZR_NuboCutMaterialPresetManager::GetFirstStandardDraw(int32_t* index)
{
    for (size_t i = 0; i < visibleStandard.size(); ++i) {
        if (visibleStandard[i]->type == CZR_NuboCutMaterialPreset::kTypeDraw) {
            if (index)
                *index = static_cast<int32_t>(i);
            return visibleStandard[i];
        }
    }
    return nullptr;
}

// Only the first list entry counts. With no visible standard presets GetAt(0) is the custom
// preset, which is then returned if its type is draw.
CZR_NuboCutMaterialPreset* CZR_NuboCutMaterialPresetManager::FindPenPreset(int32_t* index)
{
    CZR_NuboCutMaterialPreset* first = GetAt(0);
    if (!first || first->type != CZR_NuboCutMaterialPreset::kTypeDraw)
        return nullptr;
    if (index)
        *index = 0;
    return first;
}

// The inverse of GetAt for visible presets. One hidden by the filter gives -1 although it is still
// owned.
int32_t CZR_NuboCutMaterialPresetManager::IndexOf(const CZR_NuboCutMaterialPreset* preset)
{
    if (!preset)
        return -1;
    const int32_t standardIndex = PositionOf(visibleStandard, preset);
    if (standardIndex >= 0)
        return standardIndex;
    if (preset == &custom)
        return GetStandardCount();
    const int32_t userIndex = PositionOf(visibleUser, preset);
    return userIndex >= 0 ? GetStandardCount() + 1 + userIndex : -1;
}

// A null, hidden or foreign pointer selects the custom preset. The lookup compares addresses only
// and does not read the preset.
void CZR_NuboCutMaterialPresetManager::SetCurrent(CZR_NuboCutMaterialPreset* preset)
{
    if (PositionOf(visibleStandard, preset) >= 0 || (preset != &custom && PositionOf(visibleUser, preset) >= 0))
        current = preset;
    else
        current = &custom;
    NoteSelected(current);
}

void CZR_NuboCutMaterialPresetManager::SetCurrentByIndex(int32_t listIndex)
{
    CZR_NuboCutMaterialPreset* preset = GetAt(listIndex);
    current = preset ? preset : &custom;
    NoteSelected(current);
}

// Null, with the index untouched, while the current preset is not in a view, as after AddStandard
// with a default and before SetTypeFilter has run.
CZR_NuboCutMaterialPreset* CZR_NuboCutMaterialPresetManager::GetCurrent(int32_t* listIndex)
{
    const int32_t index = IndexOf(current);
    if (index < 0)
        return nullptr;
    if (listIndex)
        *listIndex = index;
    return current;
}

// Remembers the last choice of each type so that SetTypeFilter can bring it back. A preset whose
// type does not fit the active filter is not recorded.
void CZR_NuboCutMaterialPresetManager::NoteSelected(CZR_NuboCutMaterialPreset* preset)
{
    if (!preset)
        return;
    if (preset->type == CZR_NuboCutMaterialPreset::kTypeCut && (typeFilter == kFilterAll || typeFilter == kFilterCut))
        lastCut = preset;
    if (preset->type == CZR_NuboCutMaterialPreset::kTypeDraw && (typeFilter == kFilterAll || typeFilter == kFilterDraw))
        lastDraw = preset;
}

void CZR_NuboCutMaterialPresetManager::SetTypeFilter(int32_t filter)
{
    // Set first, because NoteSelected, reached through SetCurrent below, reads it.
    typeFilter = filter;
    // Rebuilds both views in the order of the owned lists; a negative type lets every preset
    // through.
    auto show = [this](int32_t onlyType) {
        visibleStandard.clear();
        visibleUser.clear();
        for (const auto& preset : standardPresets) {
            if (onlyType < 0 || preset->type == onlyType)
                visibleStandard.push_back(preset.get());
        }
        for (const auto& preset : userPresets) {
            if (onlyType < 0 || preset->type == onlyType)
                visibleUser.push_back(preset.get());
        }
    };
    // Showing all types keeps the current selection and the type of the custom preset.
    if (filter == kFilterAll) {
        show(-1);
    } else if (filter == kFilterCut) {
        show(CZR_NuboCutMaterialPreset::kTypeCut);
        // Must precede SetCurrent: if the selection falls back to the custom preset, NoteSelected
        // records it as the last cut only when its type is cut.
        custom.type = CZR_NuboCutMaterialPreset::kTypeCut;
        SetCurrent(lastCut);
    } else if (filter == kFilterDraw) {
        show(CZR_NuboCutMaterialPreset::kTypeDraw);
        custom.type = CZR_NuboCutMaterialPreset::kTypeDraw;
        // If the last draw preset is not in the rebuilt view, the custom preset takes its place,
        // both as current and as last draw.
        SetCurrent(lastDraw);
    }
    // Linked managers keep views of their own, so each has to rebuild them for the same filter.
    for (CZR_NuboCutMaterialPresetManager* linked : linkedRefs) {
        if (linked && linked != this)
            linked->SetTypeFilter(filter);
    }
}
