/*
 * Generates a puzzle shape from m_settings, previews it and moves it onto the page on OK. The
 * boxes reach m_settings only through OnUpdatePreview, so text typed after the last update has no
 * effect on what Apply places. m_puzzle owns the shape, m_shown lists a plain pointer to it, and
 * the preview is given the address of m_shown; the preview is therefore emptied before either of
 * them changes. Lengths in the settings are inches, multiplied by m_factor for display and divided
 * by it when read.
 */
#include "dialogs/objects/NuboPuzzleGeneratorDialog.h"

#include "core/WideStringBuffer.h"
#include "dialogs/objects/NuboTransformDialogs.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr unsigned kAddShapeLabel = 598;

} // namespace

CZR_NuboPuzzleGeneratorDialog::CZR_NuboPuzzleGeneratorDialog(CZR_NuboObjectsHost& host) : m_host(host)
{
    // The mat's size, and a piece per whole inch of its width both ways.
    CZR_NuboPage* page = host.GetCurrentPage();
    // Without a page or a document the settings keep their own defaults.
    if (CZR_NuboDocument* document = page ? page->GetDocument() : nullptr) {
        double width = 0.0, height = 0.0;
        document->GetMatSize(width, height);
        if (width > 0.0 && height > 0.0) {
            m_settings.width = width;
            m_settings.height = height;
            // Rounded down and held to 1 to 200: a width of 12.75 gives 12, 0.5 gives 1 and 300
            // gives 200. The height plays no part, so a 24 x 12 mat starts with 24 columns and 24
            // rows, each piece 1 wide and 0.5 high.
            const int32_t pieces = std::clamp(static_cast<int32_t>(std::floor(width)), 1, kMaxSide);
            m_settings.columns = pieces;
            m_settings.rows = pieces;
        }
    }
    SetUnits(host.GetDocumentUnit());
    UpdatePreview();
}

CZR_NuboPuzzleGeneratorDialog::~CZR_NuboPuzzleGeneratorDialog()
{
    // The preview may still hold the address of m_shown, so it is emptied before the members are
    // destroyed.
    m_preview.SetObjects(nullptr, 0);
}

void CZR_NuboPuzzleGeneratorDialog::SetUnits(int unit)
{
    if (!CZR_ControlEditBoxMeasure::UnitOfDocument(unit, m_unitKind, m_factor))
        m_unitKind = 1;
}

bool CZR_NuboPuzzleGeneratorDialog::AttachControls()
{
    m_width.AttachToDialogItem(kWidthItem, GetWindowPtr(), GetUserValue());
    m_height.AttachToDialogItem(kHeightItem, GetWindowPtr(), GetUserValue());
    m_radius.AttachToDialogItem(kRadiusItem, GetWindowPtr(), GetUserValue());
    m_columns.AttachToDialogItem(kColumnsItem, GetWindowPtr(), GetUserValue());
    m_rows.AttachToDialogItem(kRowsItem, GetWindowPtr(), GetUserValue());
    m_variance.AttachToDialogItem(kVarianceItem, GetWindowPtr(), GetUserValue());
    m_preview.AttachToDialogItem(kPreviewItem, GetWindowPtr(), GetUserValue());
    m_ok.AttachToDialogItem(IDOK, GetWindowPtr(), GetUserValue());
    m_cancel.AttachToDialogItem(IDCANCEL, GetWindowPtr(), GetUserValue());
    m_update.AttachToDialogItem(kUpdatePreviewItem, GetWindowPtr(), GetUserValue());
    return true;
}

bool CZR_NuboPuzzleGeneratorDialog::InitControls()
{
    for (CZR_ControlEditBoxMeasure* box : {&m_width, &m_height}) {
        box->SetMode(6);
        box->SetUnit(m_unitKind, false);
        box->AddSpinArrows(0.1, 99999.0, 1.0);
        // A typed width or height is shown again with three decimals.
        box->changeEvent.Subscribe([](CZR_ControlEditBox* changed) {
            double value = 0.0;
            // Infinity and NaN are not written back; the box keeps what was typed.
            if (changed->GetDouble(value) && std::isfinite(value))
                changed->SetDouble(value, 0, 3, true);
        });
    }
    m_radius.SetMode(6);
    m_radius.SetUnit(m_unitKind, false);
    m_radius.AddSpinArrows(0.1, 10.0, 0.5);
    for (CZR_ControlEditBox* box : {&m_columns, &m_rows}) {
        box->SetMode(4);
        box->AddSpinArrows(1.0, kMaxSide, 1.0);
    }
    m_variance.SetMode(6);
    m_variance.AddSpinArrows(0.0, 100.0, 0.5);
    return true;
}

bool CZR_NuboPuzzleGeneratorDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    // With a factor of 2.54, a width of 12 inches is shown as 30.48.
    m_width.SetDouble(m_settings.width * m_factor, 0, 2, true);
    m_height.SetDouble(m_settings.height * m_factor, 0, 2, true);
    m_radius.SetDouble(m_settings.cornerRadius * m_factor, 0, 2, true);
    m_columns.SetInteger(m_settings.columns, true);
    m_rows.SetInteger(m_settings.rows, true);
    // Variance is not a length, so it is neither scaled here nor divided by the factor when read.
    m_variance.SetDouble(m_settings.variance, 0, 1, true);
    RECT client{};
    ::GetClientRect(GetWindow(), &client);
    // The opening size is the base for OnSize, and a width above 0 tells it that the layout
    // exists.
    m_clientWidth = client.right;
    m_clientHeight = client.bottom;
    m_layout.Add(&m_preview, false, false, true, true);
    m_layout.Add(&m_ok, true, true, false, false);
    m_layout.Add(&m_cancel, true, true, false, false);
    m_layout.Add(&m_update, false, true, false, false);
    // The constructor generated a puzzle before there was a window to show it in; this run hands
    // one to the attached preview.
    UpdatePreview();
    return true;
}

void CZR_NuboPuzzleGeneratorDialog::SetEntry(int id, std::u16string_view text)
{
    m_typed[id] = std::u16string(text);
}

std::u16string CZR_NuboPuzzleGeneratorDialog::TextOf(int id)
{
    if (GetWindow()) {
        // The text is looked up by item id, just as SetEntry stores it, so ControlsToValues works
        // the same with or without a window. An id that is not in the dialog gives an empty text.
        if (HWND item = GetDlgItem(GetWindow(), id)) {
            const int length = GetWindowTextLengthW(item);
            // One extra place for the terminating null that GetWindowTextW writes and counts in
            // its size argument. For 5 characters the buffer and the size are 6, and the resize
            // below drops the null again.
            std::u16string buffer(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
            GetWindowTextW(item, buffer.data(), length + 1);
            buffer.resize(static_cast<size_t>(std::max(length, 0)));
            return buffer;
        }
        return {};
    }
    const auto typed = m_typed.find(id);
    return typed != m_typed.end() ? typed->second : std::u16string();
}

bool CZR_NuboPuzzleGeneratorDialog::ControlsToValues()
{
    constexpr double kHuge = std::numeric_limits<double>::max();
    // Passing the whole range of double leaves the limits to the tests below, so a number out of
    // range is refused there and not skipped like text that is no number.
    auto number = [this](int id) { return ReadTypedValue(TextOf(id), -kHuge, kHuge); };
    // Width and height: above 0 and within what the generator draws.
    for (const auto& [id, field] : {std::pair{kWidthItem, &CZR_NuboPuzzleSettings::width},
                                    std::pair{kHeightItem, &CZR_NuboPuzzleSettings::height}}) {
        if (const std::optional<double> value = number(id)) {
            const double inches = *value / m_factor;
            // Written as a negated comparison so that NaN is refused too; a test for inches <= 0.0
            // would let it pass.
            if (!(inches > 0.0) || inches > CZR_NuboPuzzleGenerator::kMaxSide)
                return false;
            m_settings.*field = inches;
        }
    }
    if (const std::optional<double> value = number(kRadiusItem)) {
        const double inches = *value / m_factor;
        // Unlike the width and height, a radius of exactly 0 is accepted.
        if (inches < 0.0 || inches > CZR_NuboPuzzleGenerator::kMaxSide)
            return false;
        m_settings.cornerRadius = inches;
    }
    for (const auto& [id, field] : {std::pair{kColumnsItem, &CZR_NuboPuzzleSettings::columns},
                                    std::pair{kRowsItem, &CZR_NuboPuzzleSettings::rows}}) {
        if (const std::optional<double> value = number(id)) {
            // A fraction is refused, not rounded: 12.5 differs from its floor, 12. The plain
            // kMaxSide is this dialog's limit of 200 pieces, not the generator's limit on lengths
            // used above. Together the tests make the cast to int32_t exact.
            if (*value < 1.0 || *value > kMaxSide || *value != std::floor(*value))
                return false;
            m_settings.*field = static_cast<int32_t>(*value);
        }
    }
    if (const std::optional<double> value = number(kVarianceItem)) {
        if (*value < 0.0 || *value > 100.0)
            return false;
        m_settings.variance = *value;
    }
    return true;
}

void CZR_NuboPuzzleGeneratorDialog::UpdatePreview()
{
    // The order matters: the preview lets go of the list, the list drops its pointer, and only
    // then does the assignment to m_puzzle destroy the old shape.
    m_preview.SetObjects(nullptr, 0);
    m_shown.clear();
    CZR_NuboPuzzleGenerator generator;
    m_puzzle = generator.Generate(m_settings);
    // Settings that yield no shape leave the preview empty and m_puzzle null, which Apply tests
    // for.
    if (!m_puzzle)
        return;
    m_shown.push_back(m_puzzle.get());
    if (GetWindow())
        m_preview.SetObjects(&m_shown, 0);
}

void CZR_NuboPuzzleGeneratorDialog::OnUpdatePreview()
{
    // After a refused value the last puzzle stays both on show and in m_puzzle, so OK would still
    // place that one.
    if (ControlsToValues())
        UpdatePreview();
}

bool CZR_NuboPuzzleGeneratorDialog::Apply()
{
    CZR_NuboPage* page = m_host.GetCurrentPage();
    if (!page)
        return false;
    // Covers the case where the last generation gave nothing: one more try from the current
    // settings before giving up.
    if (!m_puzzle)
        UpdatePreview();
    if (!m_puzzle)
        return false;
    // The shape is about to change owner, so the preview and its list give it up first.
    m_preview.SetObjects(nullptr, 0);
    m_shown.clear();
    std::unique_ptr<NuboUndoRecorder> action = m_host.NewUndoAction(kAddShapeLabel, 0);
    if (action)
        action->BeginAction(0);
    // Kept because m_puzzle is emptied by the move on the next line, while Select still needs the
    // object's address.
    CZR_NuboObject* placed = m_puzzle.get();
    std::unique_ptr<CZR_NuboObject> shape = std::move(m_puzzle);
    if (!page->AddObject(shape, 0, action.get())) {
        // A refused shape goes back into m_puzzle so that a later OK can try again. The downcast
        // holds because this same object was moved out of m_puzzle above. The undo action dies
        // with this scope without being pushed.
        m_puzzle.reset(static_cast<CZR_NuboObjectShape*>(shape.release()));
        return false;
    }
    // Clearing the selection first leaves the new puzzle as the only selected object.
    page->GetSelection().DeselectAll();
    page->GetSelection().Select(placed, false, false);
    if (action) {
        action->EndAction(0);
        m_host.PushUndoAction(std::move(action));
    }
    m_host.OnSelectionChanged(&page->GetSelection(), 0);
    m_host.RedrawCanvas(0);
    m_host.UpdatePropertySections();
    return true;
}

void CZR_NuboPuzzleGeneratorDialog::Finish(int result)
{
    if (m_finished)
        return;
    m_finished = true;
    m_result = result;
    // No undo is needed on Cancel, since the page is not changed before Apply runs.
    m_preview.SetObjects(nullptr, 0);
    if (GetWindow())
        End(result);
}

bool CZR_NuboPuzzleGeneratorDialog::OnCommand(int id, const DialogMessage&)
{
    switch (id) {
    case IDOK:
        // When nothing could be placed, the dialog stays open and the command still counts as
        // handled.
        if (Apply())
            Finish(IDOK);
        return true;
    case IDCANCEL:
        Finish(IDCANCEL);
        return true;
    case kUpdatePreviewItem:
        OnUpdatePreview();
        return true;
    default:
        return false;
    }
}

bool CZR_NuboPuzzleGeneratorDialog::OnSize(int clientWidth, int clientHeight)
{
    // Size messages that arrive before OnInitDialog has stored the opening size are left
    // unhandled.
    if (m_clientWidth <= 0)
        return false;
    // Only growth beyond the opening size moves the controls; a smaller window counts as 0, so
    // they are not pushed closer together than at the start.
    m_layout.Apply(std::max(clientWidth - m_clientWidth, 0), std::max(clientHeight - m_clientHeight, 0));
    // Hands the list over again after the preview control was resized, with null standing for no
    // puzzle.
    m_preview.SetObjects(m_shown.empty() ? nullptr : &m_shown, 0);
    return true;
}

bool CZR_NuboPuzzleGeneratorDialog::OnClose()
{
    Finish(IDCANCEL);
    return true;
}
