#include "cutters/PresetFiles.h"

#include "core/FilePath.h"
#include "core/RegistryKey.h"
#include "core/TextConversion.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "cutters/BladePresetManager.h"
#include "cutters/ModelValueName.h"
#include "cutters/XmlChildren.h"

#include <string>

bool ReadPresetFile(const FilePath& path, const char* listElement, WideStringBuffer& listName,
                    const std::function<void()>& whenParsed, const std::function<void(const XmlElement&)>& readPreset)
{
    CZR_XmlReader reader;
    XmlValue root;
    if (!reader.OpenFile(path) || !reader.GetRoot(root))
        return false;
    whenParsed();
    const std::u16string listWord = Utf8ToUtf16(listElement);
    bool found = false;
    ForEachChildElement(root.node, [&](const WideStringBuffer& name, const XmlElement& list) {
        if (!IsElementNamed(name, listWord.c_str()))
            return;
        found = true;
        XmlValue value;
        if (list.GetAttribute("name", value))
            listName.AssignString(value.Text());
        // A "lock" attribute may be present in older files; it means nothing to us.
        ForEachChildElement(list.node, [&](const WideStringBuffer& childName, const XmlElement& preset) {
            if (IsElementNamed(childName, u"preset"))
                readPreset(preset);
        });
    });
    return found;
}

bool WritePresetFile(const FilePath& path, const char* listElement, const WideStringBuffer& listName,
                     const std::function<void(CZR_XmlWriter&)>& writePresets)
{
    CZR_XmlWriter writer;
    XmlWriterOptions options;
    options.header = true;
    if (!writer.Open(path, options, true))
        return false;
    writer.WriteNarrow("<").WriteNarrow(listElement).WriteNarrow(" name=\"");
    writer.WriteEscapedString(listName);
    writer.WriteNarrow("\" >\n");
    writePresets(writer);
    writer.WriteNarrow("</").WriteNarrow(listElement).WriteNarrow(">");
    return writer.Close();
}

void WritePresetName(CZR_RegistryKey& key, const char16_t* prefix, const WideStringBuffer& name)
{
    key.WriteString(ModelValueName(prefix, u"_name").c_str(), name.GetText());
}

void WritePresetType(CZR_RegistryKey& key, const char16_t* prefix, int32_t type)
{
    if (const char* word = PresetTypeWord(type))
        key.WriteString(ModelValueName(prefix, u"_type").c_str(), Utf8ToUtf16(word).c_str());
}

void ReadPresetName(CZR_RegistryKey& key, const char16_t* prefix, WideStringBuffer& name)
{
    WideStringBuffer text;
    if (key.ReadString(ModelValueName(prefix, u"_name").c_str(), text))
        name.AssignString(text);
}

void ReadPresetType(CZR_RegistryKey& key, const char16_t* prefix, int32_t& type)
{
    WideStringBuffer word;
    if (!key.ReadString(ModelValueName(prefix, u"_type").c_str(), word))
        return;
    const int32_t found = PresetTypeFromWord(word.GetText());
    if (found >= 0)
        type = found;
}
