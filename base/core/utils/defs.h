/* Basic types and macros of the model-checking core. */
#ifndef TESK_BASE_CORE_UTILS_DEFS_H
#define TESK_BASE_CORE_UTILS_DEFS_H

#include <stddef.h>
#include <stdint.h>

#include "kdd/util/util.h"

/* The two-valued type of the core (false = 0, true = 1). */
typedef bool boolean;

/* Expression nodes: the record is in node_record.h; the node package makes
   and owns them. */
typedef struct node node_rec;
typedef struct node* node_ptr;
typedef node_ptr Expr_ptr;
#define Nil ((node_ptr)0)

/* Generic pointer words stored in containers. */
typedef void* void_ptr;

/* Cast helpers between pointer-width words and integers. */
#define PTR_TO_INT(x) ((int)(intptr_t)(x))
#define PTR_FROM_INT(ptr, x) ((ptr)(intptr_t)(x))
#define NODE_PTR(x) ((node_ptr)(x))
#define NODE_FROM_INT(i) ((node_ptr)(intptr_t)(i))
#define NODE_TO_INT(n) ((int)(intptr_t)(n))

#define UNUSED_PARAM(x) ((void)(x))

#endif
