#include "workspace/LanguageResources.h"

#include "core/FilePath.h"
#include "core/Resources.h"

#include <string>

namespace {

struct Language {
    const char16_t* code;
    const char16_t* folder;
};

constexpr Language kLanguages[] = {
    {u"FR", u"fr"}, {u"DE", u"de"}, {u"ES", u"es"}, {u"IT", u"it"}, {u"NL", u"nl"}, {u"PT", u"pt"}, {u"ZH", u"zh"},
};

struct LanguageCommand {
    int id;
    const char16_t* code;
};

constexpr LanguageCommand kLanguageCommands[] = {
    {33397, u"EN"}, {33398, u"ES"}, {33399, u"PT"}, {33400, u""},   {33424, u"FR"},
    {33425, u"DE"}, {33529, u"ZH"}, {33549, u"NL"}, {33557, u"IT"},
};

// The bundles lie in "lang" of the install data folder, or beside it (the source tree keeps them
// in resources/lang next to resources/data).
FilePath LanguageFolder()
{
    FilePath inside;
    inside.SetInModuleFolder(u"lang");
    if (inside.IsFolder())
        return inside;
    FilePath data;
    data.SetModuleFolder();
    FilePath parent;
    if (!data.GetParentFolder(parent))
        return inside;
    FilePath beside;
    beside.Join(u"lang", parent.GetText());
    return beside;
}

} // namespace

bool SelectLanguageResources(const char16_t* code)
{
    const std::u16string wanted = code ? code : u"";
    for (const Language& language : kLanguages) {
        if (wanted != language.code)
            continue;
        FilePath folder = LanguageFolder();
        FilePath bundle;
        bundle.Join(language.folder, folder.GetText());
        return LoadResourceLibrary(bundle);
    }
    FreeResourceLibrary();
    return true;
}

const char16_t* LanguageCodeOfCommand(int id)
{
    for (const LanguageCommand& c : kLanguageCommands)
        if (c.id == id)
            return c.code;
    return nullptr;
}
