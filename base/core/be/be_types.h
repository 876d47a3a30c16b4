/* The handle of a boolean expression. */
#ifndef TESK_BASE_CORE_BE_BE_TYPES_H
#define TESK_BASE_CORE_BE_BE_TYPES_H

typedef struct BeExpr_TAG* be_ptr;

#endif
