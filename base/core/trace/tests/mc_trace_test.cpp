/* Traces built from BDD paths of states and inputs. */
#include "base/core/trace/Trace.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/trace/mcTrace.h"
#include "base/core/trace/trace.h"
#include "base/core/trans/tests/trans_env.h"

namespace {

class McTraceTest : public TransTest {
 protected:
  std::vector<Trace_ptr> traces;

  void SetUp() override
  {
    TransTest::SetUp();
    bring_up(TracePkg_init, TracePkg_quit);
    bring_up([] {}, [this] {
      for (Trace_ptr t : traces) Trace_destroy(t);
    });
  }

  void model()
  {
    encode("MODULE main\n"
           "VAR x : boolean; w : unsigned word[4]; v : signed word[3]; one : {only};\n"
           "IVAR i : boolean;\n");
  }

  NodeList_ptr symbols()
  {
    SymbTableIter iter;
    SymbTable_gen_iter(st, &iter, SYMB_KIND_VARS);
    return SymbTable_iter_to_list(st, iter);
  }

  Trace_ptr from_path(const std::vector<const char*>& texts)
  {
    node_ptr path = Nil;
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
      path = NodeMgr_cons(nm, (node_ptr)bdd_of(*it), path);
    }
    NodeList_ptr syms = symbols();
    Trace_ptr t = Mc_create_trace_from_bdd_state_input_list(enc, syms, "path",
                                                            TRACE_TYPE_CNTEXAMPLE, path);
    NodeList_destroy(syms);
    if (t != NULL) traces.push_back(t);
    return t;
  }

  std::string values(Trace_ptr t, TraceIter s)
  {
    std::string result;
    TraceStepIter it = Trace_step_iter(t, s, TRACE_MASK_STATE | TRACE_MASK_INPUT);
    node_ptr k, v;
    while (TraceStepIter_fetch(&it, &k, &v)) {
      if (!result.empty()) result += " ";
      result += str(k) + "=" + str(v);
    }
    return result;
  }
};

} // namespace

TEST_F(McTraceTest, StatesAndInputsIntoSteps)
{
  model();
  EXPECT_EQ(nullptr, Mc_create_trace_from_bdd_state_input_list(enc, NULL, NULL,
                                                               TRACE_TYPE_CNTEXAMPLE, Nil));
  Trace_ptr t = from_path({"x & w = 0ud4_11 & v = -0sd3_2", "i", "!x & w = 0ud4_1 & v = 0sd3_3", "!i",
                           "x & w = 0ud4_0 & v = 0sd3_0"});
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(2u, Trace_get_length(t));
  EXPECT_STREQ("path", Trace_get_desc(t));
  EXPECT_EQ("x=TRUE w=0ud4_11 v=-0sd3_2", values(t, Trace_ith_iter(t, 1)));
  EXPECT_EQ("x=FALSE w=0ud4_1 v=0sd3_3 i=TRUE", values(t, Trace_ith_iter(t, 2)));
  EXPECT_EQ("x=TRUE w=0ud4_0 v=0sd3_0 i=FALSE", values(t, Trace_ith_iter(t, 3)));
}

TEST_F(McTraceTest, OneState)
{
  model();
  Trace_ptr t = from_path({"!x & w = 0ud4_15 & v = 0sd3_1"});
  EXPECT_EQ(0u, Trace_get_length(t));
  EXPECT_EQ("x=FALSE w=0ud4_15 v=0sd3_1", values(t, Trace_first_iter(t)));
}

TEST_F(McTraceTest, SingleValueVariablesKept)
{
  set_keep_single_value_vars(opts());
  model();
  Trace_ptr kept = from_path({"!x & w = 0ud4_15 & v = 0sd3_1"});
  EXPECT_EQ("x=FALSE w=0ud4_15 v=0sd3_1 one=only", values(kept, Trace_first_iter(kept)));
  unset_keep_single_value_vars(opts());
}
