// Text in project files: the text elements, their glyphs and the glyphs' fonts, and the group of a
// text laid on a path. The outlines in a file are trusted: a font element only says which available
// font a glyph keeps for later editing.

#include "project/NuboZorp.h"

#include "core/WideStringBuffer.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroupPath.h"
#include "document/NuboObjectHiliteBox.h"
#include "document/NuboObjectPath.h"
#include "document/services/EffectSettings.h"
#include "geometry/math/Matrix2D.h"
#include "platform/fonts/FontMatch.h"
#include "project/NuboZorpAttributes.h"
#include "text/NuboFont.h"
#include "text/NuboFontManager.h"
#include "text/NuboObjectGlyph.h"
#include "text/NuboObjectGroupText.h"
#include "text/NuboObjectGroupTextArch.h"
#include "text/NuboObjectGroupTextPath.h"
#include "text/NuboObjectGroupTextVertical.h"

#include <cmath>
#include <string>

using namespace zorp;

namespace {

constexpr const char* kFontSources[] = {"sys", "file", "digi"};
constexpr const char* kGlyphTypes[] = {"h", "v", "p", "a"};
constexpr const char* kJustifications[] = {"l", "c", "r"};
constexpr const char* kArchTypes[] = {"ob", "ib", "ot", "it"};
constexpr const char* kCells[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
// Groups of texts on paths deeper than this are not read: a hostile file cannot exhaust the stack.
constexpr int32_t kMostGroupPathNesting = 256;
// The longest glyph name versions 4 and 5 keep.
constexpr uint32_t kMostGlyphNameLength = 10;

CZR_NuboObjectGlyph* AsGlyph(CZR_NuboObject& object)
{
    return object.GetKind() == kObjectKindGlyph ? dynamic_cast<CZR_NuboObjectGlyph*>(&object) : nullptr;
}

void WriteMatrixElement(CZR_XmlWriter& writer, const char* start, const CZR_Matrix2D& matrix)
{
    writer.WriteNarrow(start);
    for (int cell = 0; cell < 9; ++cell)
        WriteDoubleAttribute(writer, kCells[cell], matrix.m[cell / 3][cell % 3]);
    writer.WriteNarrow(" />\n");
}

// An available font by face name, or by the metric-compatible face that stands for it here.
CZR_NuboFont* FindAvailable(const NuboFontList& fonts, const std::u16string& name)
{
    if (name.empty())
        return nullptr;
    if (CZR_NuboFont* found = FindFontByName(fonts, name.c_str()))
        return found;
    const std::string replacement = MetricCompatibleFamilyName(WideStringBuffer(name.c_str()).ToUtf8String());
    if (replacement.empty())
        return nullptr;
    WideStringBuffer wide;
    wide.AssignUtf8(replacement.c_str());
    return FindFontByName(fonts, wide.GetText() ? wide.GetText() : u"");
}

// The arc placement matrix of an arched glyph: the glyph's matrices before its rotation are its
// shape matrix followed by the placement.
CZR_Matrix2D ArcPlacement(const CZR_NuboObjectGlyph& glyph)
{
    CZR_Matrix2D both;
    glyph.GetPreMatrix(both);
    CZR_Matrix2D shape = glyph.GetPreMatrixField();
    if (!shape.Invert())
        return both;
    CZR_Matrix2D placement;
    CZR_Matrix2D::Multiply(shape, both, placement);
    return placement;
}

// The rotation and skew of a glyph about its own pivot.
void TurnGlyph(CZR_NuboObjectGlyph& glyph)
{
    if (glyph.fontRotate != 0.0 || glyph.fontSkew != 0.0)
        glyph.SetRotateSkew(glyph.fontRotate, glyph.fontSkew);
}

} // namespace

// ---- Fonts -----------------------------------------------------------------------------------------------

void CZR_NuboZorp::WriteFontElement(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    CZR_NuboObjectGlyph* glyph = AsGlyph(object);
    if (!glyph)
        return;
    const CZR_NuboFont& font = glyph->font;
    const int32_t kind = font.GetKind();
    writer.WriteNarrow("<font");
    WriteKeywordAttribute(writer, "src", kind >= 1 && kind <= 3 ? kFontSources[kind - 1] : "");
    WriteTextAttribute(writer, "name", font.GetFaceName());
    WriteBoolAttribute(writer, "bold", font.bold != 0);
    WriteBoolAttribute(writer, "italic", font.italic != 0);
    writer.WriteNarrow(" >\n</font>\n");
}

bool CZR_NuboZorp::ReadFontElement(CZR_NuboObject& object, const XmlValue& element)
{
    CZR_NuboObjectGlyph* glyph = AsGlyph(object);
    if (!glyph)
        return false;
    CZR_NuboFont& font = glyph->font;
    const int32_t source = FindKeyword(element, "src", kFontSources, 3);
    // The outline in the file was read from the font the file names, whatever stands in for it here.
    if (source >= 0)
        glyph->outlineHang = source == 0 ? 1 : 0;
    WideStringBuffer name;
    const bool named = ReadText(element, "name", name);
    if (m_version == 3 && named && name.IsEmpty())
        name = font.GetFaceName();
    const std::u16string wanted = name.GetText() ? name.GetText() : u"";
    const CZR_NuboFont* found = nullptr;
    if (named && CurrentAvailableFonts) {
        const NuboFontList& fonts = *CurrentAvailableFonts;
        found = FindAvailable(fonts, wanted);
        if (!found && m_version >= 4) {
            found = FindAvailable(fonts, u"Arial");
            if (!found)
                found = FindAvailable(fonts, u"Helvetica");
            if (!found && fonts.size() >= 2)
                found = fonts[1].get();
        }
    }
    if (found) {
        font = *found;
        // The stand-in draws the glyph; the text keeps asking for the font it was given.
        if ((m_context.readFlags & kZorpReadExact) && named && !wanted.empty())
            font.SetFaceName(wanted.c_str());
    } else if (source == 0 && font.GetKind() != kFontKindSystem) {
        // The kind the file names; a system font is told by its name alone.
        const WideStringBuffer keep = font.GetFaceName().IsEmpty() ? name : font.GetFaceName();
        font.CreateByName(keep.GetText() ? keep.GetText() : u"");
    }
    bool flag = false;
    if (ReadBool(element, "bold", flag))
        font.bold = flag ? 1 : 0;
    if (ReadBool(element, "italic", flag))
        font.italic = flag ? 1 : 0;
    return true;
}

// ---- Glyphs ----------------------------------------------------------------------------------------------

void CZR_NuboZorp::WriteGlyphElement(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    CZR_NuboObjectGlyph* glyph = AsGlyph(object);
    if (!glyph)
        return;
    const bool later = m_version >= 4;
    writer.WriteNarrow("<glyph ");
    WriteObjectAttributes(*glyph, writer);
    WriteIntAttribute(writer, "glyph_id", glyph->glyphId);
    if (m_version >= 3)
        WriteIntAttribute(writer, "line", glyph->line);
    for (auto [name, value] : {std::pair{"ascent", glyph->ascent}, std::pair{"descent", glyph->descent},
                               std::pair{"leading", glyph->leading}, std::pair{"left_bearing", glyph->leftBearing},
                               std::pair{"right_bearing", glyph->rightBearing},
                               std::pair{"advance_width", glyph->advanceWidth}, std::pair{"font_size", glyph->fontSize},
                               std::pair{"font_tracking", glyph->fontTracking},
                               std::pair{"font_voffset", glyph->fontVOffset}, std::pair{"font_width", glyph->fontWidth},
                               std::pair{"font_rotate", glyph->fontRotate}, std::pair{"font_skew", glyph->fontSkew},
                               std::pair{"em", glyph->em}, std::pair{"em_xmin", glyph->emXMin},
                               std::pair{"em_xmax", glyph->emXMax}, std::pair{"em_ymin", glyph->emYMin},
                               std::pair{"em_ymax", glyph->emYMax}})
        WriteDoubleAttribute(writer, name, value);
    if (later) {
        WriteDoubleAttribute(writer, "justx", glyph->justX);
        WriteDoubleAttribute(writer, "justy", glyph->justY);
    }
    const int32_t typeCount = later ? 4 : 3;
    WriteKeywordAttribute(writer, "glyph_type",
                          glyph->glyphType >= 0 && glyph->glyphType < typeCount ? kGlyphTypes[glyph->glyphType] : "");
    writer.WriteNarrow(" >\n");
    WriteFont(*glyph, writer);
    WriteMatrixElement(writer, "<transform_glypho", glyph->transformGlypho);
    if (later && glyph->glyphType == kTextTypeArched)
        WriteMatrixElement(writer, "<transform_pathr", ArcPlacement(*glyph));
    WriteTransform(*glyph, writer);
    WritePathList(*glyph, writer);
    WriteRhinestone(*glyph, writer);
    WriteLattice(*glyph, writer);
    if (later) {
        WriteLinefill(*glyph, writer);
        WritePierce(*glyph, writer);
    }
    WritePatternFill(*glyph, writer);
    if (m_version >= 3)
        WriteGradientFill(*glyph, writer);
    if (m_version >= 5)
        WriteCmpreset(*glyph, writer);
    if (CZR_NuboObjectHiliteBox* box = glyph->GetHighlightBox()) {
        writer.WriteNarrow("<hilite_box ");
        WriteObjectAttributes(*box, writer);
        writer.WriteNarrow(" >\n");
        WriteTransform(*box, writer);
        WritePathList(*box, writer);
        writer.WriteNarrow("</hilite_box>\n");
    }
    writer.WriteNarrow("</glyph>\n");
}

bool CZR_NuboZorp::ReadGlyphElement(CZR_NuboObject& object, const XmlValue& element)
{
    CZR_NuboObjectGlyph* glyph = AsGlyph(object);
    if (!glyph)
        return false;
    const bool layer = LayerForm();
    const bool later = m_version >= 4;
    ReadObjectAttributes(*glyph, element);
    const WideStringBuffer& library = glyph->GetLibrary();
    if (m_version >= 3 && glyph->font.GetFaceName().IsEmpty() && !library.IsEmpty())
        m_context.NoteFontName(library.GetText());
    if (later && !(m_context.readFlags & kZorpReadExact) && glyph->GetName().Length() > kMostGlyphNameLength)
        glyph->SetName(WideStringBuffer());

    int32_t number = 0;
    if (ReadInt(element, "glyph_id", number))
        glyph->glyphId = static_cast<uint16_t>(number);
    if (m_version == 3 && !layer && ReadInt(element, "line", number))
        glyph->line = number;
    bool refused = false;
    for (auto [name, field] : {std::pair{"ascent", &glyph->ascent}, std::pair{"descent", &glyph->descent},
                               std::pair{"leading", &glyph->leading}, std::pair{"left_bearing", &glyph->leftBearing},
                               std::pair{"right_bearing", &glyph->rightBearing},
                               std::pair{"advance_width", &glyph->advanceWidth},
                               std::pair{"font_size", &glyph->fontSize}, std::pair{"font_tracking", &glyph->fontTracking},
                               std::pair{"font_voffset", &glyph->fontVOffset},
                               std::pair{"font_width", &glyph->fontWidth}, std::pair{"font_rotate", &glyph->fontRotate},
                               std::pair{"font_skew", &glyph->fontSkew}})
        refused = ReadFiniteDouble(element, name, *field) == ReadResult::Refused || refused;
    // An em of 0 or below would make the unit scale infinite: it keeps the default.
    glyph->em = 1024.0;
    double em = 0.0;
    if (ReadFiniteDouble(element, "em", em) == ReadResult::Read) {
        if (em > 0.0)
            glyph->em = em;
        else
            refused = true;
    }
    glyph->ResetUnitScale();
    for (auto [name, field] : {std::pair{"em_xmin", &glyph->emXMin}, std::pair{"em_xmax", &glyph->emXMax},
                               std::pair{"em_ymin", &glyph->emYMin}, std::pair{"em_ymax", &glyph->emYMax}})
        refused = ReadFiniteDouble(element, name, *field) == ReadResult::Refused || refused;
    glyph->loadBox = PathBox{glyph->emXMin, glyph->emYMin, glyph->emXMax, glyph->emYMax};
    if (later)
        refused = !ReadFiniteDoubles(element, {{"justx", &glyph->justX}, {"justy", &glyph->justY}}) || refused;
    const int32_t type = FindKeyword(element, "glyph_type", kGlyphTypes, later ? 4 : 3);
    if (type >= 0)
        glyph->glyphType = type;
    if (refused)
        NotePartlyRead();

    bool fontKnown = false;
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        if (name.Equals(u"font", true)) {
            if (m_version == 3 && !layer)
                glyph->font.SetFaceName(library.GetText());
            ReadFont(*glyph, child);
            fontKnown = true;
        } else if (name.Equals(layer ? u"outlines" : u"path_list", true)) {
            if (!fontKnown)
                glyph->font.CreateByName(library.GetText() ? library.GetText() : u"");
            ReadPathList(*glyph, child);
        } else if (name.Equals(u"transform_glypho", true)) {
            ReadMatrix(glyph->transformGlypho, child);
        } else if (!layer && name.Equals(u"transform_pathr", true)) {
            CZR_Matrix2D matrix = ArcPlacement(*glyph);
            ReadTransformPathr(matrix, child);
            glyph->SetGlyphMatrix(matrix);
        } else if (name.Equals(u"transform", true)) {
            ReadTransform(*glyph, child);
        } else if (name.Equals(u"hilite_box", true)) {
            if (CZR_NuboObjectHiliteBox* box = glyph->GetHighlightBox())
                ReadHiliteBox(*box, child);
        } else if (name.Equals(u"rhinestone", true) || name.Equals(u"lattice", true) ||
                   name.Equals(u"pattern_fill", true) || (m_version >= 3 && !layer && name.Equals(u"gradient_fill", true)) ||
                   (later && (name.Equals(u"linefill", true) || name.Equals(u"pierce", true))) ||
                   (m_version >= 5 && name.Equals(u"cmpreset", true))) {
            ReadDecorationChild(*glyph, name, child);
        }
    });

    if (layer && glyph->glyphType == kTextTypePath)
        glyph->SetMatrix(glyph->transformGlypho, kMatrixCommit | kMatrixBookkeepingOnly);
    glyph->SetMatrix(glyph->GetMatrix(), 0);
    int32_t style = kStyleNormal;
    glyph->GetStyle(style);
    if (layer) {
        TurnGlyph(*glyph);
        glyph->SetStyle(style, true);
    } else {
        glyph->SetStyle(style, true);
        if (const CZR_NuboRhinestoneSettings* own = glyph->GetRhinestoneSettings()) {
            CZR_NuboRhinestoneSettings copy = *own;
            glyph->SetRhinestoneSettings(&copy, true);
        }
    }
    return true;
}

bool CZR_NuboZorp::ReadHiliteBoxElement(CZR_NuboObject& box, const XmlValue& element)
{
    ReadObjectAttributes(box, element);
    const bool layer = LayerForm();
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        if (name.Equals(layer ? u"outlines" : u"path_list", true))
            ReadPathList(box, child);
        else if (name.Equals(u"transform", true))
            ReadTransform(box, child);
    });
    if (auto* own = dynamic_cast<CZR_NuboObjectHiliteBox*>(&box))
        own->BindCorners();
    box.SetMatrix(box.GetMatrix(), 0);
    return true;
}

// ---- Text elements ---------------------------------------------------------------------------------------

std::unique_ptr<CZR_NuboObject> CZR_NuboZorp::CreateTextObject(const WideStringBuffer& name)
{
    if (name.Equals(u"group_text", true))
        return std::make_unique<CZR_NuboObjectGroupText>();
    if (name.Equals(u"group_text_vert", true))
        return std::make_unique<CZR_NuboObjectGroupTextVertical>();
    if (name.Equals(u"group_text_path", true))
        return std::make_unique<CZR_NuboObjectGroupTextPath>();
    if (m_version >= 4 && name.Equals(u"group_text_arch", true))
        return std::make_unique<CZR_NuboObjectGroupTextArch>(2.0, kArchOutside);
    return nullptr;
}

void CZR_NuboZorp::WriteGroupTextElement(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    CZR_NuboObjectGroupText* text = AsText(&object);
    if (!text)
        return;
    const bool later = m_version >= 4;
    const int32_t type = text->GetTextType();
    const char* element = "group_text";
    if (type == kTextTypeVertical)
        element = "group_text_vert";
    else if (type == kTextTypePath)
        element = "group_text_path";
    else if (type == kTextTypeArched && later)
        element = "group_text_arch";
    writer.WriteNarrow("<").WriteNarrow(element).WriteNarrow(" ");
    WriteObjectAttributes(*text, writer);
    if (later) {
        const int32_t justify = text->GetJustifyCode();
        WriteKeywordAttribute(writer, "justify", justify >= 0 && justify < 3 ? kJustifications[justify] : "");
        WriteDoubleAttribute(writer, "lspace", text->GetLineSpace());
        if (auto* arch = dynamic_cast<CZR_NuboObjectGroupTextArch*>(text); arch && type == kTextTypeArched) {
            const int32_t archType = arch->GetArchType();
            WriteKeywordAttribute(writer, "arch_tp", archType >= 0 && archType < 4 ? kArchTypes[archType] : "");
            WriteDoubleAttribute(writer, "arch_radius", arch->GetArchRadius());
            WriteIntAttribute(writer, "arch_angle", arch->GetArchAngle());
        }
    }
    writer.WriteNarrow(" >\n");
    WriteTransform(*text, writer);
    WriteRhinestone(*text, writer);
    WriteLattice(*text, writer);
    if (later) {
        WriteLinefill(*text, writer);
        WritePierce(*text, writer);
    }
    WriteChildren(*text, writer);
    writer.WriteNarrow("</").WriteNarrow(element).WriteNarrow(">\n");
}

// The text's own decoration settings, which a save writes: kept on the text alone, so that the
// glyphs read after them keep their own.
void CZR_NuboZorp::ReadTextDecoration(CZR_NuboObject& text, const WideStringBuffer& name, const XmlValue& child)
{
    if (name.Equals(u"rhinestone", true)) {
        CZR_NuboRhinestoneSettings settings;
        if (ReadRhinestone(settings, child))
            text.CZR_NuboObject::SetRhinestoneSettings(&settings, false);
    } else if (name.Equals(u"lattice", true)) {
        CZR_NuboLatticeSettings settings;
        if (ReadLattice(settings, child))
            text.CZR_NuboObject::SetLatticeSettings(&settings, false);
    } else if (m_version >= 4 && name.Equals(u"linefill", true)) {
        CZR_NuboLineFillSettings settings;
        if (ReadLinefill(settings, child))
            text.CZR_NuboObject::SetLineFillSettings(&settings, false);
    } else if (m_version >= 4 && name.Equals(u"pierce", true)) {
        CZR_NuboPierceSettings settings;
        if (ReadPierce(settings, child))
            text.CZR_NuboObject::SetPierceSettings(&settings, false);
    }
}

bool CZR_NuboZorp::ReadGroupTextElement(CZR_NuboObject& object, const XmlValue& element)
{
    CZR_NuboObjectGroupText* text = AsText(&object);
    if (!text)
        return false;
    const bool later = m_version >= 4;
    const bool layer = LayerForm();
    ReadObjectAttributes(*text, element);
    auto* arch = dynamic_cast<CZR_NuboObjectGroupTextArch*>(text);
    if (later) {
        const int32_t justify = FindKeyword(element, "justify", kJustifications, 3);
        if (justify >= 0)
            text->StoreJustify(justify);
        double lspace = 0.0;
        const ReadResult read = ReadFiniteDouble(element, "lspace", lspace);
        if (read == ReadResult::Read)
            text->StoreLineSpace(lspace);
        else if (read == ReadResult::Refused)
            NotePartlyRead();
        if (arch && text->GetTextType() == kTextTypeArched) {
            const int32_t archType = FindKeyword(element, "arch_tp", kArchTypes, 4);
            if (archType >= 0)
                arch->SetArchType(archType);
            double radius = 0.0;
            // A radius of 0, below 0 or not a number would put every glyph on one point or
            // nowhere: the text keeps its own.
            const ReadResult radiusRead = ReadFiniteDouble(element, "arch_radius", radius);
            if (radiusRead == ReadResult::Refused || (radiusRead == ReadResult::Read && !arch->SetArchRadius(radius)))
                NotePartlyRead();
            int32_t angle = 0;
            if (ReadInt(element, "arch_angle", angle))
                arch->SetArchAngle(angle, false);
        }
    }
    const bool onPath = text->GetTextType() == kTextTypePath;
    text->GetPendingGlyphs().clear();
    CZR_Matrix2D matrix;
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        if (name.Equals(u"glyph", true)) {
            auto glyph = std::make_unique<CZR_NuboObjectGlyph>();
            ReadGlyph(*glyph, child);
            if (onPath) {
                text->GetPendingGlyphs().push_back(std::move(glyph));
                return;
            }
            CZR_NuboObjectGlyph* held = glyph.get();
            if (text->InsertGlyphRaw(std::move(glyph)) && !layer)
                TurnGlyph(*held);
        } else if (name.Equals(u"transform", true)) {
            if (later)
                ReadTransformMatrix(matrix, child);
            else
                ReadTransform(*text, child);
        } else {
            ReadTextDecoration(*text, name, child);
        }
    });
    if (later && text->GetTextType() == kTextTypeHorizontal) {
        int32_t line = 1;
        for (long i = 0; i < text->GetGlyphCount(); ++i) {
            CZR_NuboObjectGlyph* glyph = text->GlyphAtIndex(i);
            if (!glyph)
                continue;
            glyph->line = line;
            if (glyph->glyphId == 10)
                ++line;
        }
    }
    const bool stays = onPath || text->GetChildCount() > 0 || (m_context.readFlags & kZorpReadKeepEmptyTexts);
    if (!stays) {
        if (later)
            m_context.dataError = 1;
        NotePartlyRead();
        return false;
    }
    if (later) {
        if (arch && text->GetTextType() == kTextTypeArched) {
            const int32_t archType = arch->GetArchType();
            if (archType == kArchOutside || archType == kArchInside)
                arch->LayoutGlyphs();
        }
        text->SetMatrix(matrix, kMatrixCommit | kMatrixBookkeepingOnly);
    }
    return true;
}

// ---- The group of a text on a path ------------------------------------------------------------------------

std::unique_ptr<CZR_NuboObject> CZR_NuboZorp::CreateGroupPathObject()
{
    return std::make_unique<CZR_NuboObjectGroupPath>();
}

void CZR_NuboZorp::PlaceTextOnPath(CZR_NuboObject& groupPath, double startLength)
{
    auto* group = dynamic_cast<CZR_NuboObjectGroupPath*>(&groupPath);
    if (!group)
        return;
    if (CZR_NuboObjectGroupText* text = AsText(group->GetText()))
        if (auto* onPath = dynamic_cast<CZR_NuboObjectGroupTextPath*>(text))
            if (!onPath->GetPendingGlyphs().empty() && onPath->GetChildCount() == 0) {
                // The glyphs read wait in the text until its guide is in place; without a guide
                // they keep their straight run rather than being lost.
                group->ReattachTextToPath(startLength);
                onPath->AttachPendingGlyphs();
                return;
            }
    group->ReattachTextToPath(startLength);
}

void CZR_NuboZorp::WriteGroupPathElement(CZR_NuboObject& groupPath, CZR_XmlWriter& writer)
{
    writer.WriteNarrow("<group_path ");
    WriteObjectAttributes(groupPath, writer);
    if (groupPath.GetChildCount() == 2) {
        CZR_NuboObject* path = groupPath.GetChild(0);
        if (path->GetKind() == kObjectKindTextGroup)
            path = groupPath.GetChild(1);
        if (path->GetKind() != kObjectKindTextGroup)
            if (auto* guide = dynamic_cast<CZR_NuboObjectPath*>(path->GetOutlineReplacement()))
                WriteDoubleAttribute(writer, "start_length", guide->GetTextOffset());
    }
    writer.WriteNarrow(" >\n");
    WriteTransform(groupPath, writer);
    writer.WriteNarrow("<objects>\n");
    WriteChildren(groupPath, writer);
    writer.WriteNarrow("</objects>\n</group_path>\n");
}

bool CZR_NuboZorp::ReadGroupPathElement(CZR_NuboObject& groupPath, const XmlValue& element)
{
    if (auto* members = dynamic_cast<CZR_NuboObjectGroup*>(&groupPath))
        members->GetMemberIds().clear();
    ReadObjectAttributes(groupPath, element);
    double startLength = 0.0;
    if (ReadFiniteDouble(element, "start_length", startLength) == ReadResult::Refused)
        NotePartlyRead();
    CZR_Matrix2D saved;
    if (m_nesting >= kMostGroupPathNesting) {
        NotePartlyRead();
        return true;
    }
    ++m_nesting;
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        if (name.Equals(u"transform", true)) {
            ReadTransform(groupPath, child);
            saved = groupPath.GetMatrix();
            groupPath.SetMatrix(CZR_Matrix2D(), kMatrixCommit | kMatrixBookkeepingOnly);
            return;
        }
        if (!name.Equals(u"objects", true))
            return;
        std::unique_ptr<CZR_NuboObject> text;
        std::unique_ptr<CZR_NuboObject> path;
        ForEachChildElement(child, [&](const WideStringBuffer& childName, const XmlValue& grandChild) {
            std::unique_ptr<CZR_NuboObject> made = CreateObjectFromElement(childName, grandChild);
            if (!made)
                return;
            if (made->GetKind() == kObjectKindTextGroup) {
                made->SetMatrix(CZR_Matrix2D(), kMatrixCommit | kMatrixBookkeepingOnly);
                text = std::move(made);
            } else {
                made->Transform(CZR_Matrix2D(), kMatrixCommit);
                path = std::move(made);
            }
        });
        if (text && path) {
            // A group read twice keeps its last pair.
            groupPath.RemoveAllChildren(true);
            m_context.ResolvePendingSelection(path.get());
            m_context.ResolvePendingSelection(text.get());
            groupPath.AddChild(std::move(path));
            groupPath.AddChild(std::move(text));
        } else {
            NotePartlyRead();
        }
    });
    --m_nesting;
    PlaceTextOnPath(groupPath, startLength);
    groupPath.SetMatrix(saved, kMatrixCommit | kMatrixBookkeepingOnly);
    return true;
}
