/* A cutter plug-in for the tests: it writes every call it gets into "calls.log" in the folder it is
 * given. A file "refuse" in that folder makes it refuse to start (handle 0), "absent" makes it find
 * no cutter. Built without NUBO_PLUGIN_COMPLETE it lacks its curve export. */

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef struct {
    FILE* log;
    char folder[4096];
} Plugin;

static int Exists(const Plugin* plugin, const char* name)
{
    char path[4200];
    snprintf(path, sizeof path, "%s/%s", plugin->folder, name);
    return access(path, F_OK) == 0;
}

intptr_t Zql_AllocatePlugin(const char* folder)
{
    Plugin* plugin = calloc(1, sizeof(Plugin));
    if (!plugin || !folder)
        return 0;
    snprintf(plugin->folder, sizeof plugin->folder, "%s", folder);
    if (Exists(plugin, "refuse")) {
        free(plugin);
        return 0;
    }
    char path[4200];
    snprintf(path, sizeof path, "%s/calls.log", folder);
    plugin->log = fopen(path, "a");
    if (!plugin->log) {
        free(plugin);
        return 0;
    }
    fprintf(plugin->log, "allocate\n");
    return (intptr_t)plugin;
}

void Zql_DeallocatePlugin(intptr_t handle)
{
    Plugin* plugin = (Plugin*)handle;
    fprintf(plugin->log, "deallocate\n");
    fclose(plugin->log);
    free(plugin);
}

int Zql_GetCapabilities(intptr_t handle)
{
    (void)handle;
    return 0;
}

_Bool Zql_FindDevice(intptr_t handle)
{
    Plugin* plugin = (Plugin*)handle;
    fprintf(plugin->log, "find\n");
    return !Exists(plugin, "absent");
}

_Bool Zql_OpenDevice(intptr_t handle)
{
    fprintf(((Plugin*)handle)->log, "open\n");
    return 1;
}

_Bool Zql_CloseDevice(intptr_t handle)
{
    (void)handle;
    return 1;
}

void Zql_Cutting_Begin(intptr_t handle)
{
    fprintf(((Plugin*)handle)->log, "begin\n");
}

void Zql_Cutting_End(intptr_t handle)
{
    fprintf(((Plugin*)handle)->log, "end\n");
}

void Zql_Cutting_MoveTo(intptr_t handle, double x, double y)
{
    fprintf(((Plugin*)handle)->log, "move %.4f %.4f\n", x, y);
}

void Zql_Cutting_LineTo(intptr_t handle, double x, double y)
{
    fprintf(((Plugin*)handle)->log, "line %.4f %.4f\n", x, y);
}

#ifdef NUBO_PLUGIN_COMPLETE
void Zql_Cutting_CurveTo(intptr_t handle, double x1, double y1, double x2, double y2, double x, double y)
{
    fprintf(((Plugin*)handle)->log, "curve %.4f %.4f %.4f %.4f %.4f %.4f\n", x1, y1, x2, y2, x, y);
}
#endif
