/* A term manager with Real constants, a linear term mapper with its
   interpolation mapper, a term classifier over a small engine and an LA
   interpolator, for the tests of LA interpolation. */
#ifndef TESK_SMT_TESTS_LA_ITP_FIXTURE_H
#define TESK_SMT_TESTS_LA_ITP_FIXTURE_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "smt/Configuration.h"
#include "smt/TermManager.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/itp/AtomClassifier.h"
#include "smt/itp/TermClassifier.h"
#include "smt/la/Interpolator.h"
#include "smt/la/ItpMapper.h"
#include "smt/la/LinearTermMapper.h"
#include "smt/printers/TermPrinter.h"
#include "smt/proof/Proof.h"
#include <sstream>

namespace la_itp_test {

using tblt::Number;
using tblt::Term;

struct LaItpEnv {
  explicit LaItpEnv(int mode = 0) : engine(config.dpll, &tm), lm(&tm), mapper(&tm, &lm, &interface_eqs)
  {
    atoms.dpll_ = &engine;
    classifier.reset(new tblt::itp::TermClassifier(&atoms));
    itp.reset(new tblt::la::Interpolator(&tm, nullptr, &mapper, mode, false));
  }
  Term* var(const std::string& name) { return tm.make_constant(tm.declare_symbol(name, tm.real_type)); }
  Term* num(long n, long d = 1) { return tm.make_number(Number(n) / Number(d)); }
  /* k1 t1 + k2 t2 + ... */
  Term* lin(const std::vector<std::pair<long, Term*>>& sum)
  {
    Term* s = nullptr;
    for (auto& e : sum) {
      Term* p = tm.make_times(num(e.first), e.second);
      s = s ? tm.make_plus(s, p) : p;
    }
    return s;
  }
  /* The constraint id of a literal (mapped, with its definition). */
  int32_t id_of(Term* atom, bool negated = false)
  {
    tblt::la::LinearRelation r;
    return lm.map_atom(atom, negated, &r, true);
  }
  void to_a(Term* t) { classifier->add_term_to_a(t); }
  void to_b(Term* t) { classifier->add_term_to_b(t); }
  std::string text(Term* t)
  {
    std::ostringstream out;
    out << tblt::TermRef(&tm, t);
    return out.str();
  }
  Term* interpolate(tblt::proof::Proof* p) { return itp->interpolate(classifier.get(), p); }

  tblt::TermManager tm;
  tblt::Configuration config;
  tblt::DpllSolver engine;
  tblt::itp::AtomClassifier atoms;
  std::unique_ptr<tblt::itp::TermClassifier> classifier;
  tblt::la::LinearTermMapper lm;
  tblt::la::InterfaceEqTable interface_eqs;
  tblt::la::LaItpMapper mapper;
  std::unique_ptr<tblt::la::Interpolator> itp;
};

/* The message of the interpolator error that f raises ("" when none). */
template <class F>
std::string error_of(F f)
{
  try {
    f();
  } catch (const tblt::la::Interpolator::error& e) {
    return e.what();
  }
  return "";
}

/* A proof node released at the end of a test. */
struct Held {
  explicit Held(tblt::proof::Proof* p) : p(p) {}
  ~Held() { tblt::proof::Proof::release(p); }
  tblt::proof::Proof* p;
};

}  // namespace la_itp_test

#endif
