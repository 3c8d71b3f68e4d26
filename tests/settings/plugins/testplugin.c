/* Plug-ins the tests load: one source, one library per behaviour (see CMakeLists.txt). */
#include "settings/varloplugin.h"

#include <stdio.h>
#include <string.h>

#ifndef TEST_ABI
/* A library can set any TEST_ macro when it is built to get one behaviour; each macro left
   undefined falls back to the value of a well-formed plug-in. */
#define TEST_ABI VARLO_PLUGIN_ABI
#endif
#ifndef TEST_IDENTIFIER
#define TEST_IDENTIFIER VARLO_PLUGIN_IDENTIFIER
#endif
#ifndef TEST_NAME_COUNT
#define TEST_NAME_COUNT 2
#endif
#ifndef TEST_RESULT
#define TEST_RESULT VarloPlugInNothing
#endif
#ifndef TEST_NAME
#define TEST_NAME "Live titles"
#endif
#ifndef TEST_CATEGORY
#define TEST_CATEGORY 1
#endif

/* Exported by name so the loading side can look these symbols up even when others are hidden. */
#define EXPORT __attribute__((visibility("default")))

/* A library built with a different TEST_ABI reports that value here instead of VARLO_PLUGIN_ABI. */
EXPORT const uint32_t VarloPlugInAbi = TEST_ABI;

#ifdef TEST_MISSING_SYMBOL
/* Defined nowhere: loading with every symbol resolved must fail. */
extern int varloTestSymbolNobodyDefines(void);
#endif

/* Writes a length-prefixed string: the first byte holds the length, followed by the characters
   with no terminating zero, so the text must be at most 255 bytes long. */
static void putString(unsigned char* target, const char* text) {
    size_t length = strlen(text);
    target[0] = (unsigned char)length;
    memcpy(target + 1, text, length);
}

/* Fills in the identifier, names and category; the second name is written whatever TEST_NAME_COUNT
   says. */
EXPORT void GetPlugInInfo(VarloPlugInInfo* info) {
    putString(info->identifier, TEST_IDENTIFIER);
    info->nameCount = TEST_NAME_COUNT;
    putString(info->names[0], TEST_NAME);
    putString(info->names[1], "Titres en public");
    info->category = TEST_CATEGORY;
}

#ifndef TEST_NO_START
EXPORT uint8_t StartPlugIn(const VarloFileApi* api, VarloFile* const* files, int32_t count,
                           int32_t language) {
    (void)language;
#ifdef TEST_MISSING_SYMBOL
    /* The call to the undefined symbol sits behind a negative-count test, so only the reference to
       it matters when the library is loaded. */
    if (count < 0)
        return (uint8_t)varloTestSymbolNobodyDefines();
#endif
    /* A function table smaller than the one this plug-in was built against makes the whole run
       fail before any file is touched. */
    if (api->size < sizeof(VarloFileApi))
        return VarloPlugInFailed;
    for (int32_t i = 0; i < count; ++i) {
        char title[512];
        char path[4096];
        /* A negative result from either call fails the whole run, and titles already changed for
           earlier files stay changed. */
        if (api->getField(files[i], "Title", title, sizeof title) < 0 ||
            api->path(files[i], path, sizeof path) < 0)
            return VarloPlugInFailed;
        /* Files whose path contains leave are skipped and keep their title. */
        if (strstr(path, "leave") != NULL)
            continue;
        /* Appends the suffix within the buffer, e.g. a title Song becomes Song (live). */
        strncat(title, " (live)", sizeof title - strlen(title) - 1);
        if (api->setField(files[i], "Title", title) != 0)
            return VarloPlugInFailed;
#ifdef TEST_MOVES_FILES
        /* Renames the file only after its title was set, so the host sees the file move during the
           call; rename's result is ignored. */
        char moved[4200];
        snprintf(moved, sizeof moved, "%s.moved", path);
        rename(path, moved);
#endif
    }
    return TEST_RESULT;
}
#endif
