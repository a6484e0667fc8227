// GTK's print dialog behind Print Setup: the user picks the queue and, on its page setup tab, the
// paper. Only what the dialog chose is read back; nothing is printed from here.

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
    GtkWidget* dialog = gtk_print_unix_dialog_new("Print Setup", parent);
    GtkPrintUnixDialog* print = GTK_PRINT_UNIX_DIALOG(dialog);
    gtk_print_unix_dialog_set_embed_page_setup(print, TRUE);
    gtk_print_unix_dialog_set_manual_capabilities(print, GtkPrintCapabilities(0));
    if (!choice.printer.empty()) {
        GtkPrintSettings* settings = gtk_print_settings_new();
        gtk_print_settings_set_printer(settings, nubogtk::Utf8(choice.printer).c_str());
        gtk_print_unix_dialog_set_settings(print, settings);
        g_object_unref(settings);
    }
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    bool confirmed = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
    GtkPrinter* printer = confirmed ? gtk_print_unix_dialog_get_selected_printer(print) : nullptr;
    // "Print to File" and the like are no queues the program can measure or print on.
    if (!printer || gtk_printer_is_virtual(printer))
        confirmed = false;
    if (confirmed) {
        choice.printer = nubogtk::Utf16(gtk_printer_get_name(printer));
        if (GtkPageSetup* page = gtk_print_unix_dialog_get_page_setup(print)) {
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
    return confirmed;
}

} // namespace

namespace nubogtk {

void InstallPrintSetup(bool install)
{
    SetPrintSetupPresenter(install ? PrintSetupPresenter(PresentPrintSetup) : PrintSetupPresenter());
}

} // namespace nubogtk
