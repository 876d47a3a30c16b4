/* The variables handler: groups of consecutive levels, physical (a pinned
   block of the package's group tree) or logical (inside a physical one),
   shared by the handles that asked for them. */
#include "base/core/dd/VarsHandler.h"

#include <algorithm>
#include <deque>
#include <type_traits>
#include <vector>

#include "base/core/dd/DDMgr_private.h"
#include "base/core/utils/ErrorMgr.h"

typedef struct VarsBlockInfo {
  int low;
  int high;
  int index;
  int chunk;
  DdGroupNode* dd_group; /* null for a logical group */
  std::vector<VarsGroup_ptr> users; /* by identifier */
  struct VarsBlockInfo* parent;
  std::vector<struct VarsBlockInfo*> children; /* by low */
} VarsBlockInfo;

typedef std::vector<VarsBlockInfo*> BlockList;
/* The top-level groups: a deque, so that releasing them in the order they
   were made takes each out of the front in constant time. */
typedef std::deque<VarsBlockInfo*> TopBlockList;

typedef struct VarsHandler_TAG {
  DDMgr_ptr dd;
  TopBlockList top_groups; /* by low */
  /* Whether the top-level groups are disjoint, hence sorted by high as
     well as by low. The physical blocks are; the subgroups of a dead
     group that take its place in the list may overlap each other. */
  bool top_disjoint;
  uint64_t next_id;
} VarsHandler;

/* Outcomes of the compatibility search. */
enum { VH_SAME = 0, VH_INSIDE = 1, VH_APART = 2, VH_OVERLAP = 3, VH_CHUNK = 4 };

/* ------------------------------------------------------------------ */
/* Blocks of the package                                               */
/* ------------------------------------------------------------------ */

DdGroupNode* dd_new_var_block(DDMgr_ptr dd, int index, int size)
{
  if ((uint32_t)index == DD_LEAF_INDEX) return NULL;
  DdGroupNode* group = Kdd_NewVarGroup(DDMgr_get_dd_manager(dd), index, size, GTREE_PINNED);
  if (group == NULL) dd_fail(dd, "dd_new_var_block: group = NULL");
  dd_log_above(dd, 5, "dd_new_var_block: low=%d, idx=%d, size=%d\n", (int)group->first_level,
               index, size);
  return group;
}

int dd_free_var_block(DDMgr_ptr dd, DdGroupNode* group)
{
  dd_log_above(dd, 5, "dd_free_var_block: low=%d, idx=%d, size=%d\n", (int)group->first_level,
               (int)group->top_var, (int)group->span);
  return Gtree_RemoveGroup(group) == NULL ? 1 : 0;
}

/* ------------------------------------------------------------------ */
/* Groups                                                              */
/* ------------------------------------------------------------------ */

static VarsBlockInfo* vh_block_new(int low, int high, int index, int chunk, DdGroupNode* node,
                                   VarsBlockInfo* parent)
{
  VarsBlockInfo* g = new VarsBlockInfo();
  g->low = low;
  g->high = high;
  g->index = index;
  g->chunk = chunk;
  g->dd_group = node;
  g->parent = parent;
  return g;
}

/* Inserts before the first block with a greater low, or last. */
template <class List>
static void vh_insert_by_low(List& list, VarsBlockInfo* g)
{
  auto at = std::upper_bound(list.begin(), list.end(), g->low,
                             [](int low, const VarsBlockInfo* b) { return low < b->low; });
  list.insert(at, g);
}

/* Gives the block's node back, detaches its handles, destroys its
   subgroups and frees it. */
static void vh_block_destroy(DDMgr_ptr dd, VarsBlockInfo* g)
{
  if (g->dd_group != NULL) dd_free_var_block(dd, g->dd_group);
  for (VarsGroup_ptr u : g->users) u->low = u->high = -1;
  for (VarsBlockInfo* c : g->children) vh_block_destroy(dd, c);
  delete g;
}

static inline bool vh_detached(const VarsGroup_ptr h) { return h->low < 0 || h->high < 0; }

/* The position of the first top-level group that may end at or after
   the level: the groups before it lie wholly above the level. When the
   groups are disjoint their highs are sorted and it is found by bisection;
   otherwise the walk starts at the first group. */
static size_t vh_first_ending_at_or_after(const VarsHandler_ptr self, int level)
{
  const TopBlockList& list = self->top_groups;
  if (!self->top_disjoint) return 0;
  return (size_t)(std::lower_bound(list.begin(), list.end(), level,
                                   [](const VarsBlockInfo* b, int l) { return b->high < l; }) -
                  list.begin());
}

/* The compatibility search for low..low + size - 1 with the chunk. */
static int vh_search(const VarsHandler_ptr self, int low, int size, int chunk,
                     VarsBlockInfo** found)
{
  const int high = low + size - 1;
  *found = NULL;
  /* Groups ending above low are apart: the search starts after them. */
  for (size_t i = vh_first_ending_at_or_after(self, low); i < self->top_groups.size(); ++i) {
    VarsBlockInfo* g = self->top_groups[i];
    /* Disjoint groups in order of low: this one and all later ones are
       apart. */
    if (self->top_disjoint && g->low > high) break;
    for (;;) {
      if (g->low == low && g->high == high) {
        if (chunk != g->chunk) return VH_CHUNK;
        *found = g;
        return VH_SAME;
      }
      if (g->high < low || g->low > high) break; /* apart: next top-level group */
      if (low < g->low || high > g->high) return VH_OVERLAP;
      if (chunk != g->chunk) return VH_CHUNK;
      VarsBlockInfo* inner = NULL;
      for (VarsBlockInfo* c : g->children) {
        if (c->low > low) break;
        if (c->high >= high) {
          inner = c;
          break;
        }
      }
      if (inner == NULL) {
        *found = g;
        return VH_INSIDE;
      }
      g = inner;
    }
  }
  return VH_APART;
}

/* ------------------------------------------------------------------ */
/* The handler                                                         */
/* ------------------------------------------------------------------ */

VarsHandler_ptr VarsHandler_create(DDMgr_ptr dd)
{
  VarsHandler_ptr self = new VarsHandler();
  self->dd = dd;
  self->top_disjoint = true;
  self->next_id = 0;
  return self;
}

void VarsHandler_destroy(VarsHandler_ptr self)
{
  VARS_HANDLER_CHECK_INSTANCE(self);
  for (VarsBlockInfo* g : self->top_groups) vh_block_destroy(self->dd, g);
  delete self;
}

VarsHandler_ptr VarsHandler_get(const KavloEnv_ptr env)
{
  return VARS_HANDLER(KavloEnv_get_value(env, ENV_DD_VARS_HANDLER));
}

DDMgr_ptr VarsHandler_get_dd_manager(const VarsHandler_ptr self) { return self->dd; }

boolean VarsHandler_can_group(const VarsHandler_ptr self, int from_level, int size, int chunk)
{
  VarsBlockInfo* g;
  return vh_search(self, from_level, size, chunk, &g) <= VH_APART;
}

/* First level of a fresh block of size levels at from_level or after it,
   or -1 when new variables must be made. */
static int vh_choose_level(const VarsHandler_ptr self, int from_level, int size)
{
  if (from_level < 0) return -1;
  int low = from_level;
  /* Groups that end above from_level change nothing: the walk starts
     after them. */
  for (size_t i = vh_first_ending_at_or_after(self, from_level); i < self->top_groups.size();
       ++i) {
    VarsBlockInfo* g = self->top_groups[i];
    if (g->low - low >= size) return low;
    /* A group in the way: the block goes after it. A group that starts
       above the requested level, or that still covers the candidate level,
       pushes the block past its end. */
    if (g->low >= from_level || g->high >= low) low = g->high + 1;
  }
  return low + size <= dd_get_size(self->dd) ? low : -1;
}

/* Appends size new variables at the bottom; their first index. */
static int vh_new_variables(VarsHandler_ptr self, int size)
{
  DDMgr_ptr dd = self->dd;
  int low = dd_get_size(dd);
  if (low == 0) low = 1; /* index 0 is never given to a block */
  if ((int64_t)low + size - 1 > 2147483646) ErrorMgr_error_too_many_variables(dd_errmgr(dd));
  for (int i = 0; i < size; i++) add_free(dd, add_new_var_with_index(dd, low + i));
  return low;
}

static VarsBlockInfo* vh_make_physical(VarsHandler_ptr self, int from_level, int size, int chunk)
{
  DDMgr_ptr dd = self->dd;
  int method;
  const int reordering = dd_reordering_status(dd, &method);
  dd_disable_dynamic_reordering(dd);
  int low = vh_choose_level(self, from_level, size);
  if (low < 0) low = vh_new_variables(self, size);
  const int index = low < dd_get_size(dd) ? dd_get_index_at_level(dd, low) : low;
  VarsBlockInfo* g = vh_block_new(low, low + size - 1, index, chunk, NULL, NULL);
  if (size > 0) {
    dd_log_above(dd, 9, "VarsHandler: creating physical var block at index %d, size %d\n", index,
                 size);
    ErrorMgr_ptr errmgr = dd_errmgr(dd);
    if (!ErrorMgr_guard(errmgr, [&] { g->dd_group = dd_new_var_block(dd, index, size); })) {
      delete g;
      if (reordering) dd_enable_dynamic_reordering(dd, method);
      ErrorMgr_internal_error(errmgr, "vars_handler: Failure during variable group construction\n");
    }
  }
  if (reordering) dd_enable_dynamic_reordering(dd, method);
  vh_insert_by_low(self->top_groups, g);
  return g;
}

VarsGroup_ptr VarsHandler_reserve_group(VarsHandler_ptr self, int from_level, int size, int chunk,
                                        boolean shared, int* level)
{
  VARS_HANDLER_CHECK_INSTANCE(self);
  VarsBlockInfo* g = NULL;
  if (from_level >= 0 && shared) {
    VarsBlockInfo* found;
    const int outcome = vh_search(self, from_level, size, chunk, &found);
    if (outcome == VH_SAME) {
      g = found;
    }
    else if (outcome == VH_INSIDE) {
      g = vh_block_new(from_level, from_level + size - 1,
                       dd_get_index_at_level(self->dd, from_level), chunk, NULL, found);
      vh_insert_by_low(found->children, g);
    }
  }
  if (g == NULL) g = vh_make_physical(self, from_level, size, chunk);
  VarsGroup_ptr handle = new VarsGroup();
  handle->id = self->next_id++;
  handle->low = g->low;
  handle->high = g->low + size - 1;
  g->users.push_back(handle); /* identifiers only grow: the list stays sorted */
  *level = g->low;
  return handle;
}

/* Takes the handle out of the groups of a list lying within its levels;
   the number of groups destroyed. */
template <class List>
static int vh_remove_handle(VarsHandler_ptr self, List& list, size_t from, VarsGroup_ptr handle)
{
  int destroyed = 0;
  for (size_t i = from; i < list.size();) {
    VarsBlockInfo* g = list[i];
    if (handle->high < g->low) break;
    if (g->low < handle->low || g->high > handle->high) {
      /* A group around the handle's levels: the handle may sit on one of
         its subgroups. */
      if (g->low <= handle->low && g->high >= handle->high) {
        destroyed += vh_remove_handle(self, g->children, 0, handle);
      }
      i++;
      continue;
    }
    bool found = false;
    for (auto it = g->users.begin(); it != g->users.end() && (*it)->id <= handle->id; ++it) {
      if ((*it)->id == handle->id) {
        g->users.erase(it);
        found = true;
        break;
      }
    }
    if (!found || !g->users.empty()) {
      destroyed += vh_remove_handle(self, g->children, 0, handle);
      i++;
      continue;
    }
    /* g dies: its subgroups take its place. */
    for (VarsBlockInfo* c : g->children) c->parent = g->parent;
    if (std::is_same<List, TopBlockList>::value && !g->children.empty()) {
      self->top_disjoint = false;
    }
    list.insert(list.begin() + (long)i + 1, g->children.begin(), g->children.end());
    g->children.clear();
    dd_log_above(self->dd, 9, "VarsHandler: removing %s group at level %d, size %d\n",
                 g->dd_group != NULL ? "physical" : "logical", g->low, g->high - g->low + 1);
    list.erase(list.begin() + (long)i);
    vh_block_destroy(self->dd, g);
    destroyed++;
  }
  return destroyed;
}

boolean VarsHandler_release_group(VarsHandler_ptr self, VarsGroup_ptr handle)
{
  VARS_HANDLER_CHECK_INSTANCE(self);
  dd_log_above(self->dd, 9, "VarsHandler: freeing group: id=%lu low=%d, len=%d\n",
               (unsigned long)handle->id, handle->low, handle->high - handle->low + 1);
  if (vh_detached(handle)) {
    delete handle;
    return false;
  }
  const int destroyed = vh_remove_handle(self, self->top_groups,
                                         vh_first_ending_at_or_after(self, handle->low), handle);
  delete handle;
  return destroyed > 0;
}

/* Finds, within the handle's levels, the group holding the handle; takes
   it out of its list and destroys it. */
template <class List>
static bool vh_dissolve_in(VarsHandler_ptr self, List& list, VarsGroup_ptr handle)
{
  for (size_t i = 0; i < list.size(); i++) {
    VarsBlockInfo* g = list[i];
    if (g->low < handle->low || g->high > handle->high) continue;
    if (std::find(g->users.begin(), g->users.end(), handle) != g->users.end()) {
      list.erase(list.begin() + (long)i);
      vh_block_destroy(self->dd, g);
      return true;
    }
  }
  for (VarsBlockInfo* g : list) {
    if (g->high >= handle->low && g->low <= handle->high &&
        vh_dissolve_in(self, g->children, handle)) {
      return true;
    }
  }
  return false;
}

void VarsHandler_dissolve_group(VarsHandler_ptr self, VarsGroup_ptr handle)
{
  VARS_HANDLER_CHECK_INSTANCE(self);
  dd_log_above(self->dd, 9, "VarsHandler: dissolving group: id=%lu low=%d, len=%d\n",
               (unsigned long)handle->id, handle->low, handle->high - handle->low + 1);
  VarsHandler_update(self);
  if (!vh_detached(handle)) vh_dissolve_in(self, self->top_groups, handle);
  delete handle;
}

template <class List>
static void vh_update_list(VarsHandler_ptr self, List& list)
{
  bool first = true;
  bool uneven = false;
  int shift0 = 0;
  for (VarsBlockInfo* g : list) {
    const int d = dd_get_level_at_index(self->dd, g->index) - g->low;
    if (first) shift0 = d;
    else if (d != shift0) uneven = true;
    first = false;
    if (d != 0) {
      g->low += d;
      g->high += d;
      for (VarsGroup_ptr u : g->users) {
        if (vh_detached(u)) continue;
        u->low += d;
        u->high += d;
      }
    }
    vh_update_list(self, g->children);
  }
  if (uneven) {
    std::stable_sort(list.begin(), list.end(),
                     [](const VarsBlockInfo* a, const VarsBlockInfo* b) { return a->low < b->low; });
  }
}

void VarsHandler_update(VarsHandler_ptr self)
{
  VARS_HANDLER_CHECK_INSTANCE(self);
  vh_update_list(self, self->top_groups);
}

template <class List>
static void vh_print_list(const List& list, FILE* out, int depth)
{
  for (const VarsBlockInfo* g : list) {
    for (int i = 0; i < depth; i++) fprintf(out, "  ");
    fprintf(out, "%s %d-%d idx:%d chunk:%d (%d users:", g->dd_group != NULL ? "P" : "L", g->low,
            g->high, g->index, g->chunk, (int)g->users.size());
    for (const VarsGroup_ptr u : g->users) fprintf(out, " %lu", (unsigned long)u->id);
    fprintf(out, ")\n");
    vh_print_list(g->children, out, depth + 1);
  }
}

void VarsHandler_print(const VarsHandler_ptr self, FILE* out)
{
  vh_print_list(self->top_groups, out, 0);
}
