#include "workspace/panels/NuboPropertiesSectionUI4Text.h"

#include "canvas/options/NuboFooterSectionUI.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "text/NuboFont.h"
#include "text/NuboFontManager.h"
#include "text/NuboGlyphAttr.h"
#include "workspace/NuboWorkspaceUI.h"

#include <cmath>

namespace {

constexpr int kViewList = 1118;
constexpr int kFontListId = 1086;
constexpr int kFavourite = 1026;
constexpr int kBold = 1087;
constexpr int kItalic = 1024;
constexpr int kReload = 1025;
constexpr int kLoadFile = 1682;
constexpr int kJustifyLeft = 1919;
constexpr int kJustifyCentre = 1409;
constexpr int kJustifyRight = 1410;
constexpr int kSizeBox = 1116;
constexpr int kWidthBox = 1121;
constexpr int kTrackingBox = 1125;
constexpr int kLeadingBox = 1599;
constexpr int kOffsetBox = 1127;
constexpr int kRotationTypeList = 1123;
constexpr int kAngleBox = 1128;
constexpr int kAngleYBox = 1129;

constexpr unsigned kTextSizeLabel = 783;
constexpr unsigned kCharWidthLabel = 784;
constexpr unsigned kTrackingLabel = 785;
constexpr unsigned kOffsetLabel = 786;
constexpr unsigned kRotateLabel = 788;
constexpr unsigned kSkewLabel = 789;
constexpr unsigned kBoldLabel = 790;
constexpr unsigned kItalicLabel = 791;
// The alignment and leading edits carry names of their own rather than "Bold text" and
// "Text tracking", so the Undo menu says what they undo.
constexpr unsigned kAlignmentLabel = 62802;
constexpr unsigned kLeadingLabel = 62803;

constexpr double kSmallestSize = 0.05;
constexpr const char16_t* kSeparatorRow = u"----------------";
constexpr int kRowHeight = 20;
constexpr int kDropWidth = 300;

CZR_NuboFontManager* Fonts()
{
    CZR_NuboApplicationDocument* holder = GetActiveApplicationDocument();
    return holder ? holder->GetFontManager() : nullptr;
}

bool IsChecked(const CZR_Control& button)
{
    HWND window = const_cast<CZR_Control&>(button).GetWindow();
    return window && SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Press(CZR_Control& button, bool pressed)
{
    if (HWND window = button.GetWindow())
        SendMessageW(window, BM_SETSTATE, pressed ? TRUE : FALSE, 0);
}

} // namespace

CZR_NuboPropertiesSectionUI4Text::~CZR_NuboPropertiesSectionUI4Text() = default;

bool CZR_NuboPropertiesSectionUI4Text::OnInitDialog()
{
    AttachControls();
    InitControls();
    Refresh();
    return true;
}

bool CZR_NuboPropertiesSectionUI4Text::AttachControls()
{
    HWND* window = GetWindowPtr();
    const LONG_PTR user = GetUserValue();
    bool ok = true;
    const std::pair<CZR_Control*, int> binds[] = {
        {&m_viewList, kViewList},    {&m_fontList, kFontListId},       {&m_favourite, kFavourite},
        {&m_bold, kBold},            {&m_italic, kItalic},             {&m_reload, kReload},
        {&m_loadFile, kLoadFile},    {&m_left, kJustifyLeft},          {&m_centre, kJustifyCentre},
        {&m_right, kJustifyRight},   {&m_size, kSizeBox},              {&m_width, kWidthBox},
        {&m_tracking, kTrackingBox}, {&m_leading, kLeadingBox},        {&m_offset, kOffsetBox},
        {&m_rotationType, kRotationTypeList}, {&m_angle, kAngleBox}, {&m_angleY, kAngleYBox}};
    for (const auto& [control, item] : binds)
        ok = control->AttachToDialogItem(item, window, user) && ok;
    return ok;
}

bool CZR_NuboPropertiesSectionUI4Text::InitControls()
{
    m_favourite.SetIconId(285);
    m_bold.SetIconId(224);
    m_italic.SetIconId(225);
    m_reload.SetIconId(243);
    m_loadFile.SetIconId(321);
    m_left.SetIconId(774);
    m_centre.SetIconId(773);
    m_right.SetIconId(775);
    m_viewList.AddStringId(731);
    m_viewList.AddStringId(730);
    m_viewList.AddStringId(729);
    m_viewList.SetSelection(0);
    m_rotationType.AddStringId(704);
    m_rotationType.AddStringId(703);
    m_rotationType.SetSelection(0);
    struct Box {
        CZR_ControlEditBox* box;
        int mode;
        double minimum, maximum, step;
    };
    const Box boxes[] = {{&m_size, CZR_ControlEditBox::kDecimal, 0.1, 99999, 0.1},
                         {&m_width, CZR_ControlEditBox::kSignedDecimal, -99999, 99999, 5.0},
                         {&m_tracking, CZR_ControlEditBox::kSignedDecimal, -99999, 99999, 5.0},
                         {&m_leading, CZR_ControlEditBox::kSignedDecimal, -99999, 99999, 0.1},
                         {&m_offset, CZR_ControlEditBox::kSignedDecimal, -99999, 99999, 0.1},
                         {&m_angle, CZR_ControlEditBox::kSignedDecimal, -360, 360, 10},
                         {&m_angleY, CZR_ControlEditBox::kSignedDecimal, -360, 360, 10}};
    for (const Box& each : boxes) {
        each.box->SetMode(each.mode);
        each.box->ownerDialog = this;
        each.box->SetReturnAction(&CZR_ControlEditBox::ReportToOwner);
        each.box->AddSpinArrows(each.minimum, each.maximum, each.step);
        each.box->changeEvent.Subscribe(this, &CZR_NuboPropertiesSectionUI4Text::OnBoxChanged);
    }
    m_width.SetUnit(5, false);
    m_tracking.SetUnit(5, false);
    SetFontView(0);
    SelectFontInList(&CurrentGlyphAttr().font, false);
    return true;
}

// ---- Showing the attributes ----------------------------------------------------------------------------------------------

void CZR_NuboPropertiesSectionUI4Text::SetUnits(int unit)
{
    const int kind = unit == 1 ? 2 : unit == 2 ? 3 : 1;
    m_unitFactor = unit == 1 ? 25.4 : unit == 2 ? 2.54 : 1.0;
    m_size.SetUnit(kind, true);
    m_offset.SetUnit(kind, true);
    m_leading.SetUnit(kind, true);
}

void CZR_NuboPropertiesSectionUI4Text::OnUnitsChanged()
{
    CZR_NuboDocument* document = m_workspace ? m_workspace->GetDocument() : nullptr;
    if (document)
        SetUnits(document->GetUnits());
}

void CZR_NuboPropertiesSectionUI4Text::ShowMeasure(CZR_ControlEditBoxMeasure& box, double value, bool mixed)
{
    if (mixed)
        SetWindowTextW(box.GetWindow(), u"");
    else
        box.SetDouble(value, 0, 2, true);
}

void CZR_NuboPropertiesSectionUI4Text::Refresh()
{
    CZR_NuboDocument* document = m_workspace ? m_workspace->GetDocument() : nullptr;
    if (!document)
        return;
    SetUnits(document->GetUnits());
    const CZR_NuboGlyphAttr& current = CurrentGlyphAttr();
    Press(m_left, current.justification == 0);
    Press(m_centre, current.justification == 1);
    Press(m_right, current.justification == 2);
    SelectFontInList(current.differs[kDiffersFont] ? nullptr : &current.font, false);
    ShowMeasure(m_size, current.size * m_unitFactor, current.differs[kDiffersSize]);
    ShowMeasure(m_tracking, current.tracking * 100, current.differs[kDiffersTracking]);
    ShowMeasure(m_leading, current.lineSpacing * m_unitFactor, current.differs[kDiffersLineSpacing]);
    ShowMeasure(m_offset, current.verticalOffset * m_unitFactor, current.differs[kDiffersVerticalOffset]);
    ShowMeasure(m_width, current.width * 100, current.differs[kDiffersWidth]);
    HWND types = m_rotationType.GetWindow();
    const int count = types ? static_cast<int>(SendMessageW(types, CB_GETCOUNT, 0, 0)) : 0;
    if (current.differs[kDiffersRotateType]) {
        if (count < 3)
            m_rotationType.AddString(u"-- mixed --");
        ShowWindow(m_angleY.GetWindow(), SW_HIDE);
        m_rotationType.SetSelection(2);
    } else {
        if (count >= 3)
            m_rotationType.RemoveLast();
        m_rotationType.SetSelection(current.rotateType == 1 ? 1 : 0);
        ShowWindow(m_angleY.GetWindow(), current.rotateType == 1 ? SW_SHOW : SW_HIDE);
    }
    if (current.differs[kDiffersRotation])
        SetWindowTextW(m_angle.GetWindow(), u"");
    else
        m_angle.SetDouble(current.rotation, 0, 2, true);
    if (current.differs[kDiffersSkew])
        SetWindowTextW(m_angleY.GetWindow(), u"");
    else
        m_angleY.SetDouble(current.skew, 0, 2, true);
}

// ---- The font list ---------------------------------------------------------------------------------------------------------

void CZR_NuboPropertiesSectionUI4Text::RemoveSeparatorRow()
{
    if (!m_separator)
        return;
    if (HWND list = m_fontList.GetWindow())
        SendMessageW(list, CB_DELETESTRING, 0, 0);
    m_separator = false;
}

void CZR_NuboPropertiesSectionUI4Text::SelectFontInList(const CZR_NuboFont* font, bool notify)
{
    HWND list = m_fontList.GetWindow();
    if (!list)
        return;
    if (!font) {
        if (!m_separator) {
            SendMessageW(list, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(kSeparatorRow));
            m_separator = true;
        }
        SendMessageW(list, CB_SETCURSEL, 0, 0);
        return;
    }
    CZR_NuboFontManager* fonts = Fonts();
    // A face that is not installed is drawn in its stand-in: that is the row the list shows.
    const int index = fonts ? fonts->IndexOfFontOrStandIn(font, m_view) : -1;
    if (index >= 0) {
        RemoveSeparatorRow();
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        if (notify && m_workspace)
            m_workspace->SetTextFont(fonts->GetFont(index, m_view), index, 2);
    } else if (fonts && !fonts->List(m_view).empty()) {
        RemoveSeparatorRow();
        SendMessageW(list, CB_SETCURSEL, 0, 0);
        if (notify && m_workspace)
            m_workspace->SetTextFont(fonts->GetFont(0, m_view), 0, 2);
    }
    RemoveSeparatorRow();
}

void CZR_NuboPropertiesSectionUI4Text::SetFontView(int kind)
{
    m_view = kind >= 0 && kind <= 3 ? kind : 0;
    m_favourite.SetIconId(m_view == 1 ? 309 : 285);
    HWND list = m_fontList.GetWindow();
    if (!list)
        return;
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    if (m_separator)
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kSeparatorRow));
    CZR_NuboFontManager* fonts = Fonts();
    static const NuboFontList kNone;
    const NuboFontList& shown = fonts ? fonts->List(m_view) : kNone;
    m_previews.Build(shown, GetWindow());
    for (const std::unique_ptr<CZR_NuboFont>& font : shown) {
        const char16_t* name = font ? font->GetFaceName().GetText() : nullptr;
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name ? name : u""));
    }
    SelectFontInList(&CurrentGlyphAttr().font, false);
    SendMessageW(list, CB_SETDROPPEDWIDTH, kDropWidth, 0);
}

void CZR_NuboPropertiesSectionUI4Text::OnFontListChanged(int kind, int row, bool keep)
{
    if (kind != m_view)
        return;
    CZR_NuboFontManager* fonts = Fonts();
    HWND list = m_fontList.GetWindow();
    const int selected = list ? static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0)) - (m_separator ? 1 : 0) : -1;
    CZR_NuboFontPreviewItem* before = selected >= 0 ? m_previews.Item(static_cast<size_t>(selected)) : nullptr;
    const CZR_NuboFont remembered = before && before->GetFont() ? *before->GetFont() : CZR_NuboFont();
    const bool hadFont = before && before->GetFont();
    if (!keep)
        m_previews.RemoveAt(row);
    SetFontView(kind);
    if (hadFont && fonts)
        SelectFontInList(&remembered, false);
}

void CZR_NuboPropertiesSectionUI4Text::OnFontSelected()
{
    HWND list = m_fontList.GetWindow();
    CZR_NuboFontManager* fonts = Fonts();
    if (!list || !fonts)
        return;
    const int index = static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0)) - (m_separator ? 1 : 0);
    if (const CZR_NuboFont* font = fonts->GetFont(index, m_view))
        if (m_workspace)
            m_workspace->SetTextFont(font, index, 10);
    RemoveSeparatorRow();
}

void CZR_NuboPropertiesSectionUI4Text::OnViewChanged()
{
    const int view = m_viewList.GetSelection(nullptr);
    SetFontView(view < 0 ? 0 : view);
}

void CZR_NuboPropertiesSectionUI4Text::ToggleFavorite()
{
    HWND list = m_fontList.GetWindow();
    CZR_NuboFontManager* fonts = Fonts();
    if (!list || !fonts || !m_workspace)
        return;
    const int index = static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0)) - (m_separator ? 1 : 0);
    const CZR_NuboFont* font = fonts->GetFont(index, m_view);
    if (!font)
        return;
    const CZR_NuboFont copy = *font;
    if (m_view == 1)
        m_workspace->RemoveFavoriteFont(&copy);
    else
        m_workspace->AddFavoriteFont(&copy);
    if (m_view == 1)
        SetFontView(1);
}

void CZR_NuboPropertiesSectionUI4Text::ReloadFonts()
{
    if (m_workspace)
        m_workspace->ReloadFonts();
    SetFontView(m_view);
}

void CZR_NuboPropertiesSectionUI4Text::LoadFontFile()
{
    if (m_workspace)
        m_workspace->LoadFontFile();
}

bool CZR_NuboPropertiesSectionUI4Text::PreTranslateMessage(const DialogMessage& message)
{
    if (message.message == WM_MEASUREITEM && message.wParam == static_cast<WPARAM>(kFontListId)) {
        if (auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(message.lParam)) {
            item->itemWidth = kDropWidth;
            item->itemHeight = kRowHeight;
        }
    } else if (message.message == WM_DRAWITEM && message.wParam == static_cast<WPARAM>(kFontListId)) {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(message.lParam);
        if (item) {
            const int row = static_cast<int>(item->itemID) - (m_separator ? 1 : 0);
            if (row >= 0) {
                if (CZR_NuboFontPreviewItem* preview = m_previews.Item(static_cast<size_t>(row)))
                    preview->Draw(item, 0);
            } else if (static_cast<int>(item->itemID) == 0 && m_separator) {
                CZR_NuboFontPreviewItem separator(nullptr, &m_previews);
                separator.Draw(item, 0);
            }
        }
    }
    return CZR_Dialog::PreTranslateMessage(message);
}

// ---- Reading the boxes ---------------------------------------------------------------------------------------------------

bool CZR_NuboPropertiesSectionUI4Text::ReadMeasure(CZR_ControlEditBoxMeasure& box, double& out)
{
    double value = 0.0;
    if (!ReadMeasureBox(box, value)) {
        // The box shows the attribute it had again.
        Refresh();
        return false;
    }
    out = value;
    return true;
}

bool CZR_NuboPropertiesSectionUI4Text::ReadSize(double& out)
{
    double value = 0.0;
    if (!ReadMeasure(m_size, value) || !(m_unitFactor > 0))
        return false;
    out = std::max(value / m_unitFactor, kSmallestSize);
    return std::isfinite(out);
}

bool CZR_NuboPropertiesSectionUI4Text::ReadVerticalOffset(double& out)
{
    double value = 0.0;
    if (!ReadMeasure(m_offset, value) || !(m_unitFactor > 0))
        return false;
    out = value / m_unitFactor;
    return std::isfinite(out);
}

bool CZR_NuboPropertiesSectionUI4Text::ReadLeading(double& out)
{
    double value = 0.0;
    if (!ReadMeasure(m_leading, value) || !(m_unitFactor > 0))
        return false;
    out = value / m_unitFactor;
    return std::isfinite(out);
}

bool CZR_NuboPropertiesSectionUI4Text::ReadCharWidth(double& out)
{
    double value = 0.0;
    if (!ReadMeasure(m_width, value))
        return false;
    out = value / 100;
    return true;
}

bool CZR_NuboPropertiesSectionUI4Text::ReadTracking(double& out)
{
    double value = 0.0;
    if (!ReadMeasure(m_tracking, value))
        return false;
    out = value / 100;
    return true;
}

// ---- Edits -------------------------------------------------------------------------------------------------------------

CZR_NuboSelection* CZR_NuboPropertiesSectionUI4Text::TextSelection() const
{
    CZR_NuboDocument* document = m_workspace ? m_workspace->GetDocument() : nullptr;
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    if (!page || page->GetSelection().IsEmpty() || !page->GetSelection().IsTextSelection())
        return nullptr;
    return &page->GetSelection();
}

int CZR_NuboPropertiesSectionUI4Text::CurrentTool() const
{
    CZR_NuboDocument* document = m_workspace ? m_workspace->GetDocument() : nullptr;
    return document ? document->GetToolData().toolCode : 0;
}

template <typename Operation>
bool CZR_NuboPropertiesSectionUI4Text::EditTexts(unsigned label, bool wholeForNodeTool, Operation operation)
{
    CZR_NuboSelection* selection = TextSelection();
    if (!selection || !m_workspace)
        return false;
    const int tool = CurrentTool();
    const bool wholeText = tool == 0 || (wholeForNodeTool && tool == 1);
    ResetObjectChangeCounter();
    std::unique_ptr<NuboUndoRecorder> action = m_workspace->NewUndoAction(label, 0);
    if (action)
        action->BeginAction(0);
    operation(*selection, wholeText, action.get());
    for (CZR_NuboObject* each : selection->GetObjects())
        each->UpdateBounds();
    if (GetObjectChangeCounter() == 0 || !action)
        return false;
    action->EndAction(0);
    m_workspace->PushUndoAction(std::move(action));
    return true;
}

void CZR_NuboPropertiesSectionUI4Text::ApplySize()
{
    double size = 0.0;
    if (!ReadSize(size))
        return;
    CurrentGlyphAttr().size = size;
    CurrentGlyphAttr().differs[kDiffersSize] = 0;
    const bool kept = EditTexts(kTextSizeLabel, true, [&](CZR_NuboSelection& s, bool whole, NuboUndoRecorder* a) {
        s.SetTextSize(size, whole, a);
    });
    if (kept) {
        m_workspace->RedrawCanvas(0);
        m_workspace->RefreshLayersPanel(false);
    }
    if (m_workspace)
        m_workspace->SetTextSize(size);
    Refresh();
}

void CZR_NuboPropertiesSectionUI4Text::ApplyCharWidth()
{
    double width = 0.0;
    if (!ReadCharWidth(width) || !TextSelection())
        return;
    const bool kept = EditTexts(kCharWidthLabel, true, [&](CZR_NuboSelection& s, bool whole, NuboUndoRecorder* a) {
        s.SetCharacterWidth(width, whole, a);
    });
    if (width > 0) {
        CurrentGlyphAttr().width = width;
        CurrentGlyphAttr().differs[kDiffersWidth] = 0;
    }
    ShowEditResult(kept);
}

void CZR_NuboPropertiesSectionUI4Text::ApplyTracking()
{
    double tracking = 0.0;
    if (!ReadTracking(tracking) || !TextSelection())
        return;
    const bool kept = EditTexts(kTrackingLabel, true, [&](CZR_NuboSelection& s, bool whole, NuboUndoRecorder* a) {
        s.SetTracking(tracking, whole, a);
    });
    CurrentGlyphAttr().tracking = tracking;
    CurrentGlyphAttr().differs[kDiffersTracking] = 0;
    ShowEditResult(kept);
}

void CZR_NuboPropertiesSectionUI4Text::ApplyLeading()
{
    double leading = 0.0;
    if (!ReadLeading(leading) || !TextSelection())
        return;
    const bool kept = EditTexts(kLeadingLabel, true, [&](CZR_NuboSelection& s, bool, NuboUndoRecorder* a) {
        s.SetTextSpacing(leading, a);
    });
    CurrentGlyphAttr().lineSpacing = leading;
    CurrentGlyphAttr().differs[kDiffersLineSpacing] = 0;
    ShowEditResult(kept);
}

void CZR_NuboPropertiesSectionUI4Text::ApplyVerticalOffset()
{
    double offset = 0.0;
    if (!ReadVerticalOffset(offset) || !TextSelection())
        return;
    const bool kept = EditTexts(kOffsetLabel, true, [&](CZR_NuboSelection& s, bool whole, NuboUndoRecorder* a) {
        s.SetVerticalOffset(offset, whole, a);
    });
    CurrentGlyphAttr().verticalOffset = offset;
    CurrentGlyphAttr().differs[kDiffersVerticalOffset] = 0;
    ShowEditResult(kept);
}

void CZR_NuboPropertiesSectionUI4Text::ApplyAngle()
{
    double angle = 0.0;
    // With a mixed angle the box is empty until something is typed: a typed number is applied.
    if (!ParseDecimalNumber(BoxText(m_angle), angle)) {
        Refresh();
        return;
    }
    if (!TextSelection())
        return;
    const bool kept = EditTexts(kRotateLabel, true, [&](CZR_NuboSelection& s, bool whole, NuboUndoRecorder* a) {
        s.SetTextRotation(angle, whole, a);
    });
    CurrentGlyphAttr().rotation = angle;
    CurrentGlyphAttr().differs[kDiffersRotation] = 0;
    if (m_rotationType.GetSelection(nullptr) == 0) {
        CurrentGlyphAttr().skew = angle;
        CurrentGlyphAttr().differs[kDiffersSkew] = 0;
    }
    ShowEditResult(kept);
}

void CZR_NuboPropertiesSectionUI4Text::ApplyAngleY()
{
    double angle = 0.0;
    if (!ParseDecimalNumber(BoxText(m_angleY), angle)) {
        Refresh();
        return;
    }
    if (!TextSelection())
        return;
    const bool kept = EditTexts(kSkewLabel, true, [&](CZR_NuboSelection& s, bool whole, NuboUndoRecorder* a) {
        s.SetTextSkew(angle, whole, a);
    });
    CurrentGlyphAttr().skew = angle;
    CurrentGlyphAttr().differs[kDiffersSkew] = 0;
    ShowEditResult(kept);
}

void CZR_NuboPropertiesSectionUI4Text::ApplyRotationType()
{
    const int type = m_rotationType.GetSelection(nullptr);
    if (type < 0 || type > 1)
        return;
    ShowWindow(m_angleY.GetWindow(), type == 1 ? SW_SHOW : SW_HIDE);
    if (!TextSelection())
        return;
    EditTexts(kRotateLabel, false, [&](CZR_NuboSelection& s, bool whole, NuboUndoRecorder* a) {
        s.SetGlyphRotateType(type, whole, a);
    });
    CurrentGlyphAttr().rotateType = type;
    CurrentGlyphAttr().differs[kDiffersRotateType] = 0;
}

void CZR_NuboPropertiesSectionUI4Text::ApplyAlignment(int alignment)
{
    Press(m_left, alignment == 0);
    Press(m_centre, alignment == 1);
    Press(m_right, alignment == 2);
    CurrentGlyphAttr().justification = alignment;
    CurrentGlyphAttr().differs[kDiffersJustification] = 0;
    if (!TextSelection())
        return;
    EditTexts(kAlignmentLabel, true, [&](CZR_NuboSelection& s, bool, NuboUndoRecorder* a) {
        // The selected texts record themselves before they are laid out again.
        for (CZR_NuboObject* each : s.GetObjects())
            if (a)
                a->RecordEditText(*each);
        s.SetJustification(alignment);
    });
    m_workspace->RedrawCanvas(0);
    m_workspace->RefreshLayersPanel(false);
}

void CZR_NuboPropertiesSectionUI4Text::ApplyBold()
{
    CurrentGlyphAttr().font.bold = IsChecked(m_bold);
    if (!TextSelection())
        return;
    EditTexts(kBoldLabel, false, [&](CZR_NuboSelection& s, bool whole, NuboUndoRecorder* a) {
        s.ApplyTextStyle(nullptr, &CurrentGlyphAttr(), Fonts(), whole, a);
    });
    m_workspace->RedrawCanvas(0);
}

void CZR_NuboPropertiesSectionUI4Text::ApplyItalic()
{
    CurrentGlyphAttr().font.italic = IsChecked(m_italic);
    if (!TextSelection())
        return;
    EditTexts(kItalicLabel, false, [&](CZR_NuboSelection& s, bool whole, NuboUndoRecorder* a) {
        s.ApplyTextStyle(nullptr, &CurrentGlyphAttr(), Fonts(), whole, a);
    });
    m_workspace->RedrawCanvas(0);
}

// ---- Commands ----------------------------------------------------------------------------------------------------------

void CZR_NuboPropertiesSectionUI4Text::OnBoxChanged(CZR_ControlEditBox* box)
{
    if (box)
        OnControlCommit(nullptr, box->GetWindow());
}

bool CZR_NuboPropertiesSectionUI4Text::OnControlCommit(HWND, HWND control)
{
    // Showing values again must not apply them again.
    if (!control || m_committing)
        return false;
    m_committing = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_committing};
    if (control == m_size.GetWindow())
        ApplySize();
    else if (control == m_tracking.GetWindow())
        ApplyTracking();
    else if (control == m_leading.GetWindow())
        ApplyLeading();
    else if (control == m_offset.GetWindow())
        ApplyVerticalOffset();
    else if (control == m_width.GetWindow())
        ApplyCharWidth();
    else if (control == m_angle.GetWindow())
        ApplyAngle();
    else if (control == m_angleY.GetWindow())
        ApplyAngleY();
    else
        return false;
    return true;
}

bool CZR_NuboPropertiesSectionUI4Text::OnControlNotify(WPARAM codeOrWindow, HWND control)
{
    OnControlCommit(reinterpret_cast<HWND>(codeOrWindow), control);
    return true;
}

bool CZR_NuboPropertiesSectionUI4Text::OnCommand(int id, const DialogMessage& message)
{
    const bool selectionChange = HIWORD(message.wParam) == CBN_SELCHANGE;
    switch (id) {
    case kBold:
        ApplyBold();
        return true;
    case kItalic:
        ApplyItalic();
        return true;
    case kReload:
        ReloadFonts();
        return true;
    case kFavourite:
        ToggleFavorite();
        return true;
    case kLoadFile:
        LoadFontFile();
        return true;
    case kJustifyLeft:
        ApplyAlignment(0);
        return true;
    case kJustifyCentre:
        ApplyAlignment(1);
        return true;
    case kJustifyRight:
        ApplyAlignment(2);
        return true;
    case kFontListId:
        if (selectionChange)
            OnFontSelected();
        return true;
    case kViewList:
        if (selectionChange)
            OnViewChanged();
        return true;
    case kRotationTypeList:
        if (selectionChange)
            ApplyRotationType();
        return true;
    default:
        return false;
    }
}

void CZR_NuboPropertiesSectionUI4Text::ShowEditResult(bool kept)
{
    // An edit that changed the texts shows on the mat, in the layers and in the section.
    if (!kept)
        return;
    m_workspace->RedrawCanvas(0);
    m_workspace->RefreshLayersPanel(false);
    Refresh();
}
