#include "core/FilePath.h"

#include "core/OFStream.h"
#include "core/TextConversion.h"
#include "core/WideStringBuffer.h"
#include "platform/system/FileSystem.h"
#include "platform/system/SystemFolders.h"

#include <algorithm>

namespace sys = nubo::system;

uint32_t LastFileError = 0;
std::u16string ProductTempFolderName;

namespace {

constexpr char16_t kSeparator = u'/';

bool IsSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Length of the root part: "/" (or "\") on this system, "X:\" or "X:/" in paths made on Windows.
size_t RootLength(const std::u16string& text)
{
    if (text.size() >= 3 && IsAsciiLetter(text[0]) && text[1] == u':' && IsSeparator(text[2]))
        return 3;
    if (!text.empty() && IsSeparator(text[0]))
        return 1;
    return 0;
}

size_t LastSeparator(const std::u16string& text)
{
    for (size_t i = text.size(); i > 0; --i) {
        if (IsSeparator(text[i - 1]))
            return i - 1;
    }
    return std::u16string::npos;
}

std::u16string WithoutTrailingSeparators(std::u16string text)
{
    size_t root = RootLength(text);
    while (text.size() > std::max<size_t>(root, 1) && IsSeparator(text.back()))
        text.pop_back();
    return text;
}

std::u16string JoinText(const std::u16string& folder, const std::u16string& name)
{
    if (folder.empty())
        return name;
    std::u16string result = folder;
    if (!IsSeparator(result.back()))
        result += kSeparator;
    return result + name;
}

// A single name: no separators, not "." or "..", not empty.
bool IsPlainName(const char16_t* name)
{
    if (!name || !name[0])
        return false;
    std::u16string_view view(name);
    if (view == u"." || view == u"..")
        return false;
    return std::none_of(view.begin(), view.end(), IsSeparator);
}

// Path components with "." dropped and ".." applied; false when ".." climbs above the start.
bool SplitComponents(const std::u16string& text, size_t root, std::vector<std::u16string>& parts)
{
    size_t start = root;
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        std::u16string part = text.substr(start, end - start);
        if (part == u"..") {
            if (parts.empty())
                return false;
            parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    return true;
}

std::u16string NormalizedRoot(const std::u16string& text, size_t root)
{
    std::u16string result = text.substr(0, root);
    for (char16_t& c : result) {
        if (c == u'\\')
            c = u'/';
        else if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return result;
}

std::u16string FromNative(const std::string& path)
{
    return Utf8ToUtf16(path);
}

} // namespace

bool CreateProductTempFolder()
{
    ProductTempFolderName = u"_nubovant";
    FilePath folder;
    if (!folder.SetTempFolder())
        return false;
    folder.Join(ProductTempFolderName.c_str(), folder.GetText());
    if (folder.Exists())
        return folder.IsFolder();
    return sys::MakeDirectory(folder.GetNativePath(), 0700) == 0;
}

// --- Text and comparison

FilePath::FilePath(const char16_t* text)
{
    Set(text);
}

void FilePath::Assign(const FilePath& other)
{
    Set(other.m_text);
}

void FilePath::Set(const char16_t* text)
{
    std::u16string copy = text ? std::u16string(text) : std::u16string();
    m_text.swap(copy);
}

void FilePath::Set(const std::u16string& text)
{
    std::u16string copy = text;
    m_text.swap(copy);
}

std::string FilePath::GetNativePath() const
{
    return Utf16ToUtf8(m_text);
}

bool FilePath::Exists() const
{
    return !m_text.empty() && sys::PathExists(GetNativePath());
}

bool FilePath::IsFolder() const
{
    return !m_text.empty() && sys::IsDirectory(GetNativePath());
}

bool FilePath::Equals(const FilePath& other) const
{
    auto comparable = [](std::u16string text) {
        if (text.size() > 1 && IsSeparator(text.back()))
            text.pop_back();
        // Paths from Windows files name the same place with either separator.
        std::replace(text.begin(), text.end(), u'\\', u'/');
        return text;
    };
    return WideCompareNoCase(comparable(m_text).c_str(), comparable(other.m_text).c_str()) == 0;
}

bool FilePathNameLess(const FilePath& a, const FilePath& b)
{
    return WideCompareNoCase(a.GetFileName(false).c_str(), b.GetFileName(false).c_str()) < 0;
}

// --- Parts of the path

std::u16string FilePath::GetFolder(bool withTrailingSeparator) const
{
    if (m_text.empty())
        return {};
    const size_t root = RootLength(m_text);
    if (m_text.size() <= root)
        return {}; // a root has no folder
    std::u16string folder;
    size_t separator = LastSeparator(m_text);
    if (separator == std::u16string::npos)
        folder.clear(); // a bare name
    else if (separator < root)
        folder = m_text.substr(0, root);
    else
        folder = m_text.substr(0, std::max(separator, root));
    if (withTrailingSeparator && !folder.empty() && !IsSeparator(folder.back()))
        folder += kSeparator;
    return folder;
}

bool FilePath::GetFolderText(WideStringBuffer& out) const
{
    out.Assign(GetFolder(false).c_str());
    return true;
}

bool FilePath::GetParentFolder(FilePath& out) const
{
    out.Set(GetFolder(false));
    return out.Exists();
}

std::u16string FilePath::GetFileName(bool withoutExtension) const
{
    std::u16string text = WithoutTrailingSeparators(m_text);
    if (text.size() <= RootLength(text))
        return {};
    size_t separator = LastSeparator(text);
    std::u16string name = separator == std::u16string::npos ? text : text.substr(separator + 1);
    if (withoutExtension) {
        size_t dot = name.find_last_of(u'.');
        if (dot != std::u16string::npos)
            name.resize(dot);
    }
    return name;
}

bool FilePath::GetFileNameText(WideStringBuffer& out, bool withoutExtension) const
{
    out.Assign(GetFileName(withoutExtension).c_str());
    return true;
}

std::u16string FilePath::GetExtension() const
{
    std::u16string name = GetFileName(false);
    size_t dot = name.find_last_of(u'.');
    return dot == std::u16string::npos ? std::u16string() : name.substr(dot + 1);
}

bool FilePath::GetExtensionText(WideStringBuffer& out) const
{
    std::u16string name = GetFileName(false);
    size_t dot = name.find_last_of(u'.');
    if (dot == std::u16string::npos) {
        out.Assign(u"");
        return false;
    }
    out.Assign(name.substr(dot + 1).c_str());
    return true;
}

// --- Building paths

void FilePath::Join(const char16_t* name, const char16_t* folder)
{
    std::u16string folderText = folder ? std::u16string(folder) : std::u16string();
    std::u16string result = folderText;
    if (!result.empty() && !IsSeparator(result.back()))
        result += kSeparator;
    if (name)
        result += name;
    m_text.swap(result);
}

void FilePath::JoinFolder(const char16_t* name, const FilePath& folder)
{
    Join(name, folder.GetText());
}

void FilePath::SetFileName(const char16_t* name)
{
    std::u16string newName = name ? std::u16string(name) : std::u16string();
    if (m_text.empty()) {
        m_text = newName;
        return;
    }
    size_t first = 0;
    while (first < newName.size() && IsSeparator(newName[first]))
        ++first;
    std::u16string folder = m_text.size() <= RootLength(m_text) ? m_text : GetFolder(false);
    m_text = JoinText(folder, newName.substr(first));
}

void FilePath::SetExtension(const char16_t* extension)
{
    if (m_text.empty())
        return;
    size_t separator = LastSeparator(m_text);
    size_t nameStart = separator == std::u16string::npos ? 0 : separator + 1;
    size_t dot = m_text.find_last_of(u'.');
    if (dot != std::u16string::npos && dot >= nameStart)
        m_text.resize(dot);
    if (extension && extension[0]) {
        if (extension[0] != u'.')
            m_text += u'.';
        m_text += extension;
    }
}

bool FilePath::SetModuleFolder()
{
    Set(FromNative(sys::InstallDataFolder()));
    return true;
}

bool FilePath::SetInModuleFolder(const char16_t* name)
{
    SetModuleFolder();
    Join(name, m_text.c_str());
    return true;
}

bool FilePath::SetTempFolder()
{
    std::string folder;
    if (sys::PrivateTempFolder(folder) != 0) {
        m_text.clear();
        return false;
    }
    Set(FromNative(folder));
    return true;
}

bool FilePath::SetInTempFolder(const char16_t* name, bool inProductFolder)
{
    if (!SetTempFolder())
        return false;
    std::u16string folder = m_text;
    if (inProductFolder && !ProductTempFolderName.empty())
        folder = JoinText(folder, ProductTempFolderName);
    Join(name, folder.c_str());
    return true;
}

bool FilePath::SetDesktopFolder()
{
    std::string desktop = sys::XdgUserDir("DESKTOP", "Desktop");
    if (sys::MakeDirectories(desktop, 0755) == 0) {
        Set(FromNative(desktop));
        return true;
    }
    return SetTempFolder();
}

bool FilePath::SetOnDesktop(const char16_t* name)
{
    if (!SetDesktopFolder())
        return false;
    Join(name, m_text.c_str());
    return true;
}

bool FilePath::SetSpecialFolder(int csidl)
{
    std::string folder;
    unsigned int mode = 0700; // data folders are private by default
    switch (csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
    case CSIDL_COMMON_DESKTOPDIRECTORY:
        return SetDesktopFolder();
    case CSIDL_PERSONAL:
        folder = sys::XdgUserDir("DOCUMENTS", "Documents");
        mode = 0755;
        break;
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
        folder = sys::XdgDataHome();
        break;
    case CSIDL_COMMON_APPDATA:
    case CSIDL_COMMON_DOCUMENTS:
        folder = sys::XdgDataHome() + "/nubovant";
        break;
    default:
        break;
    }
    if (!folder.empty() && sys::MakeDirectories(folder, mode) == 0) {
        Set(FromNative(folder));
        return true;
    }
    return SetTempFolder();
}

bool FilePath::SetInSpecialFolder(const char16_t* name, int csidl)
{
    if (!SetSpecialFolder(csidl))
        return false;
    Join(name, m_text.c_str());
    return true;
}

bool FilePath::IsRelative(const char16_t* text)
{
    return !text || RootLength(std::u16string(text)) == 0;
}

std::u16string FilePath::MakeRelative(const FilePath& target) const
{
    if (m_text.empty() || target.m_text.empty() || IsRelative(m_text.c_str()) || IsRelative(target.m_text.c_str()))
        return target.m_text;
    const std::u16string from = IsFolder() ? m_text : GetFolder(false);
    const size_t fromRoot = RootLength(from);
    const size_t targetRoot = RootLength(target.m_text);
    if (NormalizedRoot(from, fromRoot) != NormalizedRoot(target.m_text, targetRoot))
        return target.m_text; // another drive of a Windows path: no relative form
    std::vector<std::u16string> fromParts;
    std::vector<std::u16string> targetParts;
    if (!SplitComponents(from, fromRoot, fromParts) || !SplitComponents(target.m_text, targetRoot, targetParts))
        return target.m_text;

    size_t common = 0;
    while (common < fromParts.size() && common < targetParts.size() && fromParts[common] == targetParts[common])
        ++common;
    std::u16string result;
    if (common == fromParts.size())
        result = u".";
    for (size_t i = common; i < fromParts.size(); ++i)
        result += i == common ? u".." : u"/..";
    for (size_t i = common; i < targetParts.size(); ++i)
        result += kSeparator + targetParts[i];
    return result;
}

std::u16string FilePath::MakeAbsolute(const FilePath& relative, const FilePath& base)
{
    if (relative.m_text.empty() || !IsRelative(relative.m_text.c_str()))
        return relative.m_text;
    std::u16string folder = base.IsFolder() ? base.m_text : base.GetFolder(false);
    if (folder.empty())
        return relative.m_text; // nothing to anchor it to
    if (IsSeparator(folder.back()))
        folder.pop_back();

    const std::u16string& text = relative.m_text;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        std::u16string part = text.substr(start, end - start);
        if (part == u"..") {
            size_t separator = LastSeparator(folder);
            folder.resize(separator == std::u16string::npos ? 0 : separator);
        } else if (part == u".") {
            // adds nothing
        } else if (!part.empty()) {
            folder += kSeparator;
            folder += part;
        }
        start = end + 1;
    }
    if (folder.empty() || (folder.size() == 2 && folder[1] == u':'))
        folder += kSeparator; // climbed to the root
    return folder;
}

// --- Files

FILE* FilePath::OpenFile(const char16_t* mode) const
{
    if (m_text.empty() || !mode)
        return nullptr;
    return sys::OpenFileStream(GetNativePath(), Utf16ToUtf8(mode).c_str());
}

std::unique_ptr<uint8_t[]> FilePath::ReadAllBytes(size_t& size) const
{
    std::unique_ptr<uint8_t[]> data;
    size_t length = 0;
    if (m_text.empty() || sys::ReadFileBytes(GetNativePath(), data, length) != 0)
        return nullptr;
    size = length;
    return data;
}

bool FilePath::WriteAllBytes(const void* bytes, size_t count) const
{
    if (m_text.empty() || (count > 0 && !bytes))
        return false;
    return sys::WriteFileAtomically(GetNativePath(), bytes, count) == 0;
}

bool FilePath::CreateEmptyFile(bool replace) const
{
    if (m_text.empty())
        return false;
    if (Exists()) {
        if (IsFolder() || !replace || !DeleteFile())
            return false;
    }
    return sys::WriteFileAtomically(GetNativePath(), nullptr, 0) == 0;
}

bool FilePath::DeleteFile() const
{
    const std::string native = GetNativePath();
    if (m_text.empty() || !sys::PathExistsNoFollow(native))
        return true;
    int error = sys::RemoveFile(native);
    if (error != 0) {
        LastFileError = static_cast<uint32_t>(error);
        return false;
    }
    return true;
}

bool FilePath::DeleteToRecycleBin() const
{
    return !m_text.empty() && sys::MoveToTrash(GetNativePath());
}

bool FilePath::MoveTo(const FilePath& destination, bool replace)
{
    if (m_text.empty() || destination.m_text.empty())
        return false;
    FilePath target = destination;
    if (destination.IsFolder())
        target.Join(GetFileName(false).c_str(), destination.GetText());
    if (!replace && sys::PathExistsNoFollow(target.GetNativePath()))
        return false;
    if (sys::MovePath(GetNativePath(), target.GetNativePath(), replace) != 0)
        return false;
    m_text = target.m_text;
    return true;
}

bool FilePath::Rename(const char16_t* newName)
{
    // A new name that carries separators or climbs out would move the file elsewhere.
    if (m_text.empty() || !IsPlainName(newName))
        return false;
    std::u16string target = JoinText(GetFolder(false), newName);
    if (sys::RenamePath(GetNativePath(), Utf16ToUtf8(target), false) != 0)
        return false;
    m_text = target;
    return true;
}

bool FilePath::CopyTo(const FilePath& destination, const char16_t* newName, bool replace) const
{
    if (m_text.empty() || destination.m_text.empty())
        return false;
    FilePath target = destination;
    if (newName) {
        if (!IsPlainName(newName))
            return false;
        target.Join(newName, destination.GetText());
    } else if (destination.IsFolder()) {
        target.Join(GetFileName(false).c_str(), destination.GetText());
    }
    return sys::CopyFile(GetNativePath(), target.GetNativePath(), replace) == 0;
}

bool FilePath::OpenOFStream(CZR_OFStream& stream) const
{
    return stream.Open(m_text.c_str(), std::ios_base::out, 65001);
}

// --- Folders

bool FilePath::CreateFolder() const
{
    if (Exists())
        return true;
    return sys::MakeDirectory(GetNativePath(), 0777) == 0;
}

bool FilePath::ListFolder(FilePathList& list) const
{
    if (m_text.empty() || !Exists())
        return false;
    FilePath folder = *this;
    if (IsShortcut() && !ResolveShortcut(folder))
        return false;
    std::vector<std::string> names;
    if (sys::ListDirectory(folder.GetNativePath(), names) != 0)
        return false;
    for (const std::string& name : names) {
        if (name.empty() || name[0] == '.')
            continue;
        std::u16string wide = Utf8ToUtf16(name);
        // A name that is not UTF-8 could not be opened again through its UTF-16 form.
        if (Utf16ToUtf8(wide) != name)
            continue;
        FilePath entry;
        entry.Join(wide.c_str(), folder.GetText());
        list.Add(entry);
    }
    return true;
}

bool FilePath::DeleteFolderFiles(bool descend) const
{
    if (m_text.empty() || !IsFolder())
        return false;
    FilePathList entries;
    // A folder that cannot be listed has not been emptied.
    if (!ListFolder(entries))
        return false;
    for (size_t i = 0; i < entries.Count(); ++i) {
        const FilePath& entry = *entries.Get(i);
        // Links to folders are removed as links: descending through one would empty a folder
        // elsewhere.
        if (sys::IsRealDirectory(entry.GetNativePath())) {
            if (descend)
                entry.DeleteFolderFiles(true);
            continue;
        }
        entry.DeleteFile(); // records its own failure
    }
    return true;
}

// --- Shortcuts

bool FilePath::IsShortcut() const
{
    return !m_text.empty() && sys::IsSymlink(GetNativePath());
}

bool FilePath::ResolveShortcut(FilePath& out) const
{
    std::string target;
    if (m_text.empty() || !sys::ReadSymlink(GetNativePath(), target) || target.empty())
        return false;
    std::u16string wide = FromNative(target);
    if (IsRelative(wide.c_str()))
        wide = JoinText(GetFolder(false), wide);
    out.Set(wide);
    return true;
}

bool FilePath::CreateShortcut(FilePath& link) const
{
    if (m_text.empty() || link.m_text.empty())
        return false;
    const std::string linkPath = link.GetNativePath();
    // An old link of that name is replaced; a file or folder of that name never is.
    if (sys::IsSymlink(linkPath) && sys::RemoveFile(linkPath) != 0)
        return false;
    return sys::CreateSymlink(GetNativePath(), linkPath) == 0;
}

// --- Lists

void FilePathList::Add(const FilePath& path)
{
    m_items.push_back(std::make_unique<FilePath>(path));
}

bool FilePathList::AddUnique(const FilePath& path)
{
    for (const auto& item : m_items) {
        if (item->Equals(path))
            return false;
    }
    Add(path);
    return true;
}

void FilePathList::SortByName()
{
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const auto& a, const auto& b) { return FilePathNameLess(*a, *b); });
}
