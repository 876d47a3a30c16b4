/* Layout of word numbers and the manager's entry point for new words. */
#ifndef TESK_BASE_CORE_UTILS_WORD_NUMBER_PRIVATE_H
#define TESK_BASE_CORE_UTILS_WORD_NUMBER_PRIVATE_H

#include "base/core/utils/WordNumber.h"
#include "base/core/utils/WordNumberMgr.h"
#include "base/core/utils/WordNumberValue.h"

typedef struct WordNumber_TAG {
  int width;             /* 1 .. WordNumber_max_width() */
  WordNumberValue value; /* owned; 0 <= value < 2^width */
} WordNumber;

/* The unique word of the width and value. The value is handed over: it is
   kept by a new word, or freed when the manager already holds an equal
   word (unless it is that word's own value). */
WordNumber_ptr word_number_mgr_find_or_create(WordNumberMgr_ptr self, int width,
                                              WordNumberValue value);

#endif
