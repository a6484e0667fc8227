#include "dialogs/files/NuboExportSaveDialog.h"

#include "platform/window/Dialog.h"
#include "platform/window/Window.h"

namespace {

struct ExportEntry {
    const char16_t* pattern;
    int format;
};

constexpr ExportEntry kEntries[] = {
    {u"*.svg", kExportFormatSvg}, {u"*.bmp", kExportFormatBmp}, {u"*.jpg", kExportFormatJpeg},
    {u"*.png", kExportFormatPng}, {u"*.fcm", kExportFormatFcm}, {u"*.tiff", kExportFormatTiff},
    {u"*.plt", kExportFormatPlt},
};

// The text after the first dot of a pattern ("*.tiff" gives "tiff").
std::u16string PatternExtension(std::u16string_view pattern)
{
    const size_t dot = pattern.find(u'.');
    return dot == std::u16string_view::npos ? std::u16string() : std::u16string(pattern.substr(dot + 1));
}

} // namespace

CZR_NuboExportSaveDialog::CZR_NuboExportSaveDialog()
{
    for (const ExportEntry& entry : kEntries) {
        m_formats.push_back(entry.format);
        m_filters.AddPattern(entry.pattern);
    }
}

std::vector<FileChooserFilter> CZR_NuboExportSaveDialog::BuildFilters() const
{
    std::vector<FileChooserFilter> filters;
    for (size_t g = 0; g < m_filters.GetGroupCount(); ++g) {
        const FileFilterGroup* group = m_filters.GetGroup(g);
        FileChooserFilter filter;
        filter.description = group->description;
        // Each entry offers exactly its own pattern, so the chosen type and the renamed extension agree.
        for (const auto& pattern : group->patterns)
            filter.patterns.push_back(pattern->GetPattern());
        filters.push_back(std::move(filter));
    }
    return filters;
}

int CZR_NuboExportSaveDialog::FormatOfEntry(int index) const
{
    return index >= 0 && index < static_cast<int>(m_formats.size()) ? m_formats[static_cast<size_t>(index)] : -1;
}

bool CZR_NuboExportSaveDialog::Show(CZR_NuboExportRequest& request, HWND owner)
{
    request.chosen = false;
    m_selectedIndex = 0;
    m_defaultExtension = u"svg";

    FileChooserRequest chooser;
    chooser.mode = FileChooserMode::Save;
    chooser.owner = owner && IsWindow(owner) ? owner : nullptr;
    chooser.filters = BuildFilters();
    chooser.filterIndex = 1;
    chooser.fileName = (request.proposedName.empty() ? std::u16string(u"Untitled") : request.proposedName) + u".svg";
    if (!request.startFolder.IsEmpty())
        chooser.initialFolder = request.startFolder.GetString();
    chooser.defaultExtension = m_defaultExtension;
    chooser.confirmOverwrite = true;
    chooser.hook = this;

    TopLevelDisabler disabler;
    if (chooser.owner)
        disabler.DisableThreadWindows(GetWindowThreadProcessId(chooser.owner, nullptr));
    FileChooserResult result;
    const bool confirmed = RunFileChooser(chooser, result);
    disabler.Restore();
    if (!confirmed || result.paths.empty() || result.paths.front().empty())
        return false;
    if (result.filterIndex > 0)
        m_selectedIndex = result.filterIndex - 1;
    const int format = FormatOfEntry(m_selectedIndex);
    if (format < 0)
        return false;
    // A name typed without extension takes the selected type's.
    request.path.Set(WithDefaultExtension(result.paths.front(), PatternExtension(kEntries[m_selectedIndex].pattern)));
    request.format = format;
    request.chosen = true;
    return true;
}

void CZR_NuboExportSaveDialog::TypeChanged(HWND, int filterIndex, std::u16string& fileName)
{
    const int index = filterIndex - 1;
    if (index < 0 || index >= static_cast<int>(std::size(kEntries)))
        return;
    m_selectedIndex = index;
    m_defaultExtension = PatternExtension(kEntries[index].pattern);
    const size_t dot = fileName.rfind(u'.');
    if (dot != std::u16string::npos)
        fileName.erase(dot);
    fileName += u'.';
    fileName += m_defaultExtension;
}
