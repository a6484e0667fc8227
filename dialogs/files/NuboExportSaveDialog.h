#pragma once
// The Export command's save dialog: a file name and one of seven types (SVG, BMP, JPEG, PNG, FCM,
// TIFF, PLT). Picking another type renames the proposed file to that type's extension; the format
// exported is the type selected, not the extension typed.

#include "dialogs/files/NuboExportImageOptions.h"
#include "platform/window/FileChooser.h"
#include "ui/framework/FileDialogRequest.h"

#include <string>
#include <vector>

class CZR_NuboExportSaveDialog : public FileChooserHook {
public:
    CZR_NuboExportSaveDialog();

    // Runs the save dialog over owner; true and the request filled (path, format, chosen) when the
    // user confirmed, false (chosen cleared) on cancel.
    bool Show(CZR_NuboExportRequest& request, HWND owner);

    // The chooser's file-type change: the new type becomes the selected one and the name takes
    // its extension (everything from the last dot replaced, or the extension appended).
    void TypeChanged(HWND pane, int filterIndex, std::u16string& fileName) override;

    // The filter entries as the chooser shows them ("SVG (*.svg)" ...).
    std::vector<FileChooserFilter> BuildFilters() const;
    int GetSelectedIndex() const { return m_selectedIndex; }
    const std::u16string& GetDefaultExtension() const { return m_defaultExtension; }
    // The format of a filter entry (counted from 0); -1 outside the list.
    int FormatOfEntry(int index) const;

private:
    std::vector<int> m_formats;
    FileFilterList m_filters;
    int m_selectedIndex = 0;
    std::u16string m_defaultExtension = u"svg";
};
