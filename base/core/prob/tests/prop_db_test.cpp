/* The problem database, its accessors and the property database: slots,
   tags, index lists, lookups, listings and the package routines. */
#include "base/core/prob/prop/PropDbAccessor.h"

#include "base/core/compile/compile.h"

#include <string>
#include <vector>

#include "base/core/prob/tests/prob_test_env.h"

class PropDbTest : public ProbTest {
 protected:
  /* The indexes of the problems of a vector, freed. */
  std::vector<int> indexes_of(PtrVector_ptr problems)
  {
    std::vector<int> result;
    for (size_t i = 0; i < problems->size; i++) {
      result.push_back(ProblemDB_get_problem_index(db, PROBLEM(problems->data[i])));
    }
    PtrVector_destroy(problems);
    return result;
  }

  /* The listing of the database as print_list writes it. */
  std::string listing(int format, Prop_Type type = Prop_NoType, Prop_Status status = Prop_NoStatus,
                      int index = -1, int* result = nullptr)
  {
    return printed([&](FILE* file) {
      const int r = PropDbAccessor_print_list(dba, false, format, type, status, index, file);
      if (result != nullptr) *result = r;
    });
  }
};

TEST_F(PropDbTest, PackageStoresBothServices)
{
  ASSERT_NE(dba, nullptr);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(ProblemDbAccessor_get_db(PROBLEM_DB_ACCESSOR(dba)), db);
  EXPECT_EQ(ProblemDbAccessor_get_type_mask(PROBLEM_DB_ACCESSOR(dba)),
            ProblemDB_get_or_create_tag(db, "_tags_properties"));
  EXPECT_EQ(PropDbAccessor_get_print_fmt(dba), PROP_DB_PRINT_FMT_TABULAR);
  EXPECT_EQ(KavloEnv_get_value(env, "+/_prop_dba"), (void*)dba);
  EXPECT_EQ(KavloEnv_get_value(env, "+@_problem_db"), (void*)db);
}

TEST_F(PropDbTest, RemovedSlotsKeepIndexes)
{
  Prop_ptr a = stored(ctx(Nil, var("a")));
  Prop_ptr b = stored(ctx(Nil, var("b")));
  Prop_ptr c = stored(ctx(Nil, var("c")));
  EXPECT_EQ(Prop_get_index(c), 2);

  EXPECT_EQ(ProblemDB_remove_problem(db, PROBLEM(b)), 1);
  EXPECT_EQ(ProblemDB_remove_problem(db, PROBLEM(b)), -1);
  EXPECT_EQ(PropDbAccessor_get_prop_at_index(dba, 1), nullptr);
  EXPECT_EQ(PropDbAccessor_get_prop_at_index(dba, 2), c);
  EXPECT_EQ(PropDbAccessor_get_prop_at_index(dba, 3), nullptr);
  EXPECT_EQ(PropDbAccessor_get_prop_at_index(dba, -1), nullptr);
  EXPECT_EQ(ProblemDbAccessor_get_size(PROBLEM_DB_ACCESSOR(dba)), 2);
  EXPECT_EQ(ProblemDB_get_size(db), 3);
  EXPECT_EQ(PropDbAccessor_get_last_prop(dba), c);

  int first = 0;
  int last = 0;
  EXPECT_EQ(ProblemDbAccessor_get_problems_range(PROBLEM_DB_ACCESSOR(dba), &first, &last),
            PROBLEM(c));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 2);
  EXPECT_EQ(indexes_of(ProblemDbAccessor_get_problems(PROBLEM_DB_ACCESSOR(dba))),
            (std::vector<int>{0, 2}));

  /* a new property goes after the hole */
  EXPECT_EQ(Prop_get_index(stored(ctx(Nil, var("d")))), 3);
  EXPECT_TRUE(PropDbAccessor_is_prop_registered(dba, a));
  (void)a;
}

TEST_F(PropDbTest, InvalidIndexOfTheDatabaseIsAnError)
{
  stored(ctx(Nil, var("a")));
  EXPECT_TRUE(fails([&] { ProblemDB_get_problem(db, 5); }));
  EXPECT_NE(take_err().find(": invalid problem index 5"), std::string::npos);
  EXPECT_EQ(ProblemDB_get_problem(db, 0), PROBLEM(PropDbAccessor_get_prop_at_index(dba, 0)));
}

TEST_F(PropDbTest, TagsAndVisibility)
{
  EXPECT_TRUE(ProblemDB_has_tag(db, "no-tag"));
  EXPECT_TRUE(ProblemDB_has_tag(db, "all-tags"));
  EXPECT_STREQ(ProblemDB_get_tag_name(db, PROBLEM_DB_ALL_TAGS), "all-tags");
  const uint64_t props = ProblemDbAccessor_get_type_mask(PROBLEM_DB_ACCESSOR(dba));
  const uint64_t other = ProblemDB_get_or_create_tag(db, "other");
  EXPECT_EQ(other, props << 1);
  EXPECT_EQ(ProblemDB_get_or_create_tag(db, "other"), other);
  EXPECT_STREQ(ProblemDB_get_tag_name(db, other), "other");
  EXPECT_EQ(ProblemDB_get_tag_name(db, 1234), nullptr);
  EXPECT_EQ(ProblemDB_set_tag(db, "other", 64), other);

  /* a problem of another kind, and one without tag */
  Prop_ptr tagged = stored(ctx(Nil, var("p")));
  Prop_ptr foreign = Prop_create_partial(env, ctx(Nil, var("f")), Prop_Ctl);
  ProblemDB_add_problem(db, PROBLEM(foreign));
  ProblemDB_set_problem_tags(db, PROBLEM(foreign), 64);
  Prop_ptr untagged = Prop_create_partial(env, ctx(Nil, var("u")), Prop_Ctl);
  ProblemDB_add_problem(db, PROBLEM(untagged));

  ProblemDbAccessor_ptr others = ProblemDbAccessor_create(db, 64);
  EXPECT_EQ(PropDbAccessor_get_prop_at_index(dba, 1), nullptr);
  EXPECT_EQ(PropDbAccessor_get_prop_at_index(dba, 2), untagged);
  EXPECT_EQ(ProblemDbAccessor_get_problem_at_index(others, 2), PROBLEM(untagged));
  EXPECT_EQ(ProblemDbAccessor_get_problem_at_index(others, 0), nullptr);
  EXPECT_EQ(ProblemDbAccessor_get_size(others), 2);

  /* index lists are stricter: an untagged problem only with all tags */
  EXPECT_EQ(indexes_of(ProblemDB_get_problems_from_string(db, "0-2", props)),
            (std::vector<int>{0}));
  EXPECT_EQ(indexes_of(ProblemDB_get_problems_from_string(db, "0-2", PROBLEM_DB_ALL_TAGS)),
            (std::vector<int>{0, 1, 2}));

  ProblemDB_add_problem_tags(db, PROBLEM(untagged), props);
  EXPECT_EQ(ProblemDB_get_problem_tags(db, PROBLEM(untagged)), props);
  ProblemDB_remove_problem_tags(db, PROBLEM(untagged), props);
  EXPECT_EQ(ProblemDB_get_problem_tags(db, PROBLEM(untagged)), 0u);

  /* cleaning through an accessor leaves the untagged problem */
  EXPECT_EQ(ProblemDbAccessor_clean(others), 1);
  EXPECT_EQ(ProblemDB_remove_problems(db, props), 1);
  EXPECT_EQ(ProblemDB_count_type(db, PROBLEM_DB_ALL_TAGS), 1);
  EXPECT_EQ(ProblemDB_remove_problems(db, PROBLEM_DB_ALL_TAGS), 1);
  ProblemDbAccessor_destroy(others);
  (void)tagged;
}

TEST_F(PropDbTest, IndexLists)
{
  for (int i = 0; i < 6; i++) stored(ctx(Nil, var("p")));
  const uint64_t mask = ProblemDbAccessor_get_type_mask(PROBLEM_DB_ACCESSOR(dba));

  EXPECT_EQ(indexes_of(ProblemDB_get_problems_from_string(db, "0-2:4", mask)),
            (std::vector<int>{0, 1, 2, 4}));
  EXPECT_EQ(indexes_of(ProblemDB_get_problems_from_string(db, "5,1,1", mask)),
            (std::vector<int>{5, 1, 1}));

  const struct {
    const char* text;
    const char* message;
  } errors[] = {
      {"3-1", "Range error: 3-1"},
      {"x", "Error: string \"x\" is not valid. An integer was expected.\n"},
      {"1-y", "Error: string \"y\" is not valid. An integer was expected.\n"},
      {"-1", "Error: string \"\" is not valid. An integer was expected.\n"},
      {"2,9", "Problem index 9 is not valid (must be in the range [0,5])"},
  };
  for (const auto& e : errors) {
    EXPECT_TRUE(fails([&] { ProblemDB_get_problems_from_string(db, e.text, mask); })) << e.text;
    const std::string text = take_err();
    EXPECT_NE(text.find(e.message), std::string::npos) << text;
  }

  Set_t set = PropDbAccessor_get_props_at_indices(dba, "4:0");
  ASSERT_EQ(Set_get_size(set), 2);
  EXPECT_EQ(PROP(Set_get_member_at(set, Set_get_first_iter(set))),
            PropDbAccessor_get_prop_at_index(dba, 4));
  Set_release(set);
}

TEST_F(PropDbTest, Lookups)
{
  Prop_ptr ctl = stored(ctx(Nil, var("a")), Prop_Ctl);
  Prop_ptr ltl = stored(ctx(Nil, var("b")), Prop_Ltl);
  Prop_ptr ltl2 = stored(ctx(Nil, var("c")), Prop_Ltl);
  Prop_set_name(ltl, var("first"));
  Prop_set_name(ltl2, var("first"));
  Prop_set_trace(ltl2, 4);

  EXPECT_EQ(PropDbAccessor_get_prop_name_index(dba, var("first")), 1);
  EXPECT_EQ(PropDbAccessor_get_prop_name_index(dba, var("none")), -1);
  EXPECT_EQ(PropDbAccessor_get_prop_index_from_trace_index(dba, 3), 2);
  EXPECT_EQ(PropDbAccessor_get_prop_index_from_trace_index(dba, 0), -1);

  lsList ltls = PropDbAccessor_get_props_of_type(dba, Prop_Ltl);
  EXPECT_EQ(lsLength(ltls), 2);
  lsGeneric head = nullptr;
  lsFirstItem(ltls, &head, nullptr);
  EXPECT_EQ(head, (lsGeneric)ltl);
  lsDestroy(ltls, nullptr);

  Prop_ptr loose = Prop_create_partial(env, ctx(Nil, var("a")), Prop_Ctl);
  EXPECT_FALSE(PropDbAccessor_is_prop_registered(dba, loose));
  Prop_set_index(loose, 0);
  EXPECT_FALSE(PropDbAccessor_is_prop_registered(dba, loose));
  EXPECT_TRUE(PropDbAccessor_is_prop_registered(dba, ctl));
  Prop_destroy(loose);

  ProblemDBIter iter;
  ProblemDB_iter_from(db, 1, ProblemDbAccessor_get_type_mask(PROBLEM_DB_ACCESSOR(dba)), &iter);
  EXPECT_EQ(PropDbAccessor_iter_get_prop(dba, &iter), ltl);
  ProblemDB_iter_from(db, 3, PROBLEM_DB_ALL_TAGS, &iter);
  EXPECT_TRUE(ProblemDB_iter_is_end(db, &iter));
  EXPECT_EQ(PropDbAccessor_iter_get_prop(dba, &iter), nullptr);
}

TEST_F(PropDbTest, ParseNameOfProperty)
{
  Prop_ptr prop = stored(ctx(Nil, var("p")));
  Prop_set_name(prop, Compile_join_context_and_name(env, Nil, var("safe")));
  EXPECT_EQ(PropDbAccessor_prop_parse_name(dba, "safe"), 0);
  EXPECT_EQ(PropDbAccessor_prop_parse_name(dba, "other"), -1);
  EXPECT_EQ(take_err(), "");
  EXPECT_EQ(PropDbAccessor_prop_parse_name(dba, "a b ("), -1);
  EXPECT_NE(take_err().find("Parsing error: expected a property name.\n"), std::string::npos);
}

TEST_F(PropDbTest, ListingsInBothFormats)
{
  EXPECT_EQ(listing(0),
            "**** PROPERTY LIST [ Type, Status, Counter-example Number, Name ] ****\n"
            "--------------------------  PROPERTY LIST  -------------------------\n"
            "The properties DB is empty.\n");
  const std::string xml_empty = listing(1);
  EXPECT_EQ(xml_empty.find("<?xml version=\"1.0\"?>\n<properties xmlns=\""), 0u);
  EXPECT_NE(xml_empty.find("\"\nxmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
                           "xsi:schemaLocation=\""),
            std::string::npos);
  EXPECT_NE(xml_empty.find("/xsd properties.xsd\">\n\n  <!-- The properties DB is empty. -->\n"
                           "</properties>\n"),
            std::string::npos);

  Prop_ptr ctl = stored(ctx(Nil, var("p")), Prop_Ctl);
  Prop_ptr ltl = stored(ctx(Nil, var("q")), Prop_Ltl);
  Prop_set_status(ltl, Prop_True);
  (void)ctl;
  const std::string header =
      "**** PROPERTY LIST [ Type, Status, Counter-example Number, Name ] ****\n"
      "--------------------------  PROPERTY LIST  -------------------------\n";
  const std::string line0 = "000 :p \n  [CTL            Unchecked      N/A    N/A]\n";
  const std::string line1 = "001 :q \n  [LTL            True           N/A    N/A]\n";
  EXPECT_EQ(listing(0), header + line0 + line1);
  EXPECT_EQ(listing(0, Prop_Ltl), header + line1);
  EXPECT_EQ(listing(0, Prop_NoType, Prop_Unchecked), header + line0);
  EXPECT_EQ(listing(0, Prop_Ltl, Prop_Unchecked), header);
  /* the index counts only without type and status */
  EXPECT_EQ(listing(0, Prop_NoType, Prop_NoStatus, 1), header + line1);
  EXPECT_EQ(listing(0, Prop_Ctl, Prop_NoStatus, 1), header + line0);
  int result = 0;
  EXPECT_EQ(listing(0, Prop_NoType, Prop_NoStatus, 7, &result), header);
  EXPECT_EQ(result, 1);

  const std::string xml = listing(1, Prop_Ltl);
  EXPECT_NE(xml.find("  <property>\n    <name></name>\n    <index>1</index>\n"), std::string::npos);
  EXPECT_EQ(xml.find("<index>0</index>"), std::string::npos);
  EXPECT_EQ(xml.substr(xml.size() - 28), " </property>\n\n</properties>\n");
  /* the accessor's own format is restored */
  EXPECT_EQ(PropDbAccessor_get_print_fmt(dba), PROP_DB_PRINT_FMT_TABULAR);

  EXPECT_EQ(PropDbAccessor_print_list(dba, true, 0, Prop_NoType, Prop_NoStatus, -1, stdout), 0);
  EXPECT_EQ(take_out(), "Current number of stored properties: 2\n");

  EXPECT_TRUE(fails([&] { listing(2); }));
  EXPECT_NE(take_err().find("Unsupported prop print format"), std::string::npos);
}

TEST_F(PropDbTest, CheckingWithoutCheckersFailsUnderItsFrame)
{
  unset_use_coi_size_sorting(opts());
  stored(ctx(Nil, var("p")), Prop_Invar);
  EXPECT_EQ(PropDbAccessor_check_property(dba, Prop_NoType, nullptr, -1), 1);
  EXPECT_NE(take_err().find("the invariant checker is not part of this program"),
            std::string::npos);
  EXPECT_EQ(PropDbAccessor_check_property(dba, Prop_NoType, nullptr, 4), 1);
  EXPECT_NE(take_err().find("No property is stored at index 4"), std::string::npos);
  /* no property of the type: nothing to check */
  EXPECT_EQ(PropDbAccessor_check_property(dba, Prop_Ctl, nullptr, -1), 0);
  EXPECT_EQ(PropDbAccessor_get_prop_at_index(dba, 0) != nullptr, true);
}
