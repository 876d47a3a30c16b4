/* Fixture of the trace tests: a small flattened model with every kind of
   symbol a trace keeps (booleans, an enumeration, a word, an array,
   a frozen variable, an input, defines of several categories), the trace
   package up, and helpers that name symbols and values by their text. */
#ifndef TESK_BASE_CORE_TRACE_TESTS_TRACE_ENV_H
#define TESK_BASE_CORE_TRACE_TESTS_TRACE_ENV_H

#include <map>
#include <string>
#include <vector>

#include "base/core/compile/tests/compile_model_env.h"
#include "base/core/trace/Trace.h"
#include "base/core/trace/TraceEval.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/trace/TraceOpt.h"
#include "base/core/trace/TraceUtils.h"
#include "base/core/trace/trace.h"
#include "base/core/utils/WordNumberMgr.h"

static const char* const TRACE_MODEL =
    "MODULE main\n"
    "VAR x : boolean; y : boolean; e : {a, b, c}; w : unsigned word[4];\n"
    "    arr : array 0..1 of boolean;\n"
    "FROZENVAR f : 0..3;\n"
    "IVAR i : boolean;\n"
    "DEFINE sd := x & e = a;\n"
    "       id := !i;\n"
    "       sid := x & i;\n"
    "       nd := next(y);\n"
    "       snd := x xor next(x);\n"
    "       ws := w + 0ud4_1;\n"
    "       c1 := 3;\n"
    "ASSIGN next(x) := !x;\n";

class TraceTest : public CompileModelTest {
 protected:
  std::map<std::string, node_ptr> symbols_by_name;
  std::vector<Trace_ptr> owned;

  void SetUp() override
  {
    CompileModelTest::SetUp();
    ASSERT_TRUE(flatten_into_env(TRACE_MODEL)) << take_err();
    SymbTableIter iter;
    for (SymbTable_gen_iter(st, &iter, SYMB_KIND_ALL); !SymbTable_iter_is_end(st, &iter);
         SymbTable_iter_next(st, &iter)) {
      node_ptr s = SymbTable_iter_get_symbol(st, &iter);
      symbols_by_name[str(s)] = s;
    }
    bring_up(TracePkg_init, TracePkg_quit);
    bring_up([] {}, [this] {
      for (Trace_ptr t : owned) Trace_destroy(t);
      owned.clear();
    });
  }

  TraceMgr_ptr mgr() { return TraceMgr_get(env); }

  node_ptr sym(const std::string& name)
  {
    auto it = symbols_by_name.find(name);
    EXPECT_TRUE(it != symbols_by_name.end()) << name;
    return it == symbols_by_name.end() ? Nil : it->second;
  }

  node_ptr T() { return ExprMgr_true(em); }
  node_ptr F() { return ExprMgr_false(em); }
  node_ptr number(int v) { return n(NUMBER, NODE_FROM_INT(v)); }
  node_ptr word(uint64_t v, int width = 4)
  {
    WordNumberMgr_ptr words = WordNumberMgr_get(env);
    return n(NUMBER_UNSIGNED_WORD, (node_ptr)WordNumberMgr_integer_to_word_number(words, v, width));
  }
  /* An enumeration constant of the model. */
  node_ptr constant(const std::string& name) { return sym(name); }

  /* Every symbol of the model (variables, defines, the array), in table
     order. */
  NodeList_ptr all_symbols()
  {
    SymbTableIter iter;
    SymbTable_gen_iter(st, &iter, SYMB_KIND_VARS | SYMB_KIND_DEFINE | SYMB_KIND_VARIABLE_ARRAY);
    return SymbTable_iter_to_list(st, iter);
  }

  /* A volatile trace over every symbol, freed at tear-down. */
  Trace_ptr make_trace(TraceType type = TRACE_TYPE_CNTEXAMPLE, boolean is_volatile = true)
  {
    NodeList_ptr syms = all_symbols();
    Trace_ptr t = Trace_create(st, NULL, type, syms, is_volatile);
    NodeList_destroy(syms);
    owned.push_back(t);
    return t;
  }

  /* Forgets a trace that another owner took. */
  void disown(Trace_ptr t)
  {
    for (auto it = owned.begin(); it != owned.end(); ++it) {
      if (*it == t) {
        owned.erase(it);
        return;
      }
    }
  }

  /* Puts the state x, y, e, w into the step. */
  void put_state(Trace_ptr t, TraceIter s, bool x, bool y, const char* e, int w)
  {
    EXPECT_TRUE(Trace_step_put_value(t, s, sym("x"), x ? T() : F()));
    EXPECT_TRUE(Trace_step_put_value(t, s, sym("y"), y ? T() : F()));
    EXPECT_TRUE(Trace_step_put_value(t, s, sym("e"), constant(e)));
    EXPECT_TRUE(Trace_step_put_value(t, s, sym("w"), word((uint64_t)w)));
  }

  /* The assignments of a step in a mask, as "symbol=value" joined by " ". */
  std::string assignments(Trace_ptr t, TraceIter s, uint32_t mask)
  {
    std::string result;
    TraceStepIter it = Trace_step_iter(t, s, mask);
    node_ptr k, v;
    while (TraceStepIter_fetch(&it, &k, &v)) {
      if (!result.empty()) result += " ";
      result += str(k) + "=" + str(v);
    }
    return result;
  }
};

#endif
