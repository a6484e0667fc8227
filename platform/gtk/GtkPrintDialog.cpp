// GTK's print dialog behind RunSystemPrintDialog: the queue, the pages and the copies on GTK's own
// tabs, the program's check boxes on a tab of their own. Only what the dialog chose is read back;
// the job itself is made by the caller for the chosen queue.

#include "platform/gtk/GtkInternal.h"
#include "platform/window/PrintDialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <algorithm>

namespace {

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
    gtk_print_settings_set_print_pages(settings, GTK_PRINT_PAGES_RANGES);
    GtkPageRange range{choice.fromPage - 1, choice.toPage - 1};
    gtk_print_settings_set_page_ranges(settings, &range, 1);
    gtk_print_settings_set_n_copies(settings, choice.copies);
    gtk_print_unix_dialog_set_settings(print, settings);
    gtk_print_unix_dialog_set_manual_capabilities(
        print, static_cast<GtkPrintCapabilities>(GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_COPIES));
    // No "print to file": the program's output goes to a queue.
    gtk_print_unix_dialog_set_embed_page_setup(print, FALSE);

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
        confirmed = name && *name && !gtk_printer_is_virtual(printer);
        if (confirmed) {
            choice.printer = nubogtk::Utf16(name);
            GtkPrintSettings* chosen = gtk_print_unix_dialog_get_settings(print);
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
