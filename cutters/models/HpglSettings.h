#pragma once
// The HP-GL family groups most cutter models; it adds nothing to the base.

#include "cutters/CutterSettings.h"

class CZR_NuboCutterSettings_Hpgl : public CZR_NuboCutterSettings {
public:
    using CZR_NuboCutterSettings::CZR_NuboCutterSettings;
};
