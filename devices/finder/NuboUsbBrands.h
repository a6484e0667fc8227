#pragma once
// The device finder of every cutter brand. Each tries, in an order fixed by the brand, the model's
// position in the brand's model list and its connection kind, the ways that cutter can be attached
// (the saved port first, then USB serial bridges, printer-class ids, Bluetooth, the local
// network ...) and keeps the first transport that answers. Everything else is the base's.

#include "devices/finder/NuboUsbBase.h"

#include <string>

class CZR_NuboUsb_AmCoZa : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_AnaGraph : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_Asc365 : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_BlackCat : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_Calortrans : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_CutOk : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;

    // Kept for the brands' dialogs; no search reads them.
    std::u16string textA;
    std::u16string textB;
    int valueA = -1;
    int valueB = 500;
    int valueC = 0;
    int valueD = 0;
};

class CZR_NuboUsb_Ecraft : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_Morlin : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_FocusBinding : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_Peldra : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_Tavix : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_TavixIVorn : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_Goldcut : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_Graphtec : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_Zintra : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_KingCut : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_KnkForce : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
};

class CZR_NuboUsb_MasterDodizOdater : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_Pazzles : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_PazzlesMighty : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_PazzlesVue : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_PixMax : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_PowerCut : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
};

class CZR_NuboUsb_Ramtin : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_Redsail : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_Refine : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_Rheinstern : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_Roland : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_Saga : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
};

class CZR_NuboUsb_Secabo : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_Seiki : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_Silhouette : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;

    // Which of the two product ids answered for the model at position 1 (1 or 2).
    int matchedVariant = 0;
};

class CZR_NuboUsb_SilhouetteCameo3 : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
};

class CZR_NuboUsb_SilhouetteCurio : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
};

class CZR_NuboUsb_SilhouettePortrait2 : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
};

class CZR_NuboUsb_SilverBullet : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_SkyCut : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
};

class CZR_NuboUsb_Summa : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_Orvane : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_VicSign : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
    bool FindUsb(const CZR_DevicePortInfo& record) override;
};

class CZR_NuboUsb_VinylExpress : public CZR_NuboUsb_Base {
public:
    bool FindDevice(CZR_NuboCutter* cutter) override;
};

// Brands whose drivers share another brand's finder.
using CZR_NuboUsb_PlotterGeneric = CZR_NuboUsb_AnaGraph;
using CZR_NuboUsb_SignKey = CZR_NuboUsb_AnaGraph;
using CZR_NuboUsb_PCut = CZR_NuboUsb_Calortrans;
using CZR_NuboUsb_Gazelle = CZR_NuboUsb_CutOk;
using CZR_NuboUsb_Mutoh = CZR_NuboUsb_Morlin;
using CZR_NuboUsb_Tenneth = CZR_NuboUsb_Morlin;
using CZR_NuboUsb_Kovari = CZR_NuboUsb_Peldra;
using CZR_NuboUsb_Ioline = CZR_NuboUsb_Goldcut;
using CZR_NuboUsb_SignMax = CZR_NuboUsb_Redsail;
