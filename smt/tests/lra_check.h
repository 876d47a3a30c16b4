/* Checks shared by the tests that solve arithmetic problems with the DPLL
   engine and the LA solver: answers of the z3 (or cvc5) program to a batch
   of scripts, and the replay of refutations with their theory lemmas. */
#ifndef TESK_SMT_TESTS_LRA_CHECK_H
#define TESK_SMT_TESTS_LRA_CHECK_H

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "smt/TermManager.h"
#include "smt/dpll/DpllProof.h"
#include "smt/la/LaProof.h"
#include "smt/printers/TermPrinter.h"
#include "smt/proof/TheoryCombinationChain.h"
#include "smt/tests/dpll_check.h"
#include "smt/tests/dpll_stack.h"
#include "smt/tests/la_farkas.h"
#include "smt/theory/LaSolverInterface.h"
#include "smt/theory/TheoryManager.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace lra_check {

using namespace tblt;
using dpll_stack::Stack;

/* The answers (1 sat, 0 unsat) of z3 (or of another program) to the
   scripts, from one run. */
inline std::vector<int> z3_answers(const std::string& scripts, size_t count, const char* program = "z3")
{
  TempFile file(scripts);
  std::string out;
  if (std::string(program) == "z3")
    EXPECT_GE(run_program({"z3", "-smt2", file.path}, &out), 0);
  else
    EXPECT_GE(run_program({program, "--lang=smt2", file.path}, &out), 0);
  std::vector<int> answers;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line == "sat")
      answers.push_back(1);
    else if (line == "unsat")
      answers.push_back(0);
    else
      ADD_FAILURE() << program << " said: " << line;
  }
  EXPECT_EQ(answers.size(), count) << out;
  return answers;
}

inline void add_script(std::ostringstream& script, TermManager& tm, Term* formula)
{
  SmtLib2TermPrinter printer(&tm);
  script << "(set-logic ALL)\n";
  printer.print_script(script, formula);
  script << "(check-sat)\n(reset)\n";
}

inline LaSolverInterface& la_of(Stack& s) { return *static_cast<LaSolverInterface*>(s.manager.solver(TheoryManager::LA)); }

/* The checks of one refutation: the replay, the Farkas check of every LA
   proof with its link to the lemma's clause, and the lemma clauses for z3.
   A lemma the LA solver drew from equalities of other theories has a
   combination chain: an LA premise checked as above (the equalities are
   hypotheses without literal) and one step per equality, each with the
   proof of the theory that derived it. */
struct RefutationCheck {
  size_t farkas = 0, lemmas = 0, splits = 0, chains = 0;
  std::ostringstream lemma_scripts;
  size_t lemma_count = 0;

  void run(Stack& s)
  {
    proof::Proof* root = s.sat.get_proof();
    ASSERT_NE(root, nullptr) << "no refutation";
    TermManager& tm = s.tm;
    dpll_check::ProofChecker checker;
    checker.inputs = s.sat.inputs;
    checker.theory_lemma = [&](const std::set<int32_t>& clause) {
      // the clause's negation must be unsatisfiable
      Term* c = tm.false_term;
      for (int32_t l : clause) {
        Term* atom = s.sat.var_term(l >> 1);
        if (atom == nullptr) return false;
        Term* lit = (l & 1) ? tm.make_not(atom) : atom;
        c = c == tm.false_term ? lit : tm.make_or(c, lit);
      }
      add_script(lemma_scripts, tm, tm.make_not(c));
      ++lemma_count;
      return true;
    };
    std::set<int32_t> derived;
    ASSERT_TRUE(checker.clause_of(root, derived));
    EXPECT_TRUE(derived.empty());
    walk(s, root);
  }

  /* Every theory lemma of the proof DAG. */
  void walk(Stack& s, proof::Proof* root)
  {
    std::vector<proof::Proof*> stack{root};
    std::set<proof::Proof*> seen;
    while (!stack.empty()) {
      proof::Proof* p = stack.back();
      stack.pop_back();
      if (!seen.insert(p).second) continue;
      if (auto* t = dynamic_cast<dpll::proof::TheoryLemma*>(p)) {
        check_lemma(s, *t);
        continue;
      }
      if (auto* c = dynamic_cast<dpll::proof::BooleanResolutionChain*>(p)) {
        stack.push_back(c->first);
        for (auto& st : c->steps) stack.push_back(st.second);
      }
    }
  }

  void check_lemma(Stack& s, dpll::proof::TheoryLemma& t)
  {
    ASSERT_NE(t.theory_proof, nullptr);
    proof::Proof* q = t.theory_proof->proof;
    ASSERT_NE(q, nullptr) << "a theory lemma without proof";
    LaSolverInterface& la = la_of(s);
    if (t.theory_proof->theory != &la) return;  // another theory's lemma: z3 checks its clause
    if (auto* k = dynamic_cast<proof::TheoryCombinationChain*>(q)) {
      ++chains;
      ASSERT_NE(k->premise, nullptr);
      EXPECT_EQ(k->premise->theory, &la);
      EXPECT_FALSE(k->steps.empty());
      for (const proof::TheoryCombinationChain::Step& st : k->steps) {
        ASSERT_NE(st.first, nullptr);
        ASSERT_NE(st.second, nullptr) << "an equality step without proof";
        EXPECT_NE(st.second->theory, &la);
        EXPECT_NE(st.second->proof, nullptr);
      }
      q = k->premise->proof;
      ASSERT_NE(q, nullptr) << "a combination chain without LA premise";
    }
    std::set<TermLit> clause;
    for (uint32_t k = 0; k < t.clause->size(); ++k) {
      const int32_t l = (*t.clause)[k];
      Term* atom = s.sat.var_term(l >> 1);
      if (atom != nullptr) clause.insert(make_term_lit(atom, (l & 1) != 0));
    }
    ++lemmas;
    if (auto* u = dynamic_cast<la::LaUnitLemma*>(q)) {
      EXPECT_EQ(clause, std::set<TermLit>{u->literal});
      return;
    }
    if (auto* e = dynamic_cast<la::LaEqSplitLemma*>(q)) {
      ++splits;
      EXPECT_EQ(clause, (std::set<TermLit>{make_term_lit(e->eq_atom, false), make_term_lit(e->le_atom, true),
                                           make_term_lit(e->ge_atom, true)}));
      return;
    }
    auto* lp = dynamic_cast<la::LaProof*>(q);
    ASSERT_NE(lp, nullptr) << "not an LA proof";
    la_farkas::FarkasChecker fc(la.simplex(), la.slack_manager());
    std::string why;
    if (auto* imp = dynamic_cast<la::LaCombImp*>(lp)) {
      EXPECT_TRUE(fc.implication(lp, why)) << why;
      EXPECT_EQ(clause.count(la.mapper().get_definition(imp->id)), 1u) << "the implied literal is not in the clause";
    } else {
      EXPECT_TRUE(fc.conflict(lp, why)) << why;
    }
    ++farkas;
    // every hypothesis is the negation of a literal of the clause
    std::vector<la::LaProof*> nodes{lp};
    while (!nodes.empty()) {
      la::LaProof* n = nodes.back();
      nodes.pop_back();
      if (auto* h = dynamic_cast<la::LaHyp*>(n)) {
        const uintptr_t lit = la.mapper().get_definition(h->constraint_index);
        if (lit == 0) continue;  // an interface equality
        EXPECT_EQ(clause.count(negate_term_lit(lit)), 1u) << "hypothesis " << h->constraint_index << " not in the clause";
      } else if (auto* c = dynamic_cast<la::LaComb*>(n)) {
        nodes.push_back(c->premise1);
        nodes.push_back(c->premise2);
      } else if (auto* i = dynamic_cast<la::LaCombImp*>(n)) {
        nodes.push_back(i->premise);
      } else if (auto* d = dynamic_cast<la::LaNeq*>(n)) {
        nodes.push_back(d->case1);
        nodes.push_back(d->case2);
      }
    }
  }
};


}  // namespace lra_check

#endif
