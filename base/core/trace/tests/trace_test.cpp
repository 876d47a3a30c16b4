/* The trace object: language and sections, values, steps, loopbacks and
   the iterators. */
#include "base/core/trace/tests/trace_env.h"

TEST_F(TraceTest, LanguageSectionsAndCategories)
{
  Trace_ptr t = make_trace();
  EXPECT_STREQ("<generic trace>", Trace_get_desc(t));
  EXPECT_EQ(-1, Trace_get_id(t));
  EXPECT_EQ(0u, Trace_get_length(t));
  EXPECT_TRUE(Trace_is_empty(t));
  EXPECT_TRUE(Trace_is_thawed(t));

  /* an array is not in the language, its elements are */
  EXPECT_FALSE(Trace_symbol_in_language(t, sym("arr")));
  EXPECT_TRUE(Trace_symbol_in_language(t, sym("arr[0]")));

  const struct {
    const char* name;
    const char* category;
  } cases[] = {{"f", "frozen variable"},       {"x", "state variable"},
               {"i", "input variable"},        {"sd", "state define"},
               {"c1", "state define"},         {"id", "input define"},
               {"sid", "state-input define"},  {"nd", "next define"},
               {"snd", "state-next define"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(c.category, trace_symb_category_to_string(trace_symbol_get_category(t, sym(c.name))))
        << c.name;
    EXPECT_TRUE(trace_get_symbol_layer_name(t, sym(c.name)) != NULL) << c.name;
  }
  TraceSection section;
  uint32_t index;
  EXPECT_FALSE(trace_symbol_get_section_info(t, sym("arr"), &section, &index));
  EXPECT_EQ(NULL, trace_get_symbol_layer_name(t, sym("arr")));
  EXPECT_EQ("x y e w arr[0] arr[1]", [&] {
    std::string s;
    for (NodeListIter it = NodeList_get_first_iter(Trace_get_state_vars(t)); !NodeListIter_is_end(it);
         it = NodeListIter_get_next(it)) {
      s += (s.empty() ? "" : " ") + str(NodeList_get_elem_at(Trace_get_state_vars(t), it));
    }
    return s;
  }());
  EXPECT_EQ(1, NodeList_get_length(Trace_get_input_vars(t)));
  EXPECT_EQ(7, NodeList_get_length(Trace_get_state_frozen_vars(t)));

  /* the symbols iterator walks sections, then language order */
  std::string walked;
  TraceSymbolsIter sit = TraceSymbolsIter_init(t, TRACE_MASK_FROZEN | TRACE_MASK_INPUT_PART);
  node_ptr s;
  while (TraceSymbolsIter_fetch(&sit, &s)) walked += str(s) + " ";
  EXPECT_EQ("f i id ", walked);
  /* bits outside 1 to 10 select nothing */
  sit = TraceSymbolsIter_init(t, 1u | (1u << 11));
  EXPECT_FALSE(TraceSymbolsIter_fetch(&sit, &s));

  /* a symbol outside the language */
  EXPECT_NE("", reported([&] { trace_symbol_get_category(t, sym("arr")); }));
}

TEST_F(TraceTest, EmptyLanguageAndDescriptions)
{
  set_verbose_level(opts(), 4);
  Trace_ptr t = Trace_create(st, "my trace", TRACE_TYPE_SIMULATION, NULL, true);
  owned.push_back(t);
  const std::string err = take_err();
  EXPECT_TRUE(contains(err, "Warning: Trace has empty language.\n")) << err;
  EXPECT_TRUE(contains(err, "Trace allocation stats:\n")) << err;
  EXPECT_TRUE(Trace_is_empty(t));
  EXPECT_STREQ("my trace", Trace_get_desc(t));
  Trace_set_desc(t, NULL);
  EXPECT_STREQ("<generic trace>", Trace_get_desc(t));
  EXPECT_STREQ("Simulation", TraceType_to_string(env, Trace_get_type(t)));
  EXPECT_STREQ("Induction Sequence", TraceType_to_string(env, TRACE_TYPE_INDUCTION_SEQUENCE));
  EXPECT_NE("", reported([&] { TraceType_to_string(env, (TraceType)7); }));
}

TEST_F(TraceTest, PutAndGetValues)
{
  Trace_ptr t = make_trace(TRACE_TYPE_CNTEXAMPLE, false);
  TraceIter s1 = Trace_first_iter(t);
  /* outside the language: false, nothing stored */
  EXPECT_FALSE(Trace_step_put_value(t, s1, sym("arr"), T()));
  /* ill typed: false, but stored */
  EXPECT_FALSE(Trace_step_put_value(t, s1, sym("x"), word(3)));
  EXPECT_EQ(word(3), Trace_step_get_value(t, s1, sym("x")));
  put_state(t, s1, true, false, "b", 5);
  EXPECT_FALSE(Trace_is_empty(t));
  /* frozen values are shared by every step */
  EXPECT_TRUE(Trace_step_put_value(t, s1, sym("f"), number(2)));
  /* input values do not make a trace non-empty */
  Trace_ptr only_input = make_trace();
  EXPECT_TRUE(Trace_step_put_value(only_input, Trace_first_iter(only_input), sym("i"), T()));
  EXPECT_TRUE(Trace_is_empty(only_input));

  /* a transition define has no storage on the first step */
  EXPECT_FALSE(Trace_step_put_value(t, s1, sym("id"), T()));
  EXPECT_EQ(Nil, Trace_step_get_value(t, s1, sym("id")));

  TraceIter s2 = Trace_append_step(t);
  EXPECT_EQ(1u, Trace_get_length(t));
  EXPECT_EQ(number(2), Trace_step_get_value(t, s2, sym("f")));
  EXPECT_TRUE(Trace_step_put_value(t, s2, sym("id"), F()));
  EXPECT_EQ(F(), Trace_step_get_value(t, s2, sym("id")));
  EXPECT_TRUE(Trace_step_is_assigned(t, s2, sym("id")));
  EXPECT_FALSE(trace_symbol_is_assigned(t, s1, sym("id")));
  /* a set of values */
  EXPECT_TRUE(Trace_step_put_value(t, s2, sym("e"), n(UNION, constant("a"), constant("c"))));

  EXPECT_EQ("f=2 x=TRUE y=FALSE e=b w=0ud4_5", assignments(t, s1, TRACE_MASK_STATE_PART));
  EXPECT_EQ("f=2 e=a union c id=FALSE", assignments(t, s2, (TRACE_MASK_STATE_PART | TRACE_MASK_INPUT_PART)));
  /* a mask without assigned symbols, and a mask without sections */
  EXPECT_EQ("", assignments(t, s2, TRACE_MASK_STATE_DEFINES));
  EXPECT_EQ("", assignments(t, s2, 1u | (1u << 12)));

  EXPECT_NE("", reported([&] { Trace_step_get_value(t, NULL, sym("x")); }));
  EXPECT_NE("", reported([&] { Trace_step_put_value(t, NULL, sym("x"), T()); }));
  EXPECT_NE("", reported([&] { Trace_step_iter(t, NULL, TRACE_MASK_STATE); }));
  EXPECT_NE("", reported([&] { trace_step_get_value(t, s1, sym("arr")); }));
}

TEST_F(TraceTest, StepsFromEitherEnd)
{
  Trace_ptr t = make_trace();
  std::vector<TraceIter> steps{Trace_first_iter(t)};
  for (int k = 0; k < 4; ++k) steps.push_back(Trace_append_step(t));
  for (unsigned i = 1; i <= 5; ++i) EXPECT_EQ(steps[i - 1], Trace_ith_iter(t, i)) << i;
  EXPECT_EQ(Trace_last_iter(t), steps.back());
  EXPECT_EQ(steps[1], TraceIter_get_prev(steps[2]));
  EXPECT_TRUE(TraceIter_is_end(TraceIter_get_next(steps.back())));
}

TEST_F(TraceTest, Loopbacks)
{
  Trace_ptr t = make_trace();
  TraceIter s1 = Trace_first_iter(t);
  put_state(t, s1, true, true, "a", 1);
  TraceIter s2 = Trace_append_step(t);
  put_state(t, s2, false, true, "a", 1);
  TraceIter s3 = Trace_append_step(t);
  put_state(t, s3, true, true, "a", 1);

  /* thawed: derived from the last state, never the last step */
  EXPECT_TRUE(Trace_step_is_loopback(t, s1));
  EXPECT_FALSE(Trace_step_is_loopback(t, s2));
  EXPECT_FALSE(Trace_step_is_loopback(t, s3));
  EXPECT_FALSE(Trace_step_is_loopback(t, NULL));
  EXPECT_TRUE(Trace_has_loopback(t));
  EXPECT_EQ(1u, Trace_count_loopbacks(t));
  EXPECT_TRUE(Trace_step_index_is_loopback(t, 0));
  TraceIter found = NULL;
  EXPECT_EQ(0, Trace_find_loopback(t, &found));
  EXPECT_EQ(s1, found);
  found = s2;
  EXPECT_EQ(-1, Trace_find_loopback(t, &found));

  OStream_ptr out = OStream_create(err);
  Trace_print_loopbacks(t, out);
  EXPECT_EQ("The available loopbacks are: 0. \n", take_err());

  /* freezing drops the marks; forcing a non-loopback state warns */
  Trace_freeze(t);
  EXPECT_FALSE(Trace_has_loopback(t));
  Trace_step_force_loopback(t, s2);
  EXPECT_EQ("WARNING: state not a loopback state\n", take_err());
  Trace_step_force_loopback(t, s1);
  EXPECT_EQ("", take_err());
  EXPECT_EQ(2u, Trace_count_loopbacks(t));
  Trace_print_loopbacks(t, out);
  EXPECT_EQ("The available loopbacks are: 0, 1. \n", take_err());
  /* freezing a frozen trace keeps the marks; thawing ignores them */
  Trace_freeze(t);
  EXPECT_EQ(2u, Trace_count_loopbacks(t));
  Trace_thaw(t);
  EXPECT_EQ(1u, Trace_count_loopbacks(t));

  Trace_set_type(t, TRACE_TYPE_SIMULATION);
  EXPECT_FALSE(Trace_has_loopback(t));
  Trace_print_loopbacks(t, out);
  EXPECT_EQ("The trace does not contain any loopback. \n", take_err());
  OStream_destroy_safe(out);
}

TEST_F(TraceTest, LifeCycleLog)
{
  capture_log();
  set_verbose_level(opts(), 4);
  Trace_ptr t = make_trace();
  const std::string log = take_log();
  EXPECT_EQ(0u, log.find("trace (id = 0) is now thawed\ntrace is now unregistered\n")) << log;
  TraceMgr_register_trace(mgr(), t);
  disown(t);
  EXPECT_EQ("trace is now registered (id = 1)\n", take_log());
  Trace_freeze(t);
  EXPECT_EQ("trace (id = 1) is now frozen\n", take_log());
}
