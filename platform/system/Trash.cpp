#include "platform/system/FileSystem.h"

#include <gio/gio.h>

namespace nubo::system {

bool MoveToTrash(const std::string& path)
{
    if (path.empty())
        return false;
    GFile* file = g_file_new_for_path(path.c_str());
    GError* error = nullptr;
    gboolean trashed = g_file_trash(file, nullptr, &error);
    if (error)
        g_error_free(error);
    g_object_unref(file);
    return trashed != FALSE;
}

} // namespace nubo::system
