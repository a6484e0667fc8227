#include "ui/framework/PlatformUtilities.h"

#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "platform/window/Gdi.h"
#include "platform/window/Window.h"
#include "platform/system/FileSystem.h"
#include "platform/system/SharedLibrary.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

namespace {

constexpr size_t kMaxDrives = 32;

// File systems reached over the network count as drives although their source is no device.
constexpr std::array<std::string_view, 6> kNetworkFileSystems{"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs"};

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// mountinfo writes space, tab, newline and backslash in a field as \ooo.
std::string UnescapeOctal(std::string_view field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                out.push_back(
                    static_cast<char>(((digits[0] - '0') << 6) | ((digits[1] - '0') << 3) | (digits[2] - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

// udev writes the characters of a label that are unsafe in a file name as \xhh.
std::string UnescapeHex(std::string_view name)
{
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            const int high = HexValue(name[i + 2]);
            const int low = HexValue(name[i + 3]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 3;
                continue;
            }
        }
        out.push_back(name[i]);
    }
    return out;
}

std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

bool IsDrive(const MountedDrive& mount)
{
    if (mount.mountPoint == "/")
        return true;
    if (mount.fileSystem == "squashfs") // read-only program images, never a place for files
        return false;
    if (!mount.device.empty() && mount.device[0] == '/')
        return true;
    return std::find(kNetworkFileSystems.begin(), kNetworkFileSystems.end(), mount.fileSystem) !=
           kNetworkFileSystems.end();
}

std::string ReadWholeFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::vector<std::pair<HWND, HDC>>& WindowDCCache()
{
    static std::vector<std::pair<HWND, HDC>> cache;
    return cache;
}

} // namespace

// ---- LibraryHandle --------------------------------------------------------------------------------

bool LibraryHandle::Load(const char* fileName)
{
    Free();
    if (m_handle || !fileName || !*fileName)
        return false;
    m_handle = nubo::system::OpenSharedLibrary(fileName);
    return m_handle != nullptr;
}

void LibraryHandle::Free()
{
    if (m_handle && nubo::system::CloseSharedLibrary(m_handle))
        m_handle = nullptr;
}

void* LibraryHandle::GetProc(const char16_t* name) const
{
    if (!m_handle || !name || !*name)
        return nullptr;
    const std::u16string_view wide(name);
    const std::string ansi = Utf16ToAnsi(wide);
    if (AnsiToUtf16(ansi) != wide) // a character the code page cannot hold
        return nullptr;
    return nubo::system::FindSharedLibrarySymbol(m_handle, ansi.c_str());
}

// ---- Drives ----------------------------------------------------------------------------------------

std::vector<MountedDrive> ParseMountInfo(std::string_view text)
{
    std::vector<MountedDrive> drives;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::vector<std::string_view> fields = SplitFields(text.substr(start, end - start));
        start = end + 1;
        // id, parent, major:minor, root, mount point, options, optional fields…, "-", type, source
        const auto separator = std::find(fields.begin(), fields.end(), std::string_view("-"));
        if (fields.size() < 6 || separator - fields.begin() < 6 || fields.end() - separator < 3)
            continue;
        MountedDrive mount;
        mount.mountPoint = WithoutTrailingSlash(UnescapeOctal(fields[4]));
        mount.fileSystem = UnescapeOctal(separator[1]);
        mount.device = UnescapeOctal(separator[2]);
        if (mount.mountPoint.empty() || mount.mountPoint[0] != '/' || !IsDrive(mount))
            continue;
        // A mount point mounted again hides what was there: it counts once, at its latest place.
        std::erase_if(drives, [&](const MountedDrive& d) { return d.mountPoint == mount.mountPoint; });
        drives.push_back(std::move(mount));
    }
    if (drives.size() > kMaxDrives)
        drives.resize(kMaxDrives);
    return drives;
}

std::vector<MountedDrive> ListMountedDrives()
{
    return ParseMountInfo(ReadWholeFile("/proc/self/mountinfo"));
}

std::vector<int> ListLogicalDrives()
{
    std::vector<int> numbers;
    const size_t count = ListMountedDrives().size();
    for (size_t i = 0; i < count; ++i)
        numbers.push_back(static_cast<int>(i));
    return numbers;
}

std::u16string GetDriveRoot(int number)
{
    const std::vector<MountedDrive> drives = ListMountedDrives();
    if (number < 0 || static_cast<size_t>(number) >= drives.size())
        return {};
    return Utf8ToUtf16(drives[static_cast<size_t>(number)].mountPoint);
}

bool GetDiskSpace(const char16_t* folder, uint64_t* totalBytes, uint64_t* freeBytes)
{
    if (!folder || !*folder)
        return false;
    struct statvfs info {};
    if (statvfs(Utf16ToUtf8(folder).c_str(), &info) != 0)
        return false;
    const uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    if (totalBytes)
        *totalBytes = uint64_t(info.f_blocks) * unit;
    if (freeBytes)
        *freeBytes = uint64_t(info.f_bfree) * unit;
    return true;
}

std::u16string GetVolumeNameFrom(std::string_view root, std::string_view mountInfo, const std::string& labelFolder)
{
    namespace fs = std::filesystem;
    const std::string wanted = WithoutTrailingSlash(std::string(root));
    std::string device;
    for (const MountedDrive& d : ParseMountInfo(mountInfo))
        if (d.mountPoint == wanted)
            device = d.device;
    if (device.empty() || device[0] != '/')
        return {};
    std::error_code error;
    const fs::path deviceNode = fs::weakly_canonical(device, error);
    if (error)
        return {};
    fs::directory_iterator it(labelFolder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        if (!it->is_symlink(error))
            continue;
        fs::path target = fs::read_symlink(it->path(), error);
        if (error)
            return {};
        if (target.is_relative())
            target = it->path().parent_path() / target;
        if (fs::weakly_canonical(target, error) == deviceNode && !error)
            return Utf8ToUtf16(UnescapeHex(it->path().filename().string()));
    }
    return {};
}

std::u16string GetVolumeName(const char16_t* root)
{
    if (!root)
        return {};
    return GetVolumeNameFrom(Utf16ToUtf8(root), ReadWholeFile("/proc/self/mountinfo"), "/dev/disk/by-label");
}

// ---- PathHandleRecord --------------------------------------------------------------------------

PathHandleRecord::~PathHandleRecord()
{
    if (handle >= 0)
        (void)nubo::system::CloseFile(handle);
}

bool PathHandleRecord::SetPath(const FilePath& value)
{
    path = value.GetString();
    return true;
}

// ---- Window device contexts --------------------------------------------------------------------

HDC GetCachedWindowDC(HWND window)
{
    if (!IsWindow(window))
        return nullptr;
    for (const auto& [cached, dc] : WindowDCCache())
        if (cached == window)
            return dc;
    HDC dc = GetDC(window);
    if (dc)
        WindowDCCache().emplace_back(window, dc);
    return dc;
}

void ReleaseCachedWindowDCs()
{
    auto& cache = WindowDCCache();
    for (auto it = cache.rbegin(); it != cache.rend(); ++it)
        if (IsWindow(it->first))
            ReleaseDC(it->first, it->second);
    cache.clear();
}

size_t CachedWindowDCCount()
{
    return WindowDCCache().size();
}
