/* Traces written by the XML dumper read back equal through the XML loader,
   for random traces over every kind of symbol; mutated documents load or
   fail cleanly. */
#include <random>
#include <string>

#include "base/core/trace/loaders/TraceLoader.h"
#include "base/core/trace/plugins/TracePlugins.h"
#include "base/core/trace/tests/trace_env.h"

namespace {

class TraceXmlRoundTripTest : public TraceTest {
 protected:
  /* The document the XML dumper writes for the trace. */
  std::string dump(Trace_ptr t)
  {
    TracePlugin_ptr dumper = TRACE_PLUGIN(TraceXmlDumper_create(false));
    TraceOpt_ptr opt = TraceOpt_create(streams());
    std::string text = written_by([&](FILE* f) {
      TraceOpt_set_output_stream(opt, f);
      EXPECT_EQ(0, TracePlugin_action(dumper, t, opt));
      TraceOpt_set_output_stream(opt, stdout);
    });
    TraceOpt_destroy(opt);
    Object_destroy(OBJECT(dumper), NULL);
    return text;
  }

  /* The trace read from the text, owned by the fixture (null on failure). */
  Trace_ptr read(const std::string& text)
  {
    TempFile file(text);
    TraceXmlLoader_ptr loader = TraceXmlLoader_create(file.path.c_str(), true, true);
    NodeList_ptr syms = all_symbols();
    Trace_ptr t = TraceLoader_load(TRACE_LOADER(loader), st, syms);
    NodeList_destroy(syms);
    TraceXmlLoader_destroy(loader);
    EXPECT_EQ(0, ErrorMgr_get_jmp_depth(errmgr()));
    if (t != nullptr) owned.push_back(t);
    return t;
  }

  /* A random trace: booleans, the enumeration (sometimes a set of
     constants), the word, the array elements, the frozen variable, inputs
     from the second step, evaluated defines, sometimes a loopback. */
  Trace_ptr random_trace(std::mt19937& random)
  {
    const bool lasso = random() % 2 == 0;
    Trace_ptr t = make_trace(lasso ? TRACE_TYPE_CNTEXAMPLE : TRACE_TYPE_SIMULATION);
    Trace_set_desc(t, "random \"trace\" <with> & 'quotes'");
    const char* const enums[] = {"a", "b", "c"};
    const int length = (int)(random() % 4);
    EXPECT_TRUE(Trace_step_put_value(t, Trace_first_iter(t), sym("f"), number((int)(random() % 4))));
    for (int k = 0; k <= length; ++k) {
      TraceIter s = k == 0 ? Trace_first_iter(t) : Trace_append_step(t);
      EXPECT_TRUE(Trace_step_put_value(t, s, sym("x"), random() % 2 ? T() : F()));
      if (random() % 3 != 0) {
        EXPECT_TRUE(Trace_step_put_value(t, s, sym("y"), random() % 2 ? T() : F()));
      }
      EXPECT_TRUE(Trace_step_put_value(t, s, sym("e"), constant(enums[random() % 3])));
      EXPECT_TRUE(Trace_step_put_value(t, s, sym("w"), word(random() % 16)));
      /* no define reads the array: it may hold a set */
      node_ptr a = random() % 2 ? T() : F();
      if (random() % 3 == 0) a = n(UNION, T(), F());
      EXPECT_TRUE(Trace_step_put_value(t, s, sym("arr[0]"), a));
      if (k > 0) {
        EXPECT_TRUE(Trace_step_put_value(t, s, sym("i"), random() % 2 ? T() : F()));
      }
    }
    Trace_freeze(t);
    if (lasso && length > 0) {
      /* the last state repeats step k, which becomes a loopback */
      const unsigned int k = 1 + (unsigned int)(random() % (unsigned int)length);
      TraceIter from = Trace_ith_iter(t, k);
      TraceIter last = Trace_last_iter(t);
      TraceSymbolsIter it = TraceSymbolsIter_init(t, TRACE_MASK_STATE);
      node_ptr symbol;
      TRACE_SYMBOLS_FOREACH(it, symbol)
      {
        Trace_step_put_value(t, last, symbol, Trace_step_get_value(t, from, symbol));
      }
      Trace_step_force_loopback(t, from);
    }
    return t;
  }
};

TEST_F(TraceXmlRoundTripTest, RandomTracesReadBackEqual)
{
  std::mt19937 random(4141);
  for (int round = 0; round < 60; ++round) {
    Trace_ptr original = random_trace(random);
    const std::string text = dump(original);
    Trace_ptr back = read(text);
    ASSERT_NE(nullptr, back) << text << take_err();
    /* the dumper wrote the defines it evaluated: compare with them */
    EXPECT_TRUE(Trace_equals(original, back)) << text;
    EXPECT_EQ(Trace_get_type(original), Trace_get_type(back));
    EXPECT_STREQ(Trace_get_desc(original), Trace_get_desc(back));
    EXPECT_EQ(text, dump(back));
    EXPECT_EQ("", take_err());
  }
}

TEST_F(TraceXmlRoundTripTest, MutatedDocumentsLoadOrFailCleanly)
{
  std::mt19937 random(20261217);
  const std::string text = dump(random_trace(random));
  const char* const pieces[] = {"<", ">", "/", "\"", "<state id=\"9\">", "</node>", "<value>",
                                "&amp;", "1", ",", " id=\"-3\"", "<loops>", "x", "<input id=\"1\">"};
  for (int round = 0; round < 150; ++round) {
    std::string doc = text;
    const int edits = 1 + (int)(random() % 3);
    for (int e = 0; e < edits; ++e) {
      const size_t at = random() % (doc.size() + 1);
      if (random() % 2 == 0) doc.erase(at, random() % 6);
      else doc.insert(at, pieces[random() % (sizeof(pieces) / sizeof(pieces[0]))]);
    }
    read(doc);
    take_err();
  }
}

}  // namespace
