#include "devices/base/NuboLog.h"

#include "core/AppFolders.h"
#include "core/TextConversion.h"

#include <cstdio>
#include <ctime>

namespace {

// The dated name of a log file: "NUBO_Ioline.txt" becomes "NUBO_Ioline_2024-3-7-9-5-1.txt".
std::u16string DatedName(const FilePath& file)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[96];
    std::snprintf(stamp, sizeof(stamp), "_%d-%d-%d-%d-%d-%d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
    std::u16string name = file.GetFileName(true) + Utf8ToUtf16(stamp);
    std::u16string extension = file.GetExtension();
    if (!extension.empty())
        name += u"." + extension;
    return name;
}

} // namespace

std::string FormatLogLine(const char* format, va_list arguments)
{
    if (!format)
        return {};
    // The needed length comes from a first pass; the second pass writes exactly that much.
    va_list copy;
    va_copy(copy, arguments);
    char small[256];
    int needed = std::vsnprintf(small, sizeof(small), format, copy);
    va_end(copy);
    if (needed < 0)
        return {};
    if (static_cast<size_t>(needed) < sizeof(small))
        return std::string(small, static_cast<size_t>(needed));
    std::string text(static_cast<size_t>(needed) + 1, '\0');
    va_copy(copy, arguments);
    int written = std::vsnprintf(text.data(), text.size(), format, copy);
    va_end(copy);
    if (written < 0)
        return {};
    text.resize(static_cast<size_t>(written));
    return text;
}

bool GetDriverLogFolder(FilePath& folder)
{
    const CZR_NuboAppFolders& folders = CZR_NuboAppFolders::Get();
    if (!folders[CZR_NuboAppFolders::Logs].IsEmpty())
        folder = folders[CZR_NuboAppFolders::Logs];
    else if (!folders[CZR_NuboAppFolders::UserRoot].IsEmpty())
        folder = folders[CZR_NuboAppFolders::UserRoot];
    else
        return false;
    return true;
}

std::u16string DriverLogFileName(const char16_t* brandWord)
{
    return u"NUBO_" + std::u16string(brandWord ? brandWord : u"") + u".txt";
}

bool CZR_NuboLog::StartJobFile(const char16_t* fileName)
{
    FilePath folder;
    if (!fileName || !fileName[0] || !GetDriverLogFolder(folder)) {
        path = FilePath();
        return false;
    }
    path.JoinFolder(fileName, folder);
    startFresh = 1;
    archived = 0;
    switchToDated = 0;
    return true;
}

bool CZR_NuboLog::BeginLine()
{
    bool create = startFresh != 0;
    startFresh = 0;
    if (switchToDated) {
        archived = 1;
        switchToDated = 0;
        create = true;
        if (!path.IsEmpty()) {
            FilePath folder;
            path.GetParentFolder(folder);
            FilePath dated;
            dated.JoinFolder(DatedName(path).c_str(), folder);
            if (path.Exists()) {
                // The old lines move with the file. When it cannot be moved (a dated file of the
                // same second already there) the log stays where it is and loses nothing.
                FilePath moved = path;
                if (moved.MoveTo(dated, false))
                    path = dated;
                create = false;
            } else {
                path = dated;
            }
        }
    }
    if (create && !path.IsEmpty())
        return path.CreateEmptyFile(true);
    return true;
}

bool CZR_NuboLog::AppendLine(const std::string& line)
{
    if (path.IsEmpty() || !path.Exists() || path.IsFolder())
        return false;
    FILE* file = path.OpenFile(u"a");
    if (!file)
        return false;
    bool ok = true;
    if (!pending.empty()) {
        ok = std::fwrite(pending.data(), 1, pending.size(), file) == pending.size();
        pending.clear();
    }
    ok = std::fwrite(line.data(), 1, line.size(), file) == line.size() && ok;
    ok = std::fputc('\n', file) != EOF && ok;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

bool CZR_NuboLog::PrintfV(const char* format, va_list arguments)
{
    BeginLine();
    return AppendLine(FormatLogLine(format, arguments));
}

bool CZR_NuboLog::Printf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    bool result = PrintfV(format, arguments);
    va_end(arguments);
    return result;
}

void CZR_NuboLog::PrintfDeferred(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string line = FormatLogLine(format, arguments);
    va_end(arguments);
    if (startFresh) {
        pending += line;
        pending += '\n';
        return;
    }
    AppendLine(line);
}

bool CZR_NuboLog::Reset(const FilePath& newPath)
{
    path = newPath;
    startFresh = 0;
    switchToDated = 0;
    if (path.IsEmpty() || !path.CreateEmptyFile(true))
        return false;
    FILE* file = path.OpenFile(u"w");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}
