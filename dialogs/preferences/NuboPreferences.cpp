/*
 * Keeps the program's preferences in memory and moves them to and from the settings key of the
 * registry store. One ordered table pairs value names with member pointers and forms, and it
 * drives reading, writing, copying, resetting and change detection alike. Loading walks the table,
 * reads side groups at fixed entries and ends by taking fingerprints of the values; saving
 * compares against those, so that unchanged values can stay as the store has them. Workspaces,
 * favourite fonts, folders, colours and enciphered texts lie outside the table and have their own
 * steps in both directions.
 */
#include "dialogs/preferences/NuboPreferences.h"

#include "core/Crypto.h"
#include "core/RegistryKey.h"
#include "core/TextConversion.h"
#include "cutters/UserCutterList.h"
#include "dialogs/preferences/PreferencesSecret.h"
#include "dialogs/preferences/PreferencesValues.h"
#include "document/MatPreset.h"
#include "platform/registry/RegistryStore.h"
#include "platform/system/RegularFile.h"
#include "ui/framework/ControlButtons.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

using nubo::reg::REG_BINARY;
using nubo::reg::REG_DWORD;
using nubo::reg::REG_SZ;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

using P = CZR_NuboPreferences;

// A code is stored as text but held in memory as its index in one of these arrays, so "mm" in
// kUnitCodes is 1. Reordering an array changes which text a number already held in memory is saved
// as.
constexpr const char16_t* kGripCodes[] = {u"basic", u"adv"};
constexpr const char16_t* kDropperCodes[] = {u"sf", u"f", u"s"};
constexpr const char16_t* kTraceCodes[] = {u"m", u"c", u"cs"};
constexpr const char16_t* kSmCodes[] = {u"s", u"m"};
constexpr const char16_t* kFsCodes[] = {u"f", u"s"};
constexpr const char16_t* kNmCodes[] = {u"n", u"m"};
constexpr const char16_t* kUnitCodes[] = {u"inch", u"mm", u"cm"};
constexpr const char16_t* kOrientationCodes[] = {u"h", u"v"};

// The form tells the readers, writers and fingerprints which member pointer to follow, so form and
// pointer have to be set together. The makers below keep the same rule for their own forms.
PreferenceValue Switch(const char16_t* name, bool P::*member, bool writeOnly = false)
{
    PreferenceValue v;
    v.name = name;
    v.form = PreferenceForm::Switch;
    v.switchMember = member;
    v.writeOnly = writeOnly;
    return v;
}

PreferenceValue Number(const char16_t* name, int32_t P::*member)
{
    PreferenceValue v;
    v.name = name;
    v.form = PreferenceForm::Number;
    v.numberMember = member;
    return v;
}

PreferenceValue Real(const char16_t* name, double P::*member)
{
    PreferenceValue v;
    v.name = name;
    v.form = PreferenceForm::Real;
    v.realMember = member;
    return v;
}

PreferenceValue Text(const char16_t* name, WideStringBuffer P::*member)
{
    PreferenceValue v;
    v.name = name;
    v.form = PreferenceForm::Text;
    v.textMember = member;
    return v;
}

// N comes from the array's type, so codeCount cannot drift from the list of codes. The entry keeps
// a pointer to the array, which therefore has to outlive it; the arrays used here are constants of
// this namespace. A writeOnly entry is saved but skipped when loading, and unknownGivesFirst makes
// an unrecognised text select index 0 instead of leaving the member alone.
template <size_t N>
PreferenceValue Code(const char16_t* name, int32_t P::*member, const char16_t* const (&codes)[N],
                     bool writeOnly = false, bool unknownGivesFirst = false)
{
    PreferenceValue v;
    v.name = name;
    v.form = PreferenceForm::Code;
    v.numberMember = member;
    v.codes = codes;
    v.codeCount = static_cast<int>(N);
    v.writeOnly = writeOnly;
    v.unknownGivesFirst = unknownGivesFirst;
    return v;
}

// The order of the entries matters. Loading and saving attach further steps to certain entries,
// such as cut_connection_check, last_mat_xu, last_mat_custom, server_pass, share_username and
// snap_grid, so moving one of these moves its step as well. Where two entries share a member, the
// later one decides the loaded value.
std::vector<PreferenceValue> BuildValues()
{
    return {
        // general and start-up; the recent projects follow cut_connection_check
        Switch(u"auto_scale_mat_to_fit_window", &P::auto_scale_mat_to_fit_window),
        Switch(u"main_window_maximized", &P::main_window_maximized),
        Switch(u"qobel_start", &P::qobel_start),
        Switch(u"shortcut_warn", &P::shortcut_warn),
        Switch(u"first_run", &P::first_run),
        Switch(u"show_first_calibrate_warning", &P::show_first_calibrate_warning),
        Switch(u"show_hints", &P::show_hints),
        Switch(u"show_font_menu_sample", &P::show_font_menu_sample),
        Switch(u"old_font_scan", &P::old_font_scan),
        Switch(u"recover_crash", &P::recover_crash),
        Switch(u"check_software_updates", &P::check_software_updates),
        Switch(u"always_overwrite", &P::always_overwrite),
        Switch(u"cut_connection_check", &P::cut_connection_check),
        Switch(u"display_full_settings_path", &P::display_full_settings_path),
        Switch(u"disable_quicktime", &P::disable_quicktime),
        Switch(u"warn_too_many_fonts", &P::warn_too_many_fonts),
        Switch(u"auto_prop_tabs", &P::auto_prop_tabs),
        Number(u"tool_submenu_delay", &P::tool_submenu_delay),
        Number(u"workspace_alpha_fill", &P::workspace_alpha_fill),
        Real(u"touch_thresh", &P::touch_thresh),
        Switch(u"show_cut_data_sent_window", &P::show_cut_data_sent_window),
        Text(u"lang_code", &P::lang_code),
        // mat view and display
        Switch(u"show_rulers", &P::show_rulers),
        Switch(u"show_grid", &P::show_grid),
        Switch(u"show_guidelines", &P::show_guidelines),
        Switch(u"show_mat_cake_circles", &P::show_mat_cake_circles),
        Real(u"user_grid_hdistance", &P::user_grid_hdistance),
        Number(u"user_grid_hsubdivisions", &P::user_grid_hsubdivisions),
        Switch(u"outlines_only", &P::outlines_only),
        Switch(u"print_outlines_only", &P::print_outlines_only),
        Switch(u"fill_closed_only", &P::fill_closed_only),
        Switch(u"keep_mat_visible", &P::keep_mat_visible),
        Switch(u"remember_last_mat_size", &P::remember_last_mat_size),
        Switch(u"keep_drag_objects_on_mat", &P::keep_drag_objects_on_mat),
        Code(u"grip_mode", &P::grip_mode, kGripCodes),
        Number(u"preview_window_x", &P::preview_window_x),
        Number(u"preview_window_y", &P::preview_window_y),
        // canvas preview
        Switch(u"show_preview_pen_colors", &P::show_preview_pen_colors),
        Switch(u"show_preview_reg_marks", &P::show_preview_reg_marks),
        Switch(u"show_preview_print_margins", &P::show_preview_print_margins),
        Switch(u"show_preview_nodes", &P::show_preview_nodes),
        Switch(u"show_preview_cut", &P::show_preview_cut),
        Switch(u"show_preview_draw", &P::show_preview_draw),
        Switch(u"show_preview_score", &P::show_preview_score),
        Switch(u"show_preview_print", &P::show_preview_print),
        // editing
        Switch(u"keep_proportions_by_default", &P::keep_proportions_by_default),
        Switch(u"keep_proportions_free_transform", &P::keep_proportions_free_transform),
        Real(u"default_shadow_size", &P::default_shadow_size),
        Switch(u"auto_simplify", &P::auto_simplify),
        Number(u"auto_simplify_thresh", &P::auto_simplify_thresh),
        Switch(u"simplify_show_nodes", &P::simplify_show_nodes),
        Number(u"simplify_thresh", &P::simplify_thresh),
        Real(u"angle_constrain", &P::angle_constrain),
        Real(u"nudge_increment", &P::nudge_increment),
        Real(u"arrow_key_increment", &P::arrow_key_increment),
        Switch(u"crop_selection", &P::crop_selection),
        // open previews and SVG
        Switch(u"show_svg_preview", &P::show_svg_preview),
        Switch(u"show_svg_preview_outlines", &P::show_svg_preview_outlines),
        Switch(u"show_zorp_preview", &P::show_zorp_preview),
        Switch(u"disable_open_preview", &P::disable_open_preview),
        Number(u"svg_dpi", &P::svg_dpi),
        // image export
        Number(u"export_dpi", &P::export_dpi),
        Switch(u"export_svg_ds", &P::export_svg_ds),
        Switch(u"export_reg_marks", &P::export_reg_marks),
        Switch(u"export_selection", &P::export_selection),
        Switch(u"export_bg_transparent", &P::export_bg_transparent),
        Number(u"export_bg_color", &P::export_bg_color),
        Switch(u"export_crop", &P::export_crop),
        Real(u"export_crop_bx", &P::export_crop_bx),
        Real(u"export_crop_by", &P::export_crop_by),
        Switch(u"export_drop_shadow", &P::export_drop_shadow),
        Switch(u"export_drop_shadow_layers", &P::export_drop_shadow_layers),
        Number(u"export_drop_shadow_color", &P::export_drop_shadow_color),
        Real(u"export_drop_shadow_x", &P::export_drop_shadow_x),
        Real(u"export_drop_shadow_y", &P::export_drop_shadow_y),
        Real(u"export_drop_shadow_blur", &P::export_drop_shadow_blur),
        Real(u"export_drop_shadow_opacity", &P::export_drop_shadow_opacity),
        // tools (the snap values come last, after their reset)
        Code(u"dropper_sample", &P::dropper_sample, kDropperCodes),
        Real(u"freehand_smooth", &P::freehand_smooth),
        Number(u"brush_shape", &P::brush_shape),
        Real(u"brush_thick", &P::brush_thick),
        Number(u"erase_shape", &P::erase_shape),
        Real(u"erase_thick", &P::erase_thick),
        Switch(u"erase_keep_closed", &P::erase_keep_closed),
        Real(u"stencil_width", &P::stencil_width),
        Switch(u"stencil_neg", &P::stencil_neg),
        Number(u"shape_star_pts", &P::shape_star_pts),
        Real(u"shape_star_radius", &P::shape_star_radius),
        Number(u"shape_poly_corners", &P::shape_poly_corners),
        Real(u"shape_rrect_radius", &P::shape_rrect_radius),
        Real(u"linefill_spacing", &P::linefill_spacing),
        Real(u"linefill_angle", &P::linefill_angle),
        Number(u"linefill_crosshatch", &P::linefill_crosshatch),
        Switch(u"linefill_alternate", &P::linefill_alternate),
        Switch(u"linefill_original", &P::linefill_original),
        Code(u"trace_m", &P::trace_m, kTraceCodes, false, true),
        Number(u"trace_mps", &P::trace_mps),
        Real(u"weed_bo", &P::weed_bo),
        // effects: one member under two names, the later one read wins
        Switch(u"fx_auto_update_preview", &P::fx_auto_update),
        Switch(u"fx_auto_update", &P::fx_auto_update),
        Real(u"fx_wrapper_td", &P::fx_wrapper_td),
        Real(u"fx_wrapper_bd", &P::fx_wrapper_bd),
        Real(u"fx_wrapper_sh", &P::fx_wrapper_sh),
        Real(u"fx_wrapper_x", &P::fx_wrapper_x),
        Real(u"fx_wrapper_y", &P::fx_wrapper_y),
        Real(u"fx_wrapper_w", &P::fx_wrapper_w),
        Real(u"fx_wrapper_h", &P::fx_wrapper_h),
        Switch(u"fx_wrapper_at", &P::fx_wrapper_at),
        Switch(u"fx_wrapper_kp", &P::fx_wrapper_kp),
        // cut dialog choices
        Switch(u"cuttiles", &P::cuttiles),
        Code(u"cutcolor_j", &P::cutcolor_j, kSmCodes),
        Code(u"cutcolor_c", &P::cutcolor_c, kFsCodes, true),
        Switch(u"cutmpreset", &P::cutmpreset, true),
        Code(u"cutmpreset_j", &P::cutmpreset_j, kSmCodes, true),
        Code(u"cutmpreset_jo", &P::cutmpreset_jo, kNmCodes, true),
        // last mat (the older whole-inch sizes are read before these; the custom mat group follows)
        Number(u"last_mat_xu", &P::last_mat_xu),
        Number(u"last_mat_yu", &P::last_mat_yu),
        Number(u"last_material_wu", &P::last_material_wu),
        Number(u"last_material_hu", &P::last_material_hu),
        Switch(u"last_mat_orientation", &P::last_mat_orientation),
        Real(u"last_mat_zoom", &P::last_mat_zoom),
        Code(u"last_mat_units", &P::last_mat_units, kUnitCodes),
        Text(u"last_mat_custom", &P::last_mat_custom),
        // local-network server and account (the enciphered values follow)
        Switch(u"autostart_server", &P::autostart_server),
        Switch(u"server_pass", &P::server_pass),
        Text(u"share_username", &P::share_username),
        // snaps
        Switch(u"snap_grid", &P::snap_grid),
        Switch(u"snap_obj", &P::snap_obj),
        Switch(u"snap_objc", &P::snap_objc),
        Switch(u"snap_objl", &P::snap_objl),
        Switch(u"snap_guide", &P::snap_guide),
    };
}

// ---- typed reading: a value of another kind or size than its form counts as missing ----

bool Query(CZR_RegistryKey& key, const char16_t* name, uint32_t wantedType, std::vector<uint8_t>& data)
{
    uint32_t type = 0;
    if (key.GetKey().QueryValue(name, type, data) != nubo::reg::ERROR_SUCCESS)
        return false;
    return type == wantedType;
}

// out is written only on success, so the caller's default survives a missing value or one of the
// wrong size. The other typed readers follow the same rule, apart from the first-code fallback in
// ReadCode, and loading depends on it to keep defaults.
bool ReadNumber(CZR_RegistryKey& key, const char16_t* name, int32_t& out)
{
    std::vector<uint8_t> data;
    if (!Query(key, name, REG_DWORD, data) || data.size() != 4)
        return false;
    // The bytes are put together low byte first, whatever the byte order of the machine, and the
    // cast restores the sign: the bytes FE FF FF FF read as -2.
    out = static_cast<int32_t>(uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                               uint32_t(data[3]) << 24);
    return true;
}

bool ReadSwitch(CZR_RegistryKey& key, const char16_t* name, bool& out)
{
    int32_t value = 0;
    if (!ReadNumber(key, name, value))
        return false;
    out = value != 0;
    return true;
}

bool ReadReal(CZR_RegistryKey& key, const char16_t* name, double& out)
{
    std::vector<uint8_t> data;
    if (!Query(key, name, REG_BINARY, data) || data.size() != 8)
        return false;
    uint64_t bits = 0;
    // Starting at data[7] and shifting left puts data[0] in the lowest byte, so the stored order
    // is little-endian here too. memcpy then turns the bits into a double without breaking the
    // aliasing rules.
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | data[size_t(i)];
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    // NaN and the infinities count as missing, so they cannot reach the arithmetic that uses a
    // preference.
    if (!std::isfinite(value))
        return false;
    out = value;
    return true;
}

// A stored text up to its terminator, cut to the limit without splitting a surrogate pair.
bool ReadText(CZR_RegistryKey& key, const char16_t* name, std::u16string& out)
{
    std::vector<uint8_t> data;
    if (!Query(key, name, REG_SZ, data))
        return false;
    std::u16string text;
    // The test on i + 1 ignores an odd last byte: five bytes give at most two units. The length
    // limit also bounds a value that was stored without a terminator.
    for (size_t i = 0; i + 1 < data.size() && text.size() < kPreferenceTextLimit; i += 2) {
        const char16_t unit = char16_t(data[i] | data[i + 1] << 8);
        if (unit == 0)
            break;
        text += unit;
    }
    // Only a text that reached the limit can have been cut inside a pair. If its last unit is a
    // high surrogate, that unit is dropped and the result is one shorter than the limit.
    if (text.size() == kPreferenceTextLimit && text.back() >= 0xD800 && text.back() <= 0xDBFF)
        text.pop_back();
    out = std::move(text);
    return true;
}

bool ReadText(CZR_RegistryKey& key, const char16_t* name, WideStringBuffer& out)
{
    std::u16string text;
    if (!ReadText(key, name, text))
        return false;
    out.Assign(text.c_str());
    return true;
}

bool ReadCode(CZR_RegistryKey& key, const PreferenceValue& value, int32_t& out)
{
    std::u16string text;
    if (!ReadText(key, value.name, text))
        return false;
    // The comparison is exact, including case, and the position of the match becomes the value:
    // "cm" in kUnitCodes gives 2. An unknown text returns false even when the fallback below has
    // stored 0, while a missing value returned earlier without touching out.
    for (int i = 0; i < value.codeCount; ++i)
        if (text == value.codes[i]) {
            out = i;
            return true;
        }
    if (value.unknownGivesFirst)
        out = 0;
    return false;
}

template <size_t N>
bool ReadCodeText(CZR_RegistryKey& key, const char16_t* name, const char16_t* const (&codes)[N], int32_t& out)
{
    // A temporary entry lets this share the search in ReadCode. Its member pointer may be null
    // because ReadCode writes to out and does not follow it.
    PreferenceValue value = Code(name, nullptr, codes);
    return ReadCode(key, value, out);
}

std::u16string CutText(const char16_t* text)
{
    // Null counts as an empty text. Cutting here by the same limit and surrogate rule as in
    // ReadText means that a text which has been written is not shortened again when it is read
    // back.
    std::u16string s = text ? text : u"";
    if (s.size() > kPreferenceTextLimit) {
        s.resize(kPreferenceTextLimit);
        if (s.back() >= 0xD800 && s.back() <= 0xDBFF)
            s.pop_back();
    }
    return s;
}

void WriteText(CZR_RegistryKey& key, const char16_t* name, const char16_t* text)
{
    key.WriteString(name, CutText(text).c_str());
}

void WriteCode(CZR_RegistryKey& key, const char16_t* name, int32_t code, const char16_t* const* codes, int count)
{
    // An index outside the list writes nothing, so the store keeps whatever it held under that
    // name.
    if (code >= 0 && code < count)
        key.WriteString(name, codes[code]);
}

// Value names with numbers, formatted as the program always has.
std::u16string IndexedName(const char* format, int first, int second = 0)
{
    char buffer[512];
    // printf formats ignore surplus arguments, so one helper serves names with one number and
    // names with two: "favfont%d" with 4 gives "favfont4", and "w%d_propi%d" with 2 and 5 gives
    // "w2_propi5".
    std::snprintf(buffer, sizeof buffer, format, first, second);
    return WideFromAscii(buffer);
}

int32_t ReadCount(CZR_RegistryKey& key, const char16_t* name)
{
    int32_t count = 0;
    // A missing or negative count reads as 0 and a large one is capped below, so a damaged number
    // cannot drive the loading loops for long.
    if (!ReadNumber(key, name, count) || count < 0)
        return 0;
    return std::min(count, kPreferenceCountLimit);
}

// value × 100 as a mat size in hundredths, when it fits.
bool Hundredfold(double value, int32_t& out)
{
    // The fraction is dropped toward zero, so 8.509 becomes 850. The range has to be tested before
    // the cast, because converting a double that does not fit an int32_t is undefined behaviour;
    // out stays as it was when false is returned.
    const double scaled = std::trunc(value * 100.0);
    if (!std::isfinite(scaled) || scaled < std::numeric_limits<int32_t>::min() ||
        scaled > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(scaled);
    return true;
}

bool ReadEnciphered(CZR_RegistryKey& key, const char16_t* name, WideStringBuffer& out,
                    std::unique_ptr<uint8_t[]> cipherKey)
{
    std::vector<uint8_t> data;
    // A null key makes the value count as missing. Data shorter than kContainerOverhead cannot be
    // a complete container and is turned away before decryption is tried.
    if (!cipherKey || !Query(key, name, REG_BINARY, data) || data.size() < kContainerOverhead)
        return false;
    return DecryptToWideString(data.data(), data.size(), out, std::move(cipherKey));
}

void WriteEnciphered(CZR_RegistryKey& key, const char16_t* name, const WideStringBuffer& text,
                     std::unique_ptr<uint8_t[]> cipherKey)
{
    // Without a key the stored value stays as it is; the text is not written in plain form
    // instead.
    if (!cipherKey)
        return;
    size_t length = 0;
    std::unique_ptr<uint8_t[]> container = EncryptWideString(text, &length, std::move(cipherKey));
    // WriteBinary takes a 32-bit size, so a longer container is left out rather than stored with a
    // shortened length.
    if (container && length <= std::numeric_limits<uint32_t>::max())
        key.WriteBinary(name, container.get(), static_cast<uint32_t>(length));
}

void ReadLayout(CZR_RegistryKey& key, int i, CZR_NuboWorkspaceLayout& layout)
{
    // The values of a layout share a prefix made from its index, so the name of layout 3 is stored
    // under "w3_name". The suffix becomes part of the format string and must therefore not contain
    // a percent sign.
    auto name = [i](const char* suffix) { return IndexedName((std::string("w%d_") + suffix).c_str(), i); };
    ReadText(key, name("name").c_str(), layout.name);
    ReadCodeText(key, name("matUnits").c_str(), kUnitCodes, layout.matUnits);
    ReadCodeText(key, name("matOrientation").c_str(), kOrientationCodes, layout.matOrientation);
    int32_t width = 0;
    int32_t height = 0;
    // Width and height are taken as a pair. If one is missing, both keep their earlier values, so
    // sizes from different sources are not mixed.
    if (ReadNumber(key, name("matWU").c_str(), width) && ReadNumber(key, name("matHU").c_str(), height)) {
        layout.matWU = width;
        layout.matHU = height;
    }
    double oldWidth = 0;
    double oldHeight = 0;
    if (ReadReal(key, name("matW").c_str(), oldWidth) && ReadReal(key, name("matH").c_str(), oldHeight) &&
        Hundredfold(oldWidth, width) && Hundredfold(oldHeight, height)) {
        layout.matWU = width;
        layout.matHU = height;
    }
    ReadNumber(key, name("shapesx").c_str(), layout.shapesx);
    ReadNumber(key, name("shapesy").c_str(), layout.shapesy);
    ReadNumber(key, name("shapesw").c_str(), layout.shapesw);
    ReadNumber(key, name("shapesh").c_str(), layout.shapesh);
    ReadSwitch(key, name("shapesVisible").c_str(), layout.shapesVisible);
    ReadNumber(key, name("mainx").c_str(), layout.mainx);
    ReadNumber(key, name("mainy").c_str(), layout.mainy);
    ReadNumber(key, name("mainw").c_str(), layout.mainw);
    ReadNumber(key, name("mainh").c_str(), layout.mainh);
    ReadSwitch(key, name("mainmax").c_str(), layout.mainmax);
    int32_t sections = 0;
    // A stored count, even 0, replaces both lists, while a missing one leaves them as they were.
    // Heights and indices are added separately, so a missing entry can leave the lists with
    // different lengths; WriteLayout checks for that.
    if (ReadNumber(key, name("propsplits").c_str(), sections)) {
        sections = std::clamp(sections, 0, kPreferenceCountLimit);
        layout.propi.clear();
        layout.proph.clear();
        for (int j = 0; j < sections; ++j) {
            int32_t value = 0;
            if (ReadNumber(key, IndexedName("w%d_propi%d", i, j).c_str(), value))
                layout.propi.push_back(value);
            if (ReadNumber(key, IndexedName("w%d_proph%d", i, j).c_str(), value))
                layout.proph.push_back(value);
        }
    }
}

void WriteLayout(CZR_RegistryKey& key, int i, const CZR_NuboWorkspaceLayout& layout)
{
    auto name = [i](const char* suffix) { return IndexedName((std::string("w%d_") + suffix).c_str(), i); };
    // The id also marks the layout as present: LoadFromRegistry stops at the first index that has
    // none.
    key.WriteDword(name("id").c_str(), uint32_t(i));
    WriteText(key, name("name").c_str(), layout.name.GetText());
    WriteCode(key, name("matUnits").c_str(), layout.matUnits, kUnitCodes, 3);
    WriteCode(key, name("matOrientation").c_str(), layout.matOrientation, kOrientationCodes, 2);
    key.WriteDword(name("matWU").c_str(), uint32_t(layout.matWU));
    key.WriteDword(name("matHU").c_str(), uint32_t(layout.matHU));
    // A negative coordinate survives the cast: -1 is stored as FFFFFFFF, and ReadNumber turns the
    // same bits back into -1.
    key.WriteDword(name("shapesx").c_str(), uint32_t(layout.shapesx));
    key.WriteDword(name("shapesy").c_str(), uint32_t(layout.shapesy));
    key.WriteDword(name("shapesVisible").c_str(), layout.shapesVisible ? 1 : 0);
    key.WriteDword(name("shapesw").c_str(), uint32_t(layout.shapesw));
    key.WriteDword(name("shapesh").c_str(), uint32_t(layout.shapesh));
    key.WriteDword(name("mainx").c_str(), uint32_t(layout.mainx));
    key.WriteDword(name("mainy").c_str(), uint32_t(layout.mainy));
    key.WriteDword(name("mainw").c_str(), uint32_t(layout.mainw));
    key.WriteDword(name("mainh").c_str(), uint32_t(layout.mainh));
    key.WriteDword(name("mainmax").c_str(), layout.mainmax ? 1 : 0);
    // The two lists are stored side by side under one count. When their lengths differ, neither is
    // written and the sections in the store stay as they are.
    if (layout.propi.size() != layout.proph.size())
        return;
    key.WriteDword(name("propsplits").c_str(), uint32_t(layout.propi.size()));
    for (size_t j = 0; j < layout.propi.size(); ++j) {
        key.WriteDword(IndexedName("w%d_propi%d", i, int(j)).c_str(), uint32_t(layout.propi[j]));
        key.WriteDword(IndexedName("w%d_proph%d", i, int(j)).c_str(), uint32_t(layout.proph[j]));
    }
}

void SetLanguage(WideStringBuffer& member, std::u16string_view text)
{
    // A text that is not a valid code leaves the member empty rather than at its earlier value,
    // because NormalizeLanguageCode clears it before checking.
    NormalizeLanguageCode(text, member);
}

// Marks a stored svg_dpi as written by a version whose default is the CSS inch.
constexpr const char16_t* kSvgDpiCssMark = u"svg_dpi_css";

// The error number of a setup language file that could not be deleted, or 0 while no deletion has
// failed. ApplySetupLanguageFile sets it and a later success does not clear it.
int g_setupLanguageFileError = 0;

} // namespace

const std::vector<PreferenceValue>& GetPreferenceValues()
{
    // Built on first use and unchanged afterwards, so a position in this list can serve as an
    // index into m_storedValues for as long as the program runs.
    static const std::vector<PreferenceValue> values = BuildValues();
    return values;
}

// ---- CZR_NuboWorkspaceLayout ----

CZR_NuboWorkspaceLayout::CZR_NuboWorkspaceLayout() : name(kNewWorkspaceNameText) {}

CZR_NuboWorkspaceLayout::~CZR_NuboWorkspaceLayout() = default;

void CZR_NuboWorkspaceLayout::CopyFrom(const CZR_NuboWorkspaceLayout* other)
{
    // Copying from null or from itself changes nothing. The modified flag is copied too, so
    // whether the target is written at the next save depends on the source. A new field of the
    // layout has to be added here as well as in ReadLayout and WriteLayout.
    if (!other || other == this)
        return;
    matUnits = other->matUnits;
    matOrientation = other->matOrientation;
    matWU = other->matWU;
    matHU = other->matHU;
    shapesx = other->shapesx;
    shapesy = other->shapesy;
    shapesw = other->shapesw;
    shapesh = other->shapesh;
    mainx = other->mainx;
    mainy = other->mainy;
    mainw = other->mainw;
    mainh = other->mainh;
    shapesVisible = other->shapesVisible;
    mainmax = other->mainmax;
    name = other->name;
    modified = other->modified;
    propi = other->propi;
    proph = other->proph;
}

// ---- CZR_NuboPreferences ----

CZR_NuboPreferences::CZR_NuboPreferences()
{
    custcol.fill(kWhite);
    ResetToDefaults();
}

CZR_NuboPreferences::CZR_NuboPreferences(ProgramObject) : m_publishesColors(true)
{
    custcol.fill(kWhite);
    ResetToDefaults();
}

// Leaves the members at the initial values of their declarations. It must not call
// ResetToDefaults, which builds an object with this constructor and would then recurse without
// end.
CZR_NuboPreferences::CZR_NuboPreferences(DefaultsOnly)
{
    custcol.fill(kWhite);
}

CZR_NuboPreferences::~CZR_NuboPreferences()
{
    // Takes back the pointer to custcol that ResetToDefaults published, because the array is about
    // to go away with this object.
    if (m_publishesColors)
        CZR_ControlColorButton::SetSharedCustomColors(nullptr);
}

CZR_NuboPreferences& GetNuboPreferences()
{
    static CZR_NuboPreferences preferences{CZR_NuboPreferences::ProgramObject{}};
    return preferences;
}

void CZR_NuboPreferences::ResetToDefaults()
{
    // A fresh object supplies the defaults, so they are stated once, with the members, and the
    // table carries them over. A preference added to the table is reset without further code here.
    const CZR_NuboPreferences defaults{DefaultsOnly{}};
    for (const PreferenceValue& value : GetPreferenceValues()) {
        // These three keep their current values, so a reset does not change the language, the
        // first-run state or the last custom mat. Comparing member pointers identifies an entry
        // independently of its stored name.
        if (value.switchMember == &P::first_run || value.textMember == &P::lang_code ||
            value.textMember == &P::last_mat_custom)
            continue;
        CopyPreferenceValue(value, defaults, *this);
    }
    qq_npy.Assign(u"");
    share_username.Assign(u"");
    stoken.Assign(u"");
    custcol.fill(kWhite);
    // Only the choice of layout returns to its default; the layouts themselves stay in workspaces
    // until ClearWorkspaces or RemoveWorkspace is called.
    current_workspace = defaults.current_workspace;
    ClearFavoriteFonts();
    ClearSessionNames();
    recentProjects.Clear();

    programFolder.SetModuleFolder();
    // If the temporary folder cannot be set up, the path becomes empty, so no earlier folder
    // lingers in the member.
    if (!importFolder.SetInTempFolder(u"Import", true))
        importFolder.Set(u"");
    FilePath documents;
    FilePath userRoot;
    if (documents.SetSpecialFolder(CSIDL_PERSONAL)) {
        // A reset reaches the disk: the root folder is created when it is missing. If that fails
        // the root becomes empty, and so do the folders placed under it below.
        userRoot.JoinFolder(u"Marlowen", documents);
        if (!userRoot.IsFolder() && !userRoot.CreateFolder())
            userRoot.Set(u"");
    }
    FilePath shared;
    FilePath sharedRoot;
    if (shared.SetSpecialFolder(CSIDL_COMMON_DOCUMENTS)) {
        sharedRoot.JoinFolder(u"Marlowen", shared);
        if (!sharedRoot.IsFolder() && !sharedRoot.CreateFolder())
            sharedRoot.Set(u"");
    }
    // Without the test for an empty root, a failed root could leave a member holding a bare
    // relative name such as "Library". The folders below the root are only named here, not
    // created.
    auto place = [](FilePath& member, const char16_t* name, const FilePath& root) {
        if (root.IsEmpty())
            member.Set(u"");
        else
            member.JoinFolder(name, root);
    };
    place(libraryFolder, u"Library", sharedRoot);
    place(artworkFolder, u"Artwork", sharedRoot);
    place(myDesignsFolder, u"My Designs", userRoot);
    place(myPatternsFolder, u"My Patterns", userRoot);
    place(myMatsFolder, u"My Mats", userRoot);
    place(fontDownloadsFolder, u"Font Downloads", userRoot);
    place(designDownloadsFolder, u"Design Downloads", userRoot);
    place(patternDownloadsFolder, u"Pattern Downloads", userRoot);
    place(myProjectsFolder, u"My Projects", userRoot);
    place(projectDownloadsFolder, u"Project Downloads", userRoot);

    // The colour buttons are given a pointer into this object's own array. Only the program-wide
    // object does so, since a short-lived copy would leave them pointing at memory that is gone.
    if (m_publishesColors)
        CZR_ControlColorButton::SetSharedCustomColors(custcol.data());
}

namespace {

std::u16string ValueFingerprint(const PreferenceValue& value, const CZR_NuboPreferences& prefs)
{
    std::string text;
    switch (value.form) {
    case PreferenceForm::Switch:
        text = prefs.*value.switchMember ? "1" : "0";
        break;
    case PreferenceForm::Number:
    case PreferenceForm::Code:
        text = std::to_string(prefs.*value.numberMember);
        break;
    case PreferenceForm::Real: {
        char buffer[64];
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // double, so two different finite values get different fingerprints. A fixed number of
        // decimals could hide a small change from SaveToRegistry.
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, prefs.*value.realMember);
        text.assign(buffer, written.ptr);
        break;
    }
    case PreferenceForm::Text: {
        const char16_t* chars = (prefs.*value.textMember).GetText();
        return u"t" + std::u16string(chars ? chars : u"");
    }
    }
    return std::u16string(text.begin(), text.end());
}

std::vector<std::u16string> RecentFingerprint(const CZR_NuboRecentProjects& recent)
{
    std::vector<std::u16string> out;
    for (size_t i = 0; i < recent.GetCount(); ++i)
        if (const FilePath* path = recent.GetAt(i))
            out.emplace_back(path->GetText() ? path->GetText() : u"");
    // The maximum is added as a last element, so changing it alone counts as a change. It also
    // means the result has at least one element, which lets an empty m_storedRecent stand for a
    // list that has not yet been loaded or saved.
    out.push_back(std::u16string(1, static_cast<char16_t>(recent.GetMaximum() & 0xFFFF)));
    return out;
}

// The values kept beside the table, one entry each: the favourite fonts, the chosen layout and the
// custom colours.
std::vector<std::u16string> OthersFingerprint(const CZR_NuboPreferences& prefs)
{
    std::vector<std::u16string> out;
    std::u16string fonts;
    for (size_t i = 0; i < prefs.favoriteFonts.Count(); ++i) {
        const char16_t* name = prefs.favoriteFonts.Get(i)->GetText();
        fonts += name ? name : u"";
        // The line break after each name keeps different lists apart: "ab" and "c" would otherwise
        // give the same text as "a" and "bc".
        fonts += u'\n';
    }
    out.push_back(fonts);
    const std::string layout = std::to_string(prefs.current_workspace);
    out.emplace_back(layout.begin(), layout.end());
    std::u16string colours;
    for (uint32_t colour : prefs.custcol) {
        // A colour has 32 bits and a unit 16, so each colour takes two units, low half first:
        // 0x00FFFFFF becomes FFFF and 00FF.
        colours += static_cast<char16_t>(colour & 0xFFFF);
        colours += static_cast<char16_t>(colour >> 16);
    }
    out.push_back(colours);
    return out;
}

bool StoreHolds(CZR_RegistryKey& key, const char16_t* name)
{
    uint32_t type = 0;
    std::vector<uint8_t> data;
    // This tests for presence alone; a value of an unexpected type still counts as held.
    return key.GetKey().QueryValue(name, type, data) == nubo::reg::ERROR_SUCCESS;
}

} // namespace

// Called at the end of a load or a save, so that the next save can tell what has changed since.
// The fingerprints are matched by position, both with the table and with the parts of
// OthersFingerprint, so their order has to stay the same.
void CZR_NuboPreferences::RememberStoredValues()
{
    const std::vector<PreferenceValue>& values = GetPreferenceValues();
    m_storedValues.clear();
    m_storedValues.reserve(values.size());
    for (const PreferenceValue& value : values)
        m_storedValues.push_back(ValueFingerprint(value, *this));
    m_storedRecent = RecentFingerprint(recentProjects);
    m_storedOthers = OthersFingerprint(*this);
}

bool CZR_NuboPreferences::LoadFromRegistry()
{
    CZR_RegistryKey key;
    // Nothing has been changed yet when this fails. After it, a value missing from the store
    // leaves its member as it was, so the defaults have to be in place before loading.
    if (!key.CreateSettingsKey(nubo::reg::KEY_READ))
        return false;

    const std::vector<PreferenceValue>& values = GetPreferenceValues();
    bool snapsReset = false;
    for (const PreferenceValue& value : values) {
        // The reset comes just before snap_grid is read, so a stored value still overrides it.
        // snapMode and snapDistance have no entry in the table and stay at zero after a load.
        if (value.switchMember == &P::snap_grid && !snapsReset) {
            snap_grid = false;
            snapMode = 0;
            snapDistance = 0.0;
            snapsReset = true;
        }
        if (value.numberMember == &P::last_mat_xu) {
            int32_t oldWidth = 0;
            int32_t oldHeight = 0;
            // Both older sizes must be present and fit, or neither is used; a stored 12 becomes
            // 1200. They are taken before the entry for last_mat_xu is read, so the newer values
            // win where both exist. Hundredfold receives its input by value, which is why the same
            // variable can also take the result.
            if (ReadNumber(key, u"last_mat_x", oldWidth) && ReadNumber(key, u"last_mat_y", oldHeight) &&
                Hundredfold(oldWidth, oldWidth) && Hundredfold(oldHeight, oldHeight)) {
                last_mat_xu = oldWidth;
                last_mat_yu = oldHeight;
            }
        }
        // A write-only preference keeps the value it has in memory, whatever the store holds.
        if (!value.writeOnly)
            ReadPreferenceValue(key, value, *this);
        // Groups outside the table are read directly after a chosen entry. For stoken the position
        // is essential: its key is made from share_username, so the name must have been read
        // before the token can be deciphered.
        if (value.switchMember == &P::cut_connection_check)
            recentProjects.Load(key);
        else if (value.textMember == &P::last_mat_custom) {
            if (CZR_NuboMatPresetGroup* group = GetCustomMatGroup())
                group->LoadFromRegistry(key);
        } else if (value.switchMember == &P::server_pass)
            ReadEnciphered(key, u"qq_npy", qq_npy, MakeServerPasswordKey());
        else if (value.textMember == &P::share_username)
            ReadEnciphered(key, u"stoken", stoken, MakeAccountKey(share_username));
    }
    GetUserCutterListAccess().ReadUserList(key);
    // Earlier versions stored svg_dpi 0 (72) at every exit, whatever the user had chosen, and read
    // SVG files at 72 regardless. A 0 without the mark of this version is that old default, not a
    // choice: it becomes the CSS inch. Once saved by this version, a 72 the user picks stays.
    int32_t cssDefault = 0;
    if (svg_dpi == 0 && !ReadNumber(key, kSvgDpiCssMark, cssDefault))
        svg_dpi = 2;

    ClearFavoriteFonts();
    const int32_t fonts = ReadCount(key, u"favorite_fonts");
    // A missing font is skipped and the search goes on, so the later fonts move up to close the
    // gap.
    for (int i = 0; i < fonts; ++i) {
        std::u16string font;
        if (ReadText(key, IndexedName("favfont%d", i).c_str(), font))
            favoriteFonts.Add(font.c_str());
    }

    const int32_t layouts = ReadCount(key, u"total_workspaces");
    for (int i = 0; i < layouts; ++i) {
        int32_t id = 0;
        // Layouts are stored without gaps, so the first index without an id ends the list whatever
        // the count says: with a count of 5 and no "w3_id", layouts 0 to 2 are loaded.
        if (!ReadNumber(key, IndexedName("w%d_id", i).c_str(), id))
            break;
        auto layout = std::make_unique<CZR_NuboWorkspaceLayout>();
        ReadLayout(key, i, *layout);
        // The layout now matches the store, so the next save can skip it until something marks it
        // as modified.
        layout->modified = false;
        workspaces.push_back(std::move(layout));
    }

    ReadNumber(key, u"current_workspace", current_workspace);
    for (int i = 0; i < 16; ++i) {
        int32_t colour = 0;
        if (ReadNumber(key, IndexedName("custcol_%d", i).c_str(), colour))
            custcol[size_t(i)] = uint32_t(colour);
    }

    std::u16string text;
    if (ReadText(key, u"user_library_path", text))
        libraryFolder.Set(text);
    if (ReadText(key, u"user_art_path", text))
        artworkFolder.Set(text);
    // The program and import folders are not taken from the store. Their stored paths are read
    // into local variables and merely compared with the ones this run worked out, while the
    // library and artwork folders above do accept the stored path.
    FilePath storedProgram;
    FilePath storedImport;
    if (ReadText(key, u"app_path", text))
        storedProgram.Set(text);
    if (ReadText(key, u"import_path", text))
        storedImport.Set(text);
    key.Close();

    // A program started from a different folder updates both stored paths now instead of waiting
    // for the next full save. SavePaths opens a key of its own, which is why this one is closed
    // first, and its result does not affect the success of the load.
    if (storedProgram.Differs(programFolder) || storedImport.Differs(importFolder))
        SavePaths();
    RememberStoredValues();
    return true;
}

namespace {

// Every preference written in one transaction of the user's store.
class PreferenceWriteBatch {
public:
    // If the default store cannot be opened, the batch does nothing and the writes go ahead one by
    // one.
    PreferenceWriteBatch()
    {
        if (nubo::reg::Store::Default(m_store) == nubo::reg::ERROR_SUCCESS && m_store)
            m_store->BeginBatch();
        else
            m_store.reset();
    }
    // Ending the batch in the destructor covers every way out of SaveToRegistry, including the
    // early return when the key cannot be opened.
    ~PreferenceWriteBatch()
    {
        if (m_store)
            m_store->EndBatch();
    }
    // A copy would end the same batch a second time.
    PreferenceWriteBatch(const PreferenceWriteBatch&) = delete;
    PreferenceWriteBatch& operator=(const PreferenceWriteBatch&) = delete;

private:
    // Shared ownership keeps the store alive until EndBatch has been called.
    std::shared_ptr<nubo::reg::Store> m_store;
};

} // namespace

bool CZR_NuboPreferences::SaveToRegistry()
{
    // Declared before the key so that it is destroyed after it: the key is closed while the batch
    // is still open.
    PreferenceWriteBatch batch;
    CZR_RegistryKey key;
    // Writing alone is not enough, because StoreHolds and the merging of the recent projects read
    // through this key.
    if (!key.CreateSettingsKey(nubo::reg::KEY_WRITE | nubo::reg::KEY_QUERY_VALUE))
        return false;

    const std::vector<PreferenceValue>& values = GetPreferenceValues();
    // Before the first load or save there are no fingerprints to compare with, and the whole table
    // is written.
    const bool known = m_storedValues.size() == values.size();
    for (size_t i = 0; i < values.size(); ++i) {
        const PreferenceValue& value = values[i];
        // A value this copy did not change since it read or wrote it is left as the store has
        // it: another copy may have written its own since.
        if (!known || value.writeOnly || ValueFingerprint(value, *this) != m_storedValues[i] ||
            !StoreHolds(key, value.name))
            WritePreferenceValue(key, value, *this);
        // These groups are saved at the same entries at which they are loaded, whether or not the
        // entry itself needed writing.
        if (value.switchMember == &P::cut_connection_check)
            SaveRecentProjects(key);
        else if (value.textMember == &P::last_mat_custom) {
            if (const CZR_NuboMatPresetGroup* group = GetCustomMatGroup())
                group->SaveToRegistry(key);
        }
    }
    GetUserCutterListAccess().WriteUserList(key);
    // Written on each save, so that a 0 stored for svg_dpi is taken as a choice at the next load
    // and not replaced by 2.
    key.WriteDword(kSvgDpiCssMark, 1);

    // An emptied password must not leave the old one readable in the store.
    if (qq_npy.IsEmpty())
        key.GetKey().DeleteValue(u"qq_npy");
    else
        WriteEnciphered(key, u"qq_npy", qq_npy, MakeServerPasswordKey());
    // An empty token writes nothing here; deleting a stored one is done by
    // SaveOnlineAccountValues.
    if (!stoken.IsEmpty())
        WriteEnciphered(key, u"stoken", stoken, MakeAccountKey(share_username));

    // As with the table: what this copy did not change is left as the store has it.
    const std::vector<std::u16string> others = OthersFingerprint(*this);
    const bool othersKnown = m_storedOthers.size() == others.size();
    // The part number is a position in OthersFingerprint: 0 for the fonts, 1 for the chosen layout
    // and 2 for the custom colours. A new part has to keep these positions. The name is checked as
    // well, so a value that has vanished from the store is written again.
    auto changed = [&](size_t part, const char16_t* name) {
        return !othersKnown || others[part] != m_storedOthers[part] || !StoreHolds(key, name);
    };
    if (changed(0, u"favorite_fonts")) {
        // After the list shrinks from five fonts to three, favfont3 and favfont4 remain in the
        // store, but loading goes by the count and does not read them.
        key.WriteDword(u"favorite_fonts", uint32_t(favoriteFonts.Count()));
        for (size_t i = 0; i < favoriteFonts.Count(); ++i)
            WriteText(key, IndexedName("favfont%d", int(i)).c_str(), favoriteFonts.Get(i)->GetText());
    }

    key.WriteDword(u"total_workspaces", uint32_t(workspaces.size()));
    for (size_t i = 0; i < workspaces.size(); ++i) {
        CZR_NuboWorkspaceLayout& layout = *workspaces[i];
        // An unmodified layout can be skipped because the values stored under its index already
        // match it. That holds only while its index stays the same, which is why RemoveWorkspace
        // marks the layouts that move.
        if (!layout.modified)
            continue;
        layout.modified = false;
        WriteLayout(key, int(i), layout);
    }

    if (changed(1, u"current_workspace"))
        key.WriteDword(u"current_workspace", uint32_t(current_workspace));
    WriteText(key, u"app_path", programFolder.GetText());
    WriteText(key, u"import_path", importFolder.GetText());
    WriteText(key, u"user_library_path", libraryFolder.GetText());
    WriteText(key, u"user_art_path", artworkFolder.GetText());
    // The last of the 16 names stands for the whole set: if it is missing, or if one colour has
    // changed, the 16 colours are written together.
    if (changed(2, u"custcol_15"))
        for (int i = 0; i < 16; ++i)
            key.WriteDword(IndexedName("custcol_%d", i).c_str(), custcol[size_t(i)]);
    key.Close();
    RememberStoredValues();
    return true;
}

void CZR_NuboPreferences::SaveRecentProjects(CZR_RegistryKey& key)
{
    const std::vector<std::u16string> now = RecentFingerprint(recentProjects);
    // An empty m_storedRecent means that nothing is known about the stored list, so equality is
    // not enough to skip the save. The presence test writes the list again if the store has lost
    // it.
    if (!m_storedRecent.empty() && now == m_storedRecent && StoreHolds(key, u"recent_projects_max"))
        return;
    // Never read from the store, or emptied on purpose: the list is this copy's alone.
    if (m_storedRecent.empty() || recentProjects.GetCount() == 0) {
        recentProjects.Save(key);
        return;
    }
    // This copy's list comes first; what another copy added to the stored list since stays
    // behind it, up to the list's length.
    CZR_NuboRecentProjects merged;
    if (merged.Load(key)) {
        // Loading may have brought in a different maximum from the store, so this copy's own is
        // put back before its entries are added.
        merged.SetMaximum(recentProjects.GetMaximum());
        // Walking backwards adds the first entry last, which leaves it at the front: A and B
        // merged with a stored C give A, B, C.
        for (size_t i = recentProjects.GetCount(); i-- > 0;)
            if (const FilePath* path = recentProjects.GetAt(i))
                merged.AddRecent(*path);
        merged.Save(key);
        return;
    }
    recentProjects.Save(key);
}

bool CZR_NuboPreferences::ReadLanguageCode()
{
    CZR_RegistryKey key;
    if (!key.CreateSettingsKey(nubo::reg::KEY_READ))
        return false;
    std::u16string text;
    // Reads the language alone, without the rest of the preferences. A missing value keeps the
    // current code, and true is returned all the same, because it reports that the key was opened
    // and not that a code was found.
    if (ReadText(key, u"lang_code", text))
        SetLanguage(lang_code, text);
    return true;
}

bool CZR_NuboPreferences::SavePaths()
{
    CZR_RegistryKey key;
    if (!key.CreateSettingsKey(nubo::reg::KEY_WRITE))
        return false;
    // The fingerprints need no update here, since they do not cover the folders; SaveToRegistry
    // writes these two paths each time without comparing.
    WriteText(key, u"app_path", programFolder.GetText());
    WriteText(key, u"import_path", importFolder.GetText());
    return true;
}

void CZR_NuboPreferences::ClearFavoriteFonts()
{
    favoriteFonts.Clear();
}

void CZR_NuboPreferences::ClearSessionNames()
{
    sessionNames.Clear();
}

void CZR_NuboPreferences::AddFavoriteFont(const char16_t* name)
{
    favoriteFonts.Add(name ? name : u"");
}

CZR_NuboWorkspaceLayout* CZR_NuboPreferences::FindWorkspaceByName(const char16_t* name) const
{
    // Case is ignored and null counts as empty on both sides, so a null name finds a layout whose
    // name is empty. With equal names, the first one in the list is returned.
    for (const auto& layout : workspaces)
        if (WideCompareNoCase(layout->name.GetText() ? layout->name.GetText() : u"", name ? name : u"") == 0)
            return layout.get();
    return nullptr;
}

bool CZR_NuboPreferences::AddOrReplaceWorkspace(std::unique_ptr<CZR_NuboWorkspaceLayout>& layout)
{
    if (!layout)
        return false;
    if (CZR_NuboWorkspaceLayout* existing = FindWorkspaceByName(layout->name.GetText())) {
        // When the name exists, its layout is overwritten in place, so its index and any pointer
        // to it stay valid, the caller keeps its own object and current_workspace is unchanged.
        // When the layout is added instead, ownership moves to the list and the caller's pointer
        // becomes null.
        existing->CopyFrom(layout.get());
        return true;
    }
    workspaces.push_back(std::move(layout));
    // Added layouts are numbered from 100: the first gives 99 + 1 = 100, and the third, at index
    // 2, gives 102.
    current_workspace = 99 + static_cast<int32_t>(workspaces.size());
    return true;
}

bool CZR_NuboPreferences::RemoveWorkspace(CZR_NuboWorkspaceLayout* layout)
{
    for (size_t i = 0; i < workspaces.size(); ++i) {
        if (workspaces[i].get() != layout)
            continue;
        // The list owned the layout, so the caller's pointer is invalid from here on. The layouts
        // behind it move down by one and no longer match the values stored under their new index.
        // Marking them makes the next save rewrite them: removing index 1 of four marks the new
        // indices 1 and 2.
        workspaces.erase(workspaces.begin() + static_cast<std::ptrdiff_t>(i));
        for (size_t j = i; j < workspaces.size(); ++j)
            workspaces[j]->modified = true;
        return true;
    }
    return false;
}

CZR_NuboWorkspaceLayout* CZR_NuboPreferences::GetWorkspace(int index) const
{
    // The index is a position in the list counted from 0, not a number in the form that
    // AddOrReplaceWorkspace puts into current_workspace. The list keeps ownership of the layout
    // returned.
    if (index < 0 || static_cast<size_t>(index) >= workspaces.size())
        return nullptr;
    return workspaces[size_t(index)].get();
}

void CZR_NuboPreferences::ClearWorkspaces()
{
    // Pointers obtained from GetWorkspace or FindWorkspaceByName are invalid after this. The store
    // is not touched; its count changes at the next save.
    workspaces.clear();
}

// ---- the table's readers and writers ----

void ReadPreferenceValue(CZR_RegistryKey& key, const PreferenceValue& value, CZR_NuboPreferences& prefs)
{
    // The readers' results are ignored because false already means that the member keeps its
    // value, apart from codes with the first-code fallback.
    switch (value.form) {
    case PreferenceForm::Switch:
        ReadSwitch(key, value.name, prefs.*value.switchMember);
        break;
    case PreferenceForm::Number:
        ReadNumber(key, value.name, prefs.*value.numberMember);
        break;
    case PreferenceForm::Real:
        ReadReal(key, value.name, prefs.*value.realMember);
        break;
    case PreferenceForm::Text:
        // The language passes through NormalizeLanguageCode instead of being taken as stored: "de"
        // is held as "DE", and a text with a digit or with more than four letters ends up empty.
        if (value.textMember == &P::lang_code) {
            std::u16string text;
            if (ReadText(key, value.name, text))
                SetLanguage(prefs.lang_code, text);
        } else
            ReadText(key, value.name, prefs.*value.textMember);
        break;
    case PreferenceForm::Code:
        ReadCode(key, value, prefs.*value.numberMember);
        break;
    }
}

void WritePreferenceValue(CZR_RegistryKey& key, const PreferenceValue& value, const CZR_NuboPreferences& prefs)
{
    switch (value.form) {
    case PreferenceForm::Switch:
        key.WriteDword(value.name, prefs.*value.switchMember ? 1 : 0);
        break;
    case PreferenceForm::Number:
        key.WriteDword(value.name, uint32_t(prefs.*value.numberMember));
        break;
    case PreferenceForm::Real:
        key.WriteDouble(value.name, prefs.*value.realMember);
        break;
    case PreferenceForm::Text:
        WriteText(key, value.name, (prefs.*value.textMember).GetText());
        break;
    case PreferenceForm::Code:
        WriteCode(key, value.name, prefs.*value.numberMember, value.codes, value.codeCount);
        break;
    }
}

void CopyPreferenceValue(const PreferenceValue& value, const CZR_NuboPreferences& from, CZR_NuboPreferences& to)
{
    switch (value.form) {
    case PreferenceForm::Switch:
        to.*value.switchMember = from.*value.switchMember;
        break;
    case PreferenceForm::Number:
    // A code is held as its index in the same kind of member as a plain number, so both forms are
    // copied alike.
    case PreferenceForm::Code:
        to.*value.numberMember = from.*value.numberMember;
        break;
    case PreferenceForm::Real:
        to.*value.realMember = from.*value.realMember;
        break;
    case PreferenceForm::Text:
        to.*value.textMember = from.*value.textMember;
        break;
    }
}

// ---- free operations ----

bool NormalizeLanguageCode(std::u16string_view text, WideStringBuffer& out)
{
    // Clearing first means that out is empty whenever false is returned. For the same reason text
    // must not refer to the characters held by out.
    out.Assign(u"");
    if (text.empty() || text.size() > 4)
        return false;
    std::u16string code;
    for (char16_t c : text) {
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        // Only the letters A to Z pass, so "fr" gives "FR" while "p-b" fails at the hyphen. This
        // keeps dots and path separators out of the page name that GetLocalizedHintPagePath builds
        // from the code.
        if (c < u'A' || c > u'Z')
            return false;
        code += c;
    }
    out.Assign(code.c_str());
    return true;
}

bool SaveOnlineAccountValues(const char16_t* userName, const char16_t* token, const void* data, uint32_t size)
{
    CZR_RegistryKey key;
    if (!key.CreateSettingsKey(nubo::reg::KEY_WRITE))
        return false;
    // The values in memory are changed together with the store. Otherwise the next SaveToRegistry
    // would write the earlier token back.
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    // The account is stored only when the name, the token and the data are all given. If one of
    // them is null, or the name or token is empty, the stored account is removed instead.
    if (data && userName && *userName && token && *token) {
        key.WriteBinary(u"user_ds", data, size);
        // The token's key is made from the name after it has been cut to the limit. A later load
        // reads that same cut name, derives the same key and can decipher the token.
        prefs.share_username.Assign(CutText(userName).c_str());
        prefs.stoken.Assign(token);
        WriteText(key, u"share_username", prefs.share_username.GetText());
        // If no key can be made, the stored token is deleted, so a token of an earlier account
        // does not remain next to the new name.
        if (std::unique_ptr<uint8_t[]> cipherKey = MakeAccountKey(prefs.share_username))
            WriteEnciphered(key, u"stoken", prefs.stoken, std::move(cipherKey));
        else
            key.GetKey().DeleteValue(u"stoken");
    } else {
        prefs.share_username.Assign(u"");
        prefs.stoken.Assign(u"");
        key.GetKey().DeleteValue(u"user_ds");
        key.GetKey().DeleteValue(u"stoken");
        key.GetKey().DeleteValue(u"share_username");
    }
    return true;
}

void ApplySetupLanguageFile(const FilePath& file)
{
    if (file.IsEmpty() || !file.Exists())
        return;
    // Only the first letters matter: a code is at most four of them before the ";".
    char head[8] = {};
    long got = 0;
    nubo::system::RegularFileOptions options;
    // A link standing in for the file is not followed.
    options.followLinks = false;
    nubo::system::RegularFileReader reader;
    if (reader.Open(file.GetNativePath(), options) == 0) {
        size_t read = 0;
        // got separates three outcomes: above 0 there is text to examine, 0 means the file was
        // empty or could not be opened and clears the language, and -1 means a failed read and
        // leaves the language alone.
        got = reader.Read(head, sizeof head, read) == 0 ? static_cast<long>(read) : -1;
    }
    if (got > 0) {
        std::u16string text;
        // The code ends at the semicolon, so "DE;x" gives "DE". The detour through unsigned char
        // keeps a byte above 7F from turning into a negative number before it is widened.
        for (long i = 0; i < got && head[i] != ';'; ++i)
            text += char16_t(static_cast<unsigned char>(head[i]));
        // NormalizeLanguageCode refuses more than four letters. Without this cut, "ABCDEF" would
        // clear the language; with it, "ABCD" is kept.
        if (text.size() > 4)
            text.resize(4);
        SetLanguage(GetNuboPreferences().lang_code, text);
    } else if (got == 0)
        GetNuboPreferences().lang_code.Assign(u"");
    // The file is used up once: it is deleted even if its text was no valid code. When errno is 0
    // after a failed deletion, EIO is kept instead, so that the failure is not mistaken for
    // success.
    if (file.Exists() && !file.DeleteFile())
        g_setupLanguageFileError = errno ? errno : EIO;
}

int GetSetupLanguageFileError()
{
    return g_setupLanguageFileError;
}

void GetLocalizedHintPagePath(const char16_t* pageName, const FilePath& folder, FilePath& out)
{
    const std::u16string page = pageName ? pageName : u"";
    const WideStringBuffer& language = GetNuboPreferences().lang_code;
    // English and an unset language both use the plain page name, without a suffix.
    const bool localized = !language.IsEmpty() && !language.Equals(u"EN", true);
    std::u16string name = page;
    if (localized)
        name += u"_" + language.ToWString();
    out.JoinFolder((name + u".html").c_str(), folder);
    // With the code "DE", the page "start" is looked for as "start_DE.html" and then falls back to
    // "start.html". The plain page is not checked for existence, so the path returned may name a
    // file that is not there.
    if (localized && !out.Exists())
        out.JoinFolder((page + u".html").c_str(), folder);
}
