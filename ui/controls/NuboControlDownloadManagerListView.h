#pragma once
// The download manager's list: one row per download (name, kind, size, a progress bar, state),
// filled from the manager's items. The progress column is drawn here, as a green bar in a frame,
// when the owning dialog forwards the list's custom-draw notifications (HandleCustomDraw).

#include "platform/window/CommonControls.h"
#include "ui/framework/ControlLists.h"

#include <cstdint>
#include <string>

// One download as the list reads it.
struct CZR_NuboDownloadItem {
    std::u16string name;
    std::u16string kind; // the file-type id: "nubo", "nubofont", "nubopat", "zorp3" ...
    uint32_t size = 0; // bytes; 0 while unknown
    int32_t percent = 0;
    int32_t state = 0; // 0 waiting, 1 downloading, 2 finished, 3 failed, 4 cancelled
};

// The download manager's items in order; the design library's manager provides them.
class CZR_NuboDownloadItemList {
public:
    virtual ~CZR_NuboDownloadItemList() = default;
    virtual size_t GetItemCount() const = 0;
    virtual CZR_NuboDownloadItem* GetItem(size_t index) const = 0;
};

class CZR_NuboControlDownloadManagerListView : public CZR_ControlListView {
public:
    static constexpr int kProgressColumn = 3;
    static constexpr COLORREF kFillColor = RGB(0, 226, 0);
    static constexpr COLORREF kFrameColor = RGB(188, 188, 188);

    explicit CZR_NuboControlDownloadManagerListView(CZR_NuboDownloadItemList* manager = nullptr);
    ~CZR_NuboControlDownloadManagerListView() override;

    void SetManager(CZR_NuboDownloadItemList* manager) { m_manager = manager; }
    // Full-row selection, the five columns, no rows.
    bool OnAttached() override;
    // Without an item: every row anew. With one: that item's progress and state.
    void UpdateList(const CZR_NuboDownloadItem* item);
    // The bar of item (none: empty) inside cell.
    void DrawProgress(HDC dc, const RECT& cell, const CZR_NuboDownloadItem* item);
    // What the owning dialog answers for the list's NM_CUSTOMDRAW.
    LRESULT HandleCustomDraw(NMLVCUSTOMDRAW& draw);

    static std::u16string KindText(const std::u16string& kind);
    static std::u16string SizeText(uint32_t bytes);
    static std::u16string StateText(int32_t state);

private:
    void SetText(int row, int column, const std::u16string& text, bool redraw = false);

    CZR_NuboDownloadItemList* m_manager = nullptr;
    HBRUSH m_fill = nullptr;
};
