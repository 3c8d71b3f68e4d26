/* The interface between Varlo and its plug-ins: plain C, so a plug-in can be written in any
 * language that builds a shared library with C linkage.
 *
 * A plug-in is a shared library ("*.so") in the "PlugIns" folder of Varlo's data folder. It
 * exports, with C linkage:
 *   - the variable VarloPlugInAbi, set to VARLO_PLUGIN_ABI. Varlo reads it before calling
 *     anything else and refuses the library when it differs;
 *   - GetPlugInInfo, which fills the information block;
 *   - StartPlugIn, which works on the files selected in Varlo's list.
 * All texts are UTF-8. Varlo loads each library once per run and never unloads it.
 */
#ifndef VARLO_PLUGIN_H
#define VARLO_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The layout of this header; raised whenever anything below changes. */
#define VARLO_PLUGIN_ABI 1u

/* The identifier a compatible plug-in puts into its information block. */
#define VARLO_PLUGIN_IDENTIFIER "{633B6DEE-CAFF-4FC2-96B9-FB3B9514D774}"

#define VARLO_PLUGIN_MAX_NAMES 21
#define VARLO_PLUGIN_STRING_SIZE 256

/* The information block (5640 bytes), filled in place by GetPlugInInfo. Strings are
 * length-prefixed: the first byte is the length (up to 255), the UTF-8 bytes follow. */
typedef struct VarloPlugInInfo {
    unsigned char identifier[VARLO_PLUGIN_STRING_SIZE];
    int32_t nameCount; /* names used; Varlo reads at most VARLO_PLUGIN_MAX_NAMES */
    unsigned char names[VARLO_PLUGIN_MAX_NAMES][VARLO_PLUGIN_STRING_SIZE]; /* per language */
    int32_t category; /* the menu is sorted by category, then by name */
} VarloPlugInInfo;

/* A file of Varlo's list. Handles are valid only during the StartPlugIn call. */
typedef struct VarloFile VarloFile;

/* What a plug-in may do with a file. `size` comes first: a plug-in built against an older
 * header reads only the entries it knows. */
typedef struct VarloFileApi {
    uint32_t size; /* sizeof(VarloFileApi) as Varlo was built */
    /* Copies the file's full path into `buffer` (NUL-terminated, cut to `bufferSize`) and
     * returns its whole length in bytes. */
    int32_t (*path)(VarloFile* file, char* buffer, int32_t bufferSize);
    /* Copies a field's value, by the field names of `varlo-cli set` ("Title", "Artist" ...);
     * returns its whole length in bytes, or -1 for an unknown field. */
    int32_t (*getField)(VarloFile* file, const char* name, char* buffer, int32_t bufferSize);
    /* Sets a field in memory (saved when the user saves); 0, or -1 for an unknown field. */
    int32_t (*setField)(VarloFile* file, const char* name, const char* value);
} VarloFileApi;

/* What StartPlugIn returns. */
enum VarloPlugInResult {
    VarloPlugInFailed = 0,         /* Varlo reports an error */
    VarloPlugInNothing = 1,        /* nothing to do */
    VarloPlugInRefresh = 2,        /* redraw the files' rows */
    VarloPlugInChanged = 3,        /* tags changed */
    VarloPlugInRenamed = 4,        /* files renamed or moved on disk: Varlo checks them */
    VarloPlugInChangedRenamed = 5, /* both */
};

typedef void (*VarloGetPlugInInfoFunction)(VarloPlugInInfo* info);
typedef uint8_t (*VarloStartPlugInFunction)(const VarloFileApi* api, VarloFile* const* files,
                                            int32_t count, int32_t language);

#ifdef __cplusplus
}
#endif

#endif
