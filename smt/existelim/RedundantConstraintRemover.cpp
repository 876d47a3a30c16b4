#include "smt/existelim/RedundantConstraintRemover.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Signature.h"
#include "smt/TermManager.h"
#include "smt/env/Environment.h"

namespace tblt {
namespace existelim {

namespace {

/* Post-order over the distinct subterms, the last argument first; the
   arguments of a term are visited when descend(term) holds. */
template <class Descend>
std::vector<Term*> post_order(Term* root, Descend descend)
{
  std::vector<Term*> out;
  std::unordered_set<Term*> seen;
  std::vector<std::pair<Term*, bool>> stack{{root, false}};
  while (!stack.empty()) {
    Term* t = stack.back().first;
    if (stack.back().second) {
      stack.pop_back();
      out.push_back(t);
      continue;
    }
    if (!seen.insert(t).second) {
      stack.pop_back();
      continue;
    }
    stack.back().second = true;
    if (!descend(t)) continue;
    for (size_t i = 0; i < t->arity(); ++i)
      if (!seen.count(t->arg(i))) stack.push_back(std::make_pair(t->arg(i), false));
  }
  return out;
}

std::vector<Term*> post_order(Term* root)
{
  return post_order(root, [](Term*) { return true; });
}

/* The atoms of a formula and of the theory lemmas, numbered. Every atom
   that takes part has an index; the index stands for one atom of the
   caller's vocabulary (its representative), which the reduced formula
   uses.

   - A linear atom (an equality or inequality over sums of arithmetic free
     constants with numeral coefficients) is paired with its copy over
     primed constants; the checking environment's arithmetic decides
     which values the atoms of each copy can take together.
   - Any other atom (a congruence, an atom over if-then-else, floor,
     division, a product or an uninterpreted function, ...) would be
     rewritten by the checking environment's encoding, and the lemmas
     would then speak about the encoding's own terms. It takes part as an
     opaque atom instead: a fresh Boolean constant on each side, related
     only through the Boolean structure.
   - Atoms brought in by the theory lemmas stand for their unprimed
     counterparts, so no primed constant reaches the result. */
class Atoms {
 public:
  explicit Atoms(TermManager* tm) : tm_(tm) {}

  /* The two abstractions of f: f with its opaque atoms replaced by their
     constants, and its primed copy. */
  void abstract(Term* f, Term*& plain, Term*& primed)
  {
    std::unordered_map<Term*, Term*> left, right;
    TermList args;
    for (Term* t : skeleton(f)) {
      if (left.count(t)) continue;
      if (!is_connective(t)) {
        if (is_boolean_leaf(t)) {
          left[t] = right[t] = t;
        } else if (is_linear_atom(t)) {
          Term* p = prime(t);
          left[t] = t;
          right[t] = p;
          add_pair(t, p, t);
        } else {
          const size_t i = opaque_count_++;
          Term* o = boolean_constant("._opaque_" + std::to_string(i));
          Term* op = boolean_constant("._opaque_prime_" + std::to_string(i));
          left[t] = o;
          right[t] = op;
          add_pair(o, op, t);
        }
        continue;
      }
      for (auto* side : {&left, &right}) {
        args.clear();
        for (size_t i = 0; i < t->arity(); ++i) args.push_back(side->at(t->arg(i)));
        (*side)[t] = tm_->build_term(t->symbol, args);
      }
    }
    plain = left.at(f);
    primed = right.at(f);
    formula_pairs_ = pairs_.size();
  }

  /* Gives every atom of the lemmas an index: its own, or that of its
     unprimed counterpart. */
  void add_lemma_atoms(Term* lemmas)
  {
    for (Term* t : skeleton(lemmas)) {
      if (is_connective(t) || is_boolean_leaf(t) || index_.count(t)) continue;
      Term* u = unprime(t);
      auto it = index_.find(u);
      if (it != index_.end()) {
        enter(t, it->second);
      } else {
        const size_t i = reps_.size();
        reps_.push_back(u);
        pairs_.push_back(std::make_pair(u, t));
        enter(u, i);
        enter(t, i);
      }
    }
  }

  /* The pairs of the formula's atoms (the atom or opaque constant and its
     primed counterpart), in the order of the formula's walk. */
  const std::vector<std::pair<Term*, Term*>>& pairs() const { return pairs_; }
  size_t formula_pairs() const { return formula_pairs_; }
  size_t size() const { return reps_.size(); }
  Term* representative(size_t i) const { return reps_[i]; }
  /* Every term that has an index with it, in the order they were entered. */
  const std::vector<std::pair<Term*, size_t>>& entries() const { return entries_; }

 private:
  /* the connectives and the atoms under them, in post-order */
  std::vector<Term*> skeleton(Term* f)
  {
    return post_order(f, [this](Term* t) { return is_connective(t); });
  }

  bool is_arithmetic(Type* t) const { return t == tm_->real_type || t == tm_->int_type; }

  bool is_connective(Term* t) const
  {
    Symbol* s = t->symbol;
    if (s == tm_->and_symbol || s == tm_->or_symbol || s == tm_->not_symbol || s == tm_->iff_symbol) return true;
    Type* type = nullptr;
    return t->arity() == 3 && tm_->is_term_ite(s, &type) && type == tm_->bool_type;
  }

  /* true, false and Boolean free constants: the same on both sides */
  bool is_boolean_leaf(Term* t) const
  {
    return t->arity() == 0 && (t->symbol == tm_->true_symbol || t->symbol == tm_->false_symbol ||
                               (t->get_type() == tm_->bool_type && tm_->is_variable(t->symbol)));
  }

  bool is_linear_term(Term* t)
  {
    auto it = linear_.find(t);
    if (it != linear_.end()) return it->second;
    bool r = false;
    Symbol* s = t->symbol;
    if (!is_arithmetic(t->get_type())) {
      r = false;
    } else if (tm_->is_number(s)) {
      r = true;
    } else if (t->arity() == 0) {
      r = tm_->is_variable(s);
    } else if (s == tm_->real_plus_symbol || s == tm_->int_plus_symbol) {
      r = true;
      for (size_t i = 0; i < t->arity() && r; ++i) r = is_linear_term(t->arg(i));
    } else if ((s == tm_->real_times_symbol || s == tm_->int_times_symbol) && t->arity() == 2) {
      r = (tm_->is_number(t->arg(0)->symbol) && is_linear_term(t->arg(1))) ||
          (tm_->is_number(t->arg(1)->symbol) && is_linear_term(t->arg(0)));
    }
    linear_[t] = r;
    return r;
  }

  bool is_linear_atom(Term* t)
  {
    if (t->arity() != 2) return false;
    Type* type = nullptr;
    const bool relation = (tm_->is_equal(t->symbol, &type) && is_arithmetic(type)) ||
                          t->symbol == tm_->real_leq_symbol || t->symbol == tm_->int_leq_symbol;
    return relation && is_linear_term(t->arg(0)) && is_linear_term(t->arg(1));
  }

  Term* boolean_constant(const std::string& name)
  {
    return tm_->make_constant(tm_->declare_symbol(name, tm_->bool_type));
  }

  Term* primed_variable(Term* v)
  {
    auto it = primed_.find(v);
    if (it != primed_.end()) return it->second;
    const std::string name = std::string(".") + v->symbol->name + "_primed";
    Term* p = tm_->make_constant(tm_->declare_symbol(name, v->get_type()));
    primed_[v] = p;
    unprimed_[p] = v;
    return p;
  }

  /* t with every arithmetic free constant replaced by its primed constant
     (to_primed) or every primed constant by its original (!to_primed). */
  Term* rename(Term* t, bool to_primed)
  {
    std::unordered_map<Term*, Term*> done;
    TermList args;
    for (Term* u : post_order(t)) {
      Term* c = u;
      if (u->arity() == 0) {
        if (to_primed && tm_->is_variable(u->symbol) && is_arithmetic(u->get_type())) {
          c = primed_variable(u);
        } else if (!to_primed) {
          auto it = unprimed_.find(u);
          if (it != unprimed_.end()) c = it->second;
        }
      } else {
        args.clear();
        bool changed = false;
        for (size_t i = 0; i < u->arity(); ++i) {
          args.push_back(done.at(u->arg(i)));
          changed = changed || args.back() != u->arg(i);
        }
        if (changed) c = tm_->build_term(u->symbol, args);
      }
      done[u] = c;
    }
    return done.at(t);
  }
  Term* prime(Term* t) { return rename(t, true); }
  Term* unprime(Term* t) { return rename(t, false); }

  void enter(Term* t, size_t i)
  {
    if (index_.insert(std::make_pair(t, i)).second) entries_.push_back(std::make_pair(t, i));
  }

  void add_pair(Term* a, Term* ap, Term* rep)
  {
    const size_t i = reps_.size();
    reps_.push_back(rep);
    pairs_.push_back(std::make_pair(a, ap));
    enter(a, i);
    enter(ap, i);
  }

  TermManager* tm_;
  size_t opaque_count_ = 0;
  size_t formula_pairs_ = 0;
  std::unordered_map<Term*, Term*> primed_, unprimed_;
  std::unordered_map<Term*, bool> linear_;
  std::unordered_map<Term*, size_t> index_;
  std::vector<std::pair<Term*, size_t>> entries_;
  std::vector<std::pair<Term*, Term*>> pairs_;
  std::vector<Term*> reps_;
};

}  // namespace

Term* RedundantConstraintRemover::remove(Term* f)
{
  Logger quiet;
  Logger& logger = logger_ ? *logger_ : quiet;
  auto log = [&]() -> Logger& { return logger.section("EXISTELIM").level(4); };
  if (simplifier_) f = simplifier_->simplify(f);

  Configuration c1;
  c1.theory.arr.enabled = false;
  c1.theory.bv.enabled = false;
  c1.dpll.store_tlemmas = true;
  Environment e1(c1, tm_, false);

  Atoms atoms(tm_);
  Term* fa = nullptr;
  Term* fp = nullptr;
  atoms.abstract(f, fa, fp);
  e1.assert_formula(tm_->make_not(tm_->make_iff(fa, fp)));
  const size_t n = atoms.formula_pairs();
  std::vector<Term*> equivalences;
  for (const auto& p : atoms.pairs()) equivalences.push_back(tm_->make_iff(p.first, p.second));
  std::vector<bool> redundant(n, false);
  size_t removed = 0;
  log() << "; checking redundancy of constraints..." << Logger::endl;
  e1.push_backtrack_point();
  for (size_t k = 0; k < n; ++k) {
    /* an atom without arithmetic constants is its own copy: its value
       does not depend on the others, it stays */
    if (atoms.pairs()[k].first == atoms.pairs()[k].second) continue;
    e1.pop_backtrack_point();
    e1.push_backtrack_point();
    for (size_t l = 0; l < n; ++l)
      if (l != k && !redundant[l]) e1.assert_formula(equivalences[l]);
    if (e1.solve() == 0) {
      redundant[k] = true;
      ++removed;
    }
  }
  if (removed == 0) {
    log() << "; no redundant constraint found..." << Logger::endl;
    return f;
  }
  log() << "; removing " << static_cast<uint64_t>(removed) << " / " << static_cast<uint64_t>(n)
        << " redundant constraints..." << Logger::endl;
  for (size_t l = 0; l < n; ++l)
    if (!redundant[l]) e1.assert_formula(equivalences[l]);
  e1.solve();

  log() << ";  creating formulas for interpolation..." << Logger::endl;
  Term* lemmas = tm_->true_term;
  uint64_t count = 0;
  for (Environment::TLemmaIterator it = e1.tlemmas_begin(); it != e1.tlemmas_end(); ++it) {
    lemmas = tm_->make_and(lemmas, *it);
    ++count;
  }
  log() << ";  added " << count << " theory lemmas..." << Logger::endl;
  atoms.add_lemma_atoms(lemmas);
  Term* A = tm_->make_and(fa, lemmas);
  Term* B = tm_->make_and(tm_->make_not(fa), lemmas);

  Configuration c2;
  c2.preprocessor.toplevel_propagation = false;
  c2.proof_generation = true;
  c2.interpolation = true;
  Environment e2(c2, false);
  TermManager* tm2 = e2.get_term_manager();
  TermMap amap, bmap, back;
  std::vector<Term*> b, bp;
  for (size_t i = 0; i < atoms.size(); ++i) {
    b.push_back(tm2->make_constant(tm2->declare_symbol("._b_" + std::to_string(i), tm2->bool_type)));
    bp.push_back(tm2->make_constant(tm2->declare_symbol("._b_prime_" + std::to_string(i), tm2->bool_type)));
    back.find_or_insert(b[i]).first->value = atoms.representative(i);
    back.find_or_insert(bp[i]).first->value = atoms.representative(i);
  }
  for (const auto& e : atoms.entries()) {
    const size_t i = e.second;
    const bool red = i < n && redundant[i];
    amap.find_or_insert(e.first).first->value = b[i];
    bmap.find_or_insert(e.first).first->value = red ? bp[i] : b[i];
  }
  Term* a2 = tm2->copy_term_from(*tm_, A, amap);
  Term* b2 = tm2->copy_term_from(*tm_, B, bmap);
  log() << ";  computing interpolant..." << Logger::endl;
  const int32_t ga = e2.create_itp_group();
  const int32_t gb = e2.create_itp_group();
  e2.set_itp_group(ga);
  e2.assert_formula(a2);
  e2.set_itp_group(gb);
  e2.assert_formula(b2);
  e2.solve();
  Term* itp = e2.get_interpolant({ga});
  log() << ";  reconstructing reduced formula..." << Logger::endl;
  Term* r = tm_->copy_term_from(*tm2, itp, back);
  if (simplifier_) r = simplifier_->simplify(r);
  return r;
}

}  // namespace existelim
}  // namespace tblt
