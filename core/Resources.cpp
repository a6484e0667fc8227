/*
 * Finds resources and strings, first in a language bundle loaded from a folder and then in the
 * resources built into the program. LoadResourceLibrary reads the whole folder into memory, parses
 * its string table, indexes the numbered files and then publishes the bundle under a lock. Lookups
 * take a shared pointer to the current bundle and search it without the lock. The program's own
 * index and strings are built once, when a lookup first needs them. Callers receive plain pointers
 * to resource bytes, which is why bundles are retired instead of destroyed.
 */
#include "core/Resources.h"

#include "core/EmbeddedResources.h"
#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "platform/system/SystemFolders.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <climits>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using StringTable = std::unordered_map<unsigned int, std::u16string>;
// (type name in capitals, number) -> path relative to the resource folder
using NumberIndex = std::map<std::pair<std::string, unsigned int>, std::string>;

constexpr char kStringTableName[] = "strings.xml";
constexpr int kMaxBundleDepth = 8;

std::string UpperAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

// "GFXX/498.png" -> ("GFXX", 498); false for paths that are not named by type and number.
bool ParseNumberedPath(std::string_view path, std::string& type, unsigned int& number)
{
    // Exactly one slash is accepted, with a type before it, so files at the top and in deeper
    // folders can be reached by path only.
    size_t slash = path.find('/');
    if (slash == std::string_view::npos || slash == 0 || path.find('/', slash + 1) != std::string_view::npos)
        return false;
    std::string_view name = path.substr(slash + 1);
    size_t dot = name.find('.');
    // The number ends at the first dot, or at the end of the name when there is none.
    std::string_view digits = name.substr(0, dot);
    if (digits.empty())
        return false;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The digits must be used up and fit the type: "498a.png" and a number too large for unsigned
    // int are both refused.
    if (error != std::errc() || end != digits.data() + digits.size())
        return false;
    type = UpperAscii(path.substr(0, slash));
    return true;
}

void AddToIndex(NumberIndex& index, const std::string& path)
{
    std::string type;
    unsigned int number = 0;
    if (ParseNumberedPath(path, type, number))
        index.emplace(std::make_pair(std::move(type), number), path); // first name wins
}

// Reads <strings><string id="N">text</string>...</strings>. Only text and CDATA count: entity
// references are neither loaded nor expanded, and nothing is fetched from the network.
bool ParseStringTable(const uint8_t* data, size_t size, StringTable& out)
{
    // xmlReadMemory takes the size as an int, so a larger table has to be refused before the cast.
    if (!data || size > static_cast<size_t>(INT_MAX))
        return false;
    xmlInitParser();
    xmlDocPtr doc = xmlReadMemory(reinterpret_cast<const char*>(data), static_cast<int>(size), kStringTableName,
                                  nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return false;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    // With a wrong root element the loop gets no nodes, but control still reaches xmlFreeDoc
    // before false is returned.
    bool ok = root && xmlStrcmp(root->name, BAD_CAST "strings") == 0;
    for (xmlNodePtr node = ok ? root->children : nullptr; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE || xmlStrcmp(node->name, BAD_CAST "string") != 0)
            continue;
        // This returns a copy that belongs to the caller. idView and end point into it, so validId
        // has to be worked out before xmlFree.
        xmlChar* idText = xmlGetNoNsProp(node, BAD_CAST "id");
        if (!idText)
            continue;
        std::string_view idView(reinterpret_cast<const char*>(idText));
        unsigned int id = 0;
        auto [end, error] = std::from_chars(idView.data(), idView.data() + idView.size(), id);
        bool validId = !idView.empty() && error == std::errc() && end == idView.data() + idView.size();
        xmlFree(idText);
        if (!validId)
            continue;
        std::string text;
        // The text may be spread over several text and CDATA nodes, which are joined in document
        // order.
        for (xmlNodePtr child = node->children; child; child = child->next) {
            if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content)
                text += reinterpret_cast<const char*>(child->content);
        }
        // emplace keeps the first text when an id occurs twice. An element without text is stored
        // as an empty string and counts as found.
        out.emplace(id, Utf8ToUtf16(text));
    }
    xmlFreeDoc(doc);
    return ok;
}

// A loaded language bundle. Immutable once loaded, so readers need the lock only to take it.
struct Bundle {
    std::unordered_map<std::string, std::vector<uint8_t>> files;
    NumberIndex index;
    StringTable strings;
};

bool ReadBundleFolder(const FilePath& folder, const std::string& prefix, int depth, Bundle& bundle)
{
    // The bundle folder itself is depth 0, so files inside up to eight nested folders are read.
    // Deeper ones are left out without making the load fail.
    if (depth > kMaxBundleDepth)
        return true;
    FilePathList entries;
    if (!folder.ListFolder(entries))
        return false;
    for (size_t i = 0; i < entries.Count(); ++i) {
        const FilePath& entry = *entries.Get(i);
        // Keys are paths from the bundle's top with forward slashes, such as "GFXX/498.png", the
        // form ParseNumberedPath expects.
        std::string relative = prefix + Utf16ToUtf8(entry.GetFileName(false));
        if (entry.IsFolder()) {
            if (entry.IsShortcut())
                continue; // a linked folder could loop back or pull in a whole other tree
            if (!ReadBundleFolder(entry, relative + "/", depth + 1, bundle))
                return false;
            continue;
        }
        size_t size = 0;
        std::unique_ptr<uint8_t[]> bytes = entry.ReadAllBytes(size);
        if (!bytes)
            continue; // not a regular file, or unreadable: that resource is simply missing
        bundle.files.emplace(relative, std::vector<uint8_t>(bytes.get(), bytes.get() + size));
    }
    return true;
}

// The lock covers bundle and retired. The program's index and strings are outside it: they are
// written only inside call_once, so call IndexProgramResources before reading them.
struct ResourceState {
    std::mutex lock;
    std::shared_ptr<const Bundle> bundle;
    // Bundles replaced or freed: kept so that data handed out from them stays valid.
    std::vector<std::shared_ptr<const Bundle>> retired;

    // The program's own resources, indexed on first use.
    std::once_flag programOnce;
    NumberIndex programIndex;
    StringTable programStrings;
};

ResourceState& State()
{
    static ResourceState state;
    return state;
}

void IndexProgramResources(ResourceState& state)
{
    // Threads that arrive during the first run wait here until it has finished; afterwards both
    // tables are only read.
    std::call_once(state.programOnce, [&state] {
        const size_t count = EmbeddedResourceCount();
        for (size_t i = 0; i < count; ++i)
            AddToIndex(state.programIndex, GetEmbeddedResource(i)->path);
        if (const EmbeddedResource* table = FindEmbeddedResource(kStringTableName))
            ParseStringTable(table->begin, table->Size(), state.programStrings);
    });
}

std::shared_ptr<const Bundle> CurrentBundle()
{
    ResourceState& state = State();
    // The lock is held just for copying the pointer. The copy keeps the bundle alive during the
    // caller's search even if another thread replaces it meanwhile.
    std::lock_guard<std::mutex> guard(state.lock);
    return state.bundle;
}

bool FindInBundle(const Bundle& bundle, const std::string& path, ResourceData& out)
{
    auto found = bundle.files.find(path);
    if (found == bundle.files.end())
        return false;
    // This points into the bundle's own vector and outlives the caller's shared pointer, because
    // the state holds on to the bundle, first as the current one and later among the retired.
    out.data = found->second.data();
    out.size = found->second.size();
    return true;
}

bool FindInProgram(std::string_view path, ResourceData& out)
{
    const EmbeddedResource* entry = FindEmbeddedResource(path);
    if (!entry)
        return false;
    out.data = entry->begin;
    out.size = entry->Size();
    return true;
}

// The type name is put in capitals here as it is in the index, so its letter case does not matter.
// A resource the bundle lacks is taken from the program, unless module confines the search to one
// of the two.
bool FindNumbered(std::string_view typeName, unsigned int number, ResourceData& out,
                  ResourceModule module = ResourceModule::BundleThenProgram)
{
    const auto key = std::make_pair(UpperAscii(typeName), number);
    if (module != ResourceModule::Program) {
        if (std::shared_ptr<const Bundle> bundle = CurrentBundle()) {
            auto found = bundle->index.find(key);
            if (found != bundle->index.end() && FindInBundle(*bundle, found->second, out))
                return true;
        }
        if (module == ResourceModule::Bundle)
            return false;
    }
    ResourceState& state = State();
    IndexProgramResources(state);
    auto found = state.programIndex.find(key);
    return found != state.programIndex.end() && FindInProgram(found->second, out);
}

} // namespace

const AppModule& GetAppModule()
{
    static const AppModule module{Utf8ToUtf16(nubo::system::ExecutablePath())};
    return module;
}

bool LoadResourceLibrary(const FilePath& folder)
{
    if (!folder.IsFolder())
        return false;
    // The new bundle is filled privately before the lock is taken. Any failure up to that point
    // leaves the current bundle in use, and readers never see one half loaded.
    auto bundle = std::make_shared<Bundle>();
    if (!ReadBundleFolder(folder, std::string(), 0, *bundle))
        return false;
    // A folder without a usable strings.xml at its top is not accepted as a bundle, whatever else
    // it holds.
    auto table = bundle->files.find(kStringTableName);
    if (table == bundle->files.end() || !ParseStringTable(table->second.data(), table->second.size(), bundle->strings))
        return false;
    for (const auto& file : bundle->files)
        AddToIndex(bundle->index, file.first);

    ResourceState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.bundle)
        state.retired.push_back(std::move(state.bundle));
    state.bundle = std::move(bundle);
    return true;
}

// Later lookups find only the program's own resources, while data already handed out stays valid.
// Calling it with nothing loaded also succeeds.
bool FreeResourceLibrary()
{
    ResourceState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.bundle)
        state.retired.push_back(std::move(state.bundle));
    state.bundle.reset();
    return true;
}

bool IsResourceLibraryLoaded()
{
    return CurrentBundle() != nullptr;
}

bool LoadSvgzResource(unsigned int number, ResourceData& out)
{
    return FindNumbered("SVGZ", number, out);
}

bool LoadRawResource(const char* typeName, unsigned int number, const uint8_t*& data, size_t* size)
{
    return LoadRawResourceFrom(ResourceModule::BundleThenProgram, typeName, number, data, size);
}

bool LoadRawResourceFrom(ResourceModule module, const char* typeName, unsigned int number, const uint8_t*& data,
                         size_t* size)
{
    ResourceData found;
    // On failure data and size keep their earlier values; size may be null when the caller does
    // not need it.
    if (!typeName || !FindNumbered(typeName, number, found, module))
        return false;
    data = found.data;
    if (size)
        *size = found.size;
    return true;
}

bool LoadResourceByPath(std::string_view relativePath, ResourceData& out)
{
    if (std::shared_ptr<const Bundle> bundle = CurrentBundle()) {
        // The bundle is searched for the exact path, letter case included, unlike the type names
        // in numbered lookups.
        if (FindInBundle(*bundle, std::string(relativePath), out))
            return true;
    }
    return FindInProgram(relativePath, out);
}

bool FindStringTableEntry(unsigned int id, std::u16string& out)
{
    // The fallback works for single strings: an id the bundle does not translate gets the
    // program's own text. The text is copied out, so it does not depend on the bundle afterwards.
    if (std::shared_ptr<const Bundle> bundle = CurrentBundle()) {
        auto found = bundle->strings.find(id);
        if (found != bundle->strings.end()) {
            out = found->second;
            return true;
        }
    }
    ResourceState& state = State();
    IndexProgramResources(state);
    auto found = state.programStrings.find(id);
    if (found == state.programStrings.end())
        return false;
    out = found->second;
    return true;
}
