// Typing and the text attributes: the glyphs the text tools add and delete, the current text
// font and attributes, the font menu's commands and the text size the panels show.

#include "workspace/NuboWorkspaceUI.h"

#include "canvas/NuboControlMatUI.h"
#include "document/NuboDefaultStyle.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "text/NuboFont.h"
#include "text/NuboFontManager.h"
#include "text/NuboGlyphAttr.h"
#include "text/NuboObjectGlyph.h"
#include "text/NuboObjectGroupText.h"
#include "text/NuboTextServices.h"
#include "canvas/options/NuboFontDialogs.h"
#include "canvas/options/NuboFontPreviewDialog.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>

#include <cmath>

namespace {

constexpr unsigned kDeleteTextLabel = 746;
constexpr unsigned kAddTextLabel = 757;
constexpr unsigned kSelectFontLabel = 758;

// The glyph kind a new text of the tool gets.
int32_t LayoutOfTool(int tool)
{
    switch (tool) {
    case 3:
        return kTextLayoutVertical;
    case 4:
        return kTextLayoutOnPath;
    case 29:
        return kTextLayoutArched;
    default:
        return kTextLayoutHorizontal;
    }
}

CZR_NuboFontManager* FontsOfWindow()
{
    CZR_NuboApplicationDocument* holder = GetActiveApplicationDocument();
    return holder ? holder->GetFontManager() : nullptr;
}

// Pushes the action when the change counter moved; answers whether it did.
template <typename Window>
bool PushIfChanged(Window& window, std::unique_ptr<NuboUndoRecorder> action)
{
    if (!action || GetObjectChangeCounter() == 0)
        return false;
    action->EndAction(0);
    window.PushUndoAction(std::move(action));
    return true;
}

} // namespace

bool CZR_NuboWorkspaceUI::AddGlyph(int character, int tool)
{
    if (!m_document || !m_document->GetCurrentPage()) {
        // Without a page the glyph is still tried, so a font that cannot give it is told apart.
        AddGlyphInStep(character, tool, nullptr);
        return false;
    }
    ResetObjectChangeCounter();
    std::unique_ptr<NuboUndoRecorder> action = NewUndoAction(kAddTextLabel, 0);
    if (action)
        action->BeginAction(0);
    const bool added = AddGlyphInStep(character, tool, action.get());
    PushIfChanged(*this, std::move(action));
    RedrawCanvas(0);
    RefreshLayersPanel(false);
    return added;
}

bool CZR_NuboWorkspaceUI::AddGlyphInStep(int character, int tool, NuboUndoRecorder* action)
{
    if (character <= 0 || character > 0xFFFF)
        return false;
    CZR_NuboControlMatUI* canvas = GetCanvas();
    if (m_document && !(canvas && canvas->IsCaretOn())) {
        // No caret shows where the text goes: it starts at the insertion point, kept on the mat.
        double x = 0, y = 0;
        m_document->GetInsertionPoint(x, y);
        const double whole = std::floor(CurrentGlyphAttr().size);
        if (y < whole)
            y += whole;
        if (canvas && !canvas->IsDocumentPointVisible(x, y))
            canvas->GetPlacementCorner(x, y);
        m_document->SetInsertionPoint(x, y);
    }
    CZR_NuboGlyphAttr& current = CurrentGlyphAttr();
    auto glyph = std::make_unique<CZR_NuboObjectGlyph>();
    CZR_NuboGlyphRequest request;
    request.character = static_cast<uint16_t>(character);
    request.font = &current.font;
    request.fontSize = current.size;
    request.glyphType = LayoutOfTool(tool);
    request.fontWidth = current.width;
    request.tracking = current.tracking;
    request.verticalOffset = current.verticalOffset;
    request.rotation = current.rotation;
    request.skew = current.skew;
    request.rotateType = current.rotateType;
    request.styleCode = current.styleCode;
    if (!glyph->LoadGlyph(request))
        return false;
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page)
        return false;
    if (CZR_NuboFontManager* fonts = FontsOfWindow())
        (void)fonts->AddProjectFont(&current.font);
    const bool singleLine = glyph->singleLine != 0;
    const bool startsText = page->GetSelectedText() == nullptr;
    // A letter typed into a text looks like the letter it follows (or the first one), not like a
    // bare new object.
    if (CZR_NuboObjectGroupText* into = startsText ? nullptr : AsText(page->GetSelectedText()))
        if (const CZR_NuboObjectGlyph* neighbour = into->GlyphAtIndex(std::max(into->GetCaret() - 1, 0L)))
            neighbour->CopyAppearance(*glyph, singleLine ? kCopyStroke : kCopyStroke | kCopyFill);
    std::unique_ptr<CZR_NuboObject> object = std::move(glyph);
    const bool added = page->AddObject(object, kAddWithLayerColor, action);
    // A text started here is dressed as every other new object is, in the current default fill
    // and stroke, rather than the bare grey outline an object is born with.
    if (added && startsText)
        if (CZR_NuboObject* text = page->GetSelectedText()) {
            CZR_NuboDefaultStyle::Get().ApplyStroke(*text);
            // A single-line font draws lines only: it never takes a fill.
            if (!singleLine)
                CZR_NuboDefaultStyle::Get().ApplyFill(*text);
        }
    if (added && canvas)
        canvas->UpdateTextCaret();
    for (CZR_NuboObject* each : page->GetSelection().GetObjects())
        each->UpdateBounds();
    return added;
}

bool CZR_NuboWorkspaceUI::UpdateGlyphs(const WideStringBuffer& wanted)
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page)
        return false;
    // What can become a glyph: no control codes but line breaks, and no lone surrogate halves.
    std::u16string target;
    const char16_t* text = wanted.GetText();
    for (size_t i = 0, n = text ? wanted.Length() : 0; i < n; ++i) {
        const char16_t c = text[i];
        if ((c < 0x20 && c != u'\n') || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF) || c >= 0xFFFE)
            continue;
        target.push_back(c);
    }
    const int tool = m_document->GetToolData().toolCode;
    CZR_NuboObject* selected = page->GetSelectedText();
    CZR_NuboObjectGroupText* own = selected ? AsText(selected) : nullptr;
    std::u16string current;
    if (own) {
        WideStringBuffer buffer;
        own->GetText(buffer, 0, false);
        if (buffer.GetText())
            current.assign(buffer.GetText(), buffer.Length());
    }
    // The characters both share at the start and at the end stay; those between are replaced.
    size_t head = 0;
    while (head < current.size() && head < target.size() && current[head] == target[head])
        ++head;
    size_t tail = 0;
    while (tail < current.size() - head && tail < target.size() - head &&
           current[current.size() - 1 - tail] == target[target.size() - 1 - tail])
        ++tail;
    const size_t removed = current.size() - head - tail;
    ResetObjectChangeCounter();
    std::unique_ptr<NuboUndoRecorder> action = NewUndoAction(kAddTextLabel, 0);
    if (action)
        action->BeginAction(0);
    if (own && removed > 0) {
        own->SetCaret(static_cast<long>(head + removed));
        for (size_t i = 0; i < removed; ++i)
            if (NuboTextServices::DeleteChars(*selected, 1, action.get()) <= 0)
                break;
    }
    if (own)
        own->SetCaret(static_cast<long>(head));
    // No more new characters at once than a text on a mat can sensibly hold.
    const size_t inserted = std::min(target.size() - head - tail, kMaxTypedCharacters);
    for (size_t i = head; i < head + inserted; ++i)
        if (!AddGlyphInStep(target[i], tool, action.get()))
            break;
    for (CZR_NuboObject* each : page->GetSelection().GetObjects())
        each->UpdateBounds();
    PushIfChanged(*this, std::move(action));
    ResetObjectChangeCounter();
    RedrawCanvas(0);
    RefreshLayersPanel(false);
    OnSelectionChanged(&page->GetSelection(), 0);
    return true;
}

bool CZR_NuboWorkspaceUI::GetSelectedTextString(WideStringBuffer& out)
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    CZR_NuboObject* selected = page ? page->GetSelectedText() : nullptr;
    CZR_NuboObjectGroupText* text = selected ? AsText(selected) : nullptr;
    if (!text)
        return false;
    text->GetText(out, 0, true);
    return true;
}

bool CZR_NuboWorkspaceUI::DeleteTextAtCursor(bool backspace)
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page)
        return false;
    ResetObjectChangeCounter();
    std::unique_ptr<NuboUndoRecorder> action = NewUndoAction(kDeleteTextLabel, 0);
    if (action)
        action->BeginAction(0);
    long removed = 0;
    if (CZR_NuboObject* text = page->GetSelectedText())
        removed = NuboTextServices::DeleteChars(*text, backspace ? 1 : 2, action.get());
    if (removed > 0) {
        for (CZR_NuboObject* each : page->GetSelection().GetObjects())
            each->UpdateBounds();
        PushIfChanged(*this, std::move(action));
    }
    RefreshLayersPanel(false);
    return true;
}

bool CZR_NuboWorkspaceUI::RemoveEmptySelectedTexts(CZR_NuboSelection* selection)
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page || !selection || selection->IsEmpty() || !selection->IsTextSelection())
        return false;
    ResetObjectChangeCounter();
    std::unique_ptr<NuboUndoRecorder> action = NewUndoAction(kDeleteTextLabel, 0);
    if (action)
        action->BeginAction(0);
    if (selection->DeleteEmptyTexts(page, action.get())) {
        if (action) {
            action->EndAction(0);
            PushUndoAction(std::move(action));
        }
        RefreshLayersPanel(false);
    }
    if (!selection->IsEmpty())
        return false;
    UpdateSelectionMenus();
    RedrawCanvas(0);
    return true;
}

void CZR_NuboWorkspaceUI::SetGlyphFont(const CZR_NuboFont* font)
{
    if (!font)
        return;
    CurrentGlyphAttr().font = *font;
    CurrentGlyphAttr().differs[kDiffersFont] = 0;
    UpdatePropertySections();
}

void CZR_NuboWorkspaceUI::SetGlyphAttributes(CZR_NuboSelection* selection)
{
    if (!selection)
        return;
    CZR_NuboGlyphAttr record;
    CZR_NuboObject* only = nullptr;
    if (selection->CountObjects(&only) == 1 && only) {
        CZR_NuboObject* text = only->GetKind() == kObjectKindTextOnPath ? GetTextOfTextOnPathGroup(only) : only;
        if (CZR_NuboObjectGroupText* own = AsText(text)) {
            own->GetSelectedGlyphs(record);
            record.glyphs.clear();
            TakeTextAttributesFromGlyphs(record);
            return;
        }
    }
    NuboObjectList glyphs;
    for (CZR_NuboObject* each : selection->GetObjects()) {
        CZR_NuboObject* text = each->GetKind() == kObjectKindTextOnPath ? GetTextOfTextOnPathGroup(each) : each;
        if (text && AsText(text))
            NuboTextServices::AppendGlyphs(*text, glyphs);
    }
    if (glyphs.empty())
        return;
    NuboTextServices::CollectFromGlyphs(record, glyphs);
    record.glyphs.clear();
    TakeTextAttributesFromGlyphs(record);
}

void CZR_NuboWorkspaceUI::SetCurrentTextAttributes(const CZR_NuboGlyphAttr& attributes)
{
    CZR_NuboGlyphAttr& current = CurrentGlyphAttr();
    if (&attributes != &current)
        current = attributes;
    for (uint8_t& flag : current.differs)
        flag = 0;
    UpdatePropertySections();
}

void CZR_NuboWorkspaceUI::TakeTextAttributesFromGlyphs(const CZR_NuboGlyphAttr& attributes)
{
    CZR_NuboGlyphAttr& current = CurrentGlyphAttr();
    if (&attributes != &current)
        current = attributes;
    current.glyphs.clear();
    if (current.size > 0)
        m_textSize = current.size;
    UpdatePropertySections();
}

void CZR_NuboWorkspaceUI::SetTextSize(double size)
{
    if (size > 0) {
        CurrentGlyphAttr().size = size;
        CurrentGlyphAttr().differs[kDiffersSize] = 0;
        m_textSize = size;
    }
    UpdatePropertySections();
}

void CZR_NuboWorkspaceUI::SetTextFont(const CZR_NuboFont* font, int index, int flags)
{
    (void)index;
    if (!font)
        return;
    const CZR_NuboFont copy = *font;
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    const int tool = m_document ? m_document->GetToolData().toolCode : 0;
    bool stepped = false;
    if (page && page->GetSelection().IsTextSelection()) {
        // With the selection or node tool the whole text takes the font; with a text tool the
        // highlighted characters, or the whole text being typed when none are highlighted (the
        // letters typed so far change as the user sees the font chosen).
        bool wholeText = tool == 0 || tool == 1;
        if (!wholeText) {
            bool highlighted = false;
            for (CZR_NuboObject* each : page->GetSelection().GetSelectedTexts())
                if (const CZR_NuboObjectGroupText* text = AsText(each)) {
                    long first = 0, end = 0;
                    text->GetSelectionRange(first, end);
                    highlighted = highlighted || first != end;
                }
            wholeText = !highlighted;
        }
        std::unique_ptr<NuboUndoRecorder> action;
        if (flags & 8) {
            ResetObjectChangeCounter();
            action = NewUndoAction(kSelectFontLabel, 0);
            if (action)
                action->BeginAction(0);
        }
        const long changed =
            page->GetSelection().ApplyTextStyle(&copy, nullptr, FontsOfWindow(), wholeText, action.get());
        if (changed > 0) {
            for (CZR_NuboObject* each : page->GetSelection().GetObjects())
                each->UpdateBounds();
            stepped = PushIfChanged(*this, std::move(action));
            RedrawCanvas(0);
        }
    }
    CZR_NuboGlyphAttr& current = CurrentGlyphAttr();
    current.font = copy;
    current.differs[kDiffersFont] = 0;
    // Chosen while typing, the font holds for the next characters: the text tool skips reading
    // the attributes back from the glyph before the caret once.
    CZR_NuboControlMatUI* canvas = GetCanvas();
    const bool textTool = tool == 2 || tool == 3 || tool == 4 || tool == 29;
    current.fontChosen = canvas && canvas->IsCaretOn() && textTool;
    // The step's push showed the panels before the font above became the current one: they are
    // shown again, or the Text section would name the font the text had before.
    if ((flags & (1 | 0x10 | 4)) || stepped)
        UpdatePropertySections();
}

void CZR_NuboWorkspaceUI::ApplyFont(int fontIndex, int flags)
{
    CZR_NuboFontManager* fonts = FontsOfWindow();
    if (!fonts || fontIndex < 0)
        return;
    SetTextFont(fonts->GetFont(fontIndex, 0), fontIndex, flags);
}

bool CZR_NuboWorkspaceUI::OnFontMenuCommand(int id)
{
    CZR_NuboFontManager* fonts = FontsOfWindow();
    if (!fonts || id < kFontCommandFirst)
        return false;
    const int index = id - kFontCommandFirst;
    if (index >= static_cast<int>(fonts->availableFonts.size()))
        return false;
    SetTextFont(fonts->GetFont(index, 0), index, 9);
    return true;
}

void CZR_NuboWorkspaceUI::ShowFontPreviewDialog()
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    CZR_NuboFontManager* fonts = FontsOfWindow();
    if (!page || !fonts)
        return;
    CZR_NuboFontPreviewDialog dialog(fonts, CZR_NuboFontPreviewDialog::SelectedText(page->GetSelection()));
    if (dialog.RunModal(kFontPreviewTemplate, m_window) == IDOK && dialog.GetChosenFont() >= 0)
        ApplyFont(dialog.GetChosenFont(), 9);
}

int CZR_NuboWorkspaceUI::AddFavoriteFont(const CZR_NuboFont* font)
{
    CZR_NuboFontManager* fonts = FontsOfWindow();
    return fonts && font ? fonts->AddFont(font) : -1;
}

int CZR_NuboWorkspaceUI::RemoveFavoriteFont(const CZR_NuboFont* font)
{
    CZR_NuboFontManager* fonts = FontsOfWindow();
    return fonts && font ? fonts->RemoveFont(font) : -1;
}

void CZR_NuboWorkspaceUI::ResolveMissingFonts()
{
    CZR_NuboFontManager* fonts = FontsOfWindow();
    if (!m_document || !fonts)
        return;
    // The faces the glyphs name, each once, in the order they are met.
    std::vector<std::u16string> missing;
    std::vector<CZR_NuboObject*> pending;
    for (size_t i = 0; i < m_document->GetPageCount(); ++i)
        if (CZR_NuboPage* page = m_document->GetPage(i))
            if (page->GetRoot())
                pending.push_back(page->GetRoot());
    while (!pending.empty()) {
        CZR_NuboObject* object = pending.back();
        pending.pop_back();
        if (auto* glyph = dynamic_cast<CZR_NuboObjectGlyph*>(object)) {
            const char16_t* face = glyph->font.GetFaceName().GetText();
            const std::u16string name = face ? face : u"";
            // A face with a metric-compatible installed stand-in ("Arial") is not missing.
            if (!name.empty() && !FindFontOrCompatible(fonts->availableFonts, name.c_str()) &&
                std::find(missing.begin(), missing.end(), name) == missing.end())
                missing.push_back(name);
            continue;
        }
        for (const auto& child : object->GetChildren())
            pending.push_back(child.get());
    }
    FontReplacementTable table;
    for (const std::u16string& name : missing) {
        CZR_NuboFontMissingDialog dialog(&fonts->availableFonts, name);
        if (dialog.RunModal(kFontMissingTemplate, m_window, kFontMissingDialogContext) != IDOK)
            continue;
        if (FindFontByName(fonts->availableFonts, dialog.GetReplacement().c_str()))
            table[name] = dialog.GetReplacement();
    }
    if (table.empty())
        return;
    for (size_t i = 0; i < m_document->GetPageCount(); ++i)
        if (CZR_NuboPage* page = m_document->GetPage(i))
            if (page->GetRoot())
                page->GetRoot()->ReplaceFonts(table, 0);
}
