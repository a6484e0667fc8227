// GTK's print dialog behind RunSystemPrintDialog: the queue, the pages and the copies on GTK's own
// tabs, the program's check boxes on a tab of their own. Only what the dialog chose is read back;
// the job itself is made by the caller for the chosen queue, or for the file that GTK's "Print to
// File" names (in the folder and under the name the user chose there, in the form chosen).

#include "platform/gtk/GtkInternal.h"
#include "platform/window/PrintDialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <algorithm>
#include <cstring>

namespace {

// The paper last printed on and the queue it was chosen for: the next print on that queue starts
// with it, for the rest of the run, as GTK's own programs keep it.
GtkPageSetup* g_lastSetup = nullptr;
std::string g_lastSetupPrinter;

bool PresentPrintDialog(HWND owner, PrintDialogChoice& choice)
{
    GtkWindow* parent = nullptr;
    if (nubogtk::GtkBackend* backend = nubogtk::Backend(); backend && owner)
        if (nubogtk::TopLevel* t = backend->Find(GetAncestor(owner, GA_ROOT)); t && t->window)
            parent = GTK_WINDOW(t->window);
    GtkWidget* dialog = gtk_print_unix_dialog_new("Print", parent);
    GtkPrintUnixDialog* print = GTK_PRINT_UNIX_DIALOG(dialog);
    GtkPrintSettings* settings = gtk_print_settings_new();
    if (!choice.printer.empty())
        gtk_print_settings_set_printer(settings, nubogtk::Utf8(choice.printer).c_str());
    // The page the user is on is what prints unless the user asks for others; the range box
    // still starts with it, for a user who switches to "Pages".
    GtkPageRange range{choice.fromPage - 1, choice.toPage - 1};
    gtk_print_settings_set_page_ranges(settings, &range, 1);
    gtk_print_settings_set_print_pages(settings, choice.currentPage > 0 ? GTK_PRINT_PAGES_CURRENT : GTK_PRINT_PAGES_RANGES);
    gtk_print_settings_set_n_copies(settings, choice.copies);
    // "Print to File" starts in the folder and with the name the caller proposes, rather than in
    // the folder the program was started from.
    if (!choice.proposedFile.empty()) {
        const std::string proposed = nubogtk::Utf8(choice.proposedFile);
        if (gchar* uri = g_filename_to_uri(proposed.c_str(), nullptr, nullptr)) {
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
            g_free(uri);
        }
        gchar* folder = g_path_get_dirname(proposed.c_str());
        gchar* name = g_path_get_basename(proposed.c_str());
        if (gchar* dot = std::strrchr(name, '.'); dot && dot != name)
            *dot = '\0';
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_DIR, folder);
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_BASENAME, name);
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
        g_free(folder);
        g_free(name);
    }
    // The current page first: the settings' "Current Page" is taken only once there is one.
    if (choice.currentPage > 0)
        gtk_print_unix_dialog_set_current_page(print, choice.currentPage - 1);
    gtk_print_unix_dialog_set_settings(print, settings);
    gtk_print_unix_dialog_set_manual_capabilities(
        print, static_cast<GtkPrintCapabilities>(GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_COPIES |
                                                 GTK_PRINT_CAPABILITY_GENERATE_PDF | GTK_PRINT_CAPABILITY_GENERATE_PS));
    // The paper and its orientation are chosen on the dialog's own Page Setup tab, and the page
    // is printed on what was chosen there.
    gtk_print_unix_dialog_set_embed_page_setup(print, TRUE);
    if (g_lastSetup && !choice.printer.empty() && nubogtk::Utf8(choice.printer) == g_lastSetupPrinter)
        gtk_print_unix_dialog_set_page_setup(print, g_lastSetup);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_container_set_border_width(GTK_CONTAINER(box), 12);
    GtkWidget* checks[3] = {nullptr, nullptr, nullptr};
    for (size_t i = 0; i < choice.optionLabels.size(); ++i) {
        if (choice.optionLabels[i].empty())
            continue;
        checks[i] = gtk_check_button_new_with_label(nubogtk::Utf8(choice.optionLabels[i]).c_str());
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(checks[i]), choice.options[i]);
        gtk_box_pack_start(GTK_BOX(box), checks[i], FALSE, FALSE, 0);
    }
    gtk_widget_show_all(box);
    const std::string title = choice.optionsTitle.empty() ? std::string("Options") : nubogtk::Utf8(choice.optionsTitle);
    gtk_print_unix_dialog_add_custom_tab(print, box, gtk_label_new(title.c_str()));
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);

    bool confirmed = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
    if (confirmed) {
        GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(print);
        const char* name = printer ? gtk_printer_get_name(printer) : nullptr;
        confirmed = name && *name;
        GtkPrintSettings* chosen = confirmed ? gtk_print_unix_dialog_get_settings(print) : nullptr;
        if (confirmed && gtk_printer_is_virtual(printer)) {
            // The desktop's file printer: the file it names. A virtual printer that names no local
            // file gives a name that is no queue, which the caller reports.
            const char* uri = chosen ? gtk_print_settings_get(chosen, GTK_PRINT_SETTINGS_OUTPUT_URI) : nullptr;
            gchar* path = uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr;
            if (path && *path) {
                choice.outputFile = nubogtk::Utf16(path);
                const char* format = gtk_print_settings_get(chosen, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT);
                choice.outputFormat = format && (std::strcmp(format, "ps") == 0 || std::strcmp(format, "svg") == 0)
                                          ? format
                                          : "pdf";
            }
            g_free(path);
        }
        if (GtkPageSetup* setup = confirmed ? gtk_print_unix_dialog_get_page_setup(print) : nullptr) {
            if (g_lastSetup)
                g_object_unref(g_lastSetup);
            g_lastSetup = gtk_page_setup_copy(setup);
            g_lastSetupPrinter = name;
            choice.paperWidthPt = gtk_page_setup_get_paper_width(setup, GTK_UNIT_POINTS);
            choice.paperHeightPt = gtk_page_setup_get_paper_height(setup, GTK_UNIT_POINTS);
            // A file has no printer's margins: the whole sheet is drawn on.
            if (!gtk_printer_is_virtual(printer)) {
                choice.marginLeftPt = gtk_page_setup_get_left_margin(setup, GTK_UNIT_POINTS);
                choice.marginTopPt = gtk_page_setup_get_top_margin(setup, GTK_UNIT_POINTS);
                choice.marginRightPt = gtk_page_setup_get_right_margin(setup, GTK_UNIT_POINTS);
                choice.marginBottomPt = gtk_page_setup_get_bottom_margin(setup, GTK_UNIT_POINTS);
                if (GtkPaperSize* paper = gtk_page_setup_get_paper_size(setup))
                    if (const char* ppd = gtk_paper_size_get_ppd_name(paper))
                        choice.paperPpdName = ppd;
            }
        }
        if (confirmed) {
            choice.printer = nubogtk::Utf16(name);
            if (chosen) {
                if (gtk_print_settings_get_print_pages(chosen) == GTK_PRINT_PAGES_RANGES) {
                    int count = 0;
                    GtkPageRange* ranges = gtk_print_settings_get_page_ranges(chosen, &count);
                    if (ranges && count > 0) {
                        // One range is printed: from the first page named to the last.
                        int from = ranges[0].start, to = ranges[0].end;
                        for (int i = 1; i < count; ++i) {
                            from = std::min(from, ranges[i].start);
                            to = std::max(to, ranges[i].end);
                        }
                        choice.fromPage = from + 1;
                        choice.toPage = to + 1;
                    }
                    g_free(ranges);
                } else if (gtk_print_settings_get_print_pages(chosen) == GTK_PRINT_PAGES_CURRENT &&
                           choice.currentPage > 0) {
                    choice.fromPage = choice.toPage = choice.currentPage;
                } else {
                    choice.fromPage = choice.minPage;
                    choice.toPage = choice.maxPage;
                }
                choice.copies = std::max(1, gtk_print_settings_get_n_copies(chosen));
                g_object_unref(chosen);
            }
            for (size_t i = 0; i < choice.options.size(); ++i)
                if (checks[i])
                    choice.options[i] = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(checks[i]));
        }
    }
    gtk_widget_destroy(dialog);
    g_object_unref(settings);
    return confirmed;
}

} // namespace

namespace nubogtk {

void InstallPrintDialog(bool install)
{
    SetPrintDialogPresenter(install ? PrintDialogPresenter(PresentPrintDialog) : PrintDialogPresenter());
}

} // namespace nubogtk
