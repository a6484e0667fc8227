// Fonts as far as the current point needs them: definefont keeps a program's own fonts in the
// font directory, findfont gives one of them or a stand-in with the entries every font has
// (FontName, FontType, FontMatrix, Encoding, FontBBox, PaintType), scalefont and makefont copy a
// font with its matrix transformed, and the show family moves the current point by the glyphs'
// advances, which the client measures (no glyph is drawn). Without a client every glyph advances
// by nothing.
#include "postscript/PostscriptVM_GState.h"
#include "postscript/PostscriptVM_Operator.h"

#include <cmath>

namespace {

constexpr double kGlyphSpace = 0.001;

PsRef<CZR_PostscriptVM_Object_Array> MatrixArray(const double* m)
{
    auto array = PsNew<CZR_PostscriptVM_Object_Array>(6);
    for (int32_t i = 0; i < 6; ++i)
        array->SetElement(i, PsNew<CZR_PostscriptVM_Object_Real>(m[i]));
    return array;
}

bool MatrixOf(CZR_PostscriptVM_Object* object, double* m)
{
    if (!object || object->Kind() != PsKindArray || object->Length() != 6)
        return false;
    auto* array = static_cast<CZR_PostscriptVM_Object_Array*>(object);
    for (int32_t i = 0; i < 6; ++i) {
        CZR_PostscriptVM_Object* value = array->ElementAt(i);
        if (!value || !value->IsNumber() || !std::isfinite(value->GetReal()))
            return false;
        m[i] = value->GetReal();
    }
    return true;
}

// The font findfont gives for a name no program defined: a Type 1 font of the standard encoding,
// as the printer's own fonts are, so prologues that copy and re-encode it run.
PsObjectRef StandInFont(CZR_PostscriptVM& vm, const std::string& name)
{
    PsObjectRef encoding = PsMakeStandardEncoding(vm);
    if (!encoding)
        return nullptr;
    const double matrix[6] = {kGlyphSpace, 0, 0, kGlyphSpace, 0, 0};
    const double box[4] = {0, 0, 1000, 1000};
    auto bbox = PsNew<CZR_PostscriptVM_Object_Array>(4);
    for (int32_t i = 0; i < 4; ++i)
        bbox->SetElement(i, PsNew<CZR_PostscriptVM_Object_Int>(static_cast<int32_t>(box[i])));
    auto font = PsNew<CZR_PostscriptVM_Object_Dict>();
    font->Put("FontName", PsNew<CZR_PostscriptVM_Object_Name>(name, 0));
    font->Put("FontType", PsNew<CZR_PostscriptVM_Object_Int>(1));
    font->Put("FontMatrix", MatrixArray(matrix));
    font->Put("Encoding", std::move(encoding));
    font->Put("FontBBox", std::move(bbox));
    font->Put("PaintType", PsNew<CZR_PostscriptVM_Object_Int>(0));
    return font;
}

// The font's name and matrix; false for anything that is no font dictionary.
bool FontOf(CZR_PostscriptVM_Object* font, std::string& name, double* matrix)
{
    if (!font || font->Kind() != PsKindDictionary)
        return false;
    auto* dict = static_cast<CZR_PostscriptVM_Object_Dict*>(font);
    CZR_PostscriptVM_Object* fontName = dict->Find("FontName");
    if (!MatrixOf(dict->Find("FontMatrix"), matrix))
        return false;
    name = fontName ? fontName->GetText() : std::string();
    return true;
}

// A font whose matrix is the given font's followed by m.
bool TransformedFont(CZR_PostscriptVM& vm, CZR_PostscriptVM_Object* font, const double* m)
{
    std::string name;
    double f[6];
    if (!FontOf(font, name, f))
        return PsTypeCheck(vm);
    const double r[6] = {f[0] * m[0] + f[1] * m[2],        f[0] * m[1] + f[1] * m[3],
                         f[2] * m[0] + f[3] * m[2],        f[2] * m[1] + f[3] * m[3],
                         f[4] * m[0] + f[5] * m[2] + m[4], f[4] * m[1] + f[5] * m[3] + m[5]};
    for (double v : r)
        if (!std::isfinite(v))
            return PsRangeCheck(vm);
    // The copy keeps every entry of the font (its encoding, metrics, procedures) but the matrix.
    if (!vm.ReserveMemory(static_cast<size_t>(font->Length()) * 96))
        return false;
    auto copy = PsNew<CZR_PostscriptVM_Object_Dict>();
    (void)font->CopyInto(copy.get());
    copy->Put("FontMatrix", MatrixArray(r));
    PsPush(vm, std::move(copy));
    return true;
}

// The advance of the string in user space, with ax, ay added after every character and cx, cy
// after each occurrence of the character code `widen`.
bool Advance(CZR_PostscriptVM& vm, CZR_PostscriptVM_Object_String& text, double ax, double ay, int32_t widen,
             double cx, double cy, double& dx, double& dy)
{
    dx = dy = 0.0;
    std::string name;
    double m[6] = {kGlyphSpace, 0, 0, kGlyphSpace, 0, 0};
    CZR_PostscriptVM_Object* font = vm.CurrentGState().font.get();
    if (font && !FontOf(font, name, m))
        return PsTypeCheck(vm);
    const int32_t length = text.Length();
    if (!vm.CountWork(static_cast<uint64_t>(length)))
        return false;
    for (int32_t i = 0; i < length; ++i) {
        const int32_t code = text.CharAt(i) & 0xFF;
        double width = vm.m_glyphWidth && font ? vm.m_glyphWidth(name.c_str(), code, vm.m_client) : 0.0;
        if (!(width >= 0.0) || !std::isfinite(width))
            width = 0.0;
        dx += width * m[0] + ax;
        dy += width * m[1] + ay;
        if (code == widen) {
            dx += cx;
            dy += cy;
        }
    }
    return std::isfinite(dx) && std::isfinite(dy) ? true : PsRangeCheck(vm);
}

// Moves the current point by the advance, as rmoveto does.
bool MoveBy(CZR_PostscriptVM& vm, double dx, double dy)
{
    CZR_PostscriptVM_GState& gs = vm.CurrentGState();
    const double x = gs.currentX + dx;
    const double y = gs.currentY + dy;
    gs.currentX = x;
    gs.currentY = y;
    gs.ToDevice(x, y, gs.startX, gs.startY);
    gs.path.MoveTo(gs.startX, gs.startY);
    return true;
}

bool PopText(CZR_PostscriptVM& vm, PsObjectRef& text)
{
    return PsPopOperand(vm, text, PsIsStringOperand);
}

CZR_PostscriptVM_Object_String& AsString(PsObjectRef& text)
{
    return *static_cast<CZR_PostscriptVM_Object_String*>(text.get());
}

} // namespace

NUBO_PS_EXECUTE(FindFont)
{
    PsObjectRef name = PsPop(vm);
    if (!name)
        return PsUnderflow(vm);
    if (name->Kind() != PsKindName && name->Kind() != PsKindString)
        return PsTypeCheck(vm);
    // A font the program defined itself comes back as it was defined.
    std::string fontName;
    double matrix[6];
    if (CZR_PostscriptVM_Object_Dict* directory = vm.m_dictStack.m_globalFontDirectory.get()) {
        CZR_PostscriptVM_Object* defined = directory->Find(name->GetText());
        if (defined && FontOf(defined, fontName, matrix)) {
            PsPush(vm, PsObjectRef::Share(defined));
            return true;
        }
    }
    PsObjectRef font = StandInFont(vm, name->GetText());
    if (!font)
        return false;
    PsPush(vm, std::move(font));
    return true;
}

// key font definefont font: enters the font in the font directory, where findfont finds it.
NUBO_PS_EXECUTE(DefineFont)
{
    PsObjectRef key, font;
    if (!(font = PsPop(vm)) || !(key = PsPop(vm)))
        return PsUnderflow(vm);
    // A dictionary without a usable matrix is kept too (findfont passes it over), as the program
    // may finish it later; anything else is no font.
    if (font->Kind() != PsKindDictionary || (key->Kind() != PsKindName && key->Kind() != PsKindString))
        return PsTypeCheck(vm);
    CZR_PostscriptVM_Object_Dict* directory = vm.m_dictStack.m_globalFontDirectory.get();
    if (!directory || !vm.ReserveMemory(96 + key->GetText().size()))
        return false;
    directory->Put(key->GetText(), font);
    PsPush(vm, std::move(font));
    return true;
}

NUBO_PS_EXECUTE(ScaleFont)
{
    PsObjectRef scale, font;
    if (!PsPopOperand(vm, scale, PsIsNumberOperand))
        return false;
    if (!(font = PsPop(vm)))
        return PsUnderflow(vm);
    const double s = scale->GetReal();
    const double m[6] = {s, 0, 0, s, 0, 0};
    return TransformedFont(vm, font.get(), m);
}

NUBO_PS_EXECUTE(MakeFont)
{
    PsObjectRef matrix, font;
    if (!(matrix = PsPop(vm)) || !(font = PsPop(vm)))
        return PsUnderflow(vm);
    double m[6];
    if (!MatrixOf(matrix.get(), m))
        return PsTypeCheck(vm);
    return TransformedFont(vm, font.get(), m);
}

NUBO_PS_EXECUTE(SetFont)
{
    PsObjectRef font = PsPop(vm);
    if (!font)
        return PsUnderflow(vm);
    std::string name;
    double m[6];
    if (!FontOf(font.get(), name, m))
        return PsTypeCheck(vm);
    vm.CurrentGState().font = std::move(font);
    return true;
}

NUBO_PS_EXECUTE(CurrentFont)
{
    PsObjectRef font = vm.CurrentGState().font;
    if (font)
        PsPush(vm, std::move(font));
    else
        PsPushNull(vm);
    return true;
}

NUBO_PS_EXECUTE(StringWidth)
{
    PsObjectRef text;
    double dx, dy;
    if (!PopText(vm, text) || !Advance(vm, AsString(text), 0, 0, -1, 0, 0, dx, dy))
        return false;
    PsPushReal(vm, dx);
    PsPushReal(vm, dy);
    return true;
}

NUBO_PS_EXECUTE(Show)
{
    PsObjectRef text;
    double dx, dy;
    if (!PopText(vm, text) || !Advance(vm, AsString(text), 0, 0, -1, 0, 0, dx, dy))
        return false;
    return MoveBy(vm, dx, dy);
}

NUBO_PS_EXECUTE(AShow)
{
    PsObjectRef text;
    double a[2];
    if (!PopText(vm, text))
        return false;
    for (int i = 1; i >= 0; --i) {
        PsObjectRef v;
        if (!PsPopOperand(vm, v, PsIsNumberOperand))
            return false;
        a[i] = v->GetReal();
    }
    double dx, dy;
    if (!Advance(vm, AsString(text), a[0], a[1], -1, 0, 0, dx, dy))
        return false;
    return MoveBy(vm, dx, dy);
}

NUBO_PS_EXECUTE(WidthShow)
{
    PsObjectRef text, code;
    double c[2];
    if (!PopText(vm, text) || !PsPopOperand(vm, code, PsIsIntegerOperand))
        return false;
    for (int i = 1; i >= 0; --i) {
        PsObjectRef v;
        if (!PsPopOperand(vm, v, PsIsNumberOperand))
            return false;
        c[i] = v->GetReal();
    }
    double dx, dy;
    if (!Advance(vm, AsString(text), 0, 0, code->GetInt(), c[0], c[1], dx, dy))
        return false;
    return MoveBy(vm, dx, dy);
}

NUBO_PS_EXECUTE(AWidthShow)
{
    PsObjectRef text;
    double a[2], c[2];
    if (!PopText(vm, text))
        return false;
    for (int i = 1; i >= 0; --i) {
        PsObjectRef v;
        if (!PsPopOperand(vm, v, PsIsNumberOperand))
            return false;
        a[i] = v->GetReal();
    }
    PsObjectRef code;
    if (!PsPopOperand(vm, code, PsIsIntegerOperand))
        return false;
    for (int i = 1; i >= 0; --i) {
        PsObjectRef v;
        if (!PsPopOperand(vm, v, PsIsNumberOperand))
            return false;
        c[i] = v->GetReal();
    }
    double dx, dy;
    if (!Advance(vm, AsString(text), a[0], a[1], code->GetInt(), c[0], c[1], dx, dy))
        return false;
    return MoveBy(vm, dx, dy);
}
