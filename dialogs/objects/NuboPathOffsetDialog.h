#pragma once
// The "Path Offset" dialog (template 870): every selected object's outline grown outward, or with
// "Inset Offset" shrunk inward, by a distance with a corner style. The offset outlines are drawn
// over the page while the dialog is open; OK writes them into the objects as one "Path offset"
// step held by page snapshots; Cancel and the close box leave the page as it was.

#include "dialogs/objects/NuboOffsetDialogBase.h"

#include <memory>

class CZR_NuboObjectUtilsOffset;

class CZR_NuboPathOffsetDialog : public CZR_NuboOffsetDialogBase {
public:
    static constexpr unsigned kTemplate = 870;

    explicit CZR_NuboPathOffsetDialog(CZR_NuboObjectsHost& host);
    ~CZR_NuboPathOffsetDialog() override;

    bool OnInitDialog() override;
    void Finish(int result) override;
    bool OnOK() override;

    // Runs the offset of every collected object with the dialog's values; final refits the
    // outlines as curves. The offset's result.
    bool ComputeOffset(bool final);
    // Shows the offset outlines over the page.
    void ShowPreview();

    const CZR_NuboObjectUtilsOffset& GetOffset() const { return *m_offset; }

protected:
    void Recompute() override;

private:
    std::unique_ptr<CZR_NuboObjectUtilsOffset> m_offset;
};
