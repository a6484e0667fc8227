// The values of the table-driven model classes: what each class's reset writes, what its
// constructor sets and which standard presets it offers. The lists are data and keep the order in
// which the cut dialogs show them.

#include "cutters/models/TableModelSettings.h"

namespace model_tables {

namespace {

using S = CZR_NuboCutterSettings;

constexpr uint32_t kUsb = S::kOffersUsb;
constexpr uint32_t kSer = S::kOffersSerial;
constexpr uint32_t kPar = S::kOffersParallel;
constexpr uint32_t kBt = S::kOffersBluetooth;
constexpr uint32_t kTcp = S::kOffersTcpIp;
constexpr uint32_t kPrn = S::kOffersPrinter;
constexpr uint32_t kAir = S::kOffersAirPrint;
constexpr int32_t kWysiwyg = S::CUTMODE_WYSIWYG;
constexpr int32_t kOrigin = S::CUTMODE_ORIGIN;

constexpr StepsPerInch Steps(int32_t steps)
{
    return {steps, steps, steps};
}

constexpr SerialDefaults Serial(int32_t baud, int32_t flow)
{
    SerialDefaults serial;
    serial.write = true;
    serial.baud = baud;
    serial.flow = flow;
    return serial;
}

// The class does not write the serial parameters.
constexpr SerialDefaults kSerialBase{};

// What ResetDefaults writes with every bit. Columns: class, steps per inch, laser offset,
// compensation (blade width, minimum angle), blade offset and overcut, software speed/force, cut
// mode, registration-mark kind, connection kinds offered, current connection, serial parameters,
// port records cleared besides the usual five, curve resolution, command language.
// clang-format off
const ModelResetRow kResetRows[] = {
    {"AmCoZaDmpl", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kSer, kConnectionUsb, Serial(9600, kFlowRtsCts | kFlowXonXoff), 0, kLeave, kLeave},
    {"AmCoZaHpgl", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kSer, kConnectionUsb, Serial(9600, kFlowRtsCts | kFlowXonXoff), 0, kLeave, kLeave},
    {"AmCoZaVSeriesCom", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kSer, kConnectionUsb, Serial(9600, kFlowRtsCts | kFlowXonXoff), 0, kLeave, kLeave},
    {"TennethDmpl", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kSer, kConnectionUsb, Serial(9600, kFlowRtsCts | kFlowXonXoff), 0, kLeave, kLeave},
    {"AmCoZaVAutoV6", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kSer | kTcp, kConnectionUsb, Serial(38400, kFlowRtsHandshake).Port(9100), kTcp, kLeave, kLeave},
    {"AmCoZaVSmartPlusV31360", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kSer | kTcp, kConnectionUsb, Serial(38400, kFlowRtsHandshake).Port(9100), kTcp, kLeave, kLeave},
    {"AmCoZaVSeriesPrinter", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kPrn, kConnectionUsb, Serial(38400, kFlowRtsCts | kFlowXonXoff), 0, kLeave, kLeave},
    {"AmCoZaVSmartV3", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kPrn, kConnectionUsb, Serial(38400, kFlowRtsCts), 0, kLeave, kLeave},
    {"AnaGraph", Steps(1016), {682, 972}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kSer | kPar | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff | kFlowRtsHandshake), 0, kLeave, kLeave},
    {"AnaGraphAE", Steps(1016), {682, 972}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kSer | kPar | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff | kFlowRtsHandshake), 0, kLeave, kLeave},
    {"AnaGraphAEE", Steps(1016), {682, 972}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kSer | kPar | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff | kFlowRtsHandshake), 0, kLeave, kLeave},
    {"Asc365", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kWysiwyg, kLeave, kUsb | kSer, kConnectionUsb, Serial(9600, kFlowXonXoff), 0, kLeave, kLeave},
    {"BlackCat", Steps(1016), {572, 952}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kSer | kBt, kConnectionUsb, Serial(38400, kFlowRtsCts | kFlowXonXoff), 0, kLeave, kLeave},
    {"BlackCatPro", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, 3, kUsb | kSer | kBt, kConnectionUsb, Serial(38400, kFlowXonXoff), 0, kLeave, kLeave},
    {"KovariAutoMark", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, 3, kUsb | kSer | kBt, kConnectionUsb, Serial(38400, kFlowXonXoff), 0, kLeave, kLeave},
    {"Brother", Steps(96), {0, 0}, {0, 33}, {0, 0}, false, kWysiwyg, kLeave, 0, kLeave, Serial(9600, kFlowXonXoff), 0, kLeave, kLeave},
    {"Calortrans", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"KingCut", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"PCut", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"CalortransCT", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"KingCutCA", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"KingCutCAH", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"KingCutCB", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"KingCutCBH", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"KingCutCT", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"KingCutCTH", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"PCutCB", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"PCutCR", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"PCutCS", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"PCutCT", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"PCutCTN", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"PCutCTO", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"Craftwell", Steps(96), {0, 0}, {0, 0}, {0, 0}, false, kWysiwyg, kLeave, kUsb, kConnectionUsb, Serial(9600, 0).Timeouts(200, 200, 200), 0, kLeave, kLeave},
    {"CutOk", Steps(1016), {750, 500}, {28, 33}, {12, 40}, false, kWysiwyg, kLeave, kUsb | kPrn, kConnectionUsb, Serial(9600, 0).Timeouts(500, 0, 500).XonXoff(0, 0), 0, kLeave, kLeave},
    {"Gazelle", Steps(1016), {750, 500}, {28, 33}, {12, 40}, false, kWysiwyg, kLeave, kUsb | kPrn, kConnectionUsb, Serial(9600, 0).Timeouts(500, 0, 500).XonXoff(0, 0), 0, kLeave, kLeave},
    {"CutPlugin", Steps(404), {0, 0}, {0, 0}, {0, 0}, false, kWysiwyg, kLeave, kUsb, kConnectionUsb, Serial(200000, kFlowXonXoff), 0, kLeave, kLeave},
    {"MorlinSL", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kWysiwyg, 1, kUsb | kSer, kConnectionSerial, Serial(38400, kFlowRtsHandshake), 0, kLeave, kLeave},
    {"MorlinSLA", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kWysiwyg, 3, kUsb | kSer, kConnectionSerial, Serial(38400, kFlowRtsHandshake), 0, kLeave, kLeave},
    {"FocusBindingFpt", Steps(1016), {682, 972}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kSer | kPar | kPrn, kConnectionUsb, Serial(38400, kFlowRtsCts | kFlowXonXoff), 0, kLeave, kLeave},
    {"PlotterGenericDmpl", Steps(1016), {682, 972}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kSer | kPar | kPrn, kConnectionUsb, Serial(38400, kFlowRtsCts | kFlowXonXoff), 0, kLeave, kLeave},
    {"PlotterGenericHpgl", Steps(1016), {682, 972}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kSer | kPar | kPrn, kConnectionUsb, Serial(38400, kFlowRtsCts | kFlowXonXoff), 0, kLeave, kLeave},
    {"Peldra", Steps(1016), {572, 952}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kSer | kBt, kConnectionUsb, Serial(38400, kFlowRtsCts | kFlowXonXoff).Port(8080), kTcp, kLeave, kLeave},
    {"PeldraPro", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, 3, kUsb | kSer | kBt, kConnectionUsb, Serial(38400, kFlowXonXoff).Port(8080), kTcp, kLeave, kLeave},
    {"Tavix", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff).Port(9100), kAir | kTcp, kLeave, kLeave},
    {"TavixTk24", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff).Port(9100), kAir | kTcp, kLeave, kLeave},
    {"TavixRindle", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff).Port(9100), kAir | kTcp, kLeave, kLeave},
    {"TavixTorvik", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff).Port(9100), kAir | kTcp, kLeave, kLeave},
    {"TavixVantor24", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff).Port(9100), kAir | kTcp, kLeave, kLeave},
    {"TavixVantor24LX", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff).Port(9100), kAir | kTcp, kLeave, kLeave},
    {"TavixVantorII24", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff).Port(9100), kAir | kTcp, kLeave, kLeave},
    {"TavixVantorII24LX", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff).Port(9100), kAir | kTcp, kLeave, kLeave},
    {"TavixVantorPro", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff).Port(9100), kAir | kTcp, kLeave, kLeave},
    {"TavixVantorProII", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff).Port(9100), kAir | kTcp, kLeave, kLeave},
    {"TavixJandorII", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff).Port(9100), kAir | kTcp, kLeave, kLeave},
    {"TavixJandorIII", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff).Port(9100), kAir | kTcp, kLeave, kLeave},
    {"TavixJandorIV", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff).Port(9100), kAir | kTcp, kLeave, kLeave},
    {"TavixJandorV", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff).Port(9100), kAir | kTcp, kLeave, kLeave},
    {"TavixJandorVLX", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff).Port(9100), kAir | kTcp, kLeave, kLeave},
    {"TavixMerrowII", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff).Port(9100), kAir | kTcp, kLeave, kLeave},
    {"TavixMerrowIII", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff).Port(9100), kAir | kTcp, kLeave, kLeave},
    {"TavixMerrowIIIDX", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff).Port(9100), kAir | kTcp, kLeave, kLeave},
    {"TavixMerrowIVLX", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff).Port(9100), kAir | kTcp, kLeave, kLeave},
    {"TavixVx", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff).Port(9100), kAir | kTcp, kLeave, kLeave},
    {"TavixVxII", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff).Port(9100), kAir | kTcp, kLeave, kLeave},
    {"TavixSkiro", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff).Port(9100), kAir | kTcp, kLeave, kLeave},
    {"TavixIVorn", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff), kAir, kLeave, kLeave},
    {"GerCutter", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kWysiwyg, kLeave, kUsb | kSer, kConnectionUsb, Serial(9600, kFlowXonXoff), 0, kLeave, kLeave},
    {"Goldcut", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"Ioline", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"Liyu", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"GoldcutJk", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"Ioline600Ae", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"IolineClassic", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"IolineLP", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"IolineSmartTrac", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"IolineStudio", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"IolineSummit", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"IolineSuper88", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"LiyuHT", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"LiyuSCE", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"LiyuSCL", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"Graphtec", Steps(508), {0, 0}, {0, 0}, {0, 0}, true, kWysiwyg, kLeave, kUsb | kSer | kPrn, kConnectionUsb, kSerialBase, kPrn, kLeave, 3},
    {"Zintra", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kBt, kConnectionSerial, Serial(9600, kFlowRtsHandshake), kPrn, kLeave, 2},
    {"ZintraAbh", Steps(1016), {0, 0}, {28, 33}, {15, 51}, false, kOrigin, 1, kUsb | kSer | kBt, kConnectionSerial, Serial(9600, kFlowRtsHandshake), kPrn, kLeave, 2},
    {"ZintraZqb720", Steps(800), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 3, kUsb | kSer | kBt, kConnectionSerial, Serial(38400, kFlowRtsHandshake), kPrn, kLeave, 2},
    {"ZintraZqb720s", Steps(800), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 3, kUsb | kSer | kBt, kConnectionSerial, Serial(38400, kFlowRtsHandshake), kPrn, kLeave, 2},
    {"JanomeArtisticCut", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, 3, kUsb | kBt, kConnectionUsb, Serial(38400, kFlowXonXoff), 0, kLeave, kLeave},
    {"Katana", Steps(1016), {572, 952}, {28, 33}, {12, 40}, false, kWysiwyg, kLeave, kUsb | kSer, kConnectionUsb, Serial(9600, kFlowXonXoff), 0, kLeave, kLeave},
    {"Knk", Steps(1016), {572, 952}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kBt, kConnectionUsb, Serial(57600, kFlowRtsCts | kFlowXonXoff).Port(8080), kTcp, kLeave, kLeave},
    {"KnkGroovee", Steps(1016), {572, 952}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kBt, kConnectionUsb, Serial(57600, kFlowRtsCts | kFlowXonXoff).Port(8080), kTcp, kLeave, kLeave},
    {"KnkMaxx", Steps(1016), {572, 952}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kBt, kConnectionUsb, Serial(57600, kFlowRtsCts | kFlowXonXoff).Port(8080), kTcp, kLeave, kLeave},
    {"KnkXl", Steps(1016), {572, 952}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kBt, kConnectionUsb, Serial(57600, kFlowRtsCts | kFlowXonXoff).Port(8080), kTcp, kLeave, kLeave},
    {"KnkMaxxAir", Steps(1016), {572, 952}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kBt, kConnectionUsb, Serial(38400, kFlowRtsCts | kFlowXonXoff).Port(8080), kTcp, kLeave, kLeave},
    {"KnkZing", Steps(1016), {40, 910}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kBt, kConnectionUsb, Serial(57600, kFlowRtsCts | kFlowXonXoff).Port(8080), kTcp, kLeave, kLeave},
    {"KnkZingAir", Steps(1016), {40, 910}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kBt, kConnectionUsb, Serial(57600, kFlowRtsCts | kFlowXonXoff).Port(8080), kTcp, kLeave, kLeave},
    {"KovariManual", Steps(1016), {572, 952}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kBt, kConnectionUsb, Serial(38400, kFlowXonXoff), 0, kLeave, kLeave},
    {"LiyuHC", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"VicSignHL", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"VicSignHP", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"VicSignHS", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"VicSignHSF", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"VicSignHSQ", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"VicSignHW", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"VicSignHWF", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"VicSignHWQ", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"LiyuHF", Steps(998), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"LiyuTC", Steps(1016), {0, 0}, {28, 33}, {0, 0}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"Redsail", Steps(1016), {0, 0}, {28, 33}, {0, 0}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"MasterDodizOdater", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kOrigin, kLeave, kUsb | kSer | kPar, kConnectionUsb, Serial(9600, kFlowDsrDtr | kFlowXonXoff), 0, kLeave, 1},
    {"MutohValueCut", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, 3, kUsb | kSer, kConnectionSerial, Serial(38400, kFlowRtsHandshake), 0, kLeave, kLeave},
    {"TennethA", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, 3, kUsb | kSer, kConnectionSerial, Serial(38400, kFlowRtsHandshake), 0, kLeave, kLeave},
    {"Pazzles", Steps(1595), {0, 0}, {28, 33}, {38, 46}, true, kWysiwyg, kLeave, kUsb, kConnectionUsb, Serial(57600, kFlowXonXoff), 0, kLeave, kLeave},
    {"PazzlesMighty", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kOrigin, kLeave, kUsb | kSer | kPar, kConnectionUsb, Serial(19200, kFlowRtsCts), 0, kLeave, kLeave},
    {"PazzlesVue", {1595, 1596, 1613}, {0, 0}, {28, 33}, {38, 46}, true, kWysiwyg, 5, kUsb, kConnectionUsb, Serial(57600, kFlowXonXoff).Timeouts(100, 200, kLeave).Pipes(2, 130), 0, kLeave, kLeave},
    {"PixMax", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(57600, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"Refine", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(57600, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"Secabo", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(57600, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"PixMax721", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(57600, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"RefineECO", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(57600, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"RefineEH", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(57600, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"RefineEU", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(57600, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"RefineMH", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(57600, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"RefinePro", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(57600, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"PowerCut", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kBt | kTcp, kConnectionSerial, Serial(9600, kFlowRtsHandshake), kPrn, kLeave, 2},
    {"PowerCut440Bt", Steps(1016), {0, 0}, {28, 33}, {0, 0}, false, kOrigin, 1, kUsb | kSer | kBt | kTcp, kConnectionSerial, Serial(38400, kFlowRtsHandshake), kPrn, kLeave, 2},
    {"PowerCut740Bt", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kBt | kTcp, kConnectionSerial, Serial(38400, kFlowRtsHandshake), kPrn, kLeave, 2},
    {"PowerCutNpc", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kBt | kTcp, kConnectionSerial, Serial(38400, kFlowRtsHandshake), kPrn, kLeave, 1},
    {"Rabbit_HX_G", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kWysiwyg, kLeave, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff), 0, kLeave, kLeave},
    {"Rabbit_HX_N", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kWysiwyg, kLeave, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff), 0, kLeave, kLeave},
    {"Ramtin", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kWysiwyg, kLeave, kUsb | kSer, kConnectionUsb, Serial(9600, kFlowXonXoff), 0, kLeave, 1},
    {"Rheinstern", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer, kConnectionUsb, Serial(9600, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"RheinsternLB", Steps(1016), {0, 0}, {28, 33}, {0, 0}, false, kOrigin, 1, kUsb | kSer, kConnectionUsb, Serial(9600, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"Roland", Steps(1016), {572, 952}, {28, 33}, {12, 40}, false, kWysiwyg, kLeave, kUsb | kSer | kPar | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff), 0, kLeave, kLeave},
    {"Saga", Steps(1016), {572, 952}, {28, 33}, {12, 40}, false, kWysiwyg, kLeave, kUsb, kConnectionUsb, Serial(38400, kFlowXonXoff), 0, kLeave, kLeave},
    {"SagaArms", Steps(1016), {-825, 190}, {28, 33}, {12, 40}, false, kWysiwyg, kLeave, kUsb, kConnectionUsb, Serial(38400, kFlowXonXoff), 0, kLeave, kLeave},
    {"SecaboCIII", Steps(1016), {1080, -730}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"SecaboCIV", Steps(1016), {1080, -730}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"OrvaneSaga", Steps(1016), {1080, -730}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"OrvaneSecabo", Steps(1016), {1080, -730}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"Seiki", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kWysiwyg, kLeave, kUsb | kSer | kPar, kConnectionUsb, Serial(9600, kFlowXonXoff), 0, kLeave, kLeave},
    {"SignKey", Steps(1016), {682, 972}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kSer | kPar | kPrn, kConnectionUsb, Serial(38400, kFlowXonXoff | kFlowRtsHandshake), 0, kLeave, kLeave},
    {"SignKeySK", Steps(1016), {682, 972}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kSer | kPar | kPrn, kConnectionUsb, Serial(38400, kFlowXonXoff | kFlowRtsHandshake), 0, kLeave, kLeave},
    {"SignKeySKA", Steps(1016), {682, 972}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kSer | kPar | kPrn, kConnectionUsb, Serial(38400, kFlowXonXoff | kFlowRtsHandshake), 0, kLeave, kLeave},
    {"SignMaxSm", Steps(1016), {0, 0}, {28, 33}, {0, 0}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsHandshake), kPrn, kLeave, kLeave},
    {"Silhouette", Steps(508), {0, 0}, {0, 0}, {18, 0}, true, kWysiwyg, kLeave, kUsb, kConnectionUsb, Serial(9600, 0).Timeouts(500, 0, 500), 0, kLeave, kLeave},
    {"Summa", Steps(1016), {445, 445}, {28, 33}, {0, 0}, false, kWysiwyg, kLeave, kUsb | kSer | kPar, kConnectionUsb, Serial(9600, kFlowRtsCts), 0, kLeave, kLeave},
    {"SummaD60", Steps(1016), {0, 0}, {28, 33}, {0, 0}, true, kWysiwyg, 3, kUsb | kSer, kConnectionUsb, Serial(9600, kFlowRtsCts | kFlowXonXoff), 0, kLeave, kLeave},
    {"SummaDmpl", Steps(1016), {0, 0}, {28, 33}, {0, 0}, true, kWysiwyg, 3, kUsb | kSer | kTcp, kConnectionUsb, Serial(9600, kFlowRtsCts | kFlowXonXoff).Port(9100), kTcp, kLeave, kLeave},
    {"SummaHpgl", Steps(1016), {0, 0}, {28, 33}, {0, 0}, true, kWysiwyg, 3, kUsb | kSer | kTcp | kPrn, kConnectionUsb, Serial(9600, kFlowRtsCts | kFlowXonXoff).Port(9100), kTcp, kLeave, kLeave},
    {"TennethHpgl", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsCts | kFlowXonXoff), 0, kLeave, kLeave},
    {"TennethL", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kSer, kConnectionSerial, Serial(38400, kFlowRtsHandshake), 0, kLeave, kLeave},
    {"Orvane", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"OrvaneCopam", Steps(1016), {0, 0}, {28, 33}, {0, 0}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"OrvaneLazora", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"OrvaneMH", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"OrvanePcut", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"OrvaneTC", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"OrvaneZelvo", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"OrvaneLazora2", Steps(998), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"OrvaneLazora3", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"OrvaneSC", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowRtsCts | kFlowDsrDtr | kFlowRtsHandshake), kPrn, 1, kLeave},
    {"OrvaneSC2", Steps(1016), {0, 0}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(57600, kFlowRtsCts | kFlowDsrDtr | kFlowRtsHandshake), kPrn, 1, kLeave},
    {"OrvaneTorrin3", Steps(1016), {-952, 190}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsHandshake), kPrn, 1, kLeave},
    {"VicSign", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kOrigin, 1, kUsb | kSer | kPrn, kConnectionUsb, Serial(38400, kFlowRtsCts), kPrn, kLeave, kLeave},
    {"VinylExpress", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kWysiwyg, kLeave, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff | kFlowRtsHandshake), 0, kLeave, kLeave},
    {"VinylExpressLynx", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kWysiwyg, kLeave, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff | kFlowRtsHandshake), 0, kLeave, kLeave},
    {"VinylExpressQ", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kWysiwyg, kLeave, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff | kFlowRtsHandshake), 0, kLeave, kLeave},
    {"VinylExpressQE", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kWysiwyg, kLeave, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff | kFlowRtsHandshake), 0, kLeave, kLeave},
    {"VinylExpressR", Steps(1016), {445, 445}, {28, 33}, {12, 40}, false, kWysiwyg, kLeave, kUsb | kSer | kPrn, kConnectionUsb, Serial(9600, kFlowXonXoff | kFlowRtsHandshake), 0, kLeave, kLeave},
    {"Xyron", Steps(508), {0, 0}, {0, 0}, {0, 0}, true, kWysiwyg, kLeave, kUsb, kConnectionUsb, Serial(9600, 0).Timeouts(500, 0, 500), 0, kLeave, 3},
    // The models with settings classes of their own: the groups they share with the others. Their
    // second tools and further values are reset by their classes.
    {"KnkForce", Steps(1016), {850, 228}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kTcp, kConnectionTcp, Serial(57600, kFlowRtsCts | kFlowXonXoff).Port(54322), kTcp, kLeave, kLeave},
    {"KnkOrbit", Steps(1016), {0, 0}, {28, 33}, {12, 40}, true, kWysiwyg, kLeave, kUsb | kSer | kBt | kTcp, kConnectionUsb, Serial(57600, kFlowRtsCts | kFlowXonXoff).Port(8080), kTcp, kLeave, kLeave},
    {"SilhouetteCameo3", Steps(508), {0, 0}, {0, 0}, {18, 0}, true, kWysiwyg, kLeave, kUsb | kBt, kConnectionUsb, Serial(9600, 0).Timeouts(500, 0, 500), 0, kLeave, kLeave},
    {"SilhouetteCurio", Steps(508), {0, 0}, {0, 0}, {18, 0}, true, kWysiwyg, kLeave, kUsb, kConnectionUsb, Serial(9600, 0).Timeouts(500, 0, 500), 0, kLeave, kLeave},
    {"SilhouettePortrait2", Steps(508), {0, 0}, {0, 0}, {18, 0}, true, kWysiwyg, kLeave, kUsb | kBt, kConnectionUsb, Serial(9600, 0).Timeouts(500, 0, 500), 0, kLeave, kLeave},
    {"SilverBullet", Steps(1016), {682, 972}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kSer, kConnectionUsb, Serial(38400, kFlowRtsCts | kFlowXonXoff), 0, kLeave, kLeave},
    {"SilverBulletPlatinumPro", Steps(1016), {682, 972}, {28, 33}, {12, 40}, true, kWysiwyg, 1, kUsb | kSer, kConnectionUsb, Serial(38400, kFlowRtsCts | kFlowXonXoff), 0, kLeave, kLeave},
    {"SkyCut", Steps(1016), {0, 0}, {28, 33}, {0, 0}, false, kWysiwyg, kLeave, kUsb | kSer | kTcp | kPrn, kConnectionSerial, Serial(115200, kFlowXonXoff).Port(8080), kTcp, kLeave, kLeave},
};
// clang-format on

} // namespace

std::span<const ModelResetRow> ResetRows()
{
    return kResetRows;
}

} // namespace model_tables
