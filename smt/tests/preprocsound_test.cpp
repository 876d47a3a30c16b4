/* Soundness of the preprocessing chain (top-level propagation, free-input
   propagation, constraint encoding) on random small formulas, decided by
   the z3 program (cvc5 when z3 answers unknown):
   (a) the result, the trail's steps read as equations lhs = rhs and the
       negation of the input together are unsatisfiable;
   (b) the input and the result are equisatisfiable.
   Most cases assert several batches through the same stages, some with a
   batch taken back by a pop.
   Many formulas go into one script, each in a push/pop block of its own.
   The count is 2000 in a build without the sanitizers and 150 under them;
   the environment variable TESK_PREPROC_FORMULAS overrides it. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "preproc_folding.h"
#include "random_terms.h"
#include "smt/RewriteTrail.h"
#include "smt/TermManager.h"
#include "smt/preproc/ConstraintEncoder.h"
#include "smt/preproc/FreeCoder.h"
#include "smt/preproc/ToplevelPropagator.h"
#include "smt/printers/TermPrinter.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using tblt::Number;
using tblt::SymbolTag;
using tblt::Term;
using tblt::TermList;
using tblt::TermManager;

#if defined(__SANITIZE_ADDRESS__)
const int kDefaultFormulas = 150;
#else
const int kDefaultFormulas = 2000;
#endif
const int kBatch = 100;

bool have_program(const char* name)
{
  std::string out;
  return run_program({"sh", "-c", std::string("command -v ") + name}, &out) == 0 && !out.empty();
}

/* One formula taken through the chain, printed as a block of three
   checks: input, result, result with the steps and the negated input. */
struct Case {
  std::string block;
  std::string description;
};

Term* equation(TermManager& tm, Term* a, Term* b)
{
  return a->get_type() == tm.bool_type ? tm.make_iff(a, b) : tm.make_equal(a, b);
}

/* sbv_to_int written with the unsigned conversion, which the reference
   reads. */
Term* lower(TermManager& tm, Term* t)
{
  tblt::TermMap map;
  std::vector<Term*> stack(1, t);
  tblt::TermSet seen;
  while (!stack.empty()) {
    Term* s = stack.back();
    stack.pop_back();
    if (!seen.insert(s).second) continue;
    for (size_t i = 0; i < s->arity(); ++i) stack.push_back(s->arg(i));
    if (tm.get_decl_tag(s->symbol) != SymbolTag::INT_FROM_SBV) continue;
    Term* x = s->arg(0);
    uint64_t w = 0;
    tm.is_bv_type(x->get_type(), &w);
    Term* sign = tm.make_int_fromubv(tm.make_bv_extract(w - 1, w - 1, x));
    Term* value = tm.make_plus(tm.make_int_fromubv(x),
                               tm.make_times(tm.make_number(-Number::pow2(w)), sign));
    map.find_or_insert(s).first->value = value;
  }
  if (map.empty()) return t;
  std::vector<bool> marks;
  return tm.substitute_map(t, map, marks, false);
}

std::string for_reference(const std::string& text)
{
  static const std::regex divisible("\\(\\(_ divisible ([0-9]+)\\) ");
  std::string s = std::regex_replace(text, divisible, "(tesk_cong $1 ");
  s = std::regex_replace(s, std::regex("\\(_ to_bv "), "(_ int2bv ");
  return std::regex_replace(s, std::regex("ubv_to_int"), "bv2nat");
}

Case run_case(uint32_t seed)
{
  TermManager tm;
  preproc_folding::Folding folding(tm);
  random_terms::SmallFormulas gen(tm, seed);
  /* one batch, or two that share the stages as an incremental solver's
     assertions do; every fourth case asserts a second batch inside a
     push/pop block and a third one after the pop */
  const bool scoped = seed % 4 == 3;
  const int batches = scoped ? 3 : 1 + (int)(seed % 2);
  tblt::RewriteTrail trail;
  tblt::ToplevelPropagator prop(&tm, &trail, seed % 3 == 0, true, true);
  tblt::FreeCoder coder(&tm, &trail);
  tblt::EncoderFlags flags;
  flags.term_ite_simplification = true;
  flags.ite_minimization = seed % 8 < 4;
  flags.ite_minimization_call_limit = 150000;
  flags.product_chain = seed % 5 == 0;
  tblt::ConstraintEncoder encoder(&tm, &trail, flags);
  Term* input = tm.true_term;
  Term* result = tm.true_term;
  for (int b = 0; b < batches; ++b) {
    const bool popped = scoped && b == 1;
    if (popped) {
      trail.push_marker();
      prop.push_backtrack_point();
      coder.push_backtrack_point();
    }
    Term* batch = gen.formula();
    Term* f = prop.propagate(batch, (int)(seed % 3));
    coder.begin_pass();
    f = coder.code(f);
    Term* restored = nullptr;
    coder.take_restored_constraints(restored);
    f = tm.make_and(f, restored);
    f = encoder.encode(f);
    if (popped) {
      trail.pop_to_marker();
      prop.pop_backtrack_point();
      coder.pop_backtrack_point();
      encoder.reset(&trail);
      continue;
    }
    input = tm.make_and(input, batch);
    result = tm.make_and(result, f);
  }

  Term* steps = tm.true_term;
  for (tblt::RewriteStep* s : trail) {
    if (s->is_active()) steps = tm.make_and(steps, equation(tm, s->get_lhs(), s->get_rhs()));
  }
  Term* check_a = tm.make_and(tm.make_and(result, steps), tm.make_not(input));
  tm.simplification = false;
  Term* printed[3] = {lower(tm, input), lower(tm, result), lower(tm, check_a)};
  tblt::DeclSymbolSet symbols;
  tblt::DeclTypeSet sorts;
  for (Term* t : printed) tblt::collect_declarations(&tm, t, symbols, sorts);
  tblt::SmtLib2TermPrinter printer(&tm);
  std::ostringstream out;
  out << "(push 1)\n";
  for (tblt::Symbol* s : symbols) printer.print_symbol_declaration(out, s);
  for (Term* t : printed) {
    out << "(push 1)\n(assert ";
    printer.print(out, t, true);
    out << ")\n(check-sat)\n(pop 1)\n";
  }
  out << "(pop 1)\n";
  Case c;
  c.block = for_reference(out.str());
  std::ostringstream d;
  d << "seed " << seed << "\ninput: " << tblt::TermRef(&tm, input)
    << "\nresult: " << tblt::TermRef(&tm, result);
  c.description = d.str();
  return c;
}

const char* kPrelude =
    "(set-logic ALL)\n"
    "(define-fun tesk_cong ((m Int) (a Int)) Bool (= (mod a m) 0))\n";

std::vector<std::string> answers(const std::string& program, const std::string& script)
{
  TempFile file(script);
  std::string out;
  if (program == "z3")
    run_program({"z3", "-T:60", file.path}, &out);
  else
    run_program({"cvc5", "--incremental", "--tlimit=60000", file.path}, &out);
  std::vector<std::string> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

TEST(PreprocSoundness, RandomFormulasAgainstReferenceSolver)
{
  if (!have_program("z3")) GTEST_SKIP() << "no z3";
  int count = kDefaultFormulas;
  if (const char* env = getenv("TESK_PREPROC_FORMULAS")) count = atoi(env);
  const bool cvc5 = have_program("cvc5");
  for (int first = 0; first < count; first += kBatch) {
    std::vector<Case> cases;
    std::string script = kPrelude;
    for (int i = first; i < count && i < first + kBatch; ++i) {
      cases.push_back(run_case(1000 + (uint32_t)i));
      script += cases.back().block;
    }
    const std::vector<std::string> got = answers("z3", script);
    std::string unexpected;
    for (const std::string& line : got) {
      if (line != "sat" && line != "unsat" && line != "unknown") unexpected += line + "\n";
    }
    ASSERT_EQ(got.size(), 3 * cases.size()) << "z3 said:\n" << unexpected;
    for (size_t k = 0; k < cases.size(); ++k) {
      std::vector<std::string> a(got.begin() + 3 * k, got.begin() + 3 * k + 3);
      const bool unknown = a[0] == "unknown" || a[1] == "unknown" || a[2] == "unknown";
      if (unknown && cvc5) a = answers("cvc5", kPrelude + cases[k].block);
      if (a.size() != 3 || a[0] == "unknown" || a[1] == "unknown" || a[2] == "unknown") continue;
      EXPECT_EQ(a[2], "unsat") << "result and steps do not imply the input\n"
                               << cases[k].description;
      EXPECT_EQ(a[0], a[1]) << "not equisatisfiable\n" << cases[k].description;
    }
  }
}

}  // namespace
