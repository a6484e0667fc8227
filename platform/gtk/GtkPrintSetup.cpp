// GTK's page setup dialog behind Print Setup: the user picks the queue ("Format for") and its
// paper. Only what the dialog chose is read back.

#include "platform/gtk/GtkInternal.h"
#include "platform/window/PrintSetup.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

namespace {

bool PresentPrintSetup(HWND owner, PrintSetupChoice& choice)
{
    GtkWindow* parent = nullptr;
    if (nubogtk::GtkBackend* backend = nubogtk::Backend(); backend && owner)
        if (nubogtk::TopLevel* t = backend->Find(GetAncestor(owner, GA_ROOT)); t && t->window)
            parent = GTK_WINDOW(t->window);
    GtkWidget* dialog = gtk_page_setup_unix_dialog_new("Print Setup", parent);
    GtkPageSetupUnixDialog* setup = GTK_PAGE_SETUP_UNIX_DIALOG(dialog);
    GtkPrintSettings* settings = gtk_print_settings_new();
    // The dialog keeps its queue under this key, reading it on entry and writing it on a change.
    constexpr const char* kFormatFor = "format-for-printer";
    if (!choice.printer.empty())
        gtk_print_settings_set(settings, kFormatFor, nubogtk::Utf8(choice.printer).c_str());
    gtk_page_setup_unix_dialog_set_print_settings(setup, settings);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    bool confirmed = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
    if (confirmed) {
        // "Any Printer" names no queue: the current one stays.
        GtkPrintSettings* chosen = gtk_page_setup_unix_dialog_get_print_settings(setup);
        const char* printer = chosen ? gtk_print_settings_get(chosen, kFormatFor) : nullptr;
        if (printer && *printer)
            choice.printer = nubogtk::Utf16(printer);
        confirmed = !choice.printer.empty();
        if (GtkPageSetup* page = gtk_page_setup_unix_dialog_get_page_setup(setup); confirmed && page) {
            choice.paperWidth = gtk_page_setup_get_paper_width(page, GTK_UNIT_INCH);
            choice.paperHeight = gtk_page_setup_get_paper_height(page, GTK_UNIT_INCH);
            choice.hasMargins = true;
            choice.marginLeft = gtk_page_setup_get_left_margin(page, GTK_UNIT_INCH);
            choice.marginTop = gtk_page_setup_get_top_margin(page, GTK_UNIT_INCH);
            choice.marginRight = gtk_page_setup_get_right_margin(page, GTK_UNIT_INCH);
            choice.marginBottom = gtk_page_setup_get_bottom_margin(page, GTK_UNIT_INCH);
        }
    }
    gtk_widget_destroy(dialog);
    g_object_unref(settings);
    return confirmed;
}

} // namespace

namespace nubogtk {

void InstallPrintSetup(bool install)
{
    SetPrintSetupPresenter(install ? PrintSetupPresenter(PresentPrintSetup) : PrintSetupPresenter());
}

} // namespace nubogtk
