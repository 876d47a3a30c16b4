/* The solver environment: its error messages, the assertion stack under
   both kinds of incrementality, assumptions, interpolants, models,
   enumeration, text and statistics, and the recovery after an
   interrupted check. */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "smt/TerminationTest.h"
#include "smt/env/Environment.h"
#include "smt/model/ModelStore.h"

using namespace tblt;

namespace {

Configuration config_with(const std::function<void(Configuration&)>& set)
{
  Configuration c;
  c.model_generation = true;
  set(c);
  return c;
}

/* An environment with Boolean a, b, c and Int x, y declared. */
struct Env {
  explicit Env(const Configuration& c) : env(c), tm(*env.get_term_manager())
  {
    for (const char* n : {"a", "b", "c"}) env.declare_function(n, tm.bool_type);
    for (const char* n : {"x", "y"}) env.declare_function(n, tm.int_type);
  }
  Term* t(const std::string& text) { return env.parse_terms(text); }
  void assert_text(const std::string& text) { env.assert_formula(t(text)); }
  Environment env;
  TermManager& tm;
};

std::string error_of(const std::function<void()>& f)
{
  try {
    f();
  } catch (const Exception& e) {
    return e.what();
  }
  return "(no error)";
}

uintptr_t word(Term* t, bool negated) { return reinterpret_cast<uintptr_t>(t) | (negated ? 1 : 0); }

/* Fires on its n-th poll and never again. */
class StopAfter : public TerminationTest {
 public:
  explicit StopAfter(int n) : left(n) {}
  bool active() const override { return true; }
  void check() override
  {
    if (left > 0 && --left == 0) throw terminated("user-requested termination");
  }
  int left;
};

}  // namespace

TEST(EnvTest, ErrorMessages)
{
  const Configuration plain = config_with([](Configuration&) {});
  const Configuration no_models = config_with([](Configuration& c) { c.model_generation = false; });
  const Configuration itp = config_with([](Configuration& c) {
    c.interpolation = true;
    c.proof_generation = true;
  });
  const Configuration proofs = config_with([](Configuration& c) { c.proof_generation = true; });
  struct Case {
    const char* name;
    const Configuration* config;
    std::function<void(Env&)> run;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"pop without point", &plain, [](Env& e) { e.env.pop_backtrack_point(); }, "no backtrack points to pop"},
      {"pop with formulas only", &plain,
       [](Env& e) {
         e.assert_text("a");
         e.env.solve();
         e.assert_text("b");
         e.env.pop_backtrack_point();
       },
       "no backtrack points to pop"},
      {"assumption not an atom", &plain,
       [](Env& e) { e.env.solve_with_assumptions({word(e.t("(and a b)"), false)}); },
       "assumptions can only be literals"},
      {"assumption a negation term", &plain,
       [](Env& e) { e.env.solve_with_assumptions({word(e.t("(not a)"), false)}); },
       "assumptions can only be literals"},
      {"model without model generation", &no_models,
       [](Env& e) {
         e.assert_text("a");
         e.env.solve();
         e.env.get_model_value(e.t("a"));
       },
       "model generation not enabled"},
      {"model after unsat", &plain,
       [](Env& e) {
         e.assert_text("(and a (not a))");
         e.env.solve();
         e.env.model_begin();
       },
       "model generation not enabled"},
      {"group without interpolation", &plain, [](Env& e) { e.env.create_itp_group(); },
       "Interpolation not enabled in this environment"},
      {"interpolant without interpolation", &plain, [](Env& e) { e.env.get_interpolant({0}); },
       "Interpolation not enabled in this environment"},
      {"interpolant after sat", &itp,
       [](Env& e) {
         e.env.set_itp_group(e.env.create_itp_group());
         e.assert_text("a");
         e.env.solve();
         e.env.get_interpolant({0});
       },
       "the environment status is not UNSAT"},
      {"group past the issued ones", &itp,
       [](Env& e) {
         e.env.create_itp_group();
         e.env.create_itp_group();
         e.env.set_itp_group(2);
       },
       "Invalid interpolation group"},
      {"negative group", &itp, [](Env& e) { e.env.set_itp_group(-1); }, "Invalid interpolation group"},
      {"assert without group", &itp, [](Env& e) { e.assert_text("a"); },
       "Interpolation enabled, but no interpolation group set"},
      {"core without store", &plain, [](Env& e) { e.env.unsat_core_begin(); }, "unsat core generation not enabled"},
      {"extractor without store", &plain, [](Env& e) { e.env.set_unsat_core_extractor(nullptr); },
       "unsat core generation not enabled"},
      {"all-SAT with proofs", &proofs, [](Env& e) { e.env.all_sat(nullptr, {}, 2); },
       "allsat is not compatible with proof generation"},
      {"diversify with proofs", &proofs, [](Env& e) { e.env.diversify(nullptr, {}); },
       "diversification is not compatible with proof generation"},
      {"diversify without models", &no_models, [](Env& e) { e.env.diversify(nullptr, {}); },
       "model generation must be enabled for diversification"},
      {"preferred phase of a non-constant", &plain, [](Env& e) { e.env.set_preferred_phase(e.t("(< x y)"), 0); },
       "only Boolean constants can be set as preferred for branching"},
      {"unknown type", &plain, [](Env& e) { e.env.get_type("S"); }, "Undeclared type: S"},
      {"not an enum", &plain,
       [](Env& e) {
         e.env.declare_type("S");
         e.env.get_enum_type("S");
       },
       "Not an enum type: S"},
      {"type twice", &plain,
       [](Env& e) {
         e.env.declare_type("S");
         e.env.declare_enum_type("S", {"u", "v"});
       },
       "Already-declared type: S"},
      {"annotations of another length", &plain,
       [](Env& e) {
         std::ostringstream out;
         e.env.print_annotated_terms(out, {e.t("a")}, {});
       },
       "terms and annotations must have the same size"},
      {"assertions script to an unwritable path", &plain,
       [](Env& e) {
         e.assert_text("a");
         e.env.write_assertions_script("/nonexistent-dir/out.smt2");
       },
       "can't open file `/nonexistent-dir/out.smt2' for writing"},
  };
  for (const Case& c : cases) {
    Env e(*c.config);
    EXPECT_EQ(error_of([&] { c.run(e); }), c.message) << c.name;
  }
  // API-call tracing is refused, not silently skipped
  Configuration traced;
  traced.debug.api_call_trace = 1;
  EXPECT_NE(error_of([&] { Environment env(traced); }).find("debug.api_call_trace"), std::string::npos);
  Environment untraced(traced, false);
}

TEST(EnvTest, StackUnderBothIncrementalities)
{
  for (bool shallow : {false, true}) {
    for (int cores : {0, 1, 3}) {
      SCOPED_TRACE(std::string("shallow ") + (shallow ? "on" : "off") + ", cores " + std::to_string(cores));
      Env e(config_with([&](Configuration& c) {
        c.shallow_incrementality = shallow;
        c.unsat_core_generation = cores;
        c.proof_generation = cores == 1;
      }));
      // a formula that simplifies to false, asserted first, decides the answer
      e.env.push_backtrack_point();
      e.env.assert_formula(e.tm.false_term);
      EXPECT_EQ(e.env.solve(), 0);
      e.env.pop_backtrack_point();
      e.assert_text("(or a b)");
      EXPECT_EQ(e.env.solve(), 1);
      e.env.push_backtrack_point();
      e.assert_text("(not a)");
      e.env.push_backtrack_point();
      EXPECT_EQ(e.env.num_backtrack_points(), 2u);
      e.env.pop_backtrack_point();  // pending: the solver is untouched
      EXPECT_EQ(e.env.committed_count(), 1u);
      e.assert_text("(not b)");
      EXPECT_EQ(e.env.solve(), 0);
      EXPECT_EQ(e.env.solve(), 0);
      EXPECT_NE(e.env.unsat_level(), -1);
      if (shallow) {
        ASSERT_EQ(e.env.backtrack_labels().size(), 1u);
        EXPECT_STREQ(e.env.backtrack_labels()[0]->symbol->name, ".btlabel2");  // numbers are not reused
      }
      e.env.pop_backtrack_point();
      EXPECT_EQ(e.env.unsat_level(), -1);
      EXPECT_EQ(e.env.solve(), 1);
      e.env.push_backtrack_point();
      e.assert_text("(and (not a) (not b))");
      EXPECT_EQ(e.env.solve(), 0);
      if (shallow) {
        EXPECT_STREQ(e.env.backtrack_labels()[0]->symbol->name, ".btlabel3");
      }
      e.env.pop_backtrack_point();
      e.assert_text("(not a)");
      EXPECT_EQ(e.env.solve(), 1);
      EXPECT_EQ(e.env.get_model_value(e.t("b")), e.tm.true_term);
      e.env.reset();
      EXPECT_EQ(e.env.last_result(), -1);
      EXPECT_EQ(e.env.num_backtrack_points(), 0u);
      e.assert_text("(and a (not a))");
      EXPECT_EQ(e.env.solve(), 0);
    }
  }
}

TEST(EnvTest, DisabledSolverKeepsLastResult)
{
  Env e(config_with([](Configuration&) {}));
  e.assert_text("a");
  EXPECT_EQ(e.env.solve(), 1);
  Configuration off;
  off.debug.solver_enabled = false;
  Environment disabled(off);
  EXPECT_EQ(disabled.solve(), -1);
  EXPECT_EQ(disabled.all_sat(nullptr, {}, 2), -1);
  EXPECT_EQ(disabled.last_result(), -1);
}

TEST(EnvTest, AssumptionsAndFailedAssumptions)
{
  for (bool propagation : {false, true}) {
    Env e(config_with([&](Configuration& c) { c.preprocessor.toplevel_propagation = propagation; }));
    e.assert_text("(=> a (< x y))");
    e.assert_text("(=> b (< y x))");
    Term* a = e.t("a");
    Term* b = e.t("b");
    Term* c = e.t("c");
    EXPECT_EQ(e.env.solve_with_assumptions({word(a, false), word(c, true)}), 1);
    EXPECT_EQ(e.env.get_model_value(c), e.tm.false_term);
    EXPECT_EQ(e.env.solve_with_assumptions({word(a, false), word(c, false), word(b, false)}), 0);
    std::vector<uintptr_t> failed(e.env.unsat_assumptions_begin(), e.env.unsat_assumptions_end());
    std::sort(failed.begin(), failed.end());
    std::vector<uintptr_t> expected = {word(a, false), word(b, false)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(failed, expected);
    // a negated assumption comes back negated
    e.assert_text("(not c)");
    EXPECT_EQ(e.env.solve_with_assumptions({word(c, false)}), 0);
    failed.assign(e.env.unsat_assumptions_begin(), e.env.unsat_assumptions_end());
    EXPECT_EQ(failed, std::vector<uintptr_t>{word(c, false)});
    // an answer under assumptions leaves the formulas satisfiable
    EXPECT_EQ(e.env.unsat_level(), -1);
    EXPECT_EQ(e.env.solve(), 1);
    // an unsatisfiable environment answers at once, with no failed assumption
    e.assert_text("(< x x)");
    EXPECT_EQ(e.env.solve(), 0);
    EXPECT_EQ(e.env.solve_with_assumptions({word(a, true)}), 0);
    EXPECT_TRUE(e.env.unsat_assumptions_begin() == e.env.unsat_assumptions_end());
  }
}

TEST(EnvTest, InterpolantsAndTrivialConflicts)
{
  Env e(config_with([](Configuration& c) {
    c.interpolation = true;
    c.proof_generation = true;
    c.preprocessor.toplevel_propagation = false;
  }));
  const int32_t ga = e.env.create_itp_group();
  const int32_t gb = e.env.create_itp_group();
  e.env.set_itp_group(ga);
  e.assert_text("(and (< x y) (or a (< y x)))");
  e.env.set_itp_group(gb);
  e.assert_text("(and (not a) (< y 0))");
  EXPECT_EQ(e.env.solve(), 0);
  Term* itp = e.env.get_interpolant({ga});
  // A implies I, I and B unsatisfiable: checked by the environment itself
  for (int side = 0; side < 2; ++side) {
    Environment check(Configuration(), e.env.get_term_manager());
    check.assert_formula(side == 0 ? e.t("(and (< x y) (or a (< y x)))") : e.t("(and (not a) (< y 0))"));
    check.assert_formula(side == 0 ? e.tm.make_not(itp) : itp);
    EXPECT_EQ(check.solve(), 0) << side;
  }
  // a formula that simplifies to false decides the interpolant alone
  Env t(config_with([](Configuration& c) {
    c.interpolation = true;
    c.proof_generation = true;
    c.preprocessor.toplevel_propagation = false;
  }));
  for (int i = 0; i < 3; ++i) t.env.create_itp_group();
  t.env.set_itp_group(0);
  t.assert_text("a");
  t.env.set_itp_group(2);
  t.assert_text("(and b (not b))");
  EXPECT_EQ(t.env.solve(), 0);
  EXPECT_EQ(t.env.get_interpolant({0, 2}), t.tm.false_term);
  EXPECT_EQ(t.env.get_interpolant({0}), t.tm.true_term);
}

TEST(EnvTest, UnsatCoresAreUnsatisfiableSubsets)
{
  for (int mode : {1, 2, 3}) {
    Env e(config_with([&](Configuration& c) {
      c.unsat_core_generation = mode;
      c.proof_generation = mode != 3;
    }));
    const std::vector<std::string> texts = {"(< x y)", "(or a b)", "(< y x)", "(=> a c)"};
    TermList formulas;
    for (const std::string& s : texts) {
      formulas.push_back(e.t(s));
      e.env.assert_formula(formulas.back());
    }
    ASSERT_EQ(e.env.solve(), 0) << mode;
    TermList core;
    for (auto i = e.env.unsat_core_begin(); i != e.env.unsat_core_end(); ++i) core.push_back(i->key);
    Environment check(Configuration(), e.env.get_term_manager());
    for (Term* f : core) {
      EXPECT_NE(std::find(formulas.begin(), formulas.end(), f), formulas.end()) << mode;
      check.assert_formula(f);
    }
    EXPECT_EQ(check.solve(), 0) << mode;
  }
}

TEST(EnvTest, AllSatAndDiversification)
{
  Env e(config_with([](Configuration&) {}));
  e.assert_text("(or a b)");
  struct Count : AllSatModelFoundHook {
    int models = 0;
    bool model_found(const std::vector<uintptr_t>&) override { return ++models, true; }
  } count;
  EXPECT_EQ(e.env.all_sat(&count, {e.t("a"), e.tm.make_not(e.t("b"))}, 2), 3);
  EXPECT_EQ(count.models, 3);
  EXPECT_EQ(e.env.solve(), 0);  // every model is blocked until a pop
  Env d(config_with([](Configuration&) {}));
  d.assert_text("(and (<= 0 x) (<= x 2) (or a b))");
  EXPECT_EQ(d.env.diversify(nullptr, {d.t("x"), d.t("a")}), 6);
  Env one(config_with([](Configuration&) {}));
  one.assert_text("(or a b)");
  struct First : ModelFoundHook {
    bool model_found(ModelStore::iterator, ModelStore::iterator) override { return false; }
  } first;
  EXPECT_EQ(one.env.diversify(&first, {one.t("a")}), 1);
  TermList stack;
  one.env.get_assertions(stack);
  EXPECT_EQ(stack.size(), 1u);  // no blocking clause
  EXPECT_EQ(one.env.diversify(nullptr, {}), 1);
}

TEST(EnvTest, InterruptedCheckAnswersAsAFreshOne)
{
  for (bool shallow : {false, true}) {
    Env e(config_with([&](Configuration& c) { c.shallow_incrementality = shallow; }));
    e.assert_text("(or a b)");
    e.env.push_backtrack_point();
    e.assert_text("(and (< x y) (or (not a) (< y x)))");
    EXPECT_EQ(e.env.solve(), 1);
    e.env.push_backtrack_point();
    e.assert_text("(not b)");
    StopAfter stop(1);
    e.env.set_termination_test(&stop);
    EXPECT_EQ(error_of([&] { e.env.solve(); }), "user-requested termination");
    EXPECT_TRUE(e.env.interrupted());
    EXPECT_EQ(e.env.last_result(), -1);
    EXPECT_EQ(e.env.solve(), 0);
    EXPECT_FALSE(e.env.interrupted());
    if (shallow) {
      // one label per backtrack point, made by the recommit
      ASSERT_EQ(e.env.backtrack_labels().size(), 2u);
      EXPECT_STREQ(e.env.backtrack_labels()[1]->symbol->name, ".btlabel2");
    }
    e.env.pop_backtrack_point();
    EXPECT_EQ(e.env.solve(), 1);
    e.env.pop_backtrack_point();
    e.assert_text("(not a)");
    EXPECT_EQ(e.env.solve(), 1);
    EXPECT_EQ(e.env.get_model_value(e.t("b")), e.tm.true_term);
  }
}

TEST(EnvTest, TextInAndOut)
{
  Env e(config_with([](Configuration&) {}));
  // the closing brackets come from the third source: no newline needed
  Term* f = e.t("(and a (< x 3)) b");
  EXPECT_EQ(f, e.tm.make_and(e.t("(and a (< x 3))"), e.t("b")));
  e.assert_text("a");
  e.env.push_backtrack_point();
  e.assert_text("b");
  std::ostringstream dump;
  e.env.dump_assertions(dump);
  EXPECT_EQ(dump.str(), "a\n----- 1 -----\nb\n\n");
  EXPECT_EQ(e.env.term_to_string(e.t("(<= x 3)")), "(<= x 3)");
  TermList terms;
  std::vector<Environment::Annotation> notes;
  e.env.parse_annotated_terms("(declare-fun p () Bool)(assert (! p :named n1))(assert (! (not p) :named n2 :source s))", terms,
                              notes);
  ASSERT_EQ(terms.size(), 3u);
  EXPECT_EQ(notes[0], Environment::Annotation("named", "n1"));
  EXPECT_EQ(notes[1], Environment::Annotation("named", "n2"));
  // statistics: every counter, named from :cnf-variables on
  Env s(config_with([](Configuration&) {}));
  Environment::StatsList fresh = s.env.get_search_stats();
  ASSERT_GE(fresh.size(), 13u);
  EXPECT_EQ(fresh[0].first, ":cnf-variables");
  EXPECT_EQ(fresh[2].first, ":cnf-clauses");
  EXPECT_EQ(fresh[3].first, ":sat-checks");
  EXPECT_EQ(fresh[12].first, ":sat-theory-conflicts");
  for (size_t i = 0; i < 13; ++i) EXPECT_EQ(fresh[i].second, "0") << fresh[i].first;
  s.assert_text("(and (or a b) (< x y))");
  s.env.solve();
  std::ostringstream out;
  s.env.write_search_stats(out, "# ");
  EXPECT_EQ(out.str().compare(0, 17, "# :cnf-variables "), 0) << out.str();
  EXPECT_NE(s.env.get_search_stats()[0].second, "0");
  for (const auto& kv : s.env.get_search_stats())
    EXPECT_EQ(kv.first.find(' '), std::string::npos) << kv.first;
}

TEST(EnvTest, SharedModelOutlivesTheNextCheck)
{
  for (bool free_inputs : {false, true}) {
    Env e(config_with([&](Configuration& c) { c.preprocessor.free_input_propagation = free_inputs; }));
    e.assert_text("(and (< x y) (or a (= y 7)))");
    ASSERT_EQ(e.env.solve(), 1);
    ModelStore* kept = e.env.get_model_store();
    ASSERT_NE(kept, nullptr);
    kept->retain();
    e.assert_text("(< y x)");
    EXPECT_EQ(e.env.solve(), 0);
    EXPECT_EQ(e.env.get_model_store(), nullptr);
    e.env.reset();  // the search the model came from is gone
    Number vx, vy;
    ASSERT_TRUE(e.tm.is_number(kept->get_value(e.t("x"))->symbol, &vx));
    ASSERT_TRUE(e.tm.is_number(kept->get_value(e.t("y"))->symbol, &vy));
    EXPECT_TRUE(vx < vy);
    kept->release();
  }
}

TEST(EnvTest, TheoryLemmasGcAndTermServices)
{
  Env e(config_with([](Configuration& c) { c.dpll.store_tlemmas = true; }));
  e.assert_text("(and (or (< x y) a) (or (< y x) a) (not a))");
  EXPECT_EQ(e.env.solve(), 0);
  size_t lemmas = 0;
  for (auto i = e.env.tlemmas_begin(); i != e.env.tlemmas_end(); ++i) {
    // every stored lemma is valid
    Environment check(Configuration(), e.env.get_term_manager());
    check.assert_formula(e.tm.make_not(*i));
    EXPECT_EQ(check.solve(), 0) << term_to_string(*i);
    ++lemmas;
  }
  EXPECT_GT(lemmas, 0u);
  Env plain(config_with([](Configuration&) {}));
  plain.assert_text("(< x y)");
  EXPECT_EQ(plain.env.solve(), 1);
  EXPECT_TRUE(plain.env.tlemmas_begin() == plain.env.tlemmas_end());
  // garbage collection keeps the stack and commits it again
  plain.env.push_backtrack_point();
  plain.assert_text("(< y x)");
  TermSet roots;
  for (const char* n : {"a", "b", "x", "y"}) roots.find_or_insert(plain.t(n));
  plain.env.gc(roots);
  EXPECT_EQ(plain.env.num_backtrack_points(), 1u);
  EXPECT_EQ(plain.env.solve(), 0);
  plain.env.pop_backtrack_point();
  EXPECT_EQ(plain.env.solve(), 1);
  // substitution and simplification
  TermMap map;
  map.find_or_insert(plain.t("x")).first->value = plain.t("y");
  EXPECT_EQ(plain.env.apply_substitution(plain.t("(and a (< x y))"), map), plain.tm.false_term);
  Term* s = plain.env.simplify(plain.t("(and (= x 3) (< x y) b)"), {}, true);
  EXPECT_EQ(s, plain.t("(< 3 y)"));
}

TEST(EnvTest, ChecksUnderAssumptionsSeeFormulasBelowBacktrackPoints)
{
  // under shallow incrementality a formula after a push is guarded by the
  // point's label: every kind of check must assume the label false
  Env e(config_with([](Configuration& c) { c.shallow_incrementality = true; }));
  e.assert_text("(or a b)");
  e.env.push_backtrack_point();
  e.assert_text("(not a)");
  EXPECT_EQ(e.env.solve_with_assumptions({word(e.t("b"), true)}), 0);
  std::vector<uintptr_t> failed(e.env.unsat_assumptions_begin(), e.env.unsat_assumptions_end());
  EXPECT_EQ(failed, std::vector<uintptr_t>{word(e.t("b"), true)});  // never a label
  EXPECT_EQ(e.env.diversify(nullptr, {e.t("a"), e.t("b")}), 1);
  e.env.pop_backtrack_point();
  EXPECT_EQ(e.env.solve_with_assumptions({word(e.t("b"), true)}), 1);
}

TEST(EnvTest, AssumptionsOnReplacedFreeInputsAreRefused)
{
  // b is a free input of the first formula, which free-input propagation
  // replaced: assuming b would be ignored and answer "sat"
  Configuration c;
  c.preprocessor.free_input_propagation = true;
  Environment env(c);
  std::istringstream decls("(declare-fun b () Bool)(declare-fun u () (_ BitVec 4))(declare-fun w () (_ BitVec 4))");
  env.parse_script(decls);
  env.assert_formula(env.parse_terms("(or (= (bvadd u w) #x1) (not b))"));
  EXPECT_EQ(env.solve(), 1);
  env.assert_formula(env.parse_terms("(and (= u #x1) (= w #x1))"));
  Term* b = env.parse_terms("b");
  EXPECT_EQ(error_of([&] { env.solve_with_assumptions({word(b, false)}); }),
            "assumptions over inputs replaced by free-input propagation are not supported: b (set "
            "preprocessor.free_input_propagation to false)");
}

TEST(EnvTest, LaterFormulasOverReplacedFreeInputs)
{
  // each later formula mentions inputs of a term that free-input
  // propagation replaced earlier: the replacement must stay sound
  struct Case {
    // a formula, "push" or "pop", and the answer of a check after it
    std::vector<std::pair<const char*, int>> steps;
  };
  const std::vector<Case> cases = {
      {{{"(or (= (bvadd u w) #x1) (not b))", 1}, {"(and (= u #x1) (= w #x1))", 1}, {"b", 0}}},
      {{{"(or (= (bvadd u w) #x1) (not b))", 1}, {"(and (= u #x1) (= w #x1) b)", 0}}},
      {{{"(or (= (bvadd u w) #x1) (not b))", 1}, {"b", 1}, {"(= u #x1)", 1}, {"(= w #x1)", 0}}},
      {{{"(= (bvneg (bvadd u w)) #x3)", 1}, {"(= u #x0)", 1}, {"(= w #x0)", 0}}},
      {{{"push", 1}, {"(or (= (bvmul #xd u) w) b)", 1}}},
      // the search holds a value of b from an earlier assumption
      {{{"b", -2}, {"(or (= (bvmul #xd u) w) b)", 1}}},
      {{{"b", -2}, {"push", 1}, {"b", -1}, {"(or (= (bvmul #xd u) w) b)", 1}}},
      // and of u from a formula taken back
      {{{"push", 1}, {"(= (bvand u w) #x3)", 1}, {"pop", 1}, {"(= (bvor (bvand u w) #x1) #x3)", 1}}},
      // a formula that is a lone input uses it
      {{{"b", 1}, {"(and (= u #x1) (not b))", 0}}},
  };
  for (bool toplevel : {true, false}) {
    for (const Case& c : cases) {
      Configuration config;
      config.model_generation = true;
      config.preprocessor.free_input_propagation = true;
      config.preprocessor.toplevel_propagation = toplevel;
      Environment env(config);
      std::istringstream decls(
          "(declare-fun b () Bool)(declare-fun u () (_ BitVec 4))(declare-fun w () (_ BitVec 4))");
      env.parse_script(decls);
      std::string trace;
      for (const auto& s : c.steps) {
        trace += std::string(" ") + s.first;
        if (std::string(s.first) == "push") {
          env.push_backtrack_point();
        } else if (std::string(s.first) == "pop") {
          env.pop_backtrack_point();
        } else if (s.second < 0) {
          // a check assuming the formula (a lone variable) true (-1) or false (-2)
          Term* a = env.parse_terms(s.first);
          EXPECT_EQ(env.solve_with_assumptions({word(a, s.second == -2)}), 1) << trace;
          continue;
        } else {
          env.assert_formula(env.parse_terms(s.first));
        }
        const int answer = env.solve();
        if (answer != s.second) {
          ADD_FAILURE() << "answer " << answer << ", top-level " << toplevel << ":" << trace;
          break;  // the rest of this case builds on the wrong answer
        }
        if (s.second != 1) continue;
        for (const char* n : {"u", "w", "b"}) {
          EXPECT_NO_THROW(env.get_model_value(env.parse_terms(n))) << trace;
        }
        TermList stack;
        env.get_assertions(stack);
        for (Term* f : stack) {
          EXPECT_EQ(env.get_model_value(f), env.get_term_manager()->true_term) << trace;
        }
      }
    }
  }
}

TEST(EnvTest, ArrayModelsUnderTopLevelPropagation)
{
  const char* decls =
      "(declare-sort U 0)(declare-sort E 0)(declare-fun v0 () U)(declare-fun v1 () U)"
      "(declare-fun v2 () U)(declare-fun v3 () U)(declare-fun a0 () (Array U E))"
      "(declare-fun a1 () (Array U E))(declare-fun e0 () E)";
  const std::vector<const char*> formulas = {
      "(not (= e0 (select (store a1 v1 e0) v0)))",
      "(or (= a1 a0) (not (= v0 v2)))",
      "(= (select (store a1 v2 (select a1 v2)) v3) e0)",
  };
  for (bool shallow : {false, true}) {
    for (bool toplevel : {true, false}) {
      Configuration config;
      config.model_generation = true;
      config.shallow_incrementality = shallow;
      config.preprocessor.toplevel_propagation = toplevel;
      Environment env(config);
      std::istringstream in(decls);
      env.parse_script(in);
      for (const char* f : formulas) env.assert_formula(env.parse_terms(f));
      ASSERT_EQ(env.solve(), 1);
      for (const char* f : formulas) {
        std::string value;
        try {
          value = term_to_string(env.get_model_value(env.parse_terms(f)));
        } catch (const Exception& e) {
          value = e.what();
        }
        EXPECT_EQ(value, "`true`") << f << ", shallow " << shallow << ", top-level " << toplevel;
      }
    }
  }
}

/* The array class's stores carry elements that are reads of the arrays
   themselves (a0 = a1 here): completing the model must give those reads
   values and keep the stores, not collapse the arrays to a constant. */
TEST(EnvTest, ArrayModelsKeepStoresWithElementsReadFromThemselves)
{
  const char* decls =
      "(declare-sort I 0)(declare-sort E 0)(declare-fun i0 () I)(declare-fun i1 () I)"
      "(declare-fun i2 () I)(declare-fun e0 () E)(declare-fun e1 () E)(declare-fun e2 () E)"
      "(declare-fun a0 () (Array I E))(declare-fun a1 () (Array I E))";
  const std::vector<const char*> formulas = {
      "(or (= a0 a1) (= e0 (select (store a0 i2 e0) i0)))",
      "(not (= (select (store a0 i0 e1) i2) e2))",
      "(not (and (= i1 i0) (= (select a0 i2) (select a1 i0))))",
  };
  for (bool shallow : {false, true}) {
    Configuration config;
    config.model_generation = true;
    config.shallow_incrementality = shallow;
    Environment env(config);
    std::istringstream in(decls);
    env.parse_script(in);
    for (const char* f : formulas) env.assert_formula(env.parse_terms(f));
    ASSERT_EQ(env.solve(), 1);
    for (const char* f : formulas) {
      std::string value;
      try {
        value = term_to_string(env.get_model_value(env.parse_terms(f)));
      } catch (const Exception& e) {
        value = e.what();
      }
      EXPECT_EQ(value, "`true`") << f << ", shallow " << shallow;
    }
  }
}

TEST(EnvTest, IntegerArrayModelsHoldForClausesAssertedOneByOne)
{
  const char* decls =
      "(declare-fun b0 () Bool)(declare-fun v0 () Int)(declare-fun v1 () Int)"
      "(declare-fun v2 () Int)(declare-fun v3 () Int)(declare-fun f (Int) Int)"
      "(declare-fun p (Int) Bool)(declare-fun a0 () (Array Int Int))"
      "(declare-fun a1 () (Array Int Int))";
  const std::vector<const char*> formulas = {
      "(p v2)",
      "(= (* 3 (f v2)) (select a0 v1))",
      "b0",
      "(<= v1 v1)",
      "(not (>= (select (store a0 v1 v1) (* 0 v0)) (+ v0 v1)))",
      "(or (not (= a0 a1)) (p (select a0 2)) (<= (* (- 2) v2) v3))",
      "(or (<= (* 3 v2) v1) (not (= a0 a1)))",
      "(< (select a0 (+ v2 v1)) (select a0 v3))",
      "(or (= (store a1 v0 v0) (store a0 v0 v0)) (p 2))",
      "(or (= 0 (select a0 v3)) (= v3 (select a1 v0)))",
      "(>= 2 (select a0 v0))",
  };
  for (bool toplevel : {true, false}) {
    Configuration config;
    config.model_generation = true;
    config.preprocessor.toplevel_propagation = toplevel;
    Environment env(config);
    std::istringstream in(decls);
    env.parse_script(in);
    for (const char* f : formulas) env.assert_formula(env.parse_terms(f));
    ASSERT_EQ(env.solve(), 1);
    for (const char* f : formulas) {
      std::string value;
      try {
        value = term_to_string(env.get_model_value(env.parse_terms(f)));
      } catch (const Exception& e) {
        value = e.what();
      }
      EXPECT_EQ(value, "`true`") << f << ", top-level propagation " << toplevel;
    }
  }
}
