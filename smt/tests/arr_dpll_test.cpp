/* Array problems solved by the DPLL engine driving the theory manager with
   the array solver in each of its modes: random problems of four logics
   (QF_AX, QF_ALIA, QF_ABV, QF_AUFLIA: read and write chains, constant
   arrays, array equalities and disequalities, arrays of arrays, arrays
   under uninterpreted functions, finite index sorts, linear arithmetic and
   bit-vector operations on indices and elements) under the array options,
   against the z3 program in one batched run. Satisfiable answers come with
   array models that z3 accepts together with the problem; every theory
   lemma handed to the engine is valid (z3 refutes its negation);
   refutations with proofs carry array lemma proofs of the kind their
   clause has. Skipped without z3. */
#include <gtest/gtest.h>

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/TermManager.h"
#include "smt/arr/ArrSolverInterface.h"
#include "smt/arr/LemmaProof.h"
#include "smt/arr/LodSolver.h"
#include "smt/arr/ModelComputer.h"
#include "smt/dpll/DpllProof.h"
#include "smt/printers/TermPrinter.h"
#include "smt/tests/engine_stack.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace {

using namespace tblt;

/* The theory manager, keeping the lemmas it hands to the engine. */
struct RecordingManager : TheoryManager {
  using TheoryManager::TheoryManager;
  int32_t get_lemma(std::vector<int32_t>& out, bool& first_flag, bool& second_flag) override
  {
    const int32_t id = TheoryManager::get_lemma(out, first_flag, second_flag);
    lemmas.push_back(out);
    return id;
  }
  std::vector<std::vector<int32_t>> lemmas;
};

typedef EngineStack<DpllSolver, RecordingManager> Stack;

/* The logics of the generated problems. */
enum Logic { AX, ALIA, ABV, AUFLIA };
const char* const logic_names[] = {"QF_AX", "QF_ALIA", "QF_ABV", "QF_AUFLIA"};

struct Vocabulary {
  Logic logic = AX;
  Type* index = nullptr;
  Type* element = nullptr;
  Type* array = nullptr;
  Type* nested = nullptr; /* Array index array, or null */
  Symbol* f = nullptr;    /* array -> element, or null */
  Symbol* g = nullptr;    /* element -> element, or null */
  /* indices and elements: constants first, then numerals */
  TermList indices, elements, arrays, nested_arrays;
  size_t index_constants = 0, element_constants = 0;
};

struct Problem {
  std::unique_ptr<TermManager> tm;
  Vocabulary v;
  Term* formula = nullptr;
  std::mt19937 rng;
};

class Generator {
 public:
  Generator(TermManager& tm, const Vocabulary& v, std::mt19937& rng) : tm(tm), v(v), rng(rng) {}

  Term* pick(const TermList& l) { return l[rng() % l.size()]; }
  bool arithmetic() const { return v.logic == ALIA || v.logic == AUFLIA; }
  Term* one(Type* t) { return v.logic == ABV ? tm.make_bv_number(Number(1), bv_width(t)) : tm.make_number(Number(1)); }
  uint64_t bv_width(Type* t)
  {
    uint64_t w = 0;
    tm.is_bv_type(t, &w);
    return w;
  }
  /* x + 1 in the sort's arithmetic */
  Term* successor(Term* x)
  {
    return v.logic == ABV ? tm.make_bv_add(x, one(x->get_type())) : tm.make_plus(x, one(x->get_type()));
  }
  Term* index()
  {
    Term* i = pick(v.indices);
    if (v.logic != AX && rng() % 4 == 0) return successor(i);
    return i;
  }
  Term* array(int d)
  {
    if (d <= 0 || rng() % 3 == 0) {
      if (rng() % 6 == 0) return tm.make_array_const(v.array, pick(v.elements));
      return pick(v.arrays);
    }
    if (v.nested != nullptr && rng() % 3 == 0) return tm.make_array_read(nested(d - 1), index());
    return tm.make_array_write(array(d - 1), index(), element(d - 1));
  }
  Term* nested(int d)
  {
    if (d <= 0 || rng() % 2 == 0) {
      if (rng() % 5 == 0) return tm.make_array_const(v.nested, pick(v.arrays));
      return pick(v.nested_arrays);
    }
    return tm.make_array_write(nested(d - 1), index(), array(d - 1));
  }
  Term* element(int d)
  {
    if (d <= 0 || rng() % 3 == 0) return pick(v.elements);
    if (v.f != nullptr && rng() % 3 == 0) {
      TermList args(1, array(d - 1));
      return tm.make_uninterpreted_function(v.f, args);
    }
    if (v.g != nullptr && rng() % 4 == 0) {
      TermList args(1, element(d - 1));
      return tm.make_uninterpreted_function(v.g, args);
    }
    if (v.logic != AX && rng() % 4 == 0) return successor(element(d - 1));
    return tm.make_array_read(array(d - 1), index());
  }
  Term* order(Term* x, Term* y) { return v.logic == ABV ? tm.make_bv_ule(x, y) : tm.make_leq(x, y); }
  Term* atom()
  {
    const unsigned k = rng() % (v.logic == AX ? 10 : 12);
    if (k < 5) return tm.make_equal(element(2), element(2));
    if (k < 8) return tm.make_equal(array(2), array(2));
    if (k == 10) return order(element(2), element(2));
    if (k == 11) return order(index(), index());
    if (k < 9 || v.nested == nullptr) return tm.make_equal(index(), index());
    return tm.make_equal(nested(2), nested(2));
  }

  TermManager& tm;
  const Vocabulary& v;
  std::mt19937& rng;
};

/* Problem number i of a logic, the same in every term manager. QF_AX by
   i % 4: plain uninterpreted sorts, an enumeration index sort of two
   values, arrays under a function, arrays of arrays. QF_ALIA: Int indices
   and elements, arrays of arrays for odd i. QF_ABV: indices of 2 bits
   (four values) and elements of 3 bits, arrays of arrays for odd i.
   QF_AUFLIA: Int arrays under a function, and a function of elements. */
Problem make_problem(int i, Logic logic = AX)
{
  Problem p;
  p.tm.reset(new TermManager());
  TermManager& tm = *p.tm;
  p.rng.seed(9090 + i + 100000 * static_cast<int>(logic));
  Vocabulary& v = p.v;
  v.logic = logic;
  bool nested = false, f = false;
  switch (logic) {
    case AX:
      if (i % 4 == 1)
        v.index = tm.declare_enum_type("I", {"I0", "I1"});
      else
        v.index = tm.get_simple_type("I");
      v.element = tm.get_simple_type("E");
      nested = i % 4 == 3;
      f = i % 4 == 2;
      break;
    case ALIA:
      v.index = v.element = tm.int_type;
      nested = i % 2 == 1;
      break;
    case ABV:
      v.index = tm.get_bv_type(2);
      v.element = tm.get_bv_type(3);
      nested = i % 2 == 1;
      break;
    case AUFLIA:
      v.index = v.element = tm.int_type;
      f = true;
      v.g = tm.declare_symbol("g", tm.get_function_type({v.element}, v.element));
      break;
  }
  v.array = tm.get_array_type(v.index, v.element);
  if (nested) v.nested = tm.get_array_type(v.index, v.array);
  if (f) v.f = tm.declare_symbol("f", tm.get_function_type({v.array}, v.element));
  auto constants = [&tm](const char* prefix, int n, Type* t, TermList& out) {
    for (int k = 0; k < n; ++k) out.push_back(tm.make_constant(tm.declare_symbol(prefix + std::to_string(k), t)));
  };
  constants("i", 3, v.index, v.indices);
  constants("e", 3, v.element, v.elements);
  constants("a", 3, v.array, v.arrays);
  if (v.nested != nullptr) constants("b", 2, v.nested, v.nested_arrays);
  v.index_constants = v.indices.size();
  v.element_constants = v.elements.size();
  if (logic == ABV) {
    v.indices.push_back(tm.make_bv_number(Number(0), 2));
    v.elements.push_back(tm.make_bv_number(Number(5), 3));
  } else if (logic != AX) {
    v.indices.push_back(tm.make_number(Number(0)));
    v.elements.push_back(tm.make_number(Number(3)));
  }
  Generator g(tm, v, p.rng);
  Term* formula = tm.true_term;
  // the arithmetic and bit-vector problems take more clauses to be
  // unsatisfiable as often
  const int clauses = (logic == AX ? 5 : 9) + i % 7;
  for (int c = 0; c < clauses; ++c) {
    Term* clause = nullptr;
    for (int k = 1 + static_cast<int>(p.rng() % 3); k > 0; --k) {
      Term* a = g.atom();
      Term* lit = p.rng() % 5 < 2 ? tm.make_not(a) : a;
      clause = clause == nullptr ? lit : tm.make_or(clause, lit);
    }
    formula = formula == tm.true_term ? clause : tm.make_and(formula, clause);
  }
  p.formula = formula;
  return p;
}

/* A quick set by default: each problem under the defaults, with proofs
   and under one of the other settings in turn, and the validity of the
   first lemmas. TESK_ARR_PROBLEMS=2000 runs a long set, every problem
   under every setting, every lemma checked. TESK_ARR_LEMMA_PROBLEMS=500
   runs that many problems under the defaults and with proofs only, every
   lemma of both engines checked. To look at a few problems,
   TESK_ARR_FIRST=N starts the sequence at problem N and TESK_ARR_RUNS
   (e.g. "0,3") keeps only the runs it lists. */
bool full_run() { return getenv("TESK_ARR_PROBLEMS") != nullptr; }
bool lemma_run() { return !full_run() && getenv("TESK_ARR_LEMMA_PROBLEMS") != nullptr; }

int problem_count(int quick)
{
  if (const char* n = getenv("TESK_ARR_PROBLEMS")) return std::max(1, atoi(n));
  if (const char* n = getenv("TESK_ARR_LEMMA_PROBLEMS")) return std::max(1, atoi(n));
  return quick;
}

int first_problem()
{
  const char* n = getenv("TESK_ARR_FIRST");
  return n != nullptr ? std::max(0, atoi(n)) : 0;
}

bool run_selected(int run)
{
  const char* runs = getenv("TESK_ARR_RUNS");
  return runs == nullptr || strchr(runs, '0' + run) != nullptr;
}

/* cvc5's answer to a script z3 left undecided (1 sat, 0 unsat, -1
   anything else): z3 runs out of time on some models and lemmas of
   constant arrays that cvc5 decides at once. cvc5 reserves names that
   begin with a dot, so the solver's internal names get a prefix. */
int cvc5_answer(const std::string& script, int check_ms)
{
  if (access("/usr/bin/cvc5", X_OK) != 0) return -1;
  std::string text = "(set-logic ALL)\n";
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '.' && i > 0 && strchr(" (\n", script[i - 1]) != nullptr && i + 1 < script.size() &&
        isalpha(static_cast<unsigned char>(script[i + 1])))
      text += "tesk_";
    else
      text += script[i];
  }
  text += "(check-sat)\n";
  TempFile file(text);
  std::string out;
  run_program({"cvc5", "--lang=smt2", "--tlimit-per=" + std::to_string(check_ms), file.path}, &out);
  return out.compare(0, 4, "sat\n") == 0 ? 1 : out.compare(0, 6, "unsat\n") == 0 ? 0 : -1;
}

/* z3's answers to the scripts (1 sat, 0 unsat, -1 anything else, a
   check that ran out of time included). The scripts go to z3 in batches,
   every check under a time limit, so that thousands of small checks
   neither wait for one hard check nor make one long run. Small scripts
   go between push and pop, which is quicker than a reset each; larger
   ones are separated by reset, since z3's incremental mode is several
   times slower on them. A check z3 leaves undecided goes to cvc5. */
std::vector<int> z3_answers(const std::vector<std::string>& scripts, int check_ms = 60000, bool small = false)
{
  const size_t batch = 200;
  std::vector<int> answers(scripts.size(), -1);
  for (size_t start = 0; start < scripts.size(); start += batch) {
    const size_t end = std::min(scripts.size(), start + batch);
    std::ostringstream all;
    if (small) all << "(set-logic ALL)\n";
    for (size_t k = start; k < end; ++k) {
      if (small)
        all << "(push 1)\n" << scripts[k] << "(check-sat)\n(pop 1)\n";
      else
        all << "(set-logic ALL)\n" << scripts[k] << "(check-sat)\n(reset)\n";
    }
    TempFile file(all.str());
    std::string out;
    EXPECT_GE(run_program({"z3", "-smt2", "-t:" + std::to_string(check_ms), file.path}, &out), 0);
    std::istringstream lines(out);
    std::string line;
    size_t k = start;
    while (std::getline(lines, line) && k < end) {
      // an error message comes on a line of its own, before the answer
      if (line.compare(0, 6, "(error") == 0) {
        ADD_FAILURE() << line << "\n" << scripts[k];
        continue;
      }
      answers[k++] = line == "sat" ? 1 : line == "unsat" ? 0 : -1;
    }
    EXPECT_EQ(k, end) << out;
  }
  for (size_t k = 0; k < scripts.size(); ++k)
    if (answers[k] == -1) answers[k] = cvc5_answer(scripts[k], check_ms);
  return answers;
}

/* z3 misjudges constant arrays over a finite index sort: it finds
   const(e1) = store(store(const(e0), #b00, x), #b01, y) with e1 != e0
   satisfiable over 2-bit indices, and likewise over an enumeration of three
   values. Its scripts get every such constant array as a fresh array
   constant instead, defined by its value at each index. t' is t with the
   constant arrays replaced; the definitions come back in defs (true when
   there are none). */
Term* exact_const_arrays(TermManager& tm, Term* t, Term*& defs)
{
  defs = tm.true_term;
  TermList keys, values;
  std::set<Term*> seen;
  // post-order: the constant arrays inside a value are replaced first
  std::vector<std::pair<Term*, bool>> stack(1, {t, false});
  while (!stack.empty()) {
    const auto top = stack.back();
    stack.pop_back();
    Term* u = top.first;
    if (!top.second) {
      if (!seen.insert(u).second) continue;
      stack.push_back({u, true});
      for (size_t k = u->arity(); k-- > 0;) stack.push_back({u->arg(k), false});
      continue;
    }
    Type* index = nullptr;
    Number size;
    if (!tm.is_array_const(u->symbol, &index) || !tm.get_type_cardinality(index, &size) || Number(64) < size)
      continue;
    TermList indices;
    tm.get_type_values(index, indices);
    Term* value = keys.empty() ? u->arg(0) : tm.substitute(u->arg(0), keys, values);
    Term* c = tm.make_constant(tm.declare_fresh_symbol("const_array", u->get_type()));
    for (Term* i : indices) {
      Term* d = tm.make_equal(tm.make_array_read(c, i), value);
      defs = defs == tm.true_term ? d : tm.make_and(defs, d);
    }
    keys.push_back(u);
    values.push_back(c);
  }
  return keys.empty() ? t : tm.substitute(t, keys, values);
}

std::string script_of(TermManager& tm, Term* t, bool quantified = false)
{
  std::ostringstream s;
  SmtLib2TermPrinter printer(&tm, nullptr, "", "", quantified);
  printer.print_script(s, t);
  return s.str();
}

/* The script of a formula for z3, constant arrays over finite index sorts
   defined index by index. */
std::string z3_script(TermManager& tm, Term* t)
{
  Term* defs;
  t = exact_const_arrays(tm, t, defs);
  return script_of(tm, defs == tm.true_term ? t : tm.make_and(defs, t));
}

/* The model of the other solvers as the array model builder sees it: the
   EUF solver's representatives. */
struct EufModel : arr::ModelComputer {
  EufModel(TermManager& tm, TheoryManager& m, const Vocabulary& v) : tm(tm), m(m), v(v) {}
  bool update_models() override { return false; }
  Term* get_value(Term* t) override { return m.get_model_value(t); }
  int32_t get_value_level(Term*) override { return -1; }
  Term* get_default_value(Type* t) override
  {
    Type* element = nullptr;
    tm.is_array_type(t, nullptr, &element);
    Term* d;
    if (tm.is_array_type(element)) {
      d = get_default_value(element);
    } else {
      d = m.get_model_value(v.elements[0]);
      if (d == nullptr) d = v.elements[0];
    }
    return tm.make_array_const(t, d);
  }
  void add_shared_term(Term*) override {}

  TermManager& tm;
  TheoryManager& m;
  const Vocabulary& v;
};

/* The problem with the model's values: every array constant equals its
   value, every index and element constant its representative, and the
   representatives of the (infinite) sorts are distinct. */
Term* model_formula(Stack& s, ArrSolverInterface* arr, const Problem& p)
{
  TermManager& tm = *p.tm;
  Term* f = p.formula;
  for (const TermList* l : {&p.v.arrays, &p.v.nested_arrays}) {
    for (Term* a : *l) {
      Term* value = arr->get_model_value(a);
      if (value != nullptr) f = tm.make_and(f, tm.make_equal(a, value));
    }
  }
  const std::pair<const TermList*, size_t> sorts[] = {{&p.v.indices, p.v.index_constants},
                                                      {&p.v.elements, p.v.element_constants}};
  for (const auto& sort : sorts) {
    const TermList& l = *sort.first;
    std::set<Term*> reps;
    for (size_t k = 0; k < sort.second; ++k) {
      Term* c = l[k];
      Term* r = s.manager.get_model_value(c);
      if (r == nullptr) continue;
      if (r != c) f = tm.make_and(f, tm.make_equal(c, r));
      reps.insert(r);
    }
    // numerals are distinct by themselves
    if (p.v.logic != AX || tm.get_type_cardinality(l[0]->get_type())) continue;
    for (Term* x : reps)
      for (Term* y : reps)
        if (x->id < y->id) f = tm.make_and(f, tm.make_not(tm.make_equal(x, y)));
  }
  return f;
}

/* Walks a refutation to its theory lemmas; checks that each array lemma
   proof has the rule its clause calls for. */
void check_lemma_proofs(Stack& s, ArrSolverInterface* arr, std::map<std::string, int>& rules)
{
  proof::Proof* root = s.sat.get_proof();
  ASSERT_NE(root, nullptr);
  std::vector<proof::Proof*> stack(1, root);
  std::set<proof::Proof*> seen;
  while (!stack.empty()) {
    proof::Proof* p = stack.back();
    stack.pop_back();
    if (p == nullptr || !seen.insert(p).second) continue;
    if (auto* chain = dynamic_cast<dpll::proof::BooleanResolutionChain*>(p)) {
      stack.push_back(chain->first);
      for (auto& step : chain->steps) stack.push_back(step.second);
    } else if (auto* lemma = dynamic_cast<dpll::proof::TheoryLemma*>(p)) {
      if (lemma->theory_proof == nullptr || lemma->theory_proof->theory != arr) continue;
      std::string rule;
      TermList hyps;
      // the conflicts of the lemmas-on-demand engine's own EUF solver
      // carry that solver's proofs
      if (dynamic_cast<arr::LemmaProof*>(lemma->theory_proof->proof) == nullptr && arr->lod() != nullptr &&
          arr->lod()->owns_euf())
        continue;
      ASSERT_TRUE(arr->describe_proof(lemma->theory_proof->proof, rule, hyps));
      ++rules[rule];
      const size_t n = lemma->clause->size();
      if (rule == "arr-write") {
        EXPECT_EQ(hyps.size(), 2u);
        EXPECT_EQ(n, 1u);
      } else if (rule == "arr-ext") {
        // the lemmas-on-demand engine names no index: the two arrays only
        EXPECT_EQ(hyps.size(), arr->lod() != nullptr ? 2u : 3u);
      } else if (rule == "arr-const") {
        EXPECT_EQ(hyps.size(), 2u);
      } else {
        EXPECT_EQ(rule, "arr-row");
        EXPECT_EQ(hyps.size(), n);
      }
    }
  }
}

/* The fresh index constants of extensionality lemmas in t (of either
   engine). */
void collect_fresh_indices(Term* t, TermList& out)
{
  std::set<Term*> seen;
  std::vector<Term*> stack(1, t);
  while (!stack.empty()) {
    Term* u = stack.back();
    stack.pop_back();
    if (!seen.insert(u).second) continue;
    const std::string name = u->arity() == 0 ? u->symbol->name : "";
    if (name.compare(0, 4, ".idx") == 0 || name.compare(0, 14, ".array_witness") == 0) out.push_back(u);
    for (size_t k = 0; k < u->arity(); ++k) stack.push_back(u->arg(k));
  }
}

/* The clause with its fresh indices bound existentially. An index of a
   small finite sort (an enumeration, a few bits) is bound by the
   disjunction over the sort's values instead: z3 gives up on quantifiers
   over enumerations and may take long over bit-vectors. */
Term* bind_fresh_indices(TermManager& tm, Term* lemma, Term* clause, const TermList& fresh)
{
  // The lemmas-on-demand witness of a = b needs the binding only in the
  // lemma of a = b itself; any other lemma of that engine holds for every
  // value of it (an extensionality lemma of an equality between reads at
  // another witness too), so it stays a free constant there. The
  // equalities are those of the lemma as the engine gave it (clause may
  // be rewritten).
  std::set<std::string> equalities;
  std::vector<Term*> stack(1, lemma);
  std::set<Term*> seen;
  while (!stack.empty()) {
    Term* u = stack.back();
    stack.pop_back();
    if (!seen.insert(u).second) continue;
    if (tm.is_equal(u->symbol)) equalities.insert(".array_witness" + std::to_string(u->id));
    for (size_t k = 0; k < u->arity(); ++k) stack.push_back(u->arg(k));
  }
  TermList quantified;
  for (Term* k : fresh) {
    const std::string name = k->symbol->name;
    if (name.compare(0, 14, ".array_witness") == 0 && equalities.count(name) == 0) continue;
    Number size;
    TermList values;
    if (!tm.get_type_cardinality(k->get_type(), &size) || Number(16) < size ||
        !tm.get_type_values(k->get_type(), values)) {
      quantified.push_back(k);
      continue;
    }
    Term* cases = nullptr;
    for (Term* v : values) {
      Term* c = tm.substitute(clause, TermList{k}, TermList{v});
      cases = cases == nullptr ? c : tm.make_or(cases, c);
    }
    clause = cases;
  }
  return quantified.empty() ? clause : tm.existentially_quantify(clause, quantified);
}

struct Variant {
  const char* name;
  std::function<void(Configuration&)> set;
};

/* Run 0, 1 and 2 are the array modes with the manager's EUF solver, run 3
   is mode 1 with theory.euf.enabled off (the engine's own EUF solver): for
   the QF_ALIA and QF_ABV problems, whose atoms the other solvers decide
   without EUF (uninterpreted sorts and functions need it). */
void run_differential(const std::vector<Logic>& logics, int count, const std::vector<int>& runs, bool row_proofs)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  const int first = first_problem();
  std::vector<std::string> scripts;
  for (Logic logic : logics) {
    for (int i = first; i < first + count; ++i) {
      Problem p = make_problem(i, logic);
      scripts.push_back(z3_script(*p.tm, p.formula));
    }
  }
  const std::vector<int> expected = z3_answers(scripts);
  const std::vector<Variant> variants = {
      {"defaults", [](Configuration&) {}},
      {"proof_generation", [](Configuration& c) { c.proof_generation = true; }},
      {"lazy_lemmas", [](Configuration& c) { c.theory.arr.lazy_lemmas = true; }},
      {"lazy_lemmas, max_ext_lemmas 1",
       [](Configuration& c) {
         c.theory.arr.lazy_lemmas = true;
         c.theory.arr.max_ext_lemmas = 1;
       }},
      {"max_ext_lemmas 1", [](Configuration& c) { c.theory.arr.max_ext_lemmas = 1; }},
      {"enable_ext_polarity off", [](Configuration& c) { c.theory.arr.enable_ext_polarity = false; }},
      {"enable_ext_arg off", [](Configuration& c) { c.theory.arr.enable_ext_arg = false; }},
      {"enable_witness off", [](Configuration& c) { c.theory.arr.enable_witness = false; }},
  };
  std::vector<std::string> model_scripts, model_labels, lemma_scripts;
  std::set<std::string> lemmas_seen;
  std::map<std::string, int> rules;
  int answers[2] = {0, 0};
  const size_t lemma_limit = full_run() || lemma_run() ? ~size_t(0) : 40;
  for (int run : runs) {
    if (!run_selected(run)) continue;
    const int mode = run == 3 ? 1 : run;
    const std::string mode_name = run == 3 ? "1 (theory.euf.enabled off)" : std::to_string(mode);
    for (size_t vi = 0; vi < variants.size(); ++vi) {
      const Variant& variant = variants[vi];
      for (size_t li = 0; li < logics.size(); ++li) {
        const Logic logic = logics[li];
        if (run == 3 && logic != ALIA && logic != ABV) continue;
        for (int i = first; i < first + count; ++i) {
          if (lemma_run() && vi >= 2) continue;
          // the quick set of the other logics: the defaults and proofs only
          if (!full_run() && vi >= 2 && (logic != AX || vi != 2 + static_cast<size_t>(i + run) % (variants.size() - 2)))
            continue;
          const std::string label = std::string(logic_names[logic]) + ", mode " + mode_name + ", " +
                                    variant.name + ", problem " + std::to_string(i);
          SCOPED_TRACE(label);
          Problem p = make_problem(i, logic);
          Configuration config;
          config.model_generation = true;
          config.theory.arr.mode = mode;
          if (run == 3) config.theory.euf.enabled = false;
          variant.set(config);
          // the eager bit-vector solver gives no proofs
          if (logic == ABV && config.proof_generation) config.theory.bv.eager = false;
          Stack s(config, *p.tm);
          auto* arr = dynamic_cast<ArrSolverInterface*>(s.manager.solver_by_name("arr"));
          ASSERT_NE(arr, nullptr);
          // the lemmas-on-demand engine reads the values of the current
          // assignment through the manager's own computer
          EufModel model(*p.tm, s.manager, p.v);
          if (mode != 1) arr->set_model_computer(&model);
          s.cnf.convert(p.formula);
          const bool sat = s.sat.solve();
          const int want = expected[li * count + i - first];
          ASSERT_NE(want, -1);
          EXPECT_EQ(sat, want == 1) << scripts[li * count + i - first];
          ++answers[sat ? 1 : 0];
          // without the ext_arg condition the weak-equivalence engine never
          // tells arrays under a function apart, so their model values may
          // coincide
          const bool models_complete = config.theory.arr.enable_ext_arg || mode == 1 || p.v.f == nullptr;
          if (sat && want == 1 && models_complete) {
            model_scripts.push_back(z3_script(*p.tm, model_formula(s, arr, p)));
            model_labels.push_back(label);
          }
          if (!sat && config.proof_generation) check_lemma_proofs(s, arr, rules);
          for (const auto& lemma : s.manager.lemmas) {
            if (lemma_scripts.size() >= lemma_limit) break;
            Term* clause = p.tm->false_term;
            for (int32_t l : lemma) {
              Term* atom = s.sat.var_term(l >> 1);
              ASSERT_NE(atom, nullptr);
              Term* lit = (l & 1) ? p.tm->make_not(atom) : atom;
              clause = clause == p.tm->false_term ? lit : p.tm->make_or(clause, lit);
            }
            // an extensionality lemma holds for its fresh index as a
            // witness: the lemma with the index bound existentially is valid
            TermList fresh;
            collect_fresh_indices(clause, fresh);
            Term* defs;
            Term* exact = exact_const_arrays(*p.tm, clause, defs);
            clause = bind_fresh_indices(*p.tm, clause, exact, fresh);
            Term* negation = p.tm->make_not(clause);
            if (defs != p.tm->true_term) negation = p.tm->make_and(defs, negation);
            const std::string text = script_of(*p.tm, negation, !fresh.empty());
            if (lemmas_seen.insert(text).second) lemma_scripts.push_back(text);
          }
        }
      }
    }
  }
  const bool selected = first != 0 || getenv("TESK_ARR_RUNS") != nullptr;
  if (!selected) {
    EXPECT_GT(answers[0], 0);
    EXPECT_GT(answers[1], 0);
  }
  const std::vector<int> models = z3_answers(model_scripts);
  for (size_t k = 0; k < models.size(); ++k) EXPECT_EQ(models[k], 1) << model_labels[k] << "\n" << model_scripts[k];
  // a lemma's negation is small: a check that takes long is given up
  const std::vector<int> valid = z3_answers(lemma_scripts, 20000, true);
  for (size_t k = 0; k < valid.size(); ++k) EXPECT_EQ(valid[k], 0) << lemma_scripts[k];
  if (full_run() || lemma_run())
    printf("%d sat, %d unsat answers; %zu models and %zu distinct lemmas checked\n", answers[1], answers[0],
           model_scripts.size(), lemma_scripts.size());
  if (selected) return;
  EXPECT_GT(rules["arr-write"], 0);
  if (row_proofs) {
    EXPECT_GT(rules["arr-row"], 0);
  }
}

/* A write chain over const(e0) equals const(e1) only when e1 = e0, unless
   its writes cover every index of the finite index sort. Every mode knows;
   z3 gets it right only with the constant arrays defined index by index. */
TEST(ArrDpll, ConstantArraysOverFiniteIndexSorts)
{
  struct Case {
    const char* name;
    int values; /* 0: 2-bit vectors, else an enumeration of that many */
    bool sat;
  };
  const Case cases[] = {{"2-bit indices", 0, false}, {"three enumeration values", 3, false},
                        {"two enumeration values", 2, true}};
  const bool have_z3 = access("/usr/bin/z3", X_OK) == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int mode = 0; mode < 3; ++mode) {
      SCOPED_TRACE("mode " + std::to_string(mode));
      TermManager tm;
      Vocabulary v;
      v.logic = c.values == 0 ? ABV : AX;
      TermList at;  // the two written indices
      if (c.values == 0) {
        v.index = tm.get_bv_type(2);
        v.element = tm.get_bv_type(3);
        Term* zero = tm.make_bv_number(Number(0), 2);
        at = {zero, tm.make_bv_add(zero, tm.make_bv_number(Number(1), 2))};
      } else {
        std::vector<std::string> names;
        for (int k = 0; k < c.values; ++k) names.push_back("I" + std::to_string(k));
        v.index = tm.declare_enum_type("I", names);
        v.element = tm.get_simple_type("E");
        std::vector<Symbol*> values;
        tm.is_enum_type(v.index, &values);
        at = {tm.make_constant(values[0]), tm.make_constant(values[1])};
      }
      v.array = tm.get_array_type(v.index, v.element);
      for (const char* name : {"e0", "e1", "x"})
        v.elements.push_back(tm.make_constant(tm.declare_symbol(name, v.element)));
      v.element_constants = v.elements.size();
      Term *e0 = v.elements[0], *e1 = v.elements[1], *x = v.elements[2];
      Term* chain = tm.make_array_write(tm.make_array_write(tm.make_array_const(v.array, e0), at[0], x), at[1], x);
      Term* formula =
          tm.make_and(tm.make_equal(tm.make_array_const(v.array, e1), chain), tm.make_not(tm.make_equal(e1, e0)));
      Configuration config;
      config.model_generation = true;
      config.theory.arr.mode = mode;
      Stack s(config, tm);
      auto* arr = dynamic_cast<ArrSolverInterface*>(s.manager.solver_by_name("arr"));
      ASSERT_NE(arr, nullptr);
      EufModel model(tm, s.manager, v);
      if (mode != 1) arr->set_model_computer(&model);
      s.cnf.convert(formula);
      EXPECT_EQ(s.sat.solve(), c.sat);
      if (have_z3 && mode == 0) {
        EXPECT_EQ(z3_answers({z3_script(tm, formula)})[0], c.sat ? 1 : 0);
      }
    }
  }
}

TEST(ArrDpll, QfAxAgreesWithZ3WithModelsAndValidLemmas) { run_differential({AX}, problem_count(6), {0, 1, 2}, true); }

TEST(ArrDpll, ArithmeticAndBitVectorArraysAgreeWithZ3)
{
  run_differential({ALIA, ABV, AUFLIA}, problem_count(3), {0, 1, 2, 3}, false);
}

/* Small satisfiable problems whose models were wrong: each formula is
   built over the vocabulary of a generated problem (problem 1: the
   enumeration index sort {I0, I1}; problem 3: arrays of arrays). */
TEST(ArrDpll, SmallProblemsHaveModelsThatHold)
{
  if (access("/usr/bin/z3", X_OK) != 0) GTEST_SKIP() << "z3 is not installed";
  struct Case {
    const char* name;
    int vocabulary;
    std::function<Term*(TermManager&, const Vocabulary&)> formula;
  };
  const Case cases[] = {
      // the three index classes do not fit into two values; merging them
      // after the array check left the arrays' values unchecked
      {"a disequality over a two-value index sort", 1,
       [](TermManager& tm, const Vocabulary& v) {
         Term *i0 = v.indices[0], *i1 = v.indices[1], *i2 = v.indices[2];
         Term *e0 = v.elements[0], *e1 = v.elements[1], *e2 = v.elements[2];
         Term *a0 = v.arrays[0], *a1 = v.arrays[1], *a2 = v.arrays[2];
         Term* k0 = tm.make_array_const(v.array, e0);
         Term* k1 = tm.make_array_const(v.array, e1);
         Term* c1 = tm.make_not(tm.make_equal(a1, a0));
         Term* c2 = tm.make_not(tm.make_equal(k1, tm.make_array_write(k0, i0, tm.make_array_read(a1, i0))));
         Term* c3 = tm.make_or(
             tm.make_equal(tm.make_array_write(a0, i0, tm.make_array_read(a1, i1)),
                           tm.make_array_write(a1, i1, tm.make_array_read(a2, i2))),
             tm.make_not(tm.make_equal(a0, tm.make_array_write(tm.make_array_write(a2, i2, e1), i1, e2))));
         return tm.make_and(tm.make_and(c1, c2), c3);
       }},
      // const(a1) = const(a2) needs a1 = a2
      {"equal constant arrays of arrays", 3,
       [](TermManager& tm, const Vocabulary& v) {
         Term *a1 = v.arrays[1], *a2 = v.arrays[2];
         Term* same = tm.make_equal(tm.make_array_const(v.nested, a1), tm.make_array_const(v.nested, a2));
         return tm.make_and(same, tm.make_not(tm.make_equal(v.elements[0], tm.make_array_read(a1, v.indices[0]))));
       }},
  };
  std::vector<std::string> scripts, labels;
  for (const Case& c : cases) {
    for (int mode : {0, 1, 2}) {
      const std::string label = std::string(c.name) + ", mode " + std::to_string(mode);
      SCOPED_TRACE(label);
      Problem p = make_problem(c.vocabulary, AX);
      p.formula = c.formula(*p.tm, p.v);
      Configuration config;
      config.model_generation = true;
      config.theory.arr.mode = mode;
      Stack s(config, *p.tm);
      auto* arr = dynamic_cast<ArrSolverInterface*>(s.manager.solver_by_name("arr"));
      ASSERT_NE(arr, nullptr);
      EufModel model(*p.tm, s.manager, p.v);
      if (mode != 1) arr->set_model_computer(&model);
      s.cnf.convert(p.formula);
      ASSERT_TRUE(s.sat.solve());
      scripts.push_back(script_of(*p.tm, model_formula(s, arr, p)));
      labels.push_back(label);
    }
  }
  const std::vector<int> answers = z3_answers(scripts);
  for (size_t k = 0; k < answers.size(); ++k) EXPECT_EQ(answers[k], 1) << labels[k] << "\n" << scripts[k];
}

}  // namespace

