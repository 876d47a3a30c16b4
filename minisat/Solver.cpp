/* The CDCL search of the SAT solver. */
#include "minisat/Solver.h"

#include <math.h>

#include <algorithm>
#include <stdexcept>

namespace Minisat {

/* The heap of decision variables. */

void Solver::OrderHeap::up(int i)
{
  const Var x = heap[i];
  while (i > 0) {
    const int p = (i - 1) >> 1;
    if (!lt(x, heap[p])) break;
    heap[i] = heap[p];
    indices[heap[i]] = i;
    i = p;
  }
  heap[i] = x;
  indices[x] = i;
}

void Solver::OrderHeap::down(int i)
{
  const Var x = heap[i];
  const int n = (int)heap.size();
  for (;;) {
    int child = 2 * i + 1;
    if (child >= n) break;
    if (child + 1 < n && lt(heap[child + 1], heap[child])) child++;
    if (!lt(heap[child], x)) break;
    heap[i] = heap[child];
    indices[heap[i]] = i;
    i = child;
  }
  heap[i] = x;
  indices[x] = i;
}

void Solver::OrderHeap::insert(Var v)
{
  grow(v + 1);
  indices[v] = (int)heap.size();
  heap.push_back(v);
  up(indices[v]);
}

Var Solver::OrderHeap::removeMin()
{
  const Var x = heap[0];
  heap[0] = heap.back();
  indices[heap[0]] = 0;
  indices[x] = -1;
  heap.pop_back();
  if (heap.size() > 1) down(0);
  return x;
}

void Solver::OrderHeap::build(const std::vector<Var>& vs)
{
  clear();
  for (size_t i = 0; i < vs.size(); i++) {
    indices[vs[i]] = (int)i;
    heap.push_back(vs[i]);
  }
  for (int i = (int)heap.size() / 2 - 1; i >= 0; i--) down(i);
}

void Solver::OrderHeap::clear()
{
  for (Var v : heap) indices[v] = -1;
  heap.clear();
}

/* Construction and variables. */

Solver::Solver(const SolverParams& p)
    : var_decay(p.var_decay),
      clause_decay(p.clause_decay),
      random_var_freq(p.random_var_freq),
      random_seed(p.random_seed),
      ccmin_mode(p.ccmin_mode),
      phase_saving(p.phase_saving),
      rnd_pol(p.rnd_pol),
      luby_restart(p.luby_restart),
      restart_first(p.restart_first),
      restart_inc(p.restart_inc),
      garbage_frac(p.garbage_frac),
      min_learnts_lim(p.min_learnts_lim),
      learntsize_factor(p.learntsize_factor),
      learntsize_inc(p.learntsize_inc),
      learntsize_adjust_start_confl(p.learntsize_adjust_start_confl),
      learntsize_adjust_inc(p.learntsize_adjust_inc),
      order_heap(activity)
{
}

Solver::~Solver() {}

void Solver::checkVar(Var v) const
{
  if (v < 0 || v >= nVars()) throw std::invalid_argument("Minisat: unknown variable");
}

Var Solver::newVar(lbool upol, bool dvar)
{
  try {
    const Var v = nVars();
    watches.emplace_back();
    watches.emplace_back();
    watch_dirty.push_back(0);
    watch_dirty.push_back(0);
    assigns.push_back(l_Undef);
    vardata.push_back(VarData{CRef_Undef, 0});
    activity.push_back(0.0);
    seen.push_back(0);
    polarity.push_back(1);
    user_pol.push_back(upol);
    decision.push_back(0);
    order_heap.grow(v + 1);
    if (trail.capacity() < (size_t)v + 1) trail.reserve(std::max<size_t>(2 * trail.capacity(), 64));
    setDecisionVar(v, dvar);
    return v;
  } catch (const std::bad_alloc&) {
    throw OutOfMemoryException();
  }
}

void Solver::setDecisionVar(Var v, bool b)
{
  if (b && !decision[v])
    dec_vars++;
  else if (!b && decision[v])
    dec_vars--;
  decision[v] = b;
  insertVarOrder(v);
}

void Solver::releaseVar(Lit l)
{
  checkVar(var(l));
  if (value(l) == l_Undef) addClause(l);
}

void Solver::addPreferred(Var v)
{
  checkVar(v);
  try {
    preferred.push_back(v);
  } catch (const std::bad_alloc&) {
    throw OutOfMemoryException();
  }
}

int Solver::nFreeVars() const
{
  return (int)dec_vars - (trail_lim.empty() ? (int)trail.size() : trail_lim[0]);
}

/* Clauses. */

bool Solver::addClause(const vec<Lit>& ps)
{
  ps.copyTo(add_tmp);
  return addClause_(add_tmp);
}

bool Solver::addEmptyClause()
{
  add_tmp.clear();
  return addClause_(add_tmp);
}

bool Solver::addClause(Lit p)
{
  add_tmp.clear();
  add_tmp.push(p);
  return addClause_(add_tmp);
}

bool Solver::addClause(Lit p, Lit q)
{
  add_tmp.clear();
  add_tmp.push(p);
  add_tmp.push(q);
  return addClause_(add_tmp);
}

bool Solver::addClause(Lit p, Lit q, Lit r)
{
  add_tmp.clear();
  add_tmp.push(p);
  add_tmp.push(q);
  add_tmp.push(r);
  return addClause_(add_tmp);
}

bool Solver::addClause_(vec<Lit>& ps)
{
  for (int i = 0; i < ps.size(); i++) checkVar(var(ps[i]));
  if (!ok) return false;
  std::sort(ps.data(), ps.data() + ps.size());
  Lit p = lit_Undef;
  int i, j;
  for (i = j = 0; i < ps.size(); i++) {
    if (value(ps[i]) == l_True || ps[i] == ~p) return true;
    if (value(ps[i]) != l_False && ps[i] != p) ps[j++] = p = ps[i];
  }
  ps.shrink(i - j);
  if (ps.size() == 0) return ok = false;
  if (ps.size() == 1) {
    uncheckedEnqueue(ps[0]);
    return ok = (propagate() == CRef_Undef);
  }
  try {
    const CRef cr = ca.alloc(ps, false);
    clauses.push_back(cr);
    attachClause(cr);
  } catch (const std::bad_alloc&) {
    throw OutOfMemoryException();
  }
  return true;
}

void Solver::attachClause(CRef cr)
{
  const Clause& c = ca[cr];
  watches[toInt(~c[0])].push_back(Watcher{cr, c[1]});
  watches[toInt(~c[1])].push_back(Watcher{cr, c[0]});
  if (c.learnt()) {
    num_learnts++;
    learnts_literals += c.size();
  } else {
    num_clauses++;
    clauses_literals += c.size();
  }
}

void Solver::detachClause(CRef cr, bool strict)
{
  const Clause& c = ca[cr];
  if (strict) {
    for (int k = 0; k < 2; k++) {
      std::vector<Watcher>& ws = watches[toInt(~c[k])];
      for (size_t i = 0; i < ws.size(); i++)
        if (ws[i].cref == cr) {
          ws.erase(ws.begin() + i);
          break;
        }
    }
  } else {
    smudgeWatches(~c[0]);
    smudgeWatches(~c[1]);
  }
  if (c.learnt()) {
    num_learnts--;
    learnts_literals -= c.size();
  } else {
    num_clauses--;
    clauses_literals -= c.size();
  }
}

void Solver::removeClause(CRef cr)
{
  Clause& c = ca[cr];
  detachClause(cr);
  if (locked(cr)) vardata[var(c[0])].reason = CRef_Undef;
  c.mark(1);
  ca.free(cr);
}

bool Solver::satisfied(const Clause& c) const
{
  for (int i = 0; i < c.size(); i++)
    if (value(c[i]) == l_True) return true;
  return false;
}

void Solver::smudgeWatches(Lit p)
{
  if (!watch_dirty[toInt(p)]) {
    watch_dirty[toInt(p)] = 1;
    watch_dirties.push_back(toInt(p));
  }
}

void Solver::cleanWatches(int i)
{
  std::vector<Watcher>& ws = watches[i];
  size_t j = 0;
  for (size_t k = 0; k < ws.size(); k++)
    if (ca[ws[k].cref].mark() != 1) ws[j++] = ws[k];
  ws.resize(j);
  watch_dirty[i] = 0;
}

void Solver::cleanAllWatches()
{
  for (int i : watch_dirties)
    if (watch_dirty[i]) cleanWatches(i);
  watch_dirties.clear();
}

/* Search. */

void Solver::cancelUntil(int lvl)
{
  if (decisionLevel() <= lvl) return;
  const int last = trail_lim.back();
  for (int c = (int)trail.size() - 1; c >= trail_lim[lvl]; c--) {
    const Var x = var(trail[c]);
    assigns[x] = l_Undef;
    if (phase_saving > 1 || (phase_saving == 1 && c > last)) polarity[x] = sign(trail[c]);
    insertVarOrder(x);
  }
  qhead = trail_lim[lvl];
  pref_head = 0;
  trail.resize(trail_lim[lvl]);
  trail_lim.resize(lvl);
}

Lit Solver::pickBranchLit()
{
  Var next = var_Undef;
  bool preferred_found = false;
  // entries before pref_head have had values since the last backtrack
  while (pref_head < preferred.size() && value(preferred[pref_head]) != l_Undef) pref_head++;
  if (pref_head < preferred.size()) {
    preferred_found = true;
    if (decision[preferred[pref_head]]) next = preferred[pref_head];
  }

  if (!preferred_found && random_var_freq > 0 && drand(random_seed) < random_var_freq &&
      !order_heap.empty()) {
    next = order_heap[irand(random_seed, order_heap.size())];
    if (value(next) == l_Undef && decision[next]) rnd_decisions++;
  }

  while (next == var_Undef || value(next) != l_Undef || !decision[next]) {
    if (order_heap.empty()) return lit_Undef;
    next = order_heap.removeMin();
  }

  if (user_pol[next] != l_Undef) return mkLit(next, user_pol[next] == l_True);
  if (default_pol != l_Undef) return mkLit(next, default_pol == l_False);
  if (rnd_pol) return mkLit(next, drand(random_seed) < 0.5);
  return mkLit(next, polarity[next]);
}

CRef Solver::propagate()
{
  CRef confl = CRef_Undef;
  int num_props = 0;
  while (qhead < (int)trail.size()) {
    const Lit p = trail[qhead++];
    std::vector<Watcher>& ws = lookupWatches(p);
    Watcher* i = ws.data();
    Watcher* j = i;
    Watcher* const end = i + ws.size();
    const Lit false_lit = ~p;
    num_props++;

    while (i != end) {
      const Lit blocker = i->blocker;
      if (value(blocker) == l_True) {
        *j++ = *i++;
        continue;
      }
      const CRef cr = i->cref;
      Clause& c = ca[cr];
      Lit* lits = c.lits();
      if (lits[0] == false_lit) {
        lits[0] = lits[1];
        lits[1] = false_lit;
      }
      i++;

      const Lit first = lits[0];
      const Watcher w{cr, first};
      if (first != blocker && value(first) == l_True) {
        *j++ = w;
        continue;
      }

      const int size = c.size();
      bool moved = false;
      for (int k = 2; k < size; k++)
        if (value(lits[k]) != l_False) {
          lits[1] = lits[k];
          lits[k] = false_lit;
          watches[toInt(~lits[1])].push_back(w);
          moved = true;
          break;
        }
      if (moved) continue;

      *j++ = w;
      if (value(first) == l_False) {
        confl = cr;
        qhead = (int)trail.size();
        while (i < end) *j++ = *i++;
      } else {
        uncheckedEnqueue(first, cr);
      }
    }
    ws.resize(j - ws.data());
  }
  propagations += num_props;
  simpDB_props -= num_props;
  return confl;
}

void Solver::varBumpActivity(Var v)
{
  if ((activity[v] += var_inc) > 1e100) {
    for (size_t i = 0; i < activity.size(); i++) activity[i] *= 1e-100;
    var_inc *= 1e-100;
  }
  if (order_heap.inHeap(v)) order_heap.decrease(v);
}

void Solver::claBumpActivity(Clause& c)
{
  if ((c.activity() += (float)cla_inc) > 1e20) {
    for (CRef cr : learnts) ca[cr].activity() *= 1e-20f;
    cla_inc *= 1e-20;
  }
}

void Solver::analyze(CRef confl, std::vector<Lit>& out_learnt, int& out_btlevel)
{
  int pathC = 0;
  Lit p = lit_Undef;
  out_learnt.push_back(lit_Undef);  // room for the asserting literal
  int index = (int)trail.size() - 1;

  do {
    Clause& c = ca[confl];
    if (c.learnt()) claBumpActivity(c);
    for (int j = (p == lit_Undef) ? 0 : 1; j < c.size(); j++) {
      const Lit q = c[j];
      const Var vq = var(q);
      if (!seen[vq] && level(vq) > 0) {
        varBumpActivity(vq);
        seen[vq] = 1;
        if (level(vq) >= decisionLevel())
          pathC++;
        else
          out_learnt.push_back(q);
      }
    }
    while (!seen[var(trail[index--])]) {
    }
    p = trail[index + 1];
    confl = reason(var(p));
    seen[var(p)] = 0;
    pathC--;
  } while (pathC > 0);
  out_learnt[0] = ~p;

  analyze_toclear = out_learnt;
  size_t i, j;
  if (ccmin_mode == 2) {
    uint32_t abstract_level = 0;
    for (i = 1; i < out_learnt.size(); i++) abstract_level |= abstractLevel(var(out_learnt[i]));
    for (i = j = 1; i < out_learnt.size(); i++)
      if (reason(var(out_learnt[i])) == CRef_Undef || !litRedundant(out_learnt[i], abstract_level))
        out_learnt[j++] = out_learnt[i];
  } else if (ccmin_mode == 1) {
    for (i = j = 1; i < out_learnt.size(); i++) {
      const Var x = var(out_learnt[i]);
      if (reason(x) == CRef_Undef) {
        out_learnt[j++] = out_learnt[i];
        continue;
      }
      const Clause& c = ca[reason(x)];
      for (int k = 1; k < c.size(); k++)
        if (!seen[var(c[k])] && level(var(c[k])) > 0) {
          out_learnt[j++] = out_learnt[i];
          break;
        }
    }
  } else {
    i = j = out_learnt.size();
  }
  max_literals += out_learnt.size();
  out_learnt.resize(j);
  tot_literals += out_learnt.size();

  if (out_learnt.size() == 1) {
    out_btlevel = 0;
  } else {
    size_t max_i = 1;
    for (size_t k = 2; k < out_learnt.size(); k++)
      if (level(var(out_learnt[k])) > level(var(out_learnt[max_i]))) max_i = k;
    std::swap(out_learnt[1], out_learnt[max_i]);
    out_btlevel = level(var(out_learnt[1]));
  }
  for (Lit l : analyze_toclear) seen[var(l)] = 0;
}

bool Solver::litRedundant(Lit p, uint32_t abstract_levels)
{
  analyze_stack.clear();
  analyze_stack.push_back(p);
  const size_t top = analyze_toclear.size();
  while (!analyze_stack.empty()) {
    const Clause& c = ca[reason(var(analyze_stack.back()))];
    analyze_stack.pop_back();
    for (int i = 1; i < c.size(); i++) {
      const Lit q = c[i];
      const Var vq = var(q);
      if (!seen[vq] && level(vq) > 0) {
        if (reason(vq) != CRef_Undef && (abstractLevel(vq) & abstract_levels) != 0) {
          seen[vq] = 1;
          analyze_stack.push_back(q);
          analyze_toclear.push_back(q);
        } else {
          for (size_t j = top; j < analyze_toclear.size(); j++) seen[var(analyze_toclear[j])] = 0;
          analyze_toclear.resize(top);
          return false;
        }
      }
    }
  }
  return true;
}

void Solver::analyzeFinal(Lit p, vec<Lit>& out_conflict)
{
  out_conflict.clear();
  out_conflict.push(p);
  if (decisionLevel() == 0) return;
  seen[var(p)] = 1;
  for (int i = (int)trail.size() - 1; i >= trail_lim[0]; i--) {
    const Var x = var(trail[i]);
    if (!seen[x]) continue;
    if (reason(x) == CRef_Undef) {
      out_conflict.push(~trail[i]);
    } else {
      const Clause& c = ca[reason(x)];
      for (int j = 1; j < c.size(); j++)
        if (level(var(c[j])) > 0) seen[var(c[j])] = 1;
    }
    seen[x] = 0;
  }
  seen[var(p)] = 0;
}

void Solver::reduceDB()
{
  if (learnts.empty()) return;
  const double extra_lim = cla_inc / learnts.size();
  std::sort(learnts.begin(), learnts.end(), [this](CRef x, CRef y) {
    const Clause& a = ca[x];
    const Clause& b = ca[y];
    return a.size() > 2 && (b.size() == 2 || a.activity() < b.activity());
  });
  size_t i, j;
  for (i = j = 0; i < learnts.size(); i++) {
    Clause& c = ca[learnts[i]];
    if (c.size() > 2 && !locked(learnts[i]) && (i < learnts.size() / 2 || c.activity() < extra_lim))
      removeClause(learnts[i]);
    else
      learnts[j++] = learnts[i];
  }
  learnts.resize(j);
  checkGarbage();
}

void Solver::removeSatisfied(std::vector<CRef>& cs)
{
  size_t i, j;
  for (i = j = 0; i < cs.size(); i++) {
    Clause& c = ca[cs[i]];
    if (c.mark() == 1) continue;
    if (satisfied(c)) {
      removeClause(cs[i]);
      continue;
    }
    // literals false at level 0 beyond the watched two can go
    int k = 2;
    int n = c.size();
    bool trimmed = false;
    while (k < n) {
      if (value(c[k]) == l_False) {
        c[k] = c[n - 1];
        n--;
        trimmed = true;
      } else {
        k++;
      }
    }
    if (trimmed) {
      const int removed = c.size() - n;
      if (c.learnt())
        learnts_literals -= removed;
      else
        clauses_literals -= removed;
      c.shrink(removed);
      if (c.has_extra() && !c.learnt()) c.calcAbstraction();
    }
    cs[j++] = cs[i];
  }
  cs.resize(j);
}

void Solver::rebuildOrderHeap()
{
  std::vector<Var> vs;
  for (Var v = 0; v < nVars(); v++)
    if (decision[v] && value(v) == l_Undef) vs.push_back(v);
  order_heap.build(vs);
}

bool Solver::simplify()
{
  if (!ok || propagate() != CRef_Undef) return ok = false;
  if (nAssigns() == simpDB_assigns || simpDB_props > 0) return true;
  removeSatisfied(learnts);
  if (remove_satisfied) removeSatisfied(clauses);
  checkGarbage();
  rebuildOrderHeap();
  simpDB_assigns = nAssigns();
  simpDB_props = (int64_t)(clauses_literals + learnts_literals);
  return true;
}

lbool Solver::search(int nof_conflicts)
{
  int backtrack_level;
  int conflictC = 0;
  starts++;
  for (;;) {
    const CRef confl = propagate();
    if (confl != CRef_Undef) {
      conflicts++;
      conflictC++;
      if (decisionLevel() == 0) return l_False;
      learnt_clause.clear();
      analyze(confl, learnt_clause, backtrack_level);
      cancelUntil(backtrack_level);
      if (learnt_clause.size() == 1) {
        uncheckedEnqueue(learnt_clause[0]);
      } else {
        const CRef cr = ca.alloc(learnt_clause, true);
        learnts.push_back(cr);
        attachClause(cr);
        claBumpActivity(ca[cr]);
        uncheckedEnqueue(learnt_clause[0], cr);
      }
      var_inc *= 1 / var_decay;
      cla_inc *= 1 / clause_decay;
      if (--learntsize_adjust_cnt == 0) {
        learntsize_adjust_confl *= learntsize_adjust_inc;
        learntsize_adjust_cnt = (int)learntsize_adjust_confl;
        max_learnts *= learntsize_inc;
      }
    } else {
      if ((nof_conflicts >= 0 && conflictC >= nof_conflicts) || !withinBudget()) {
        cancelUntil(0);
        return l_Undef;
      }
      if (decisionLevel() == 0 && !simplify()) return l_False;
      if ((double)learnts.size() - nAssigns() >= max_learnts) reduceDB();

      Lit next = lit_Undef;
      while (decisionLevel() < (int)assumptions.size()) {
        const Lit p = assumptions[decisionLevel()];
        if (value(p) == l_True) {
          newDecisionLevel();
        } else if (value(p) == l_False) {
          analyzeFinal(~p, conflict);
          return l_False;
        } else {
          next = p;
          break;
        }
      }
      if (next == lit_Undef) {
        next = pickBranchLit();
        if (next == lit_Undef) return l_True;
        decisions++;
      }
      newDecisionLevel();
      uncheckedEnqueue(next);
    }
  }
}

static double luby(double y, int x)
{
  int size, seq;
  for (size = 1, seq = 0; size < x + 1; seq++, size = 2 * size + 1) {
  }
  while (size - 1 != x) {
    size = (size - 1) >> 1;
    seq--;
    x = x % size;
  }
  return pow(y, seq);
}

lbool Solver::solve_()
{
  model.clear();
  conflict.clear();
  decisions = rnd_decisions = propagations = conflicts = starts = 0;
  if (!ok) return l_False;
  solves++;

  lbool status = l_Undef;
  try {
    max_learnts = nClauses() * learntsize_factor;
    if (max_learnts < min_learnts_lim) max_learnts = min_learnts_lim;
    learntsize_adjust_confl = learntsize_adjust_start_confl;
    learntsize_adjust_cnt = (int)learntsize_adjust_confl;

    int curr_restarts = 0;
    while (status == l_Undef) {
      const double rest_base =
          luby_restart ? luby(restart_inc, curr_restarts) : pow(restart_inc, curr_restarts);
      status = search((int)(rest_base * restart_first));
      if (!withinBudget()) break;
      curr_restarts++;
    }

    if (status == l_True) {
      model.growTo(nVars());
      for (Var v = 0; v < nVars(); v++) model[v] = value(v);
    } else if (status == l_False && conflict.size() == 0) {
      ok = false;
    }
  } catch (const std::bad_alloc&) {
    cancelUntil(0);
    throw OutOfMemoryException();
  }
  cancelUntil(0);
  return status;
}

bool Solver::solve(const vec<Lit>& assumps)
{
  budgetOff();
  return solveLimited(assumps) == l_True;
}

lbool Solver::solveLimited(const vec<Lit>& assumps)
{
  for (int i = 0; i < assumps.size(); i++) checkVar(var(assumps[i]));
  assumptions.assign(assumps.data(), assumps.data() + assumps.size());
  return solve_();
}

bool Solver::solve()
{
  vec<Lit> a;
  return solve(a);
}

bool Solver::solve(Lit p)
{
  vec<Lit> a;
  a.push(p);
  return solve(a);
}

bool Solver::solve(Lit p, Lit q)
{
  vec<Lit> a;
  a.push(p);
  a.push(q);
  return solve(a);
}

bool Solver::solve(Lit p, Lit q, Lit r)
{
  vec<Lit> a;
  a.push(p);
  a.push(q);
  a.push(r);
  return solve(a);
}

/* Compaction of the clause store. */

void Solver::relocAll(ClauseAllocator& to)
{
  cleanAllWatches();
  for (auto& ws : watches)
    for (Watcher& w : ws) ca.reloc(w.cref, to);

  for (const Lit p : trail) {
    const Var v = var(p);
    const CRef r = reason(v);
    if (r == CRef_Undef) continue;
    if (ca[r].reloced() || locked(r))
      ca.reloc(vardata[v].reason, to);
    else
      vardata[v].reason = CRef_Undef;
  }

  size_t i, j;
  for (i = j = 0; i < learnts.size(); i++)
    if (ca[learnts[i]].mark() != 1) {
      ca.reloc(learnts[i], to);
      learnts[j++] = learnts[i];
    }
  learnts.resize(j);
  for (i = j = 0; i < clauses.size(); i++)
    if (ca[clauses[i]].mark() != 1) {
      ca.reloc(clauses[i], to);
      clauses[j++] = clauses[i];
    }
  clauses.resize(j);
}

void Solver::garbageCollect()
{
  ClauseAllocator to(ca.size() > ca.wasted() ? ca.size() - ca.wasted() : 1024);
  to.extra_clause_field = ca.extra_clause_field;
  relocAll(to);
  to.moveTo(ca);
}

}  // namespace Minisat
