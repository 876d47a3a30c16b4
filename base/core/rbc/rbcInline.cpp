/* Inlining: the top-level conjuncts of a formula that fix a variable
   (a literal, or an equivalence between a variable and a formula) are
   recorded in a conjunction set, and each such variable is replaced by
   its definition throughout the formula. Results are cached per formula. */
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/core/opt/opt.h"
#include "base/core/rbc/rbcInt.h"
#include "base/core/utils/Logger.h"

namespace {

struct Assignment {
  Rbc_t formula = nullptr;
  Rbc_t flat = nullptr;
  std::vector<Rbc_t> vars; /* the variables of the formula, list order */
};

}  // namespace

struct ConjSet_TAG {
  RbcManager_ptr mgr;
  std::unordered_map<DagVertex*, Assignment> records;
  std::vector<Rbc_t> order; /* recorded variables, first recording first */
  std::vector<Rbc_t> subst;
};

struct InlineResult_TAG {
  RbcManager_ptr mgr;
  ConjSet_ptr set;
  Rbc_t f;
  Rbc_t rewritten;
  Rbc_t inlined;
  Rbc_t c;
  Rbc_t inlined_and_c;
  int count;
};

/* ---- the cache ---- */

namespace {

boolean cache_eq(const void* table_key, const void* key, void*) { return table_key == key; }
size_t cache_hash(const void* key, void*)
{
  const uintptr_t k = (uintptr_t)key;
  return (size_t)(k ^ (k >> 17)) * 0x9E3779B97F4A7C15ull;
}
void cache_release(void*, void* value, void*) { InlineResult_release((InlineResult_ptr)value); }

}  // namespace

LRUCache_ptr rbc_inline_cache_create(void)
{
  return LRUCache_create(1031, cache_eq, cache_hash, cache_release, nullptr);
}

/* ---- conjunction sets ---- */

ConjSet_ptr ConjSet_create(RbcManager_ptr self)
{
  ConjSet_ptr set = new ConjSet_TAG();
  set->mgr = self;
  return set;
}

ConjSet_ptr ConjSet_copy(ConjSet_ptr set)
{
  return new ConjSet_TAG(*set);
}

void ConjSet_destroy(ConjSet_ptr set) { delete set; }

namespace {

void add_record(ConjSet_ptr set, Rbc_t var, Assignment a)
{
  DagVertex* v = Dag_VertexGetRef(var);
  auto it = set->records.find(v);
  if (it == set->records.end()) {
    set->order.push_back(v);
    set->records.emplace(v, std::move(a));
    return;
  }
  /* the definition with fewer variables stays; the newer on a tie */
  if (a.vars.size() <= it->second.vars.size()) it->second = std::move(a);
}

}  // namespace

void ConjSet_add_var_assignment(ConjSet_ptr set, Rbc_t var, Rbc_t formula)
{
  Assignment a;
  a.formula = formula;
  Slist_ptr vars = Rbc_GetVars(set->mgr, formula, 0);
  for (SlistIter it = Slist_first(vars); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    a.vars.push_back((Rbc_t)SlistIter_element(it));
  }
  Slist_destroy(vars);
  add_record(set, var, std::move(a));
}

void ConjSet_inherit_from(ConjSet_ptr set, ConjSet_ptr other)
{
  for (Rbc_t v : other->order) {
    add_record(set, v, other->records.at(Dag_VertexGetRef(v)));
  }
}

void ConjSet_flattenize(ConjSet_ptr set)
{
  RbcManager_ptr mgr = set->mgr;
  const int n = Rbc_ManagerCapacity(mgr);
  set->subst.assign((size_t)n, nullptr);
  for (int i = 0; i < n; i++) set->subst[(size_t)i] = Rbc_GetIthVar(mgr, i);

  std::unordered_set<DagVertex*> visited;
  struct Frame {
    DagVertex* v;
    size_t next;
  };
  std::vector<Frame> stack;
  for (Rbc_t root : set->order) {
    if (!visited.insert(Dag_VertexGetRef(root)).second) continue;
    stack.push_back(Frame{Dag_VertexGetRef(root), 0});
    while (!stack.empty()) {
      Frame& top = stack.back();
      Assignment& a = set->records.at(top.v);
      bool pushed = false;
      while (top.next < a.vars.size()) {
        DagVertex* u = Dag_VertexGetRef(a.vars[top.next++]);
        if (set->records.count(u) != 0 && visited.insert(u).second) {
          stack.push_back(Frame{u, 0});
          pushed = true;
          break;
        }
      }
      if (pushed) continue;
      a.flat = a.vars.empty() ? a.formula : Rbc_SubstRbc(mgr, a.formula, set->subst.data());
      set->subst[(size_t)top.v->data] = a.flat;
      stack.pop_back();
    }
  }
}

Rbc_t ConjSet_substitute(ConjSet_ptr set, Rbc_t f)
{
  if (set->subst.empty()) return f;
  /* variables made since the substitution was built stay themselves */
  const int n = Rbc_ManagerCapacity(set->mgr);
  for (int i = (int)set->subst.size(); i < n; i++) {
    set->subst.push_back(Rbc_GetIthVar(set->mgr, i));
  }
  return Rbc_SubstRbc(set->mgr, f, set->subst.data());
}

Rbc_t ConjSet_conjoin(ConjSet_ptr set, Rbc_t f)
{
  for (Rbc_t v : set->order) {
    const Assignment& a = set->records.at(Dag_VertexGetRef(v));
    const Rbc_t d = a.flat != nullptr ? a.flat : a.formula;
    f = Rbc_MakeAnd(set->mgr, f, Rbc_MakeIff(set->mgr, v, d, 0), 0);
  }
  return f;
}

void ConjSet_print(ConjSet_ptr set, FILE* file)
{
  fputs("ConjSet:\n", file);
  for (Rbc_t v : set->order) {
    const Assignment& a = set->records.at(Dag_VertexGetRef(v));
    Rbc_OutputSexpr(set->mgr, v, file);
    fputs(" := ", file);
    Rbc_OutputSexpr(set->mgr, a.formula, file);
    fputs("\n", file);
    if (a.flat != nullptr) {
      fputs("(flat) := ", file);
      Rbc_OutputSexpr(set->mgr, a.flat, file);
      fputs("\n", file);
    }
  }
}

Rbc_t ConjSet_get_assignment(ConjSet_ptr set, Rbc_t var)
{
  auto it = set->records.find(Dag_VertexGetRef(var));
  return it == set->records.end() ? nullptr : it->second.formula;
}

int ConjSet_get_size(ConjSet_ptr set) { return (int)set->order.size(); }

/* ---- inlining results ---- */

namespace {

struct InlineParams {
  RbcManager_ptr mgr;
  ConjSet_ptr set;
  Rbc_t handed = nullptr;
  std::vector<std::vector<Rbc_t>> open; /* operands of the open conjunctions */
};

int inline_set(DagVertex* v, void* params, int sign)
{
  InlineParams* p = (InlineParams*)params;
  const Rbc_t h = Dag_VertexSetSign(v, sign);
  InlineResult_ptr cached = (InlineResult_ptr)LRUCache_get(p->mgr->inline_cache, h);
  if (cached != nullptr) {
    ConjSet_inherit_from(p->set, cached->set);
    p->handed = cached->rewritten;
    return 1;
  }
  switch (v->symbol) {
    case RBCIFF: {
      for (int i = 0; i < 2; i++) {
        const Rbc_t x = v->children[i];
        if (Rbc_IsVar(x)) {
          const Rbc_t b = v->children[1 - i];
          ConjSet_add_var_assignment(p->set, x, Dag_VertexSetSign(b, sign));
          break;
        }
      }
      p->handed = h;
      return 1;
    }
    case RBCAND:
      if (sign) {
        p->handed = h;
        return 1;
      }
      return -1;
    case RBCITE: p->handed = h; return 1;
    case RBCVAR:
    case RBCTOP: return -1;
    default: rbc_unreachable("rbc/rbcInline", __LINE__, "inline_set");
  }
}

void inline_first(DagVertex* v, void* params, int)
{
  InlineParams* p = (InlineParams*)params;
  if (v->symbol == RBCAND) p->open.emplace_back();
}

void inline_back(DagVertex*, void* params, int)
{
  InlineParams* p = (InlineParams*)params;
  p->open.back().push_back(p->handed);
}

void inline_last(DagVertex* v, void* params, int sign)
{
  InlineParams* p = (InlineParams*)params;
  if (v->symbol == RBCVAR) {
    ConjSet_add_var_assignment(p->set, v, sign ? Rbc_GetZero(p->mgr) : Rbc_GetOne(p->mgr));
    p->handed = Dag_VertexSetSign(v, sign);
  }
  else if (v->symbol == RBCAND) {
    const std::vector<Rbc_t> ops = std::move(p->open.back());
    p->open.pop_back();
    p->handed = Rbc_MakeAnd(p->mgr, ops[0], ops[1], sign);
  }
  else {
    rbc_unreachable("rbc/rbcInline", __LINE__, "inline_last");
  }
}

const DagDfsFunctions inline_functions = {inline_set, inline_first, inline_back, inline_last};

}  // namespace

InlineResult_ptr InlineResult_create(RbcManager_ptr self, Rbc_t f)
{
  InlineResult_ptr ir = new InlineResult_TAG();
  ir->mgr = self;
  ir->set = ConjSet_create(self);
  ir->f = f;
  ir->count = 1;
  Rbc_DfsClean(f, self);
  InlineParams p{self, ir->set, nullptr, {}};
  Dag_Dfs(f, &inline_functions, &p);
  ConjSet_flattenize(ir->set);
  ir->rewritten = p.handed;
  ir->inlined = ConjSet_substitute(ir->set, ir->rewritten);
  return ir;
}

InlineResult_ptr RbcInline_apply(RbcManager_ptr self, Rbc_t f)
{
  InlineResult_ptr cached = (InlineResult_ptr)LRUCache_get(self->inline_cache, f);
  if (cached != nullptr) return InlineResult_retain(cached);
  const boolean verbose = opt_verbose_level_gt(OptsHandler_get(self->env), 2);
  if (verbose) Logger_log(Logger_get(self->env), "Rbc: starting inlining ... \n");
  InlineResult_ptr ir = InlineResult_create(self, f);
  LRUCache_put(self->inline_cache, f, InlineResult_retain(ir));
  if (verbose) Logger_log(Logger_get(self->env), "RBC: end of inlining\n");
  return ir;
}

InlineResult_ptr InlineResult_copy(InlineResult_ptr ir)
{
  InlineResult_ptr copy = new InlineResult_TAG(*ir);
  copy->set = ConjSet_copy(ir->set);
  copy->count = 1;
  return copy;
}

InlineResult_ptr InlineResult_retain(InlineResult_ptr ir)
{
  ir->count++;
  return ir;
}

void InlineResult_release(InlineResult_ptr ir)
{
  if (ir == nullptr) return;
  if (--ir->count > 0) return;
  ConjSet_destroy(ir->set);
  delete ir;
}

Rbc_t InlineResult_get_original_f(InlineResult_ptr ir) { return ir->f; }
Rbc_t InlineResult_get_inlined_f(InlineResult_ptr ir) { return ir->inlined; }

Rbc_t InlineResult_get_c(InlineResult_ptr ir)
{
  if (ir->c == nullptr) ir->c = ConjSet_conjoin(ir->set, Rbc_GetOne(ir->mgr));
  return ir->c;
}

Rbc_t InlineResult_get_inlined_f_and_c(InlineResult_ptr ir)
{
  if (ir->inlined_and_c == nullptr) {
    ir->inlined_and_c = Rbc_MakeAnd(ir->mgr, InlineResult_get_c(ir), ir->inlined, 0);
  }
  return ir->inlined_and_c;
}

ConjSet_ptr InlineResult_get_conj_set(InlineResult_ptr ir) { return ir->set; }
