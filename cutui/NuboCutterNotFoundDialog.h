#pragma once
// Tells the user that no connection to the cutting machine could be made, with troubleshooting
// tips (templates 449 for the Silhouette, 423 for USB cutters, 912 for network cutters).

#include "ui/framework/ControlButtons.h"
#include "ui/framework/Dialog.h"

inline constexpr unsigned kNotFoundSilhouetteTemplate = 449;
inline constexpr unsigned kNotFoundUsbTemplate = 423;
inline constexpr unsigned kNotFoundNetworkTemplate = 912;

class CZR_NuboCutterNotFoundDialog : public CZR_Dialog {
public:
    static constexpr int kTextItem = 1440;

    explicit CZR_NuboCutterNotFoundDialog(int brand) : m_brand(brand) {}

    bool OnInitDialog() override;
    bool AttachControls() override;
    bool InitControls() override;
    bool OnCommand(int id, const DialogMessage& message) override;

    int GetBrand() const { return m_brand; }

private:
    CZR_ControlStaticText m_text;
    int m_brand;
};
