/* A growing stack of expression nodes. */
#ifndef TESK_BASE_CORE_AUTOMATA_UTILS_BMC_BMCSTACK_H
#define TESK_BASE_CORE_AUTOMATA_UTILS_BMC_BMCSTACK_H

#include "base/core/node/node.h"
#include "base/core/utils/KavloEnv.h"

typedef struct Bmc_Stack_TAG* Bmc_Stack_ptr;

#define BMC_STACK_INITIAL_CAPACITY 127

/* An empty stack of capacity 127. */
Bmc_Stack_ptr Bmc_Stack_new_stack(const KavloEnv_ptr env);
void Bmc_Stack_push(Bmc_Stack_ptr self, node_ptr node);
/* Removes and returns the top element; the stack must not be empty. */
node_ptr Bmc_Stack_pop(Bmc_Stack_ptr self);
/* The top element; the stack must not be empty. */
node_ptr Bmc_Stack_top(Bmc_Stack_ptr self);
unsigned int Bmc_Stack_size(Bmc_Stack_ptr self);
unsigned int Bmc_Stack_get_capacity(Bmc_Stack_ptr self);
void Bmc_Stack_delete(Bmc_Stack_ptr self);

#endif
