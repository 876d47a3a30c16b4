/* Craig interpolation of (A, B) pairs end to end: the DPLL engine driving
   the theory manager, the classified CNF conversion of A into group 0 and
   B into group 1, the ie-local refutation interpolated by the framework,
   and the checks of an interpolant: only shared constants, and one run of
   the z3 program for all that finds A and not I, and I and B,
   unsatisfiable. Theory lemmas met outside ie-local subproofs are
   interpolated on their own as well, and each partial interpolant I is
   checked the same way against the negations of the lemma's literals on
   the A side (labels a and ab of the propositional system) and on the B
   side (labels b and ab). */
#ifndef TESK_SMT_TESTS_ITP_STACK_H
#define TESK_SMT_TESTS_ITP_STACK_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Logger.h"
#include "smt/TermManager.h"
#include "smt/core/ClassifierSink.h"
#include "smt/dpll/CNFGenerator.h"
#include "smt/dpll/DpllClauseSink.h"
#include "smt/dpll/DpllProof.h"
#include "smt/dpll/DpllSolver.h"
#include "smt/dpll/DpllTheoryEngine.h"
#include "smt/itp/AtomClassifier.h"
#include "smt/itp/IeLocalProofBuilder.h"
#include "smt/itp/Interpolator.h"
#include "smt/itp/TermClassifier.h"
#include "smt/printers/TermPrinter.h"
#include "smt/proof/TheoryCombinationChain.h"
#include "smt/theory/TheoryManager.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace itp_stack {

using tblt::Configuration;
using tblt::Term;
using tblt::TermManager;

/* The engine, the theory manager and the classified CNF conversion, with
   proofs and interpolation on; configure adjusts the rest. */
struct Stack {
  static Configuration& with(Configuration& c, int dpll_mode, const std::function<void(Configuration&)>& configure)
  {
    c.proof_generation = true;
    c.interpolation = true;
    c.dpll.interpolation_mode = dpll_mode;
    if (configure) configure(c);
    return c;
  }
  Stack(TermManager& tm, int dpll_mode, const std::function<void(Configuration&)>& configure = nullptr)
      : sat(with(config, dpll_mode, configure).dpll, &tm),
        engine(&sat),
        manager(config.theory, &tm, &engine),
        dpll_sink(&tm, &sat, nullptr, false),
        sink(&tm, (classifier.dpll_ = &sat, &classifier), &dpll_sink, nullptr),
        cnf(&tm, &sink, false)
  {
    manager.set_logger(&quiet);
    sat.set_logger(&quiet, "dpll", "");
    sat.set_theory_manager(&manager);
    manager.set_itp_groups(&classifier);
  }
  Configuration config;
  tblt::Logger quiet;
  tblt::DpllSolver sat;
  tblt::DpllTheoryEngine engine;
  tblt::TheoryManager manager;
  tblt::DpllClauseSink dpll_sink;
  tblt::itp::AtomClassifier classifier;
  tblt::Environment::ClassifierSink sink;
  tblt::TseitinCNFGenerator<tblt::Environment::ClassifierSink> cnf;
};

/* The uninterpreted constants of f (numerals, true and false left out). */
inline void constants_of(const TermManager& tm, Term* f, std::set<Term*>& out)
{
  std::vector<Term*> stack{f};
  std::set<Term*> seen;
  while (!stack.empty()) {
    Term* t = stack.back();
    stack.pop_back();
    if (!seen.insert(t).second) continue;
    if (t->arity() == 0 && t != tm.true_term && t != tm.false_term && !tm.is_number(t->symbol)) out.insert(t);
    for (size_t i = 0; i < t->arity(); ++i) stack.push_back(t->arg(i));
  }
}

/* Formulas that z3 must find unsatisfiable, checked in one run. */
struct Z3Checks {
  std::ostringstream script;
  std::vector<std::string> labels;
  void expect_unsat(TermManager& tm, Term* f, const std::string& label)
  {
    tblt::SmtLib2TermPrinter printer(&tm);
    script << "(set-logic ALL)\n";
    printer.print_script(script, f);
    script << "(check-sat)\n(reset)\n";
    labels.push_back(label);
  }
  /* An interpolant of (a, b) over the shared constants. */
  void expect_interpolant(TermManager& tm, Term* a, Term* b, Term* itp, const std::set<Term*>& shared,
                          const std::string& where)
  {
    std::set<Term*> used;
    constants_of(tm, itp, used);
    for (Term* t : used)
      EXPECT_TRUE(shared.count(t)) << where << ": " << t->symbol->name << " is not shared in "
                                   << tblt::term_to_string(itp);
    expect_unsat(tm, tm.make_and(a, tm.make_not(itp)), where + ": A and not I");
    expect_unsat(tm, tm.make_and(itp, b), where + ": I and B");
  }
  void run()
  {
    if (labels.empty()) return;
    TempFile file(script.str());
    std::string out;
    ASSERT_GE(run_program({"z3", "-smt2", file.path}, &out), 0);
    std::istringstream lines(out);
    std::string line;
    size_t i = 0;
    for (; std::getline(lines, line); ++i) {
      if (i >= labels.size()) {
        ADD_FAILURE() << "z3 said more: " << line;
        break;
      }
      EXPECT_EQ(line, "unsat") << labels[i];
    }
    EXPECT_EQ(i, labels.size()) << out;
  }
};

struct Outcome {
  bool unsat = false;
  int lemmas = 0;    // theory lemmas checked on their own
  int ie_local = 0;  // ie-local subproofs met
  int mixed_steps = 0;  // steps of theory combination over an A-local and a B-local term
  bool unsupported = false;  // the framework refused with the error the caller allows
};

/* The theory lemmas that the framework interpolates one by one, and the
   ie-local subproofs, of an ie-local refutation. */
inline void lemmas_of(tblt::itp::AtomClassifier& classifier, tblt::proof::Proof* root,
                      std::vector<tblt::dpll::proof::TheoryLemma*>& lemmas, int& ie_local)
{
  using tblt::dpll::proof::BooleanResolutionChain;
  using tblt::dpll::proof::TheoryLemma;
  std::vector<tblt::proof::Proof*> stack{root};
  std::set<tblt::proof::Proof*> seen;
  while (!stack.empty()) {
    tblt::proof::Proof* n = stack.back();
    stack.pop_back();
    if (!seen.insert(n).second) continue;
    if (auto* l = dynamic_cast<TheoryLemma*>(n)) {
      lemmas.push_back(l);
    } else if (auto* c = dynamic_cast<BooleanResolutionChain*>(n)) {
      if (!c->steps.empty()) {
        const int32_t v = c->steps[0].first >> 1;
        if (!classifier.has_group(v) && !classifier.is_btpoint_var(v)) {
          ++ie_local;
          continue;
        }
      }
      stack.push_back(c->first);
      for (const auto& s : c->steps) stack.push_back(s.second);
    }
  }
}

/* Refutes A (group 0) and B (group 1) in the stack and queues the checks
   of the interpolant and of the partial interpolants of the lemmas; a
   satisfiable pair gives unsat false and no checks. */
inline Outcome interpolate_pair(Stack& s, TermManager& tm, Term* a, Term* b, int dpll_mode,
                                const std::set<Term*>& shared, const std::string& where, Z3Checks& checks,
                                const std::string& allowed_error = "")
{
  Outcome out;
  EXPECT_EQ(s.classifier.create_group(), 0);
  EXPECT_EQ(s.classifier.create_group(), 1);
  s.classifier.current_group_ = 0;
  s.cnf.convert(a);
  s.classifier.current_group_ = 1;
  s.cnf.convert(b);
  if (s.sat.unsat_level() < 0 && s.sat.solve()) return out;
  out.unsat = true;
  tblt::proof::Proof* refutation = s.sat.get_proof();
  if (refutation == nullptr) {
    ADD_FAILURE() << where << ": no refutation";
    return out;
  }
  tblt::itp::IeLocalProofBuilder builder(&s.classifier);
  tblt::dpll::proof::BooleanResolutionChain* local = builder.build(refutation);
  s.classifier.set_a_groups({0});
  tblt::itp::Interpolator interpolator(&s.sat, &s.manager, &s.classifier);
  Term* itp = nullptr;
  try {
    itp = interpolator.compute_interpolant(local, dpll_mode);
  } catch (const tblt::Exception& e) {
    if (!allowed_error.empty() && e.message() == allowed_error) {
      out.unsupported = true;
    } else {
      ADD_FAILURE() << where << ": " << e.message();
    if (getenv("TESK_ITP_DEBUG")) {
      std::cerr << "A: " << tblt::term_to_string(a) << "\nB: " << tblt::term_to_string(b) << "\n";
      builder.print_proof(local, 0, std::cerr);
    }
    }
  }
  if (itp != nullptr) checks.expect_interpolant(tm, a, b, itp, shared, where);
  std::vector<tblt::dpll::proof::TheoryLemma*> lemmas;
  lemmas_of(s.classifier, local, lemmas, out.ie_local);
  interpolator.mode_ = dpll_mode;
  for (auto* lemma : lemmas) {
    const std::string at = where + ", lemma " + std::to_string(out.lemmas);
    Term* part = nullptr;
    try {
      tblt::itp::TermClassifier tc(&s.classifier);
      tc.shared_atoms_in_a = dpll_mode == 2;
      tc.classify_lemma(lemma->clause, false);
      part = s.manager.interpolate(&tc, lemma->theory_proof);
    } catch (const tblt::Exception& e) {
      ADD_FAILURE() << at << ": " << e.message();
      continue;
    }
    if (auto* k = dynamic_cast<tblt::proof::TheoryCombinationChain*>(lemma->theory_proof->proof))
      for (const auto& step : k->steps)
        if (s.classifier.term_partition(step.first->lhs) + s.classifier.term_partition(step.first->rhs) == 1)
          ++out.mixed_steps;
    Term* side_a = tm.true_term;
    Term* side_b = tm.true_term;
    const tblt::dpll::Clause& c = *lemma->clause;
    for (uint32_t i = 0; i < c.size(); ++i) {
      const int32_t v = c[i] >> 1;
      Term* atom = s.sat.var_term(v);
      if (atom == nullptr) continue;
      Term* negation = (c[i] & 1) ? atom : tm.make_not(atom);
      const int label = interpolator.var_label(v);
      if (label & tblt::itp::Interpolator::label_a) side_a = tm.make_and(side_a, negation);
      if (label & tblt::itp::Interpolator::label_b) side_b = tm.make_and(side_b, negation);
    }
    if (getenv("TESK_ITP_DEBUG") && at.find(getenv("TESK_ITP_DEBUG")) != std::string::npos) {
      tblt::itp::TermClassifier tc(&s.classifier);
      tc.shared_atoms_in_a = dpll_mode == 2;
      tc.classify_lemma(lemma->clause, false);
      std::cerr << at << ": " << tblt::term_to_string(part) << "\n";
      for (uint32_t i = 0; i < c.size(); ++i) {
        Term* atom = s.sat.var_term(c[i] >> 1);
        std::cerr << "  " << ((c[i] & 1) ? "not " : "") << tblt::term_to_string(atom) << " label "
                  << interpolator.var_label(c[i] >> 1) << " colour " << tc.get_color(atom) << "\n";
      }
    }
    checks.expect_interpolant(tm, side_a, side_b, part, shared, at);
    ++out.lemmas;
  }
  tblt::proof::Proof::release(local);
  return out;
}

}  // namespace itp_stack

#endif
