/* Kinds of transition-relation partitioning: one monolithic cluster,
   clusters grown up to a size threshold, or the IWLS95 partitioning with
   cluster ordering. The numbers are those of the option
   "partition_method". */
#ifndef TESK_BASE_CORE_TRANS_TRANSTYPE_H
#define TESK_BASE_CORE_TRANS_TRANSTYPE_H

#include "base/core/utils/defs.h"

typedef enum TransType_TAG {
  TRANS_TYPE_INVALID = -1,
  TRANS_MONOLITHIC = 0,
  TRANS_THRESHOLD = 1,
  TRANS_IWLS95CP = 2
} TransType;

/* "Monolithic", "Threshold", "Iwls95CP"; "Unknown" for any other value. */
const char* TransType_to_string(const TransType self);

/* The kind of an exact, case-sensitive name; TRANS_TYPE_INVALID (-1) for
   any other text (a null text included). */
TransType TransType_from_string(const char* name);

#endif
