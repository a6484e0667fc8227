// The GTK colour chooser behind ChooseColorW.

#include "platform/gtk/GtkInternal.h"
#include "platform/window/ColorChooser.h"
#include "platform/window/WindowConstants.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

namespace {

// Rounds to nearest rather than down, so 0.5 (127.5) gives 128; clamping first keeps the result
// within a byte.
guint8 Channel(double value)
{
    return static_cast<guint8>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

// Runs the dialog to its end and writes colour only on OK; after cancelling or closing, the
// caller's value stands.
bool PresentColorChooser(HWND, COLORREF& colour)
{
    GtkWidget* dialog = gtk_color_chooser_dialog_new("Color", nullptr);
    gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(dialog), FALSE);
    GdkRGBA initial{GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0, 1.0};
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(dialog), &initial);
    const bool confirmed = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
    if (confirmed) {
        GdkRGBA chosen;
        // The choice is read while the dialog still exists, as it is destroyed right after.
        gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(dialog), &chosen);
        colour = RGB(Channel(chosen.red), Channel(chosen.green), Channel(chosen.blue));
    }
    gtk_widget_destroy(dialog);
    return confirmed;
}

} // namespace

namespace nubogtk {

void InstallColorChooser(bool install)
{
    // Passing false installs an empty presenter, which takes this dialog out of use.
    SetColorChooserPresenter(install ? ColorChooserPresenter(PresentColorChooser) : ColorChooserPresenter());
}

} // namespace nubogtk
