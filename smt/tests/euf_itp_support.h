/* Helpers of the equality interpolation tests: a term classifier over a
   small vocabulary of one uninterpreted sort, builders of equality
   proofs, and the truth of an equality formula over constants under
   every assignment. */
#ifndef TESK_SMT_TESTS_EUF_ITP_SUPPORT_H
#define TESK_SMT_TESTS_EUF_ITP_SUPPORT_H

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/TermManager.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/euf/EqProof.h"
#include "smt/itp/AtomClassifier.h"
#include "smt/itp/TermClassifier.h"

namespace euf_itp {

using tblt::Symbol;
using tblt::Term;
using tblt::TermList;
using tblt::TermManager;
using tblt::Type;
using tblt::euf::EqCongr;
using tblt::euf::EqHyp;
using tblt::euf::EqNeq;
using tblt::euf::EqProof;
using tblt::euf::EqTrans;

struct Vocab {
  tblt::Configuration config;
  TermManager tm;
  tblt::DpllSolver engine;
  tblt::itp::AtomClassifier atoms;
  std::unique_ptr<tblt::itp::TermClassifier> classifier;
  Type* u;
  std::map<std::string, Term*> constants;
  std::map<std::string, Symbol*> functions;

  Vocab() : engine(config.dpll, &tm)
  {
    atoms.dpll_ = &engine;
    classifier.reset(new tblt::itp::TermClassifier(&atoms));
    u = tm.get_simple_type("U");
  }
  /* The constant of sort U named n, declared on first use. */
  Term* k(const std::string& n)
  {
    auto it = constants.find(n);
    if (it != constants.end()) return it->second;
    return constants[n] = tm.make_constant(tm.declare_symbol(n, u));
  }
  /* f(args) with f : U^n -> U declared on first use. */
  Term* app(const std::string& f, std::vector<Term*> args)
  {
    Symbol*& s = functions[f];
    if (s == nullptr) s = tm.declare_symbol(f, tm.get_function_type(tblt::TypeList(args.size(), u), u));
    TermList list(args.begin(), args.end());
    return tm.make_uninterpreted_function(s, list);
  }
  Term* eq(Term* a, Term* b) { return tm.make_equal(a, b); }
  void in_a(std::vector<Term*> ts)
  {
    for (Term* t : ts) classifier->add_term_to_a(t);
  }
  void in_b(std::vector<Term*> ts)
  {
    for (Term* t : ts) classifier->add_term_to_b(t);
  }
};

inline EqHyp* hyp(Term* atom) { return new EqHyp(atom->arg(0), atom->arg(1), atom); }
inline EqTrans* trans(Term* l, Term* r, std::vector<EqProof*> steps)
{
  EqTrans* t = new EqTrans(l, r);
  t->steps.assign(steps.begin(), steps.end());
  return t;
}
inline EqCongr* congr(Term* l, Term* r, std::vector<EqProof*> args)
{
  EqCongr* c = new EqCongr(l, r);
  c->args = args;
  return c;
}

/* Owns one reference on a proof. */
struct Held {
  explicit Held(tblt::proof::Proof* p = nullptr) : p(p) {}
  ~Held() { tblt::proof::Proof::release(p); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  tblt::proof::Proof* p;
};

/* Whether two formulas built from constants, numerals, equalities and
   the connectives agree under every assignment of the constants to
   values 0..n-1 (n the number of constants; numerals get values of their
   own). */
inline bool equivalent(TermManager& tm, Term* x, Term* y)
{
  std::vector<Term*> consts;
  std::set<Term*> seen;
  std::map<Term*, int> numeral;
  std::vector<Term*> stack{x, y};
  while (!stack.empty()) {
    Term* t = stack.back();
    stack.pop_back();
    if (!seen.insert(t).second) continue;
    if (t->arity() == 0 && t != tm.true_term && t != tm.false_term) {
      if (tm.is_number(t->symbol)) {
        const int v = 1000 + static_cast<int>(numeral.size());
        numeral[t] = v;
      } else {
        consts.push_back(t);
      }
    }
    for (size_t i = 0; i < t->arity(); ++i) stack.push_back(t->arg(i));
  }
  std::map<Term*, int> value;
  std::function<int(Term*)> eval = [&](Term* t) -> int {
    if (t == tm.true_term) return 1;
    if (t == tm.false_term) return 0;
    if (numeral.count(t)) return numeral[t];
    if (t->arity() == 0) return value.at(t);
    Symbol* s = t->symbol;
    if (s == tm.not_symbol) return !eval(t->arg(0));
    if (s == tm.and_symbol) {
      for (size_t i = 0; i < t->arity(); ++i)
        if (!eval(t->arg(i))) return 0;
      return 1;
    }
    if (s == tm.or_symbol) {
      for (size_t i = 0; i < t->arity(); ++i)
        if (eval(t->arg(i))) return 1;
      return 0;
    }
    if (s == tm.iff_symbol || tm.is_equal(s)) return eval(t->arg(0)) == eval(t->arg(1));
    throw std::runtime_error("cannot evaluate " + tblt::term_to_string(t));
  };
  const size_t n = consts.size();
  std::vector<int> a(n, 0);
  for (;;) {
    for (size_t i = 0; i < n; ++i) value[consts[i]] = a[i];
    if (eval(x) != eval(y)) return false;
    size_t i = 0;
    while (i < n && ++a[i] == static_cast<int>(n)) a[i++] = 0;
    if (i == n) return true;
  }
}

}  // namespace euf_itp

#endif
