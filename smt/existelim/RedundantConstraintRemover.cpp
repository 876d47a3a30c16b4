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

typedef std::vector<std::pair<Term*, Term*>> Pairs;

bool is_atom(TermManager* tm, Term* t)
{
  return (t->arity() == 2 && tm->is_equal(t->symbol)) || t->symbol == tm->real_leq_symbol ||
         t->symbol == tm->int_leq_symbol;
}

/* Post-order over the distinct subterms, the last argument first. */
std::vector<Term*> post_order(Term* root)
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
    for (size_t i = 0; i < t->arity(); ++i)
      if (!seen.count(t->arg(i))) stack.push_back(std::make_pair(t->arg(i), false));
  }
  return out;
}

class Primer {
 public:
  explicit Primer(TermManager* tm) : tm_(tm) {}
  Term* primed_variable(Term* v)
  {
    auto it = primed_.find(v);
    if (it != primed_.end()) return it->second;
    const std::string name = std::string(".") + v->symbol->name + "_primed";
    Symbol* s = tm_->signature->lookup(name);
    if (!s) s = tm_->declare_symbol(name, v->get_type());
    Term* p = tm_->make_constant(s);
    primed_[v] = p;
    return p;
  }
  bool is_primed_source(Term* t) const { return primed_.count(t) != 0; }
  /* The copy of t with every arithmetic free constant primed; the atoms met
     are appended to pairs with their copies when record is set. */
  Term* copy(Term* t, Pairs* pairs)
  {
    std::unordered_map<Term*, Term*> done;
    TermList args;
    for (Term* u : post_order(t)) {
      Term* c;
      if (tm_->is_variable(u->symbol) && (u->get_type() == tm_->real_type || u->get_type() == tm_->int_type)) {
        c = pairs ? primed_variable(u) : (is_primed_source(u) ? primed_variable(u) : u);
      } else if (u->arity() == 0) {
        c = u;
      } else {
        args.clear();
        for (size_t i = 0; i < u->arity(); ++i) args.push_back(done.at(u->arg(i)));
        c = tm_->build_term(u->symbol, args);
      }
      done[u] = c;
      if (pairs && u->arity() > 0 && is_atom(tm_, u)) pairs->push_back(std::make_pair(u, c));
    }
    return done.at(t);
  }

 private:
  TermManager* tm_;
  std::unordered_map<Term*, Term*> primed_;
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

  Primer primer(tm_);
  Pairs pairs;
  Term* fp = primer.copy(f, &pairs);
  e1.assert_formula(tm_->make_not(tm_->make_iff(f, fp)));
  const size_t n = pairs.size();
  std::vector<Term*> equivalences;
  for (const auto& p : pairs) equivalences.push_back(tm_->make_iff(p.first, p.second));
  std::vector<bool> redundant(n, false);
  size_t removed = 0;
  log() << "; checking redundancy of constraints..." << Logger::endl;
  e1.push_backtrack_point();
  for (size_t k = 0; k < n; ++k) {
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
  std::unordered_set<Term*> paired;
  for (const auto& p : pairs) {
    paired.insert(p.first);
    paired.insert(p.second);
  }
  for (Term* t : post_order(lemmas)) {
    if (!is_atom(tm_, t) || paired.count(t)) continue;
    paired.insert(t);
    pairs.push_back(std::make_pair(t, primer.copy(t, nullptr)));
  }
  Term* A = tm_->make_and(f, lemmas);
  Term* B = tm_->make_and(tm_->make_not(f), lemmas);

  Configuration c2;
  c2.preprocessor.toplevel_propagation = false;
  c2.proof_generation = true;
  c2.interpolation = true;
  Environment e2(c2, false);
  TermManager* tm2 = e2.get_term_manager();
  TermMap amap, bmap, back;
  for (size_t i = 0; i < pairs.size(); ++i) {
    Term* b = tm2->make_constant(tm2->declare_symbol("._b_" + std::to_string(i), tm2->bool_type));
    Term* bp = tm2->make_constant(tm2->declare_symbol("._b_prime_" + std::to_string(i), tm2->bool_type));
    Term* a = pairs[i].first;
    Term* ap = pairs[i].second;
    const bool red = i < n && redundant[i];
    amap.find_or_insert(a).first->value = b;
    amap.find_or_insert(ap).first->value = b;
    bmap.find_or_insert(a).first->value = red ? bp : b;
    bmap.find_or_insert(ap).first->value = red ? bp : b;
    back.find_or_insert(b).first->value = a;
    back.find_or_insert(bp).first->value = a;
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
