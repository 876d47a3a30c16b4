/* The vertex store: unique table, reference counts, roots list, the
   depth-first walk, collection and statistics. */
#include "base/core/rbc/dag.h"

#include <math.h>
#include <stdlib.h>

#include <vector>

#include "kdd/util/util.h"

namespace {

constexpr size_t kInitialBins = 65537;
constexpr double kMaxDensity = 20.0;
constexpr double kGrowth = 1.5;

/* Fixed multipliers of the key words: the table's behaviour does not
   depend on the process. */
constexpr uint64_t kMultipliers[10] = {7, 29, 13, 3, 31, 17, 11, 23, 5, 19};

}  // namespace

struct DagManager_TAG {
  std::vector<DagVertex*> bins;
  size_t entries = 0;
  DagVertex* roots = nullptr;
  DagVertex* all = nullptr;
  int dfs_code = 0;
  int created = 0;
  int freed = 0;
  uint64_t next_id = 0;
  DagDfsFunctions clean;
};

namespace {

int clean_set(DagVertex*, void*, int) { return 0; }
void clean_first(DagVertex* v, void*, int)
{
  v->gRef = nullptr;
  v->iRef = 0;
}
void do_nothing(DagVertex*, void*, int) {}

int vertex_compare(const DagVertex* a, int symbol, uintptr_t data, const Rbc_t* children,
                   int count)
{
  if (a->symbol != symbol) return a->symbol < symbol ? -1 : 1;
  if (a->data != data) return a->data < data ? -1 : 1;
  if (a->children != nullptr && children != nullptr) {
    if (a->num_children != count) return 1;
    for (int i = 0; i < count; i++) {
      if (a->children[i] != children[i]) return a->children[i] < children[i] ? -1 : 1;
    }
  }
  else if ((a->children == nullptr) != (children == nullptr)) {
    return 1;
  }
  return 0;
}

size_t vertex_hash(int symbol, uintptr_t data, const Rbc_t* children, int count, size_t bins)
{
  uint64_t words[10];
  int n = 0;
  const uint64_t s = (uint64_t)(uint32_t)symbol;
  const uint64_t d = (uint64_t)data;
  words[n++] = s >> 16;
  words[n++] = s & 0xffff;
  words[n++] = d >> 32;
  words[n++] = d & 0xffffffffu;
  if (children != nullptr) {
    for (int i = 0; i < count && i < 3; i++) {
      const uint64_t c = Dag_HandleKey(children[i]);
      words[n++] = c >> 32;
      words[n++] = c & 0xffffffffu;
    }
  }
  uint64_t sum = 0;
  for (int k = 0; k < n; k++) sum += words[k] * kMultipliers[k];
  /* creation numbers are dense: spread the sum over the bins */
  sum *= 0x9E3779B97F4A7C15ull;
  sum ^= sum >> 29;
  return (size_t)(sum % bins);
}

void roots_prepend(DagManager* dm, DagVertex* v)
{
  v->roots_prev = nullptr;
  v->roots_next = dm->roots;
  if (dm->roots != nullptr) dm->roots->roots_prev = v;
  dm->roots = v;
  v->in_roots = 1;
}

void roots_remove(DagManager* dm, DagVertex* v)
{
  if (!v->in_roots) return;
  if (v->roots_prev != nullptr) v->roots_prev->roots_next = v->roots_next;
  else dm->roots = v->roots_next;
  if (v->roots_next != nullptr) v->roots_next->roots_prev = v->roots_prev;
  v->roots_prev = v->roots_next = nullptr;
  v->in_roots = 0;
}

void all_remove(DagManager* dm, DagVertex* v)
{
  if (v->all_prev != nullptr) v->all_prev->all_next = v->all_next;
  else dm->all = v->all_next;
  if (v->all_next != nullptr) v->all_next->all_prev = v->all_prev;
}

void table_rehash(DagManager* dm)
{
  const size_t nbins = (size_t)((double)dm->bins.size() * kGrowth);
  std::vector<DagVertex*> bins(nbins, nullptr);
  for (DagVertex* head : dm->bins) {
    while (head != nullptr) {
      DagVertex* next = head->bin_next;
      const size_t b =
          vertex_hash(head->symbol, head->data, head->children, head->num_children, nbins);
      head->bin_next = bins[b];
      bins[b] = head;
      head = next;
    }
  }
  dm->bins.swap(bins);
}

void table_remove(DagManager* dm, DagVertex* v)
{
  if (!v->in_table) return;
  const size_t b =
      vertex_hash(v->symbol, v->data, v->children, v->num_children, dm->bins.size());
  DagVertex** p = &dm->bins[b];
  while (*p != nullptr && *p != v) p = &(*p)->bin_next;
  if (*p == v) *p = v->bin_next;
  v->in_table = 0;
  dm->entries--;
}

DagVertex* vertex_make(DagManager* dm, int symbol, uintptr_t data, Rbc_t* children, int count)
{
  DagVertex* v = new DagVertex();
  v->symbol = symbol;
  v->data = data;
  v->children = children;
  v->num_children = children != nullptr ? count : 0;
  v->dag = dm;
  v->id = ++dm->next_id;
  return v;
}

void vertex_connect(DagManager* dm, DagVertex* v)
{
  for (int i = 0; i < v->num_children; i++) {
    DagVertex* c = Dag_VertexGetRef(v->children[i]);
    if (c->mark++ == 0) roots_remove(dm, c);
  }
  v->mark = 0;
  v->visit = 0;
  roots_prepend(dm, v);
  v->all_prev = nullptr;
  v->all_next = dm->all;
  if (dm->all != nullptr) dm->all->all_prev = v;
  dm->all = v;
  dm->created++;
}

/* Frees the vertex and every child it leaves unreferenced. */
void vertex_free(DagManager* dm, DagVertex* first, DagFreeFun free_data,
                 DagScratchFreeFun free_scratch, DagVertexFreeFun on_free, void* user)
{
  std::vector<DagVertex*> work{first};
  while (!work.empty()) {
    DagVertex* v = work.back();
    work.pop_back();
    table_remove(dm, v);
    if (free_data != nullptr) free_data(v->data);
    if (free_scratch != nullptr) free_scratch(v->gRef);
    if (on_free != nullptr) on_free(v, user);
    for (int i = 0; i < v->num_children; i++) {
      DagVertex* c = Dag_VertexGetRef(v->children[i]);
      if (c->mark > 0 && --c->mark == 0) work.push_back(c);
    }
    free(v->children);
    roots_remove(dm, v);
    all_remove(dm, v);
    dm->freed++;
    delete v;
  }
}

}  // namespace

DagManager_ptr Dag_ManagerCreate(void)
{
  DagManager* dm = new DagManager();
  dm->bins.assign(kInitialBins, nullptr);
  dm->clean = DagDfsFunctions{clean_set, clean_first, do_nothing, do_nothing};
  return dm;
}

void Dag_ManagerDestroy(DagManager_ptr self, DagFreeFun free_data, DagScratchFreeFun free_scratch)
{
  if (self == nullptr) return;
  /* every vertex goes, whatever its count: no child is touched after its
     parent */
  DagVertex* v = self->all;
  while (v != nullptr) {
    DagVertex* next = v->all_next;
    if (free_data != nullptr) free_data(v->data);
    if (free_scratch != nullptr) free_scratch(v->gRef);
    free(v->children);
    self->freed++;
    delete v;
    v = next;
  }
  delete self;
}

void Dag_ManagerGC(DagManager_ptr self, DagFreeFun free_data, DagScratchFreeFun free_scratch)
{
  Dag_ManagerGCNotify(self, free_data, free_scratch, nullptr, nullptr);
}

void Dag_ManagerGCNotify(DagManager_ptr self, DagFreeFun free_data, DagScratchFreeFun free_scratch,
                         DagVertexFreeFun on_free, void* user)
{
  if (self == nullptr) return;
  /* an unreferenced root has no parent, so no other free reaches it */
  std::vector<DagVertex*> dead;
  for (DagVertex* v = self->roots; v != nullptr; v = v->roots_next) {
    if (v->mark == 0) dead.push_back(v);
  }
  for (DagVertex* v : dead) vertex_free(self, v, free_data, free_scratch, on_free, user);
}

namespace {

DagVertex* table_find(DagManager* dm, size_t b, int symbol, uintptr_t data, const Rbc_t* children,
                      int count)
{
  for (DagVertex* v = dm->bins[b]; v != nullptr; v = v->bin_next) {
    if (vertex_compare(v, symbol, data, children, count) == 0) return v;
  }
  return nullptr;
}

/* A new vertex in bin b; the children array passes to it. */
DagVertex* table_add(DagManager* dm, size_t b, int symbol, uintptr_t data, Rbc_t* children,
                     int count)
{
  DagVertex* v = vertex_make(dm, symbol, data, children, count);
  v->bin_next = dm->bins[b];
  dm->bins[b] = v;
  v->in_table = 1;
  dm->entries++;
  vertex_connect(dm, v);
  if ((double)dm->entries / (double)dm->bins.size() > kMaxDensity) table_rehash(dm);
  return v;
}

}  // namespace

DagVertex* Dag_VertexInsert(DagManager_ptr self, int symbol, uintptr_t data, Rbc_t* children,
                            int count)
{
  if (self == nullptr || symbol < 0) return nullptr;
  const size_t b = vertex_hash(symbol, data, children, count, self->bins.size());
  DagVertex* v = table_find(self, b, symbol, data, children, count);
  if (v != nullptr) {
    free(children);
    return v;
  }
  return table_add(self, b, symbol, data, children, count);
}

DagVertex* Dag_VertexInsertCopy(DagManager_ptr self, int symbol, uintptr_t data,
                                const Rbc_t* children, int count)
{
  if (self == nullptr || symbol < 0) return nullptr;
  const size_t b = vertex_hash(symbol, data, children, count, self->bins.size());
  DagVertex* v = table_find(self, b, symbol, data, children, count);
  if (v != nullptr) return v;
  Rbc_t* owned = nullptr;
  if (children != nullptr) {
    owned = ALLOC(Rbc_t, count);
    for (int i = 0; i < count; i++) owned[i] = children[i];
  }
  return table_add(self, b, symbol, data, owned, count);
}

DagVertex* Dag_VertexNew(DagManager_ptr self, int symbol, uintptr_t data, Rbc_t* children,
                         int count)
{
  if (self == nullptr || symbol < 0) return nullptr;
  DagVertex* v = vertex_make(self, symbol, data, children, count);
  vertex_connect(self, v);
  return v;
}

void Dag_VertexMark(Rbc_t h) { Dag_VertexGetRef(h)->mark++; }

int Dag_VertexUnmark(Rbc_t h)
{
  DagVertex* v = Dag_VertexGetRef(h);
  if (v->mark > 0) v->mark--;
  return v->mark;
}

namespace {
struct DfsEntry {
  DagVertex* v;
  int sign;
  int next;
};
}  // namespace

void Dag_Dfs(Rbc_t f, const DagDfsFunctions* fn, void* params)
{
  if (f == nullptr) return;
  DagVertex* root = Dag_VertexGetRef(f);
  const int root_sign = Dag_VertexIsSet(f);
  const int code = ++root->dag->dfs_code;
  if (fn->set(root, params, root_sign) == 1) return;
  root->visit = code;
  fn->first_visit(root, params, root_sign);
  if (root->num_children == 0) {
    fn->last_visit(root, params, root_sign);
    return;
  }
  std::vector<DfsEntry> stack;
  stack.reserve(1024);
  stack.push_back(DfsEntry{root, root_sign, 0});
  while (!stack.empty()) {
    DfsEntry& top = stack.back();
    if (top.next < top.v->num_children) {
      const Rbc_t c = top.v->children[top.next++];
      DagVertex* cv = Dag_VertexGetRef(c);
      const int cs = Dag_VertexIsSet(c);
      const int r = fn->set(cv, params, cs);
      if (r == -1 || (r == 0 && cv->visit != code)) {
        cv->visit = code;
        fn->first_visit(cv, params, cs);
        if (cv->num_children > 0) {
          stack.push_back(DfsEntry{cv, cs, 0});
          continue;
        }
        fn->last_visit(cv, params, cs);
      }
      fn->back_visit(stack.back().v, params, stack.back().sign);
    }
    else {
      const DfsEntry done = top;
      stack.pop_back();
      fn->last_visit(done.v, params, done.sign);
      if (!stack.empty()) fn->back_visit(stack.back().v, params, stack.back().sign);
    }
  }
}

const DagDfsFunctions* Dag_ManagerGetCleanFunctions(DagManager_ptr self) { return &self->clean; }

int Dag_ManagerCreatedCount(DagManager_ptr self) { return self->created; }
int Dag_ManagerFreedCount(DagManager_ptr self) { return self->freed; }

void Dag_PrintStats(DagManager_ptr self, int g, FILE* file)
{
  const size_t nbins = self->bins.size();
  std::vector<int> len(nbins, 0);
  for (size_t b = 0; b < nbins; b++) {
    for (DagVertex* v = self->bins[b]; v != nullptr; v = v->bin_next) len[b]++;
  }
  if (g > 0) {
    size_t b = 0;
    for (; b + (size_t)g <= nbins; b += (size_t)g) {
      int sum = 0;
      for (int i = 0; i < g; i++) sum += len[b + (size_t)i];
      fprintf(file, "%6d\n", sum);
    }
    int rest = 0;
    for (; b < nbins; b++) rest += len[b];
    fprintf(file, "%6d\n", rest);
  }
  const double total = (double)self->entries;
  const double mean = total / (double)nbins;
  double var = 0.0;
  int min = nbins > 0 ? len[0] : 0;
  int max = min;
  for (size_t b = 0; b < nbins; b++) {
    const double d = (double)len[b] - mean;
    var += d * d;
    if (len[b] < min) min = len[b];
    if (len[b] > max) max = len[b];
  }
  var = nbins > 1 ? var / (double)(nbins - 1) : 0.0;
  int shared = 0;
  for (DagVertex* v = self->all; v != nullptr; v = v->all_next) {
    if (v->in_table && v->mark > 1) shared++;
  }
  fprintf(file, "Mean     %10.3f\n", mean);
  fprintf(file, "Variance %10.3f\n", var);
  fprintf(file, "Min      %10d\n", min);
  fprintf(file, "Max      %10d\n", max);
  fprintf(file, "Total    %10.0f\n", total);
  fprintf(file, "Shared   %10d\n", shared);
}
