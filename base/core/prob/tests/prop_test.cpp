/* Properties: creation values, texts, print formats, type checks of
   callers, parsing from text, copies and the guarded verify. */
#include "base/core/prob/prop/Prop.h"

#include <string>
#include <utility>
#include <vector>

#include "base/core/prob/tests/prob_test_env.h"

class PropTest : public ProbTest {};

TEST_F(PropTest, CreationValues)
{
  Prop_ptr bare = Prop_create(env);
  EXPECT_EQ(Prop_get_index(bare), 0);
  EXPECT_EQ(Prop_get_expr(bare), Nil);
  EXPECT_EQ(Prop_get_name(bare), Nil);
  EXPECT_TRUE(Set_is_empty(Prop_get_cone(bare)));
  EXPECT_EQ(Prop_get_type(bare), Prop_NoType);
  EXPECT_EQ(Prop_get_status(bare), Prop_NoStatus);
  EXPECT_EQ(Prop_get_number(bare), -2);
  EXPECT_EQ(Prop_get_trace(bare), 0);
  EXPECT_EQ(Prop_get_bdd_fsm(bare), nullptr);
  EXPECT_EQ(Prop_get_environment(bare), env);
  Prop_destroy(bare);

  node_ptr f = ctx(Nil, var("p"));
  Prop_ptr partial = Prop_create_partial(env, f, Prop_Ltl);
  EXPECT_EQ(Prop_get_index(partial), -1);
  EXPECT_EQ(Prop_get_expr(partial), f);
  EXPECT_EQ(Prop_get_type(partial), Prop_Ltl);
  EXPECT_EQ(Prop_get_status(partial), Prop_Unchecked);
  Prop_destroy(partial);
}

TEST_F(PropTest, TextsOfTypesStatusesAndNumbers)
{
  const struct {
    Prop_Type type;
    const char* text;
    int node_type;
    const char* head;
  } types[] = {
      {Prop_Ctl, "CTL", SPEC, "CTLWFF "},          {Prop_Ltl, "LTL", LTLSPEC, "LTLWFF "},
      {Prop_Psl, "PSL", PSLSPEC, "PSLWFF "},       {Prop_Invar, "Invar", INVARSPEC, "NEXTWFF "},
      {Prop_Compute, "Quantitative", COMPUTE, "COMPWFF "},
  };
  for (const auto& t : types) {
    EXPECT_STREQ(PropType_to_string(t.type), t.text);
    EXPECT_EQ(PropType_to_node_type(t.type), t.node_type);
    EXPECT_STREQ(PropType_to_parsing_string(t.type), t.head);
  }
  EXPECT_STREQ(PropType_to_string(Prop_NoType), "NoType");
  EXPECT_STREQ(PropType_to_parsing_string(Prop_NoType), "SIMPWFF ");
  EXPECT_STREQ(PropType_to_parsing_string(Prop_CompId), "COMPID ");

  Prop_ptr prop = Prop_create(env);
  const char* statuses[] = {"NoStatus", "Unchecked", "True", "False", "Number"};
  for (int s = Prop_NoStatus; s <= Prop_Number; s++) {
    Prop_set_status(prop, (Prop_Status)s);
    EXPECT_STREQ(Prop_get_status_as_string(prop), statuses[s]);
  }

  const struct {
    void (*set)(Prop_ptr, int);
    int value;
    const char* text;
  } numbers[] = {{Prop_set_number, -2, "Unchecked"}, {Prop_set_number, 12, "12"},
                 {Prop_set_number, 0, "0"}};
  for (const auto& num : numbers) {
    num.set(prop, num.value);
    char* text = Prop_get_number_as_string(prop);
    EXPECT_STREQ(text, num.text);
    FREE(text);
  }
  Prop_set_number_infinite(prop);
  char* text = Prop_get_number_as_string(prop);
  EXPECT_STREQ(text, "Infinite");
  FREE(text);
  Prop_set_number_undefined(prop);
  text = Prop_get_number_as_string(prop);
  EXPECT_STREQ(text, "Undefined");
  FREE(text);
  Prop_destroy(prop);
}

TEST_F(PropTest, ImpossibleTypesAndStatusesStop)
{
  EXPECT_EXIT(PropType_to_string(Prop_CompId), testing::ExitedWithCode(4),
              "core/prob/prop/Prop.cpp:[0-9]+:PropType_to_string: reached invalid code");
  EXPECT_EXIT(PropType_to_node_type(Prop_NoType), testing::ExitedWithCode(4),
              "reached invalid code");
  EXPECT_EXIT(PropType_to_parsing_string((Prop_Type)99), testing::ExitedWithCode(4),
              "reached invalid code");
  EXPECT_EXIT(
      {
        Prop_ptr prop = Prop_create(env);
        Prop_set_status(prop, (Prop_Status)5);
        Prop_get_status_as_string(prop);
      },
      testing::ExitedWithCode(4), "reached invalid code");
  EXPECT_EXIT(
      {
        Prop_ptr prop = Prop_create(env);
        prop_print_to_file(stdout, prop, 4);
      },
      testing::ExitedWithCode(4), "reached invalid code");
}

TEST_F(PropTest, PrintFormats)
{
  const std::string forty(40, 'a');
  const std::string forty_one(41, 'b');
  node_ptr m1 = var("m1");
  const struct {
    node_ptr formula;
    int index;
    const char* name;
    int format;
    std::string expected;
  } cases[] = {
      {ctx(Nil, var("p")), 0, nullptr, 0, "p "},
      {ctx(m1, var("p")), 0, nullptr, 0, "p IN m1"},
      {var("p"), 0, nullptr, 0, "p "},
      {ctx(Nil, var(forty.c_str())), 0, nullptr, 1, forty},
      {ctx(Nil, var(forty_one.c_str())), 0, nullptr, 1, std::string(40, 'b') + " [...]"},
      {ctx(m1, var("p")), 0, nullptr, 1, "pIN m1"},
      {ctx(Nil, var("p")), 5, nullptr, 2, "[5] "},
      {ctx(Nil, var("p")), -1, nullptr, 2, "p"},
      {ctx(Nil, var("p")), 5, "n", 3, "'n'"},
      {ctx(Nil, var("p")), 5, nullptr, 3, "[5] "},
      {ctx(Nil, var("p")), -1, nullptr, 3, "p"},
  };
  for (const auto& c : cases) {
    Prop_ptr prop = Prop_create_partial(env, c.formula, Prop_Ctl);
    Prop_set_index(prop, c.index);
    if (c.name != nullptr) Prop_set_name(prop, var(c.name));
    EXPECT_EQ(shown(prop, c.format), c.expected) << "format " << c.format;
    Prop_destroy(prop);
  }
}

TEST_F(PropTest, ContextAndBodyTexts)
{
  Prop_ptr main_prop = Prop_create_partial(env, ctx(Nil, var("p")), Prop_Ctl);
  Prop_ptr sub_prop = Prop_create_partial(env, ctx(var("m1"), var("q")), Prop_Ctl);
  Prop_set_name(sub_prop, var("n1"));
  struct {
    char* text;
    const char* expected;
  } texts[] = {
      {Prop_get_context_text(main_prop), "Main"},
      {Prop_get_context_text(sub_prop), "m1"},
      {Prop_get_text(sub_prop), "q"},
      {Prop_get_name_as_string(sub_prop), "n1"},
  };
  for (auto& t : texts) {
    EXPECT_STREQ(t.text, t.expected);
    FREE(t.text);
  }
  Prop_destroy(main_prop);
  Prop_destroy(sub_prop);
}

TEST_F(PropTest, DatabaseLines)
{
  Prop_ptr plain = stored(ctx(Nil, var("p")));
  Prop_ptr compute = stored(ctx(var("m1"), var("q")), Prop_Compute);
  Prop_set_number(compute, 7);
  Prop_set_trace(compute, 3);
  Prop_set_name(compute, var("reach"));
  Prop_set_status(compute, Prop_Number);

  auto db_line = [&](Prop_ptr prop, int format) {
    return printed([&](FILE* file) {
      OStream_ptr stream = OStream_create(file);
      Prop_print_db(prop, stream, format);
      OStream_destroy_safe(stream);
    });
  };
  EXPECT_EQ(db_line(plain, 0), "000 :p \n  [CTL            Unchecked      N/A    N/A]\n");
  EXPECT_EQ(db_line(compute, 0), "001 :q IN m1\n  [Quantitative   7              3      reach]\n");
  EXPECT_EQ(db_line(compute, 1),
            "  <property>\n"
            "    <name>reach</name>\n"
            "    <index>1</index>\n"
            "    <formula><![CDATA[\n"
            "q IN m1\n"
            "]]>\n"
            "</formula>\n"
            "    <type>Quantitative</type>\n"
            "    <status>NUMBER</status>\n"
            "    <bound>-1</bound>\n"
            "    <trace>3</trace>\n"
            " </property>\n\n");
  EXPECT_NE(db_line(plain, 1).find("    <name></name>\n"), std::string::npos);
  EXPECT_NE(db_line(plain, 1).find("<status>UNCHECKED</status>"), std::string::npos);

  /* an unsupported format is an internal error */
  OStream_ptr stream = OStream_create(stdout);
  EXPECT_TRUE(fails([&] { Prop_print_db(plain, stream, 2); }));
  OStream_destroy_safe(stream);
  EXPECT_NE(take_err().find("Unsupported print format"), std::string::npos);
}

TEST_F(PropTest, CheckTypeOfCallers)
{
  Prop_ptr prop = Prop_create_partial(env, ctx(Nil, var("p")), Prop_Ltl);
  EXPECT_EQ(Prop_check_type(prop, Prop_Ltl), 0);
  EXPECT_EQ(take_err(), "");
  EXPECT_EQ(Prop_check_type(prop, Prop_Invar), 1);
  EXPECT_EQ(take_err(), "Error: specified property type is LTL, but type Invar was expected.\n");
  EXPECT_EQ(Prop_check_type(prop, (Prop_Type)200), 1);
  EXPECT_EQ(take_err(),
            "Error: specified property type is LTL, but a different type (200) was expected.\n");
  Prop_destroy(prop);
}

TEST_F(PropTest, CopyKeepsFieldsAndHoldsNothing)
{
  Prop_ptr prop = stored(ctx(Nil, var("p")), Prop_Invar);
  Prop_set_name(prop, var("n"));
  Prop_set_trace(prop, 2);
  Prop_set_status(prop, Prop_False);

  Prop_ptr copy = Prop_copy(prop);
  EXPECT_EQ(Problem_get_holders(PROBLEM(copy)), 0u);
  EXPECT_EQ(Problem_get_holders(PROBLEM(prop)), 1u);
  EXPECT_EQ(Prop_get_index(copy), 0);
  EXPECT_EQ(Prop_get_expr(copy), Prop_get_expr(prop));
  EXPECT_EQ(Prop_get_name(copy), Prop_get_name(prop));
  EXPECT_EQ(Prop_get_cone(copy), Prop_get_cone(prop));
  EXPECT_EQ(Prop_get_type(copy), Prop_Invar);
  EXPECT_EQ(Prop_get_status(copy), Prop_False);
  EXPECT_EQ(Prop_get_trace(copy), 2);
  EXPECT_EQ(shown(copy, 0), "p ");
  Prop_destroy(copy);

  /* the database still holds the original: destroying it does nothing */
  Prop_destroy(prop);
  EXPECT_EQ(PropDbAccessor_get_prop_at_index(dba, 0), prop);
  EXPECT_EQ(shown(prop, 3), "'n'");
}

TEST_F(PropTest, CreateFromString)
{
  Prop_ptr prop = Prop_create_from_string(env, "AG p", Prop_Ctl);
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(Prop_get_type(prop), Prop_Ctl);
  EXPECT_EQ(Prop_get_status(prop), Prop_NoStatus);
  EXPECT_EQ(Prop_get_index(prop), 0);
  EXPECT_EQ(shown(prop, 0), "AG p ");
  Prop_destroy(prop);

  prop = Prop_create_from_string(env, "always (p -> next q)", Prop_Psl);
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(node_get_type(Prop_get_expr(prop)), CONTEXT);
  EXPECT_EQ(node_get_left(Prop_get_expr(prop)), Nil);
  Prop_destroy(prop);

  take_err();
  const struct {
    const char* text;
    Prop_Type type;
    const char* message;
  } failures[] = {
      {"AG (p", Prop_Ctl, "Parsing error: expected an \"CTL\" expression.\n"},
      {"p &", Prop_Invar, "Parsing error: expected an \"Invar\" expression.\n"},
      {"always (", Prop_Psl, "Parsing error: expected an \"PSL\" expression.\n"},
      {"p", (Prop_Type)300, "Required to parse a property of unsupported type.\n"},
  };
  for (const auto& f : failures) {
    EXPECT_EQ(Prop_create_from_string(env, f.text, f.type), nullptr) << f.text;
    const std::string err_text = take_err();
    EXPECT_NE(err_text.find(f.message), std::string::npos) << err_text;
  }

  EXPECT_EXIT(
      {
        StreamMgr_set_error_stream(streams(), stderr);
        Prop_create_from_string(env, "p", Prop_NoType);
      },
      testing::ExitedWithCode(4), "unknonw type.\n.*reached invalid code");
  EXPECT_EXIT(
      {
        StreamMgr_set_error_stream(streams(), stderr);
        Prop_create_from_string(env, "p", Prop_CompId);
      },
      testing::ExitedWithCode(4), "Use PropDbAccessor_prop_parse_name instead\n.*reached invalid");
}

TEST_F(PropTest, VerifyActsOnlyOnUncheckedProperties)
{
  Prop_ptr done = Prop_create_partial(env, ctx(Nil, var("p")), Prop_Ltl);
  Prop_set_status(done, Prop_True);
  EXPECT_FALSE(fails([&] { Prop_verify(done); }));
  EXPECT_EQ(Prop_get_status(done), Prop_True);

  /* no checker installed: the request is refused loudly and the property
     stays unchecked */
  Prop_ptr todo = Prop_create_partial(env, ctx(Nil, var("p")), Prop_Ltl);
  EXPECT_TRUE(fails([&] { Prop_verify(todo); }));
  EXPECT_NE(take_err().find("the LTL checker is not part of this program"), std::string::npos);
  EXPECT_EQ(Prop_get_status(todo), Prop_Unchecked);
  Prop_destroy(done);
  Prop_destroy(todo);
}

/* The checkers the verify operation reaches through its slots: each type
   to its slot, the AG-only slot for CTL when ag_only_search and
   forward_search are both on; an emptied slot fails again. */
static std::vector<std::pair<Prop_CheckerKind, Prop_ptr>> checker_calls;
template <Prop_CheckerKind Kind>
static void record_checker(const KavloEnv_ptr, Prop_ptr prop)
{
  checker_calls.push_back({Kind, prop});
  Prop_set_status(prop, Prop_True);
}

TEST_F(PropTest, VerifyCallsTheInstalledCheckerOfTheType)
{
  Prop_set_checker(PROP_CHECKER_CTL, record_checker<PROP_CHECKER_CTL>);
  Prop_set_checker(PROP_CHECKER_CTL_AG_ONLY, record_checker<PROP_CHECKER_CTL_AG_ONLY>);
  Prop_set_checker(PROP_CHECKER_LTL, record_checker<PROP_CHECKER_LTL>);
  Prop_set_checker(PROP_CHECKER_INVAR, record_checker<PROP_CHECKER_INVAR>);
  Prop_set_checker(PROP_CHECKER_COMPUTE, record_checker<PROP_CHECKER_COMPUTE>);
  struct Case {
    Prop_Type type;
    bool ag_only, forward;
    Prop_CheckerKind expected;
  };
  const Case cases[] = {
      {Prop_Ctl, false, false, PROP_CHECKER_CTL},
      {Prop_Ctl, true, true, PROP_CHECKER_CTL_AG_ONLY},
      {Prop_Ctl, true, false, PROP_CHECKER_CTL}, /* with a warning */
      {Prop_Ltl, false, false, PROP_CHECKER_LTL},
      {Prop_Invar, false, false, PROP_CHECKER_INVAR},
      {Prop_Compute, false, false, PROP_CHECKER_COMPUTE},
  };
  for (const Case& c : cases) {
    checker_calls.clear();
    (c.ag_only ? set_ag_only_search : unset_ag_only_search)(opts());
    (c.forward ? set_forward_search : unset_forward_search)(opts());
    Prop_ptr prop = Prop_create_partial(env, ctx(Nil, var("p")), c.type);
    EXPECT_FALSE(fails([&] { Prop_verify(prop); }));
    ASSERT_EQ(1u, checker_calls.size());
    EXPECT_EQ(c.expected, checker_calls[0].first);
    EXPECT_EQ(prop, checker_calls[0].second);
    EXPECT_EQ(Prop_True, Prop_get_status(prop));
    Prop_destroy(prop);
  }
  unset_ag_only_search(opts());
  for (int k = 0; k < PROP_CHECKER_COUNT; ++k) Prop_set_checker((Prop_CheckerKind)k, NULL);
  take_err();
  Prop_ptr prop = Prop_create_partial(env, ctx(Nil, var("p")), Prop_Compute);
  EXPECT_TRUE(fails([&] { Prop_verify(prop); }));
  EXPECT_NE(take_err().find("the quantitative checker is not part of this program"),
            std::string::npos);
  EXPECT_EQ(Prop_Unchecked, Prop_get_status(prop));
  Prop_destroy(prop);
}

TEST_F(PropTest, ConvertToInvarByShape)
{
  /* shapes that are never invariants need no symbol table */
  const struct {
    node_ptr formula;
    Prop_Type type;
  } refused[] = {
      {ctx(Nil, n(EF, var("p"))), Prop_Ctl},
      {ctx(Nil, n(OP_FUTURE, var("p"))), Prop_Ltl},
      {ctx(Nil, var("p")), Prop_Invar},
      {ctx(Nil, var("p")), Prop_Compute},
      {ctx(Nil, n(AG, var("p"))), Prop_Psl},
  };
  for (const auto& r : refused) {
    Prop_ptr prop = Prop_create_partial(env, r.formula, r.type);
    EXPECT_EQ(Prop_convert_to_invar(prop), nullptr);
    Prop_destroy(prop);
  }
}

TEST_F(PropTest, SetOfPropertiesFromList)
{
  node_ptr list = n(CONS, ctx(Nil, var("p")), n(CONS, ctx(Nil, var("q")), Nil));
  Set_t set = prop_create_set_from_list(env, list, Prop_Invar);
  ASSERT_EQ(Set_get_size(set), 2);
  const char* bodies[] = {"p ", "q "};
  int i = 0;
  for (SetIter it = Set_get_first_iter(set); !SetIter_is_end(it); it = SetIter_next(it), i++) {
    Prop_ptr prop = PROP(Set_get_member_at(set, it));
    EXPECT_EQ(Prop_get_type(prop), Prop_Invar);
    EXPECT_EQ(Prop_get_status(prop), Prop_Unchecked);
    EXPECT_EQ(shown(prop, 0), bodies[i]);
    Prop_destroy(prop);
  }
  Set_release(set);
}
