#pragma once
// The modal about box of the main window, run from template 208: the program's picture fitted to
// the box's width, with the version and notice lines. A click anywhere, the close box and Escape
// close it.

#include "core/WideStringBuffer.h"
#include "ui/controls/XAppPicture.h"
#include "ui/framework/Dialog.h"

#include <string>

inline constexpr unsigned kAboutBoxTemplate = 208;
inline constexpr unsigned kAboutCaptionText = 1092;

struct XAppAboutInfo {
    unsigned pictureResource = 498;
    int versionMajor = 4;
    int versionMinor = 57;
    int textX = 10;
    int textY = 60;
    WideStringBuffer caption;
    std::u16string pictureFileName = u"splash_Nubovant.png";
};

class CZR_XAppAboutBox : public CZR_Dialog {
public:
    explicit CZR_XAppAboutBox(const XAppAboutInfo& info);
    ~CZR_XAppAboutBox() override;

    // Centres the box, sets the caption, prepares the picture. False when the picture is missing or
    // cannot be decoded: the box then shows no picture.
    bool OnInitDialog() override;
    bool OnPaint(const DialogMessage& message) override;
    void ShowPicture();
    // Ends the box with IDOK.
    bool OnLButtonDown(int x, int y, WPARAM keys) override;
    bool OnClose() override;

    const XAppAboutInfo& GetInfo() const { return m_info; }
    bool HasPicture() const { return m_picture.IsCreated(); }

private:
    XAppAboutInfo m_info;
    XAppPicture m_picture;
};
