/* Consistency checks of the tables, the reference audit, the heap profile
   and the group-tree printer. */
#include <string.h>

#include "kdd/kddInt.h"

/* ------------------------------------------------------------------ */
/* Address-to-count table                                              */
/* ------------------------------------------------------------------ */

int kddPtrCountInit(DdPtrCount* t, uint32_t size)
{
  uint32_t n = 16;
  while (n < size) n <<= 1;
  t->keys = (uintptr_t*)kddAllocQuiet(sizeof(uintptr_t) * n);
  t->counts = (int64_t*)kddAllocQuiet(sizeof(int64_t) * n);
  if (t->keys == NULL || t->counts == NULL) {
    Mem_free(t->keys);
    Mem_free(t->counts);
    t->keys = NULL;
    t->counts = NULL;
    return 0;
  }
  memset(t->keys, 0, sizeof(uintptr_t) * n);
  t->size = n;
  t->used = 0;
  return 1;
}

void kddPtrCountFree(DdPtrCount* t)
{
  Mem_free(t->keys);
  Mem_free(t->counts);
  t->keys = NULL;
  t->counts = NULL;
}

static inline uint32_t dd_ptr_slot(uintptr_t key, uint32_t size)
{
  return (uint32_t)(((uint64_t)key >> 4) * 0x9E3779B97F4A7C15ULL >> 32) & (size - 1);
}

static int64_t dd_ptr_find_or_insert(DdPtrCount* t, uintptr_t key, int* fresh)
{
  uint32_t i = dd_ptr_slot(key, t->size);
  while (t->keys[i] != 0 && t->keys[i] != key) i = (i + 1) & (t->size - 1);
  *fresh = t->keys[i] == 0;
  if (*fresh) {
    t->keys[i] = key;
    t->counts[i] = 0;
    t->used++;
  }
  return i;
}

int64_t kddPtrCountAdd(DdPtrCount* t, const void* key, int64_t delta, int* fresh)
{
  if (2 * (t->used + 1) > t->size) {
    DdPtrCount bigger;
    if (!kddPtrCountInit(&bigger, t->size * 2)) return -1;
    for (uint32_t i = 0; i < t->size; i++) {
      if (t->keys[i] == 0) continue;
      int f;
      bigger.counts[dd_ptr_find_or_insert(&bigger, t->keys[i], &f)] = t->counts[i];
    }
    kddPtrCountFree(t);
    *t = bigger;
  }
  int64_t slot = dd_ptr_find_or_insert(t, (uintptr_t)key, fresh);
  t->counts[slot] += delta;
  return slot;
}

/* ------------------------------------------------------------------ */
/* Full check                                                          */
/* ------------------------------------------------------------------ */

void kddPrintVertexLine(DdVertex* v, FILE* stream)
{
  v = Kdd_Regular(v);
  fprintf(stream, "       node 0x%lx, id = %d, ref = %d, then = 0x%lx, else = 0x%lx\n",
          (unsigned long)(uintptr_t)v, (int)v->var_index, (int)v->refs,
          (unsigned long)(uintptr_t)v->then_edge, (unsigned long)(uintptr_t)v->else_edge);
}

/* Level of a child as the check sees it: leaves at DD_LEAF_INDEX, an index
   outside the variable range at -1 (never below its parent). */
static int64_t dd_check_level(const int32_t* level_of, int count, DdEdge e)
{
  uint32_t i = Kdd_Regular(e)->var_index;
  if (i == DD_LEAF_INDEX) return DD_LEAF_INDEX;
  if ((int64_t)i >= count) return -1;
  return level_of[i];
}

struct DdCheckState {
  DdKernel* k;
  DdPtrCount counts;
  int errors;
};

static void dd_check_fail(DdCheckState* s, const char* msg, DdVertex* v)
{
  fprintf(s->k->error_stream, "%s", msg);
  kddPrintVertexLine(v, s->k->error_stream);
  s->errors = 1;
}

/* Checks one unique table (BDD when zdd is false); returns false when the
   count table ran out of memory. */
static bool dd_check_level_table(DdCheckState* s, int i, bool zdd)
{
  DdKernel* k = s->k;
  DdLevelTable* lt = zdd ? &k->zdd_levels[i] : &k->levels[i];
  const int32_t* level_of = zdd ? k->zdd_level_of_var : k->level_of_var;
  int count = zdd ? k->zdd_var_count : k->var_count;
  int v = zdd ? k->zdd_var_at_level[i] : k->var_at_level[i];
  if (level_of[v] != i) {
    fprintf(k->error_stream,
            zdd ? "Permutation corrupted: invpermZ[%d] = %d\t permZ[%d] = %d in ZDD\n"
                : "Permutation corrupted: invperm[%d] = %d\t perm[%d] = %d\n",
            i, v, v, level_of[v]);
  }
  DdVertex* end = zdd ? NULL : &k->chain_end;
  uint32_t total = 0, dead = 0;
  for (uint32_t j = 0; j < lt->bucket_count; j++) {
    for (DdVertex* f = lt->buckets[j]; f != end; f = f->chain) {
      total++;
      if (f->refs == 0) dead++;
      if (f->then_edge == NULL || f->else_edge == NULL) {
        dd_check_fail(s, zdd ? "Error: ZDD node has illegal Then or Else pointers\n"
                             : "Error: node has illegal Then or Else pointers\n", f);
        continue;
      }
      if (f->refs == 0) continue;
      DdVertex* t = Kdd_Regular(f->then_edge);
      DdVertex* e = Kdd_Regular(f->else_edge);
      if ((int)f->var_index != v) {
        dd_check_fail(s, zdd ? "Error: ZDD node has illegal index\n" : "Error: node has illegal index\n", f);
      }
      if (zdd) {
        if (Kdd_IsComplement(f->then_edge) || Kdd_IsComplement(f->else_edge)) {
          dd_check_fail(s, "Error: ZDD node has complemented children\n", f);
        }
      }
      if (dd_check_level(level_of, count, t) <= i || dd_check_level(level_of, count, e) <= i) {
        dd_check_fail(s, zdd ? "Error: ZDD node has illegal children\n"
                             : "Error: node has illegal children\n", f);
      }
      if (zdd) {
        if (f->then_edge == k->leaf_false) dd_check_fail(s, "Error: ZDD node has zero then child\n", f);
      }
      else {
        if (Kdd_IsComplement(f->then_edge)) dd_check_fail(s, "Error: node has illegal form\n", f);
        if (f->then_edge == f->else_edge) dd_check_fail(s, "Error: node has identical children\n", f);
      }
      if (t->refs == 0 || e->refs == 0) {
        dd_check_fail(s, zdd ? "Error: ZDD live node has dead children\n"
                             : "Error: live node has dead children\n", f);
      }
      int fresh;
      if (kddPtrCountAdd(&s->counts, t, 1, &fresh) < 0) return false;
      if (kddPtrCountAdd(&s->counts, e, 1, &fresh) < 0) {
        if (zdd) k->error_code = DdErr_NoMemory;
        return false;
      }
    }
  }
  if (total != lt->key_count) {
    fprintf(k->error_stream, zdd ? "Error: wrong number of total nodes in ZDD\n"
                                 : "Error: wrong number of total nodes\n");
    s->errors = 1;
  }
  if (dead != lt->dead_count) {
    fprintf(k->error_stream, zdd ? "Error: wrong number of dead nodes in ZDD\n"
                                 : "Error: wrong number of dead nodes\n");
    s->errors = 1;
  }
  return true;
}

static void dd_report_parents(DdKernel* k, DdVertex* v)
{
  int64_t lev = v->var_index == DD_LEAF_INDEX ? k->var_count
                : (int64_t)v->var_index < k->var_count ? k->level_of_var[v->var_index]
                                                        : k->var_count;
  for (int i = 0; i < lev; i++) {
    DdLevelTable* lt = &k->levels[i];
    for (uint32_t j = 0; j < lt->bucket_count; j++) {
      for (DdVertex* p = lt->buckets[j]; p != &k->chain_end; p = p->chain) {
        if (p->then_edge == v || Kdd_Regular(p->else_edge) == v) {
          fprintf(k->report_stream, "parent is at 0x%lx, id = %d, ref = %d, then = 0x%lx, else = 0x%lx\n",
                  (unsigned long)(uintptr_t)p, (int)p->var_index, (int)p->refs,
                  (unsigned long)(uintptr_t)p->then_edge, (unsigned long)(uintptr_t)p->else_edge);
        }
      }
    }
  }
}

int kddCheckTables(DdKernel* k)
{
  DdCheckState s;
  s.k = k;
  s.errors = 0;
  if (!kddPtrCountInit(&s.counts, 1024)) return -1;
  for (int i = 0; i < k->var_count; i++) {
    if (!dd_check_level_table(&s, i, false)) {
      kddPtrCountFree(&s.counts);
      return -1;
    }
  }
  for (int i = 0; i < k->zdd_var_count; i++) {
    if (!dd_check_level_table(&s, i, true)) {
      kddPtrCountFree(&s.counts);
      return -1;
    }
  }
  uint32_t total = 0, dead = 0;
  DdLevelTable* lt = &k->leaf_table;
  for (uint32_t j = 0; j < lt->bucket_count; j++) {
    for (DdVertex* f = lt->buckets[j]; f != NULL; f = f->chain) {
      total++;
      if (f->refs == 0) {
        dead++;
      }
      else if (f->var_index != DD_LEAF_INDEX) {
        fprintf(k->error_stream, "Error: node has illegal index\n");
        fprintf(k->error_stream, "       node 0x%lx, id = %d, ref = %d, value = %g\n",
                (unsigned long)(uintptr_t)f, (int)f->var_index, (int)f->refs,
                (double)(uintptr_t)f->leaf_value);
        s.errors = 1;
      }
    }
  }
  if (total != lt->key_count) {
    fprintf(k->error_stream, "Error: wrong number of total nodes in constants\n");
    s.errors = 1;
  }
  if (dead != lt->dead_count) {
    fprintf(k->error_stream, "Error: wrong number of dead nodes in constants\n");
    s.errors = 1;
  }
  for (uint32_t i = 0; i < s.counts.size; i++) {
    if (s.counts.keys[i] == 0) continue;
    DdVertex* v = (DdVertex*)s.counts.keys[i];
    if (v->refs == 0xFFFFFFFFu || (int64_t)v->refs >= s.counts.counts[i]) continue;
    fprintf(k->error_stream,
            "ref count error at node 0x%lx, count = %d, id = %d, ref = %d, then = 0x%lx, else = 0x%lx\n",
            (unsigned long)(uintptr_t)v, (int)s.counts.counts[i], (int)v->var_index, (int)v->refs,
            (unsigned long)(uintptr_t)v->then_edge, (unsigned long)(uintptr_t)v->else_edge);
    s.errors = 1;
    dd_report_parents(k, v);
  }
  kddPtrCountFree(&s.counts);
  return s.errors;
}

/* ------------------------------------------------------------------ */
/* Key counts                                                          */
/* ------------------------------------------------------------------ */

/* Walks one table's chains; returns the key and dead differences. */
static void dd_count_keys(const DdLevelTable* lt, const DdVertex* end, int64_t* keys,
                          int64_t* dead, double* nonempty)
{
  *keys = lt->key_count;
  *dead = lt->dead_count;
  for (uint32_t j = 0; j < lt->bucket_count; j++) {
    const DdVertex* v = lt->buckets[j];
    if (v != end) *nonempty += 1;
    for (; v != end; v = v->chain) {
      (*keys)--;
      if (v->refs == 0) (*dead)--;
    }
  }
}

int Kdd_CheckKeyCounts(DdKernel* k)
{
  FILE* err = k->error_stream;
  int wrong = 0;
  double nonempty = 0;
  uint64_t K = 0, N = 0, D = 0;
  int64_t kd, dd;
  for (int i = 0; i < k->var_count; i++) {
    const DdLevelTable* lt = &k->levels[i];
    int s = (32 - lt->shift) % 32;
    if (((lt->bucket_count >> s) << s) != lt->bucket_count) {
      fprintf(err, "Unique table %d is not the right power of 2\n", i);
      fprintf(err, "    slots = %u shift = %d\n", lt->bucket_count, lt->shift);
    }
    dd_count_keys(lt, &k->chain_end, &kd, &dd, &nonempty);
    if (kd != 0) {
      fprintf(err, "Wrong number of keys found in unique table %d (difference=%d)\n", i, (int)kd);
      wrong++;
    }
    if (dd != 0) {
      fprintf(err, "Wrong number of dead found in unique table no. %d (difference=%d)\n", i, (int)dd);
    }
    K += lt->key_count;
    N += lt->bucket_count;
    D += lt->dead_count;
  }
  for (int i = 0; i < k->zdd_var_count; i++) {
    const DdLevelTable* lt = &k->zdd_levels[i];
    dd_count_keys(lt, NULL, &kd, &dd, &nonempty);
    if (kd != 0) {
      fprintf(err, "Wrong number of keys found in ZDD unique table no. %d (difference=%d)\n", i, (int)kd);
      wrong++;
    }
    if (dd != 0) {
      fprintf(err, "Wrong number of dead found in ZDD unique table no. %d (difference=%d)\n", i, (int)dd);
    }
    K += lt->key_count;
    N += lt->bucket_count;
    D += lt->dead_count;
  }
  dd_count_keys(&k->leaf_table, NULL, &kd, &dd, &nonempty);
  if (kd != 0) {
    fprintf(err, "Wrong number of keys found in the constant table (difference=%d)\n", (int)kd);
    wrong++;
  }
  if (dd != 0) fprintf(err, "Wrong number of dead found in the constant table (difference=%d)\n", (int)dd);
  K += k->leaf_table.key_count;
  N += k->leaf_table.bucket_count;
  D += k->leaf_table.dead_count;
  if (K != (uint64_t)k->node_total + k->zdd_node_total) {
    fprintf(err, "Wrong number of total keys found (difference=%d)\n", (int)(K - k->node_total));
  }
  if (N != k->bucket_total) {
    fprintf(err, "Wrong number of total slots found (difference=%d)\n", (int)(N - k->bucket_total));
  }
  uint32_t floor_expected = (uint32_t)((double)k->bucket_total * k->gc_fraction);
  if (k->dead_floor != floor_expected) {
    fprintf(err, "Wrong number of minimum dead found (%d vs. %d)\n", (int)k->dead_floor,
            (int)floor_expected);
  }
  if (D != (uint64_t)k->dead_total + k->zdd_dead_total) {
    fprintf(err, "Wrong number of total dead found (difference=%d)\n", (int)(D - k->dead_total));
  }
  printf("Average length of non-empty lists = %g\n", (double)k->node_total / nonempty);
  return wrong;
}

/* ------------------------------------------------------------------ */
/* Reference audit                                                     */
/* ------------------------------------------------------------------ */

static inline bool dd_in_use(uint32_t refs) { return refs != 0 && refs != 0xFFFFFFFFu; }

int Kdd_CountUnexpectedRefs(DdKernel* k)
{
  kddDeferQueueFlush(k);
  int count = 0;
  for (int i = 0; i < k->var_count; i++) {
    const DdLevelTable* lt = &k->levels[i];
    for (uint32_t j = 0; j < lt->bucket_count; j++) {
      for (DdVertex* v = lt->buckets[j]; v != &k->chain_end; v = v->chain) {
        if (!dd_in_use(v->refs)) continue;
        if (v->refs == 1 && k->projections[v->var_index] == v) continue;
        count++;
      }
    }
  }
  for (int i = 0; i < k->zdd_var_count; i++) {
    const DdLevelTable* lt = &k->zdd_levels[i];
    for (uint32_t j = 0; j < lt->bucket_count; j++) {
      for (DdVertex* v = lt->buckets[j]; v != NULL; v = v->chain) {
        if (!dd_in_use(v->refs)) continue;
        if (v->refs <= 2 && k->zdd_universe != NULL &&
            k->zdd_universe[k->zdd_level_of_var[v->var_index]] == v) {
          continue;
        }
        count++;
      }
    }
  }
  uint32_t true_refs = 2 * (uint32_t)k->var_count + 1 + (k->zdd_var_count != 0 ? 2 : 0);
  const DdLevelTable* lt = &k->leaf_table;
  for (uint32_t j = 0; j < lt->bucket_count; j++) {
    for (DdVertex* v = lt->buckets[j]; v != NULL; v = v->chain) {
      if (!dd_in_use(v->refs)) continue;
      if (v == k->leaf_true) {
        count += v->refs != true_refs;
      }
      else if (v == k->leaf_num_one || v == k->leaf_num_zero || v == k->leaf_false ||
               v == k->spare_leaf_a || v == k->spare_leaf_b) {
        count += v->refs != 1;
      }
      else {
        count++;
      }
    }
  }
  return count;
}

/* ------------------------------------------------------------------ */
/* Heap profile and group trees                                        */
/* ------------------------------------------------------------------ */

int kddPrintHeapProfile(DdKernel* k)
{
  FILE* f = k->report_stream;
  if (fprintf(f, "*** DD heap profile for 0x%lx ***\n", (unsigned long)(uintptr_t)k) < 0) return 0;
  int nonempty = 0;
  int64_t largest = -1;
  int64_t most = -1;
  for (int i = 0; i < k->var_count; i++) {
    const DdLevelTable* lt = &k->levels[i];
    if (lt->key_count == lt->dead_count) continue;
    int live = (int)(lt->key_count - lt->dead_count);
    nonempty++;
    if (fprintf(f, "%5d: %5d nodes\n", i, live) < 0) return 0;
    if (live > most) {
      most = live;
      largest = i;
    }
  }
  const DdLevelTable* lt = &k->leaf_table;
  if (lt->key_count != lt->dead_count) {
    int live = (int)(lt->key_count - lt->dead_count);
    nonempty++;
    if (fprintf(f, "const: %5d nodes\n", live) < 0) return 0;
    if (live > most) {
      most = live;
      largest = DD_LEAF_INDEX;
    }
  }
  if (fprintf(f, "Summary: %d tables, %d non-empty, largest: %d ", k->var_count + 1, nonempty,
              (int)largest) < 0) {
    return 0;
  }
  if (fprintf(f, "(with %d nodes)\n", (int)most) < 0) return 0;
  return 1;
}

void kddPrintGroupTree(DdKernel* k, DdGroupNode* node, int zdd, int silent)
{
  const int32_t* level_of = zdd ? k->zdd_level_of_var : k->level_of_var;
  int level = level_of[node->top_var];
  if (!silent) printf("(%d", level);
  if ((node->attrs & GTREE_LEAF) || node->first_sub == NULL) {
    if (!silent) printf(",");
  }
  else {
    for (DdGroupNode* c = node->first_sub; c != NULL; c = c->next_sib) {
      kddPrintGroupTree(k, c, zdd, silent);
    }
  }
  if (silent) return;
  Gtree_WriteGroupEnd((uint32_t)level + node->span - 1, node->attrs);
  if (node->enclosing == NULL) printf("\n");
}
