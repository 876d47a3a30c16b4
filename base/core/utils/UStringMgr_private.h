/* The record of a string manager, for the string package and its tests. */
#ifndef TESK_BASE_CORE_UTILS_USTRINGMGR_PRIVATE_H
#define TESK_BASE_CORE_UTILS_USTRINGMGR_PRIVATE_H

#include "base/core/utils/UStringMgr.h"

typedef struct UStringMgr_TAG {
  int count;          /* records handed out, one per distinct text */
  long pool_bytes;    /* bytes allocated for record pools so far */
  UString_ptr pools;  /* newest pool first; slot 0 links to the previous */
  UString_ptr free_records;
  UString_ptr* buckets; /* USTRING_MGR_BUCKETS chain heads */
} UStringMgr;

/* Bucket of a text. */
unsigned int ustring_mgr_hash(const char* text);

#endif
