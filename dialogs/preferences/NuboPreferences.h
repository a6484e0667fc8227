#pragma once
// The user's settings for the whole program, kept between runs as values of the settings key.
// Every part reads and writes the members directly; a stored member carries the name of its
// value. The object is built with all defaults, loaded once at start and saved when the main
// window closes. User-interface thread only.

#include "core/FilePath.h"
#include "core/NuboRecentProjects.h"
#include "core/WideStringBuffer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Stored texts are cut to this many UTF-16 units.
inline constexpr uint32_t kPreferenceTextLimit = 511;
// Stored counts of lists (favourite fonts, layouts, panel sections) are taken up to this many.
inline constexpr int32_t kPreferenceCountLimit = 4096;

// The string-table name of a new workspace layout.
inline constexpr unsigned kNewWorkspaceNameText = 722;

// One saved panel layout: the mat, the main and shapes windows and the property panel sections.
class CZR_NuboWorkspaceLayout {
public:
    CZR_NuboWorkspaceLayout();
    CZR_NuboWorkspaceLayout(const CZR_NuboWorkspaceLayout&) = delete;
    CZR_NuboWorkspaceLayout& operator=(const CZR_NuboWorkspaceLayout&) = delete;
    ~CZR_NuboWorkspaceLayout();

    // Every member, both section lists, the name and the modified flag; null does nothing.
    void CopyFrom(const CZR_NuboWorkspaceLayout* other);

    int32_t matUnits = 0; // 0 inch, 1 mm, 2 cm
    int32_t matOrientation = 1; // 0 horizontal, 1 vertical
    int32_t matWU = 1200; // hundredths of an inch
    int32_t matHU = 1200;
    int32_t shapesx = 150;
    int32_t shapesy = 100;
    int32_t shapesw = 400;
    int32_t shapesh = 300;
    int32_t mainx = 50;
    int32_t mainy = 50;
    int32_t mainw = 400;
    int32_t mainh = 400;
    bool shapesVisible = false;
    bool mainmax = false;
    WideStringBuffer name;
    // Set when the layout must be written at the next save.
    bool modified = false;
    std::vector<int32_t> propi; // section indexes
    std::vector<int32_t> proph; // section heights
};

class CZR_NuboPreferences {
public:
    CZR_NuboPreferences();
    CZR_NuboPreferences(const CZR_NuboPreferences&) = delete;
    CZR_NuboPreferences& operator=(const CZR_NuboPreferences&) = delete;
    ~CZR_NuboPreferences();

    // Every stored member to its default except first_run, lang_code, last_mat_custom and the
    // layouts; empties the name lists, the account name and token; rebuilds the data folders.
    // The program's own object publishes its custom colours to the colour chooser.
    void ResetToDefaults();
    // False (members unchanged) when the settings key cannot be opened.
    bool LoadFromRegistry();
    bool SaveToRegistry();
    // What the store holds now as this copy's own view, for the next save to compare with.
    void RememberStoredValues();
    bool ReadLanguageCode();
    // app_path and import_path from the current program and import folders.
    bool SavePaths();
    void ClearFavoriteFonts();
    void ClearSessionNames();
    void AddFavoriteFont(const char16_t* name);
    CZR_NuboWorkspaceLayout* FindWorkspaceByName(const char16_t* name) const;
    // Copies over the layout of the same name (the caller keeps the given one) or appends it
    // (taking it) and makes it current. False for null.
    bool AddOrReplaceWorkspace(std::unique_ptr<CZR_NuboWorkspaceLayout>& layout);
    // Removes and frees it; the layouts behind it become modified. False when it is not listed.
    bool RemoveWorkspace(CZR_NuboWorkspaceLayout* layout);
    CZR_NuboWorkspaceLayout* GetWorkspace(int index) const;
    void ClearWorkspaces();

    // ---- general and start-up ----
    bool auto_scale_mat_to_fit_window = true;
    // The main window was maximised when the program last closed: it starts maximised again.
    bool main_window_maximized = false;
    bool qobel_start = true;
    bool shortcut_warn = true;
    bool first_run = true;
    bool show_first_calibrate_warning = true;
    bool show_hints = true;
    bool show_font_menu_sample = true;
    bool old_font_scan = false;
    bool recover_crash = false;
    bool check_software_updates = true;
    bool always_overwrite = false;
    bool cut_connection_check = false;
    bool display_full_settings_path = false;
    bool disable_quicktime = false;
    bool warn_too_many_fonts = true;
    bool auto_prop_tabs = true;
    int32_t tool_submenu_delay = 0;
    int32_t workspace_alpha_fill = 100;
    double touch_thresh = 0.0;
    bool show_cut_data_sent_window = true;
    WideStringBuffer lang_code; // upper case, at most four letters; empty: none

    // ---- mat view and display ----
    bool show_rulers = true;
    bool show_grid = true;
    bool show_guidelines = true;
    bool show_mat_cake_circles = false;
    double user_grid_hdistance = 6.0;
    int32_t user_grid_hsubdivisions = 6;
    bool outlines_only = false;
    bool print_outlines_only = false;
    bool fill_closed_only = true;
    bool keep_mat_visible = true;
    bool remember_last_mat_size = true;
    bool keep_drag_objects_on_mat = true;
    int32_t grip_mode = 0; // 0 basic, 1 adv
    int32_t preview_window_x = -1;
    int32_t preview_window_y = -1;

    // ---- canvas preview ----
    bool show_preview_pen_colors = true;
    bool show_preview_reg_marks = true;
    bool show_preview_print_margins = false;
    bool show_preview_nodes = false;
    bool show_preview_cut = true;
    bool show_preview_draw = true;
    bool show_preview_score = true;
    bool show_preview_print = false;

    // ---- editing ----
    bool keep_proportions_by_default = true;
    bool keep_proportions_free_transform = false;
    double default_shadow_size = 0.05;
    bool auto_simplify = true;
    int32_t auto_simplify_thresh = 10;
    bool simplify_show_nodes = false;
    int32_t simplify_thresh = 10;
    double angle_constrain = 15.0;
    double nudge_increment = 0.01;
    double arrow_key_increment = 0.1;
    bool crop_selection = false;

    // ---- open previews and SVG ----
    bool show_svg_preview = true;
    bool show_svg_preview_outlines = true;
    bool show_zorp_preview = true;
    bool disable_open_preview = false;
    // 0 72, 1 90, 2 96, 3 100, 4 300 dots per inch. 96 by default: the CSS inch, in which
    // browsers and drawing programs write px.
    int32_t svg_dpi = 2;

    // ---- image export ----
    int32_t export_dpi = 72;
    bool export_svg_ds = false;
    bool export_reg_marks = false;
    bool export_selection = false;
    bool export_bg_transparent = false;
    int32_t export_bg_color = 0xFFFFFF;
    bool export_crop = false;
    double export_crop_bx = 0.0;
    double export_crop_by = 0.0;
    bool export_drop_shadow = false;
    bool export_drop_shadow_layers = false;
    int32_t export_drop_shadow_color = 0;
    double export_drop_shadow_x = 0.1;
    double export_drop_shadow_y = 0.1;
    double export_drop_shadow_blur = 5.0;
    double export_drop_shadow_opacity = 0.5;

    // ---- tools ----
    int32_t dropper_sample = 0; // 0 "sf", 1 "f", 2 "s"
    double freehand_smooth = 20.0;
    int32_t brush_shape = 0;
    double brush_thick = 0.25;
    int32_t erase_shape = 0;
    double erase_thick = 0.25;
    bool erase_keep_closed = true;
    double stencil_width = 0.1;
    bool stencil_neg = true;
    int32_t shape_star_pts = 5;
    double shape_star_radius = 0.5;
    int32_t shape_poly_corners = 5;
    double shape_rrect_radius = 0.25;
    double linefill_spacing = 0.05;
    double linefill_angle = 0.0;
    int32_t linefill_crosshatch = 0;
    bool linefill_alternate = true;
    bool linefill_original = false;
    int32_t trace_m = 0; // 0 "m", 1 "c", 2 "cs"
    int32_t trace_mps = 1;
    double weed_bo = 0.2;
    bool snap_grid = false;
    bool snap_obj = true;
    bool snap_objc = true;
    bool snap_objl = false;
    bool snap_guide = false;
    // Two snap members that are not stored; cleared before the snap values load.
    int32_t snapMode = 0;
    double snapDistance = 0.0;
    // What the align and distribute commands measure against; kept while the program runs and
    // never stored. Align: 1 the page, 0 the selection. Distribute: 0 the page, 1 the selection,
    // 2 the selection below.
    uint8_t alignMode = 0;
    int32_t distributeMode = 0;

    // ---- effects ----
    bool fx_auto_update = false; // stored as fx_auto_update_preview and fx_auto_update
    double fx_wrapper_td = 2.25;
    double fx_wrapper_bd = 1.5;
    double fx_wrapper_sh = 2.25;
    double fx_wrapper_x = 0.0;
    double fx_wrapper_y = 0.0;
    double fx_wrapper_w = 1.0;
    double fx_wrapper_h = 1.0;
    bool fx_wrapper_at = true;
    bool fx_wrapper_kp = true;

    // ---- cut dialog choices ----
    bool cuttiles = false;
    int32_t cutcolor_j = 0; // 0 "s", 1 "m"
    int32_t cutcolor_c = 0; // written only: 0 "f", 1 "s"
    bool cutmpreset = false; // written only
    int32_t cutmpreset_j = 0; // written only: 0 "s", 1 "m"
    int32_t cutmpreset_jo = 1; // written only: 0 "n", 1 "m"

    // ---- last mat ----
    int32_t last_mat_xu = 1200; // hundredths of an inch
    int32_t last_mat_yu = 1200;
    int32_t last_material_wu = 12000;
    int32_t last_material_hu = 12000;
    bool last_mat_orientation = false; // true: horizontal
    double last_mat_zoom = 1.0;
    int32_t last_mat_units = 0; // 0 "inch", 1 "mm", 2 "cm"
    WideStringBuffer last_mat_custom;

    // ---- local-network server and online account ----
    bool autostart_server = false;
    bool server_pass = false;
    WideStringBuffer qq_npy; // the server password, kept enciphered
    WideStringBuffer share_username;
    WideStringBuffer stoken; // the session token, kept enciphered

    // ---- paths (data folders) ----
    FilePath programFolder; // app_path
    FilePath importFolder; // import_path
    FilePath libraryFolder; // user_library_path
    FilePath artworkFolder; // user_art_path
    FilePath myDesignsFolder;
    FilePath myPatternsFolder;
    FilePath myMatsFolder;
    FilePath fontDownloadsFolder;
    FilePath designDownloadsFolder;
    FilePath patternDownloadsFolder;
    FilePath myProjectsFolder;
    FilePath projectDownloadsFolder;

    // ---- lists ----
    WideStringList favoriteFonts;
    // A second list of names that the main window fills and reads.
    WideStringList sessionNames;
    std::array<uint32_t, 16> custcol{}; // 0x00BBGGRR, white by default
    std::vector<std::unique_ptr<CZR_NuboWorkspaceLayout>> workspaces;
    int32_t current_workspace = 1; // 0 and 1 built in, 100 + n the n-th saved layout
    CZR_NuboRecentProjects recentProjects;

    // ---- kept for the run only ----
    int32_t referencePoint = 0; // 0..8, a 3 x 3 grid row by row from the top left
    bool alignToPage = false;
    double gridDistance2 = 6.0;
    int32_t gridSubdivisions2 = 6;
    bool defaultShadowing = true;
    // The page dialog redraws the canvas after its changes when set.
    bool pageRedraw = false;
    double spiralTurns = 3.0;
    double spiralDivergence = 1.0;
    double spiralInnerRadius = 0.0; // inches
    bool spiralClockwise = true;
    double penNodeHitRadius = 1.8; // document units
    double penSegmentHitTolerance = 1.8;

private:
    friend CZR_NuboPreferences& GetNuboPreferences();
    struct ProgramObject {};
    struct DefaultsOnly {};
    explicit CZR_NuboPreferences(ProgramObject);
    // The members' own defaults, without folders: what the reset copies from.
    explicit CZR_NuboPreferences(DefaultsOnly);

    void SaveRecentProjects(CZR_RegistryKey& key);

    bool m_publishesColors = false;
    // Each table value and the recent list as this copy last read or wrote them: a save writes
    // only what this copy changed, so another copy running on the same home keeps its own changes.
    std::vector<std::u16string> m_storedValues;
    std::vector<std::u16string> m_storedRecent;
    std::vector<std::u16string> m_storedOthers;
};

// The program's preferences object.
CZR_NuboPreferences& GetNuboPreferences();

// Stores the account handed over at sign-in (data with a user name and a token), or signs out
// (anything less): the values user_ds, share_username and stoken are written or deleted and the
// program's preferences follow. False when the settings key cannot be opened.
bool SaveOnlineAccountValues(const char16_t* userName, const char16_t* token, const void* data, uint32_t size);

// Takes the user interface language from the installer's file (its letters up to the first ";",
// at most four, upper-cased; anything but ASCII letters gives no language) into the program's
// preferences and deletes the file. Nothing happens when the file does not exist.
void ApplySetupLanguageFile(const FilePath& file);
// The error number of the last failed delete of the installer's language file; 0 when none failed.
int GetSetupLanguageFileError();

// The language variant of a hint page in folder: page_XX.html for the program's language (not
// for English) when that file exists, else page.html.
void GetLocalizedHintPagePath(const char16_t* pageName, const FilePath& folder, FilePath& out);

// A language code as stored: one to four ASCII letters, upper-cased; false (out emptied) for any
// other text.
bool NormalizeLanguageCode(std::u16string_view text, WideStringBuffer& out);
