#include "smt/existelim/FMElim.h"
#include "smt/existelim/RelationTerm.h"

#include <algorithm>
#include <memory>

#include "smt/TermManager.h"
#include "smt/la/NumberUtil.h"
#include "smt/la/SlackManager.h"
#include "smt/la/Solver.h"

namespace tblt {
namespace existelim {

using la::LinearConstraint;
using la::LinearRelation;

namespace {

bool is_strict(int kind) { return kind == LinearRelation::LT || kind == LinearRelation::GT; }
bool bounds_below(int kind) { return kind == LinearRelation::GE || kind == LinearRelation::GT; }

Term* literal_atom(Literal lit) { return reinterpret_cast<Term*>(lit & ~static_cast<Literal>(1)); }
bool literal_negated(Literal lit) { return (lit & 1) != 0; }

Number coefficient(const LinearRelation& r, int32_t x)
{
  for (const LinearConstraint::Entry& e : r.lhs.entries)
    if (e.var == x) return e.coef;
  return Number();
}


/* Whether 0 stands in the relation's kind to its right-hand side. */
bool holds_at_zero(const LinearRelation& r)
{
  const Number zero;
  switch (r.kind) {
    case LinearRelation::LT: return zero < r.rhs;
    case LinearRelation::LE: return zero <= r.rhs;
    case LinearRelation::EQ: return zero == r.rhs;
    case LinearRelation::NE: return !(zero == r.rhs);
    case LinearRelation::GE: return zero >= r.rhs;
    case LinearRelation::GT: return r.rhs < zero;
    default: return false;
  }
}

bool is_tautology(const LinearRelation& r) { return r.lhs.entries.empty() && holds_at_zero(r); }

/* kind, entry count, entries (id, then coefficient), right-hand side */
bool relation_less(const LinearRelation* a, const LinearRelation* b)
{
  if (a->kind != b->kind) return a->kind < b->kind;
  const auto& ea = a->lhs.entries;
  const auto& eb = b->lhs.entries;
  if (ea.size() != eb.size()) return ea.size() < eb.size();
  for (size_t i = 0; i < ea.size(); ++i) {
    if (ea[i].var != eb[i].var) return ea[i].var < eb[i].var;
    if (!(ea[i].coef == eb[i].coef)) return ea[i].coef < eb[i].coef;
  }
  return a->rhs < b->rhs;
}

}  // namespace

FMElim::FMElim(TermManager* tm, Logger* logger, Term* /*formula*/, const std::vector<Term*>& variables,
               bool keep_disequalities, bool split_equalities)
    : tm_(tm),
      logger_(logger),
      mapper_(tm),
      keep_disequalities_(keep_disequalities),
      split_equalities_(split_equalities)
{
  if (logger_) mapper_.set_logger(logger_);
  logger_ = mapper_.get_logger();
  for (Term* v : variables) {
    if (v->get_type() != tm_->bool_type) eliminated_ids_.insert(mapper_.get_var(v));
    eliminated_terms_.insert(v->id);
  }
}

FMElim::~FMElim()
{
  end_run();
  for (Relation* r : owned_) delete r;
}

Logger& FMElim::log() { return logger_->section("EXISTELIM").level(4); }

bool FMElim::logging() const { return 4 <= logger_->verbosity && logger_->section_enabled("EXISTELIM"); }

bool FMElim::is_free_constant(Term* t) const { return t->arity() == 0 && !tm_->is_interpreted(t->symbol); }

bool FMElim::only_eliminated_constants(Term* atom)
{
  std::unordered_set<uint64_t> seen;
  std::vector<Term*> stack{atom};
  while (!stack.empty()) {
    Term* t = stack.back();
    stack.pop_back();
    if (!seen.insert(t->id).second) continue;
    if (is_free_constant(t) && !eliminated_terms_.count(t->id)) return false;
    for (size_t i = 0; i < t->arity(); ++i) stack.push_back(t->arg(i));
  }
  return true;
}

FMElim::Relation* FMElim::new_relation()
{
  std::unique_ptr<Relation> r(new Relation());
  owned_.insert(r.get());
  return r.release();
}

void FMElim::discard(Relation* r)
{
  if (cache_index_.count(r)) return;
  if (owned_.erase(r)) delete r;
}

void FMElim::add_coefficient(Relation& r, int32_t x, const Number& c)
{
  if (la::is_zero(c)) return;
  auto& entries = r.lhs.entries;
  auto it = std::lower_bound(entries.begin(), entries.end(), x,
                             [](const LinearConstraint::Entry& e, int32_t v) { return e.var < v; });
  if (it != entries.end() && it->var == x) {
    it->coef += c;
    if (la::is_zero(it->coef)) entries.erase(it);
    return;
  }
  LinearConstraint::Entry e;
  e.var = x;
  e.coef = c;
  entries.insert(it, e);
}

/* ---- equalities ---- */

void FMElim::substitute_one(Relation& r, int32_t b, const Relation& def)
{
  const Number q = coefficient(r, b);
  if (la::is_zero(q)) return;
  auto& entries = r.lhs.entries;
  for (auto it = entries.begin(); it != entries.end(); ++it)
    if (it->var == b) {
      entries.erase(it);
      break;
    }
  for (const LinearConstraint::Entry& e : def.lhs.entries)
    if (e.var != b) add_coefficient(r, e.var, q * e.coef);
  r.rhs += q * def.rhs;
}

void FMElim::substitute_equalities(std::vector<Relation*>& equalities)
{
  /* fewest entries first, then the smallest id sequence, then the smallest
     right-hand side */
  std::stable_sort(equalities.begin(), equalities.end(), [](const Relation* a, const Relation* b) {
    const auto& ea = a->lhs.entries;
    const auto& eb = b->lhs.entries;
    if (ea.size() != eb.size()) return ea.size() < eb.size();
    for (size_t i = 0; i < ea.size(); ++i)
      if (ea[i].var != eb[i].var) return ea[i].var < eb[i].var;
    return a->rhs < b->rhs;
  });
  for (Relation* e : equalities) {
    Relation* l = new_relation();
    *l = *e;
    for (bool again = true; again;) {
      again = false;
      for (const LinearConstraint::Entry& en : l->lhs.entries) {
        auto d = definitions_.find(en.var);
        if (d != definitions_.end() && !la::is_zero(en.coef)) {
          substitute_one(*l, en.var, *d->second);
          again = true;
          break;
        }
      }
    }
    if (l->lhs.entries.empty()) {
      discard(l);
      continue;
    }
    const LinearConstraint::Entry* pivot = nullptr;
    for (int pass = 0; pass < 2 && !pivot; ++pass) {
      for (const LinearConstraint::Entry& en : l->lhs.entries) {
        if (pass == 0 && !is_eliminated(en.var)) continue;
        pivot = &en;
        if (la::abs_of(en.coef) == Number(1)) break;
      }
    }
    const int32_t b = pivot->var;
    const Number f = Number(-1) / pivot->coef;
    l->lhs.multiply(f);
    l->rhs *= f;
    definitions_[b] = l;
  }
}

FMElim::Relation* FMElim::apply_definitions(Relation* r)
{
  bool any = false;
  for (const LinearConstraint::Entry& e : r->lhs.entries)
    if (definitions_.count(e.var)) any = true;
  if (!any) return r;
  Relation* n = new_relation();
  n->kind = r->kind;
  for (const LinearConstraint::Entry& e : r->lhs.entries) {
    auto d = definitions_.find(e.var);
    if (d == definitions_.end()) {
      add_coefficient(*n, e.var, e.coef);
      continue;
    }
    for (const LinearConstraint::Entry& de : d->second->lhs.entries)
      if (de.var != e.var) add_coefficient(*n, de.var, e.coef * de.coef);
    n->rhs += e.coef * d->second->rhs;
  }
  n->rhs += r->rhs;
  return n;
}

bool FMElim::expand_definition(int32_t b, Relation& out)
{
  out = *definitions_.at(b);
  for (bool again = true; again;) {
    again = false;
    for (const LinearConstraint::Entry& e : out.lhs.entries) {
      if (e.var == b) continue;
      auto d = definitions_.find(e.var);
      if (d != definitions_.end()) {
        substitute_one(out, e.var, *d->second);
        again = true;
        break;
      }
    }
  }
  for (const LinearConstraint::Entry& e : out.lhs.entries)
    if (e.var != b && is_eliminated(e.var)) return false;
  return true;
}

Term* FMElim::relation_term(const Relation& r)
{
  // a disequality has no single atom here
  if (r.kind == LinearRelation::NE) return nullptr;
  return existelim::relation_term(tm_, mapper_, r);
}

/* ---- components ---- */

int32_t FMElim::find(int32_t x)
{
  auto it = links_.find(x);
  if (it == links_.end()) {
    links_[x] = x;
    return x;
  }
  int32_t r = x;
  while (links_[r] != r) r = links_[r];
  links_[x] = r;
  return r;
}

void FMElim::unite(int32_t a, int32_t b)
{
  const int32_t ra = find(a), rb = find(b);
  if (ra == rb) return;
  if (ra < rb)
    links_[rb] = ra;
  else
    links_[ra] = rb;
}

/* ---- simplex ---- */

void FMElim::load(int32_t id, const Relation& r)
{
  /* a relation without entries has no bound to give */
  if (r.lhs.entries.empty()) return;
  slacks_->push_atom_bounds(*simplex_, id, r, false);
}

bool FMElim::consistent()
{
  if (simplex_->in_conflict()) return false;
  return simplex_->full_check(false);
}

void FMElim::poll()
{
  if (termination_test_) termination_test_->check();
}

void FMElim::report_conflict()
{
  std::vector<int32_t> ids(simplex_->conflict());
  std::sort(ids.begin(), ids.end());
  Logger& l = logger_->section("EXISTELIM").level(1) << "; ERROR, UNSAT! Conflict set is: ";
  for (int32_t id : ids) l << id << " ";
  l << Logger::endl;
}

void FMElim::end_run()
{
  occurrences_.clear();
  delete slacks_;
  slacks_ = nullptr;
  delete simplex_;
  simplex_ = nullptr;
  definitions_.clear();
  dropped_.clear();
  pass_through_.clear();
  links_.clear();
}

/* ---- elimination ---- */

FMElim::Relation* FMElim::resolve(int32_t v, const Relation& a, const Relation& b)
{
  Number ca = coefficient(a, v), cb = coefficient(b, v);
  if (bounds_below(a.kind)) ca.negate();
  if (bounds_below(b.kind)) cb.negate();
  if (la::is_zero(ca) || la::is_zero(cb) || la::is_negative(ca) == la::is_negative(cb)) return nullptr;
  Relation* r = new_relation();
  r->kind = is_strict(a.kind) || is_strict(b.kind) ? LinearRelation::LT : LinearRelation::LE;
  const Number fa = la::abs_of(cb), fb = la::abs_of(ca);
  const Number sa = bounds_below(a.kind) ? Number(-1) : Number(1);
  const Number sb = bounds_below(b.kind) ? Number(-1) : Number(1);
  for (const LinearConstraint::Entry& e : a.lhs.entries) add_coefficient(*r, e.var, fa * (sa * e.coef));
  for (const LinearConstraint::Entry& e : b.lhs.entries) add_coefficient(*r, e.var, fb * (sb * e.coef));
  r->rhs = fa * (sa * a.rhs) + fb * (sb * b.rhs);
  return r;
}

size_t FMElim::live_occurrences(int32_t v) const
{
  auto it = occurrences_.find(v);
  if (it == occurrences_.end()) return 0;
  size_t n = 0;
  for (const Relation* r : it->second)
    if (!dropped_.count(r)) ++n;
  return n;
}

void FMElim::eliminate_variables(const std::vector<int32_t>& variables, std::vector<Relation*>& result)
{
  std::vector<int32_t> remaining(variables);
  std::vector<Relation*> dropped_list;
  auto drop = [&](Relation* r) {
    if (dropped_.insert(r).second) dropped_list.push_back(r);
  };
  consistent();
  while (!remaining.empty()) {
    /* fewest live occurrences first, then the smallest id; a variable
       without an occurrence list last */
    size_t best = 0;
    for (size_t i = 1; i < remaining.size(); ++i) {
      const int32_t a = remaining[i], b = remaining[best];
      const bool ha = occurrences_.count(a) != 0, hb = occurrences_.count(b) != 0;
      if (ha != hb) {
        if (ha) best = i;
        continue;
      }
      const size_t na = live_occurrences(a), nb = live_occurrences(b);
      if (na < nb || (na == nb && a < b)) best = i;
    }
    const int32_t v = remaining[best];
    remaining.erase(remaining.begin() + best);
    const std::vector<Relation*> list = occurrences_[v];
    std::vector<Relation*> fresh;
    size_t pushes = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (dropped_.count(list[i])) continue;
      for (size_t j = i + 1; j < list.size(); ++j) {
        if (dropped_.count(list[j])) continue;
        poll();
        Relation* r = resolve(v, *list[i], *list[j]);
        if (!r) continue;
        /* an entry-free resolvent constrains no kept variable */
        if (r->lhs.entries.empty()) {
          discard(r);
          continue;
        }
        const int32_t kind = r->kind;
        r->kind = la::negate_kind(kind);
        const int32_t test_id = mapper_.next_constraint_id++;
        load(test_id, *r);
        simplex_->push_constraint(test_id);
        const bool open = consistent();
        simplex_->pop_constraint();
        r->kind = kind;
        if (!open) {
          discard(r);
          consistent();
          continue;
        }
        const int32_t id = mapper_.next_constraint_id++;
        load(id, *r);
        simplex_->push_constraint(id);
        fresh.push_back(r);
        ++pushes;
        if (!consistent()) report_conflict();
      }
    }
    for (Relation* r : list) drop(r);
    for (Relation* r : fresh) {
      if (dropped_.count(r)) continue;
      for (const LinearConstraint::Entry& e : r->lhs.entries) occurrences_[e.var].push_back(r);
    }
    for (size_t k = 0; k < pushes; ++k) simplex_->pop_constraint();
  }
  std::unordered_set<const Relation*> collected;
  for (auto& o : occurrences_)
    for (Relation* r : o.second)
      if (!dropped_.count(r) && collected.insert(r).second) result.push_back(r);
  for (Relation* r : dropped_list) discard(r);
  dropped_.clear();
}

void FMElim::remove_redundancies(const std::vector<Relation*>& sorted, std::vector<bool>& redundant)
{
  const size_t n = sorted.size();
  redundant.assign(n, false);
  std::vector<int32_t> ids(2 * n);
  long contradiction = -1;
  for (size_t i = 0; i < n; ++i) {
    Relation& c = *sorted[i];
    ids[2 * i] = mapper_.next_constraint_id++;
    if (is_tautology(c))
      redundant[i] = true;
    else if (c.lhs.entries.empty()) {
      if (contradiction < 0) contradiction = static_cast<long>(i);
    } else
      load(ids[2 * i], c);
    ids[2 * i + 1] = mapper_.next_constraint_id++;
    if (!c.lhs.entries.empty()) {
      const int32_t kind = c.kind;
      c.kind = la::negate_kind(kind);
      load(ids[2 * i + 1], c);
      c.kind = kind;
    }
  }
  for (int32_t id : pass_through_) simplex_->push_constraint(id);
  poll();
  consistent();
  if (contradiction >= 0) {
    /* a relation that never holds implies all others */
    for (size_t i = 0; i < n; ++i)
      if (static_cast<long>(i) != contradiction) redundant[i] = true;
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    if (redundant[i]) continue;
    simplex_->push_constraint(ids[2 * i + 1]);
    for (size_t j = 0; j < n; ++j)
      if (j != i && !redundant[j]) simplex_->push_constraint(ids[2 * j]);
    poll();
    const bool open = consistent();
    while (simplex_->pop_constraint() != ids[2 * i + 1]) {
    }
    if (!open) redundant[i] = true;
  }
}

/* ---- the run ---- */

void FMElim::project(const std::vector<Literal>& cube, std::vector<Literal>& out)
{
  out.clear();
  log() << ";   minimizing model..." << Logger::endl;
  std::vector<bool> removed(cube.size(), false);
  for (size_t i = 0; i < cube.size(); ++i) {
    Term* atom = literal_atom(cube[i]);
    if (literal_negated(cube[i]) && tm_->is_equal(atom->symbol))
      removed[i] = keep_disequalities_ ? only_eliminated_constants(atom) : true;
    else
      removed[i] = eliminated_terms_.count(atom->id) != 0;
  }
  end_run();
  try {
    simplex_ = new la::Solver(false, 0);
    slacks_ = new la::SlackManager(&mapper_);
    std::vector<Relation*> equalities, inequalities, result;
    for (size_t i = 0; i < cube.size(); ++i) {
      const Literal lit = cube[i];
      Term* atom = literal_atom(lit);
      const bool neg = literal_negated(lit);
      if (logging())
        log() << "TL: " << (neg ? "(not " : "") << term_to_string(atom) << (neg ? ")" : "") << " removed? "
              << (removed[i] ? 1 : 0) << Logger::endl;
      if (removed[i]) continue;
      if ((keep_disequalities_ && neg && tm_->is_equal(atom->symbol)) || is_free_constant(atom)) {
        out.push_back(lit);
        continue;
      }
      int32_t id = mapper_.get_constraint_id(lit);
      Relation* rel = nullptr;
      if (id > 0) {
        auto c = cache_.find(id);
        if (c != cache_.end()) rel = c->second;
      }
      if (!rel) {
        LinearRelation mapped;
        id = mapper_.map_atom(atom, neg, &mapped, true);
        mapper_.map_atom(atom, !neg, nullptr, true);
        rel = new_relation();
        *rel = mapped;
        cache_[id] = rel;
        cache_index_[rel] = id;
      }
      bool eliminated = false;
      for (const LinearConstraint::Entry& e : rel->lhs.entries)
        if (is_eliminated(e.var)) eliminated = true;
      if (eliminated) {
        (rel->kind == LinearRelation::EQ ? equalities : inequalities).push_back(rel);
        continue;
      }
      load(id, *rel);
      if (!rel->lhs.entries.empty()) pass_through_.push_back(id);
      out.push_back(lit);
    }

    log() << ";   substituting " << static_cast<uint64_t>(equalities.size()) << " equalities..." << Logger::endl;
    substitute_equalities(equalities);
    for (Relation*& r : inequalities) {
      for (;;) {
        Relation* n = apply_definitions(r);
        if (n == r) break;
        discard(r);
        r = n;
      }
    }

    links_.clear();
    kept_.clear();
    for (Relation* r : inequalities) {
      bool constrained = false;
      const auto& entries = r->lhs.entries;
      for (size_t k = 0; k < entries.size(); ++k) {
        if (is_eliminated(entries[k].var)) {
          occurrences_[entries[k].var].push_back(r);
          constrained = true;
        } else {
          kept_.insert(entries[k].var);
        }
        if (k > 0) unite(entries[k - 1].var, entries[k].var);
      }
      if (!constrained) result.push_back(r);
    }
    int32_t anchor = 0;
    if (!kept_.empty()) {
      const int32_t first = *kept_.begin();
      for (int32_t k : kept_) unite(first, k);
      anchor = find(first);
    }

    const int32_t first_temp_id = mapper_.next_constraint_id;
    std::vector<int32_t> participating;
    std::vector<int32_t> isolated;
    for (auto& o : occurrences_) {
      if (!is_eliminated(o.first)) continue;
      if (anchor == 0 || find(o.first) == anchor)
        participating.push_back(o.first);
      else
        isolated.push_back(o.first);
    }
    /* eliminated variables not connected to a kept one: their relations go */
    std::vector<Relation*> unused;
    for (int32_t v : isolated) {
      for (Relation* r : occurrences_[v])
        if (std::find(unused.begin(), unused.end(), r) == unused.end()) unused.push_back(r);
      occurrences_.erase(v);
    }
    for (Relation* r : unused) discard(r);
    log() << ";   projecting " << static_cast<uint64_t>(inequalities.size()) << " inequalities..." << Logger::endl;
    eliminate_variables(participating, result);

    std::stable_sort(result.begin(), result.end(), relation_less);
    log() << ";   removing redundancies on " << static_cast<uint64_t>(result.size()) << " constraints..."
          << Logger::endl;
    std::vector<bool> redundant;
    remove_redundancies(result, redundant);
    while (mapper_.next_constraint_id > first_temp_id) mapper_.release_constraint_id(mapper_.next_constraint_id - 1);

    for (size_t i = 0; i < result.size(); ++i) {
      if (redundant[i]) continue;
      Term* t = relation_term(*result[i]);
      if (!t) continue;
      if (t->symbol == tm_->not_symbol)
        out.push_back(reinterpret_cast<Literal>(t->arg(0)) | 1);
      else
        out.push_back(reinterpret_cast<Literal>(t));
    }

    for (auto& d : definitions_) {
      if (is_eliminated(d.first)) continue;
      Relation expanded;
      if (!expand_definition(d.first, expanded)) continue;
      Term* t = relation_term(expanded);
      if (split_equalities_ && t->arity() == 2 && tm_->is_equal(t->symbol)) {
        out.push_back(reinterpret_cast<Literal>(tm_->make_leq(t->arg(0), t->arg(1))));
        out.push_back(reinterpret_cast<Literal>(tm_->make_leq(t->arg(1), t->arg(0))));
      } else {
        out.push_back(reinterpret_cast<Literal>(t));
      }
    }
    log() << ";   generated projection with " << static_cast<uint64_t>(out.size()) << " constraints"
          << Logger::endl;
  } catch (...) {
    end_run();
    throw;
  }
  end_run();
}

}  // namespace existelim
}  // namespace tblt
