// Colours given in the spaces that stand for device colours through a procedure or a table:
// Separation and DeviceN through their tint transform, Indexed through its lookup. Procsets set
// spot colours and the bands of their gradients this way, so the colour an importer sees is the
// alternate (or base) space's colour, as a composite viewer paints it.
#include "postscript/PostscriptVM_GState.h"
#include "postscript/PostscriptVM_Operator.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// A space nests its base or alternate space; a loop of nested spaces ends here.
constexpr int kMaxNesting = 4;
// DeviceN names at most this many colorants.
constexpr int32_t kMaxComponents = 32;

const CZR_PostscriptVM_Object_Array* SpaceArray(const CZR_PostscriptVM_Object* space)
{
    return space && space->Kind() == PsKindArray ? static_cast<const CZR_PostscriptVM_Object_Array*>(space)
                                                 : nullptr;
}

std::string FamilyOf(const CZR_PostscriptVM_Object* space)
{
    if (const CZR_PostscriptVM_Object_Array* array = SpaceArray(space)) {
        const CZR_PostscriptVM_Object* first = array->Length() > 0 ? array->ElementAt(0) : nullptr;
        return first ? first->GetText() : std::string();
    }
    return space ? space->GetText() : std::string();
}

CZR_PostscriptVM_Object* ElementOf(const CZR_PostscriptVM_Object* space, int32_t index)
{
    const CZR_PostscriptVM_Object_Array* array = SpaceArray(space);
    return array && index < array->Length() ? array->ElementAt(index) : nullptr;
}

// Components of the device spaces a mapped space ends in: 0 for the spaces this cannot read.
int32_t DeviceComponents(const std::string& family)
{
    if (family == "DeviceGray" || family == "CalGray" || family == "CIEBasedA")
        return 1;
    if (family == "DeviceRGB" || family == "CalRGB" || family == "CIEBasedABC")
        return 3;
    if (family == "DeviceCMYK")
        return 4;
    return 0;
}

bool DeviceRgb(const std::string& family, const double* c, double rgb[3])
{
    const int32_t n = DeviceComponents(family);
    if (n == 1)
        rgb[0] = rgb[1] = rgb[2] = c[0];
    else if (n == 3)
        std::copy(c, c + 3, rgb);
    else if (n == 4)
        PsCmykToRgb(c[0], c[1], c[2], c[3], rgb);
    return n != 0;
}

// Runs a tint transform or lookup procedure on the inputs and pops its outputs.
bool RunMapping(CZR_PostscriptVM& vm, CZR_PostscriptVM_Object* procedure, const double* in, int32_t inCount,
                double* out, int32_t outCount)
{
    const int32_t before = vm.m_operandStack.Count();
    for (int32_t i = 0; i < inCount; ++i)
        PsPushReal(vm, in[i]);
    // The procedure may replace the colour space that holds it.
    PsObjectRef held = PsObjectRef::Share(procedure);
    if (!held->Execute(vm))
        return false;
    if (vm.m_operandStack.Count() < before + outCount)
        return PsUnderflow(vm);
    for (int32_t i = outCount - 1; i >= 0; --i) {
        PsObjectRef result;
        if (!PsPopOperand(vm, result, PsIsNumberOperand))
            return false;
        out[i] = result->GetReal();
    }
    return true;
}

bool MappedColor(CZR_PostscriptVM& vm, const CZR_PostscriptVM_Object* space, const double* components,
                 int32_t count, double rgb[3], int nesting)
{
    const std::string family = FamilyOf(space);
    if (DeviceRgb(family, components, rgb))
        return true;
    if (nesting >= kMaxNesting)
        return false;
    double next[kMaxComponents] = {};
    if (family == "Separation" || family == "DeviceN") {
        const CZR_PostscriptVM_Object* alternate = ElementOf(space, 2);
        CZR_PostscriptVM_Object* transform = ElementOf(space, 3);
        const int32_t outputs = PsColorSpaceComponents(alternate);
        if (!transform || !transform->IsProcedure() || outputs <= 0 || outputs > kMaxComponents)
            return false;
        if (!RunMapping(vm, transform, components, count, next, outputs))
            return false;
        return MappedColor(vm, alternate, next, outputs, rgb, nesting + 1);
    }
    if (family == "Indexed") {
        const CZR_PostscriptVM_Object* base = ElementOf(space, 1);
        const CZR_PostscriptVM_Object* high = ElementOf(space, 2);
        CZR_PostscriptVM_Object* lookup = ElementOf(space, 3);
        const int32_t outputs = PsColorSpaceComponents(base);
        if (!high || !high->IsNumber() || !lookup || outputs <= 0 || outputs > kMaxComponents || count < 1)
            return false;
        const double top = std::max(0.0, high->GetReal());
        const double index = std::isfinite(components[0]) ? std::clamp(std::round(components[0]), 0.0, top) : 0.0;
        if (lookup->IsProcedure()) {
            if (!RunMapping(vm, lookup, &index, 1, next, outputs))
                return false;
        } else if (lookup->Kind() == PsKindString) {
            const std::string bytes = PsStringBytes(*static_cast<const CZR_PostscriptVM_Object_String*>(lookup));
            const size_t first = size_t(index) * size_t(outputs);
            if (first + size_t(outputs) > bytes.size())
                return false;
            for (int32_t i = 0; i < outputs; ++i)
                next[i] = static_cast<unsigned char>(bytes[first + size_t(i)]) / 255.0;
        } else {
            return false;
        }
        return MappedColor(vm, base, next, outputs, rgb, nesting + 1);
    }
    return false;
}

} // namespace

int32_t PsColorSpaceComponents(const CZR_PostscriptVM_Object* space)
{
    const std::string family = FamilyOf(space);
    if (const int32_t n = DeviceComponents(family))
        return n;
    if (family == "Separation" || family == "Indexed")
        return 1;
    if (family == "DeviceN") {
        const CZR_PostscriptVM_Object_Array* names = SpaceArray(ElementOf(space, 1));
        return names ? std::clamp<int32_t>(names->Length(), 1, kMaxComponents) : 1;
    }
    return 0;
}

bool PsMappedSpaceColor(CZR_PostscriptVM& vm, const CZR_PostscriptVM_Object* space, const double* components,
                        int32_t count, double rgb[3])
{
    // The tint transforms run with the space held, whatever they do to the graphics state.
    const PsObjectRef held = PsObjectRef::Share(const_cast<CZR_PostscriptVM_Object*>(space));
    return MappedColor(vm, held.get(), components, count, rgb, 0);
}
