/* Interned strings: one unique record per distinct text, so that equal
   texts are equal pointers.

   A manager keeps its records for its whole life (there is no removal); the
   text of a record is the manager's own copy, freed with the manager. */
#ifndef TESK_BASE_CORE_UTILS_USTRINGMGR_H
#define TESK_BASE_CORE_UTILS_USTRINGMGR_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/defs.h"

typedef struct UString_TAG {
  struct UString_TAG* next; /* next record of the same bucket */
  char* text;
} UString;
typedef UString* UString_ptr;

typedef struct UStringMgr_TAG* UStringMgr_ptr;
#define USTRING_MGR(x) ((UStringMgr_ptr)(x))
#define USTRING_MGR_CHECK_INSTANCE(x) core_assert(USTRING_MGR(x) != NULL)

/* Fixed bucket count of every manager. */
#define USTRING_MGR_BUCKETS 511
/* Record-sized slots of one pool; slot 0 links the pools. */
#define USTRING_MGR_POOL_SLOTS 1023

UStringMgr_ptr UStringMgr_create(void);
void UStringMgr_destroy(UStringMgr_ptr self);
/* The environment's string manager, or null when none is stored. */
UStringMgr_ptr UStringMgr_get(const KavloEnv_ptr env);

/* The unique record of the text, created when absent. */
UString_ptr UStringMgr_find_string(UStringMgr_ptr self, const char* text);
/* The unique record of the text with its inner unescaped double quotes
   (those between the first quote and the last unescaped one) escaped. */
UString_ptr UStringMgr_find_escaped_string(UStringMgr_ptr self, const char* text);
/* The manager's copy of the text: not to be freed nor changed. */
const char* UStringMgr_get_string_text(UString_ptr str);

#endif
