/* The variables handler: decides where a client's block of consecutive
   decision-diagram levels goes and keeps such blocks together when the
   package reorders. Requests for the same run with the same chunk share a
   group; a request inside a group with the same chunk becomes a logical
   subgroup; any other request gets fresh levels. Groups that own levels
   hold a pinned node of the package's group tree. Every request is answered
   with a handle; a group lives while a handle refers to it. */
#ifndef TESK_BASE_CORE_DD_VARSHANDLER_H
#define TESK_BASE_CORE_DD_VARSHANDLER_H

#include <stdint.h>
#include <stdio.h>

#include "base/core/dd/DDMgr.h"
#include "base/core/utils/KavloEnv.h"

typedef struct VarsHandler_TAG* VarsHandler_ptr;
#define VARS_HANDLER(x) ((VarsHandler_ptr)(x))
#define VARS_HANDLER_CHECK_INSTANCE(x) core_assert(VARS_HANDLER(x) != NULL)

/* A handle on a group. low and high are the levels of the request; both
   become -1 when the group is destroyed while the handle is held. */
typedef struct VarsGroup_TAG {
  uint64_t id;
  int low;
  int high;
} VarsGroup;
typedef VarsGroup* VarsGroup_ptr;

VarsHandler_ptr VarsHandler_create(DDMgr_ptr dd);
void VarsHandler_destroy(VarsHandler_ptr self);
/* The environment's variables handler, or null when none is stored. */
VarsHandler_ptr VarsHandler_get(const KavloEnv_ptr env);
DDMgr_ptr VarsHandler_get_dd_manager(const VarsHandler_ptr self);

/* Reserves size consecutive levels at from_level or after it (anywhere
   when from_level is negative); the first level obtained goes to *level. */
VarsGroup_ptr VarsHandler_reserve_group(VarsHandler_ptr self, int from_level, int size, int chunk,
                                        boolean shared, int* level);
/* Whether a shared reservation of the run would not cross a group border
   nor meet a group of another chunk. */
boolean VarsHandler_can_group(const VarsHandler_ptr self, int from_level, int size, int chunk);
/* Gives a handle back (and frees it); true when a group was destroyed. */
boolean VarsHandler_release_group(VarsHandler_ptr self, VarsGroup_ptr group);
/* Removes the group of a handle at once, whatever other handles refer to
   it (they are detached); frees the handle. */
void VarsHandler_dissolve_group(VarsHandler_ptr self, VarsGroup_ptr group);
/* Brings the recorded levels in line with the order after a reordering. */
void VarsHandler_update(VarsHandler_ptr self);
void VarsHandler_print(const VarsHandler_ptr self, FILE* out);

/* A pinned block of the package's group tree over size levels from the
   level of the variable index; reported (never returns) when it cannot be
   made. Null for the leaf index. */
DdGroupNode* dd_new_var_block(DDMgr_ptr dd, int index, int size);
/* Dissolves a block (its subgroups take its place); 0, or 1 when the node
   has no enclosing group. */
int dd_free_var_block(DDMgr_ptr dd, DdGroupNode* group);

#endif
