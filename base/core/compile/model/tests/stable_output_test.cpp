/* Every writer and report gives the same text for the same model wherever
   the nodes lie: each output is made ten times, each time from a fresh
   core in which the nodes of the model are made at other addresses, so an
   order taken from a table keyed by nodes shows up as a difference. */
#include <stdio.h>

#include <functional>
#include <string>

#include "base/core/compile/model/compileCoiWrite.h"
#include "base/core/compile/model/compileReport.h"
#include "base/core/compile/compileUdg.h"
#include "base/core/compile/compileWrite.h"
#include "base/core/compile/model/tests/report_model_env.h"
#include "base/core/compile/tests/write_env.h"
#include "base/core/compile/NodeAnonymizerST.h"
#include "base/core/utils/StreamMgr.h"

namespace {

/* Cells in a ring, words, an array and shared conditions: many introduced
   names, several cones and types. */
const char* const MODEL =
    "MODULE cell(left)\n"
    "VAR v : boolean; k : 0..5;\n"
    "IVAR go : boolean;\n"
    "DEFINE hot := v & left.v; cold := !v & !left.v;\n"
    "ASSIGN init(v) := FALSE;\n"
    "  next(v) := (left.v & !v & go) | (left.v & !v & v = left.v) | hot & cold;\n"
    "  next(k) := case hot & go : (k + 1) mod 6; cold & go : 0; TRUE : k; esac;\n"
    "MODULE main\n"
    "VAR a : cell(d); b : cell(a); c : cell(b); d : cell(c);\n"
    "  w : unsigned word[3]; arr : array 0..2 of boolean; n : 0..7; e : {idle, busy, done};\n"
    "FROZENVAR f : boolean;\n"
    "IVAR go : boolean;\n"
    "DEFINE both := a.v & b.v & (w > 0ud3_1 & w < 0ud3_6);\n"
    "  x := (n + 1 > 3 & n - 1 < 5) | (n + 1 > 3 & n - 1 < 5 & arr[2]);\n"
    "ASSIGN next(n) := go ? (n + 1) mod 8 : n;\n"
    "  next(w) := w + 0ud3_1;\n"
    "  init(e) := idle;\n"
    "  next(e) := case e = idle & go : busy; e = busy & both : done; TRUE : idle; esac;\n"
    "  next(arr[0]) := arr[1] & (n + 1 > 3 & n - 1 < 5);\n"
    "  next(arr[1]) := arr[2] | (w > 0ud3_1 & w < 0ud3_6);\n"
    "INVAR (n + 1 > 3 & n - 1 < 5) | b.v | f\n"
    "TRANS next(arr[2]) = (arr[2] xor (w > 0ud3_1 & w < 0ud3_6))\n"
    "JUSTICE a.v & b.v\n"
    "COMPASSION (c.v, d.v & (n + 1 > 3 & n - 1 < 5))\n"
    "CTLSPEC AG (a.v & b.v -> AF (c.v & (w > 0ud3_1 & w < 0ud3_6)))\n"
    "LTLSPEC G (both -> F (c.v U d.v))\n"
    "INVARSPEC n < 8 | e = done\n"
    "INVARSPEC arr[0] -> x\n";

}  // namespace

class StableOutputTest : public ReportModelTest {
 protected:
  /* The output is made ten times, each time on a fresh core with the
     nodes shifted; every text must be the first one. */
  void expect_stable(const std::function<std::string()>& output, bool built = false)
  {
    std::string first;
    for (int round = 0; round < 10; ++round) {
      if (loaded_) {
        TearDown();
        fh = nullptr;
        SetUp();
      }
      shift_node_addresses(nm, 11 * round);
      loaded_ = true;
      ASSERT_TRUE(load(MODEL)) << take_err();
      if (built) build();
      const std::string text = output();
      if (round == 0) {
        first = text;
        ASSERT_FALSE(text.empty());
      }
      else {
        ASSERT_EQ(first, text) << "round " << round;
      }
    }
  }

  bool loaded_ = false;

  std::string output_stream_text(const std::function<void()>& body)
  {
    take_out();
    body();
    fflush(StreamMgr_get_output_stream(streams()));
    return take_out();
  }
};

TEST_F(StableOutputTest, FlattenedModels)
{
  expect_stable([&] {
    return written_by([&](FILE* f) {
      Compile_write_flattened_model_dag(env, f, st, SymbTable_get_class_layer_names(st, NULL),
                                        "MODULE main", hierarchy(), true);
    });
  });
  expect_stable([&] {
    return written_by([&](FILE* f) {
      Compile_write_restricted_flattened_model(env, f, st, SymbTable_get_class_layer_names(st, NULL),
                                               "MODULE main", hierarchy(), true);
    });
  });
  /* The obfuscated model and its key map, on the output stream. */
  expect_stable([&] {
    NodeAnonymizerBase_ptr anon = (NodeAnonymizerBase_ptr)NodeAnonymizerST_create(env, NULL, 1000, st);
    std::string text;
    const std::string key_map = output_stream_text([&] {
      text = written_by([&](FILE* f) {
        Compile_write_obfuscated_flattened_model(env, f, st, SymbTable_get_class_layer_names(st, NULL),
                                                 "MODULE main", hierarchy(), true, true, anon);
      });
    });
    NodeAnonymizerBase_destroy(anon);
    EXPECT_TRUE(contains(key_map, "both:")) << key_map;
    return text + key_map;
  });
}

TEST_F(StableOutputTest, BooleanModelAndVariableOrder)
{
  expect_stable([&] {
    Compile_encode_variables(env, NULL, false);
    Compile_create_flat_model(env);
    Compile_create_boolean_model(env);
    std::string text = written_by([&](FILE* f) { Compile_output_boolean_model(env, NULL, f); });
    BddEnc_ptr enc = BddEnc_get(env);
    for (int dump_type : {0, 1}) {
      TempFile order;
      BddEnc_write_var_order(enc, order.path.c_str(), dump_type);
      text += order.text();
    }
    return text;
  });
}

TEST_F(StableOutputTest, UdrawGraph)
{
  expect_stable([&] {
    return written_by([&](FILE* f) {
      Compile_write_flat_model_udg(env, f, st, SymbTable_get_class_layer_names(st, NULL), "MODULE main",
                                   hierarchy());
    });
  });
}

TEST_F(StableOutputTest, ConesOfInfluence)
{
  expect_stable([&] {
    return output_stream_text([&] {
      OStream_ptr out = StreamMgr_get_output_ostream(streams());
      Compile_write_properties_coi(env, hierarchy(), Prop_NoType, true, NULL);
      Compile_write_coi_group_fsm(env, hierarchy(), Prop_NoType, out);
    });
  });
}

TEST_F(StableOutputTest, Reports)
{
  expect_stable([&] {
    return output_stream_text([&] {
      OStream_ptr out = StreamMgr_get_output_ostream(streams());
      Compile_show_vars(env, false, false, false, true, true, true, out, true);
      Compile_show_vars(env, false, true, false, true, true, true, out, true);
      Compile_print_predicates(env);
    });
  }, true);
}
