/* Subsumption and bounded variable elimination for the SAT solver. */
#include "minisat/SimpSolver.h"

#include <algorithm>
#include <stdexcept>

namespace Minisat {

SimpSolver::SimpSolver(const SolverParams& p)
    : Solver(p),
      grow(p.grow),
      clause_lim(p.clause_lim),
      subsumption_lim(p.subsumption_lim),
      simp_garbage_frac(p.simp_garbage_frac),
      use_elim(p.use_elim),
      extend_model(p.extend_model)
{
  vec<Lit> dummy(1, lit_Undef);
  ca.extra_clause_field = true;
  bwdsub_tmpunit = ca.alloc(dummy, false);
  remove_satisfied = false;
}

SimpSolver::~SimpSolver() {}

/* The elimination heap. */

void SimpSolver::elimUp(int i)
{
  const Var x = elim_heap[i];
  while (i > 0) {
    const int p = (i - 1) >> 1;
    if (!elimLt(x, elim_heap[p])) break;
    elim_heap[i] = elim_heap[p];
    elim_index[elim_heap[i]] = i;
    i = p;
  }
  elim_heap[i] = x;
  elim_index[x] = i;
}

void SimpSolver::elimDown(int i)
{
  const Var x = elim_heap[i];
  const int n = (int)elim_heap.size();
  for (;;) {
    int child = 2 * i + 1;
    if (child >= n) break;
    if (child + 1 < n && elimLt(elim_heap[child + 1], elim_heap[child])) child++;
    if (!elimLt(elim_heap[child], x)) break;
    elim_heap[i] = elim_heap[child];
    elim_index[elim_heap[i]] = i;
    i = child;
  }
  elim_heap[i] = x;
  elim_index[x] = i;
}

void SimpSolver::elimInsert(Var v)
{
  elim_index[v] = (int)elim_heap.size();
  elim_heap.push_back(v);
  elimUp(elim_index[v]);
}

void SimpSolver::elimUpdate(Var v)
{
  if (!elimInHeap(v)) {
    elimInsert(v);
  } else {
    elimUp(elim_index[v]);
    elimDown(elim_index[v]);
  }
}

Var SimpSolver::elimRemoveMin()
{
  const Var x = elim_heap[0];
  elim_heap[0] = elim_heap.back();
  elim_index[elim_heap[0]] = 0;
  elim_index[x] = -1;
  elim_heap.pop_back();
  if (elim_heap.size() > 1) elimDown(0);
  return x;
}

void SimpSolver::elimClear()
{
  for (Var v : elim_heap) elim_index[v] = -1;
  elim_heap.clear();
  elim_heap.shrink_to_fit();
}

/* Variables and clauses. */

Var SimpSolver::newVar(lbool upol, bool dvar)
{
  const Var v = Solver::newVar(upol, dvar);
  try {
    frozen.push_back(0);
    eliminated.push_back(0);
    n_occ.push_back(0);
    n_occ.push_back(0);
    occurs.emplace_back();
    occ_dirty.push_back(0);
    touched.push_back(0);
    elim_index.push_back(-1);
    if (use_simplification) elimInsert(v);
  } catch (const std::bad_alloc&) {
    throw OutOfMemoryException();
  }
  return v;
}

void SimpSolver::releaseVar(Lit l)
{
  checkVar(var(l));
  if (eliminated[var(l)]) return;
  if (value(l) == l_Undef) addClause(l);
}

void SimpSolver::checkLits(const vec<Lit>& ps) const
{
  for (int i = 0; i < ps.size(); i++) {
    checkVar(var(ps[i]));
    if (eliminated[var(ps[i])])
      throw std::invalid_argument("Minisat: use of an eliminated variable");
  }
}

bool SimpSolver::addClause(const vec<Lit>& ps)
{
  ps.copyTo(add_tmp);
  return addClause_(add_tmp);
}

bool SimpSolver::addEmptyClause()
{
  add_tmp.clear();
  return addClause_(add_tmp);
}

bool SimpSolver::addClause(Lit p)
{
  add_tmp.clear();
  add_tmp.push(p);
  return addClause_(add_tmp);
}

bool SimpSolver::addClause(Lit p, Lit q)
{
  add_tmp.clear();
  add_tmp.push(p);
  add_tmp.push(q);
  return addClause_(add_tmp);
}

bool SimpSolver::addClause(Lit p, Lit q, Lit r)
{
  add_tmp.clear();
  add_tmp.push(p);
  add_tmp.push(q);
  add_tmp.push(r);
  return addClause_(add_tmp);
}

bool SimpSolver::addClause_(vec<Lit>& ps)
{
  checkLits(ps);
  const size_t nclauses = clauses.size();
  if (!Solver::addClause_(ps)) return false;
  if (use_simplification && clauses.size() == nclauses + 1) {
    try {
      const CRef cr = clauses.back();
      const Clause& c = ca[cr];
      subsumption_queue.push_back(cr);
      for (int i = 0; i < c.size(); i++) {
        const Var x = var(c[i]);
        occurs[x].push_back(cr);
        n_occ[toInt(c[i])]++;
        touched[x] = 1;
        n_touched++;
        if (elimInHeap(x)) elimDown(elim_index[x]);
      }
    } catch (const std::bad_alloc&) {
      throw OutOfMemoryException();
    }
  }
  return true;
}

void SimpSolver::setFrozen(Var v, bool b)
{
  checkVar(v);
  frozen[v] = b;
  if (use_simplification && !b) updateElimHeap(v);
}

void SimpSolver::updateElimHeap(Var v)
{
  if (elimInHeap(v) || (!frozen[v] && !eliminated[v] && value(v) == l_Undef)) elimUpdate(v);
}

std::vector<CRef>& SimpSolver::lookupOccurs(Var v)
{
  std::vector<CRef>& cs = occurs[v];
  if (occ_dirty[v]) {
    size_t j = 0;
    for (size_t i = 0; i < cs.size(); i++)
      if (ca[cs[i]].mark() != 1) cs[j++] = cs[i];
    cs.resize(j);
    occ_dirty[v] = 0;
  }
  return cs;
}

void SimpSolver::removeClause(CRef cr)
{
  const Clause& c = ca[cr];
  if (use_simplification)
    for (int i = 0; i < c.size(); i++) {
      n_occ[toInt(c[i])]--;
      updateElimHeap(var(c[i]));
      occ_dirty[var(c[i])] = 1;
    }
  Solver::removeClause(cr);
}

bool SimpSolver::strengthenClause(CRef cr, Lit l)
{
  Clause& c = ca[cr];
  subsumption_queue.push_back(cr);
  if (c.size() == 2) {
    removeClause(cr);
    c.strengthen(l);
  } else {
    detachClause(cr, true);
    c.strengthen(l);
    attachClause(cr);
    std::vector<CRef>& occ = occurs[var(l)];
    auto it = std::find(occ.begin(), occ.end(), cr);
    if (it != occ.end()) occ.erase(it);
    n_occ[toInt(l)]--;
    updateElimHeap(var(l));
  }
  return c.size() == 1 ? enqueue(c[0]) && propagate() == CRef_Undef : true;
}

/* Resolution of two clauses on v; false when the resolvent is a
   tautology. */
bool SimpSolver::merge(const Clause& _ps, const Clause& _qs, Var v, vec<Lit>& out_clause)
{
  merges++;
  out_clause.clear();
  const bool ps_smallest = _ps.size() < _qs.size();
  const Clause& ps = ps_smallest ? _qs : _ps;
  const Clause& qs = ps_smallest ? _ps : _qs;
  for (int i = 0; i < qs.size(); i++) {
    if (var(qs[i]) == v) continue;
    bool dup = false;
    for (int j = 0; j < ps.size(); j++)
      if (var(ps[j]) == var(qs[i])) {
        if (ps[j] == ~qs[i]) return false;
        dup = true;
        break;
      }
    if (!dup) out_clause.push(qs[i]);
  }
  for (int i = 0; i < ps.size(); i++)
    if (var(ps[i]) != v) out_clause.push(ps[i]);
  return true;
}

bool SimpSolver::merge(const Clause& _ps, const Clause& _qs, Var v, int& size)
{
  merges++;
  const bool ps_smallest = _ps.size() < _qs.size();
  const Clause& ps = ps_smallest ? _qs : _ps;
  const Clause& qs = ps_smallest ? _ps : _qs;
  size = ps.size() - 1;
  for (int i = 0; i < qs.size(); i++) {
    if (var(qs[i]) == v) continue;
    bool dup = false;
    for (int j = 0; j < ps.size(); j++)
      if (var(ps[j]) == var(qs[i])) {
        if (ps[j] == ~qs[i]) return false;
        dup = true;
        break;
      }
    if (!dup) size++;
  }
  return true;
}

void SimpSolver::gatherTouchedClauses()
{
  if (n_touched == 0) return;
  for (CRef cr : subsumption_queue)
    if (ca[cr].mark() == 0) ca[cr].mark(2);
  for (Var v = 0; v < (Var)touched.size(); v++)
    if (touched[v]) {
      const std::vector<CRef>& cs = lookupOccurs(v);
      for (CRef cr : cs)
        if (ca[cr].mark() == 0) {
          subsumption_queue.push_back(cr);
          ca[cr].mark(2);
        }
      touched[v] = 0;
    }
  for (CRef cr : subsumption_queue)
    if (ca[cr].mark() == 2) ca[cr].mark(0);
  n_touched = 0;
}

bool SimpSolver::backwardSubsumptionCheck()
{
  while (!subsumption_queue.empty() || bwdsub_assigns < (int)trail.size()) {
    if (asynch_interrupt.load(std::memory_order_relaxed)) {
      subsumption_queue.clear();
      bwdsub_assigns = (int)trail.size();
      break;
    }
    // a new unit at level 0 acts as a one-literal clause
    if (subsumption_queue.empty() && bwdsub_assigns < (int)trail.size()) {
      Clause& u = ca[bwdsub_tmpunit];
      u[0] = trail[bwdsub_assigns++];
      u.calcAbstraction();
      subsumption_queue.push_back(bwdsub_tmpunit);
    }
    const CRef cr = subsumption_queue.front();
    subsumption_queue.pop_front();
    if (ca[cr].mark()) continue;

    Var best = var(ca[cr][0]);
    for (int i = 1; i < ca[cr].size(); i++)
      if (occurs[var(ca[cr][i])].size() < occurs[best].size()) best = var(ca[cr][i]);

    std::vector<CRef>& cs = lookupOccurs(best);
    for (size_t j = 0; j < cs.size(); j++) {
      const Clause& c = ca[cr];
      if (c.mark()) break;
      const CRef other = cs[j];
      const Clause& d = ca[other];
      if (d.mark() || other == cr || (subsumption_lim != -1 && d.size() >= subsumption_lim)) continue;
      const Lit l = c.subsumes(d);
      if (l == lit_Undef) {
        removeClause(other);
      } else if (l != lit_Error) {
        if (!strengthenClause(other, ~l)) return false;
        // the clause left this list when its literal was of best
        if (var(l) == best) j--;
      }
    }
  }
  return true;
}

void SimpSolver::mkElimClause(Var v, const Clause& c)
{
  const size_t first = elimclauses.size();
  size_t v_pos = first;
  for (int i = 0; i < c.size(); i++) {
    elimclauses.push_back((uint32_t)toInt(c[i]));
    if (var(c[i]) == v) v_pos = first + i;
  }
  std::swap(elimclauses[first], elimclauses[v_pos]);
  elimclauses.push_back((uint32_t)c.size());
}

void SimpSolver::mkElimUnit(Lit x)
{
  elimclauses.push_back((uint32_t)toInt(x));
  elimclauses.push_back(1);
}

bool SimpSolver::eliminateVar(Var v)
{
  const std::vector<CRef> cls = lookupOccurs(v);
  std::vector<CRef> pos, neg;
  for (CRef cr : cls) {
    const Clause& c = ca[cr];
    bool has_pos = false;
    for (int i = 0; i < c.size(); i++)
      if (c[i] == mkLit(v)) {
        has_pos = true;
        break;
      }
    (has_pos ? pos : neg).push_back(cr);
  }

  // give up when the resolvents outnumber the clauses or one is too long
  int cnt = 0;
  int clause_size = 0;
  for (CRef p : pos)
    for (CRef n : neg)
      if (merge(ca[p], ca[n], v, clause_size) &&
          (++cnt > (int)cls.size() + grow || (clause_lim != -1 && clause_size > clause_lim)))
        return true;

  eliminated[v] = 1;
  setDecisionVar(v, false);
  eliminated_vars++;

  if (pos.size() > neg.size()) {
    for (CRef n : neg) mkElimClause(v, ca[n]);
    mkElimUnit(mkLit(v));
  } else {
    for (CRef p : pos) mkElimClause(v, ca[p]);
    mkElimUnit(~mkLit(v));
  }
  for (CRef cr : cls) removeClause(cr);

  vec<Lit> resolvent;
  for (CRef p : pos)
    for (CRef n : neg)
      if (merge(ca[p], ca[n], v, resolvent) && !addClause_(resolvent)) return false;

  occurs[v].clear();
  occurs[v].shrink_to_fit();
  return backwardSubsumptionCheck();
}

bool SimpSolver::eliminate(bool turn_off_elim)
{
  if (!simplify()) return false;
  if (!use_simplification) return true;

  bool result = true;
  try {
    while (n_touched > 0 || bwdsub_assigns < (int)trail.size() || !elim_heap.empty()) {
      gatherTouchedClauses();
      if ((!subsumption_queue.empty() || bwdsub_assigns < (int)trail.size()) &&
          !backwardSubsumptionCheck()) {
        ok = false;
        result = false;
        break;
      }
      if (asynch_interrupt.load(std::memory_order_relaxed)) {
        elimClear();
        break;
      }
      while (!elim_heap.empty()) {
        const Var elim = elimRemoveMin();
        if (asynch_interrupt.load(std::memory_order_relaxed)) break;
        if (eliminated[elim] || value(elim) != l_Undef) continue;
        if (use_elim && !frozen[elim] && !eliminateVar(elim)) {
          ok = false;
          result = false;
          break;
        }
        checkGarbage(simp_garbage_frac);
      }
      if (!result) break;
    }
  } catch (const std::bad_alloc&) {
    throw OutOfMemoryException();
  }

  if (turn_off_elim) {
    touched.clear();
    touched.shrink_to_fit();
    occurs.clear();
    occurs.shrink_to_fit();
    n_occ.clear();
    n_occ.shrink_to_fit();
    elimClear();
    subsumption_queue.clear();
    use_simplification = false;
    remove_satisfied = true;
    ca.extra_clause_field = false;
    // keep the per-variable arrays indexable for variables made later
    touched.assign(nVars(), 0);
    occurs.resize(nVars());
    occ_dirty.assign(nVars(), 0);
    n_occ.assign(2 * nVars(), 0);
    rebuildOrderHeap();
    garbageCollect();
  } else {
    checkGarbage();
  }
  return result && ok;
}

void SimpSolver::extendModel()
{
  if (elimclauses.empty()) return;
  int i = (int)elimclauses.size() - 1;
  while (i > 0) {
    int j = (int)elimclauses[i--];
    bool satisfied_by_others = false;
    for (; j > 1; j--, i--)
      if (modelValue(toLit((int)elimclauses[i])) != l_False) {
        satisfied_by_others = true;
        break;
      }
    if (!satisfied_by_others) {
      const Lit x = toLit((int)elimclauses[i]);
      model[var(x)] = lbool(!sign(x));
    }
    i -= j;
  }
}

lbool SimpSolver::solve_(bool do_simp, bool turn_off_simp)
{
  std::vector<Var> extra_frozen;
  lbool result = l_True;
  for (const Lit a : assumptions)
    if (eliminated[var(a)])
      throw std::invalid_argument("Minisat: assumption on an eliminated variable");

  do_simp &= use_simplification;
  if (do_simp) {
    for (const Lit a : assumptions)
      if (!frozen[var(a)]) {
        setFrozen(var(a), true);
        extra_frozen.push_back(var(a));
      }
    result = lbool(eliminate(turn_off_simp));
  }

  if (result == l_True) {
    result = Solver::solve_();
  } else {
    model.clear();
    conflict.clear();
  }
  if (result == l_True && extend_model) extendModel();

  for (Var v : extra_frozen) setFrozen(v, false);
  return result;
}

bool SimpSolver::solve(const vec<Lit>& assumps, bool do_simp, bool turn_off_simp)
{
  budgetOff();
  return solveLimited(assumps, do_simp, turn_off_simp) == l_True;
}

lbool SimpSolver::solveLimited(const vec<Lit>& assumps, bool do_simp, bool turn_off_simp)
{
  for (int i = 0; i < assumps.size(); i++) checkVar(var(assumps[i]));
  assumptions.assign(assumps.data(), assumps.data() + assumps.size());
  return solve_(do_simp, turn_off_simp);
}

bool SimpSolver::solve(bool do_simp, bool turn_off_simp)
{
  vec<Lit> a;
  return solve(a, do_simp, turn_off_simp);
}

bool SimpSolver::solve(Lit p, bool do_simp, bool turn_off_simp)
{
  vec<Lit> a;
  a.push(p);
  return solve(a, do_simp, turn_off_simp);
}

bool SimpSolver::solve(Lit p, Lit q, bool do_simp, bool turn_off_simp)
{
  vec<Lit> a;
  a.push(p);
  a.push(q);
  return solve(a, do_simp, turn_off_simp);
}

bool SimpSolver::solve(Lit p, Lit q, Lit r, bool do_simp, bool turn_off_simp)
{
  vec<Lit> a;
  a.push(p);
  a.push(q);
  a.push(r);
  return solve(a, do_simp, turn_off_simp);
}

void SimpSolver::garbageCollect()
{
  ClauseAllocator to(ca.size() > ca.wasted() ? ca.size() - ca.wasted() : 1024);
  to.extra_clause_field = ca.extra_clause_field;
  if (use_simplification) {
    for (Var v = 0; v < (Var)occurs.size(); v++) {
      std::vector<CRef>& cs = lookupOccurs(v);
      for (CRef& cr : cs) ca.reloc(cr, to);
    }
    std::deque<CRef> queue;
    for (CRef cr : subsumption_queue)
      if (ca[cr].mark() != 1) {
        ca.reloc(cr, to);
        queue.push_back(cr);
      }
    subsumption_queue.swap(queue);
  }
  Solver::relocAll(to);
  ca.reloc(bwdsub_tmpunit, to);
  to.moveTo(ca);
}

}  // namespace Minisat
