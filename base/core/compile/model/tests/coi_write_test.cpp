/* Cone-of-influence output: variable lists per group of properties, one
   file per group, and the flattened model reduced to a cone. */
#include <unistd.h>

#include <string>

#include "base/core/compile/model/compileCoiWrite.h"
#include "base/core/compile/model/tests/report_model_env.h"
#include "base/core/utils/StreamMgr.h"

class CoiWriteTest : public ReportModelTest {
 protected:
  /* a follows b, which follows c; d is free. */
  const char* const chain =
      "MODULE main\n"
      "VAR a : boolean; b : boolean; c : boolean; d : boolean;\n"
      "ASSIGN init(a) := FALSE; next(a) := b; next(b) := c;\n"
      "TRANS next(d) = !d\n";

  OStream_ptr output() { return StreamMgr_get_output_ostream(streams()); }

  /* The properties (a Set), released by the fixture. */
  Set_t props(std::initializer_list<int> indices)
  {
    Set_t set = Set_make_empty();
    for (int i : indices) set = Set_add_member(set, NODE_PTR(PropDbAccessor_get_prop_at_index(dba, i)));
    sets_.push_back(set);
    return set;
  }
  Set_t vars(std::initializer_list<const char*> names)
  {
    Set_t set = Set_make_empty();
    for (const char* name : names) set = Set_add_member(set, var(name));
    sets_.push_back(set);
    return set;
  }

  void TearDown() override
  {
    for (Set_t set : sets_) Set_release(set);
    ReportModelTest::TearDown();
  }

 private:
  std::vector<Set_t> sets_;
};

TEST_F(CoiWriteTest, PropertiesSharingTheirCone)
{
  /* The database holds the CTL property first. */
  ASSERT_TRUE(load(std::string(chain) + "LTLSPEC G a\nCTLSPEC AG (a | b)\nINVARSPEC d\n"));
  take_out();
  EXPECT_EQ(Compile_write_properties_coi(env, hierarchy(), Prop_NoType, true, NULL), 0);
  EXPECT_EQ(take_out(),
            "Property d has COI:\n"
            "   {\n   d\n   }\n"
            "Properties\n"
            "\t1) AG (a | b) \n"
            "\t2)  G a \n"
            "share COI:\n"
            "   {\n   a,\n   b,\n   c\n   }\n");

  /* The type selects the properties of each group. */
  EXPECT_EQ(Compile_write_properties_coi(env, hierarchy(), Prop_Ctl, true, NULL), 0);
  EXPECT_EQ(take_out(), "Property AG (a | b) has COI:\n   {\n   a,\n   b,\n   c\n   }\n");
}

TEST_F(CoiWriteTest, OneFilePerWrittenGroup)
{
  /* Three groups: {d}, {c} and {a, b, c}; the second has no LTL property. */
  ASSERT_TRUE(load(std::string(chain) + "LTLSPEC G d\nCTLSPEC AG c\nLTLSPEC G a\n"));
  TempDir dir;
  const std::string prefix = dir.file("p");
  EXPECT_EQ(Compile_write_properties_coi(env, hierarchy(), Prop_Ltl, true, prefix.c_str()), 0);

  auto file_text = [](const std::string& path) {
    std::string text;
    FILE* f = fopen(path.c_str(), "r");
    if (f == NULL) return std::string("<missing>");
    for (int c; (c = fgetc(f)) != EOF;) text += (char)c;
    fclose(f);
    return text;
  };
  EXPECT_EQ(file_text(prefix + ".0"), "Property  G d has COI:\n   {\n   d\n   }\n");
  EXPECT_EQ(file_text(prefix + ".1"), "Property  G a has COI:\n   {\n   a,\n   b,\n   c\n   }\n");
  EXPECT_EQ(file_text(prefix + ".2"), "<missing>");

  /* A file that cannot be opened ends the output with 1. */
  take_err();
  EXPECT_EQ(Compile_write_properties_coi(env, hierarchy(), Prop_Ltl, true, "/nonexistent/dir/p"), 1);
  EXPECT_EQ(take_err(), "Cannot open file '/nonexistent/dir/p.0' for writing\n");
}

TEST_F(CoiWriteTest, EmptyCone)
{
  ASSERT_TRUE(load(std::string(chain) + "CTLSPEC AG TRUE\n"));
  take_out();
  Compile_write_coi_prop(env, vars({}), props({0}), output());
  EXPECT_EQ(take_out(), "Property AG TRUE has COI:\n   {\n   \n   }\n");
}

TEST_F(CoiWriteTest, ReducedModelKeepsAssignmentsOnlyAsAssignments)
{
  ASSERT_TRUE(load(std::string(chain) + "INVAR b -> c\nLTLSPEC NAME p := G a\n"));
  take_out();
  Compile_write_coi_prop_fsm(env, hierarchy(), vars({"a", "b", "c"}), props({0}), output());
  const std::string model = take_out();
  EXPECT_TRUE(starts_with(model, "-- Flattened FSM model generated from ")) << model;
  EXPECT_TRUE(contains(model, "MODULE main\n")) << model;
  EXPECT_TRUE(contains(model, "a : boolean;\nb : boolean;\nc : boolean;\n")) << model;
  EXPECT_FALSE(contains(model, "d : boolean")) << model;
  EXPECT_TRUE(contains(model, "ASSIGN\ninit(a) := FALSE;\nnext(a) := b;\n")) << model;
  EXPECT_TRUE(contains(model, "ASSIGN\nnext(b) := c;\n")) << model;
  EXPECT_TRUE(contains(model, "INVAR\n (b -> c)\n")) << model;
  EXPECT_TRUE(contains(model, "LTLSPEC\n NAME p :=  G a;\n")) << model;
  /* The constraints hold no assignment: ":=" appears only in ASSIGN and
     in the name of the specification. */
  size_t count = 0;
  for (size_t at = model.find(":="); at != std::string::npos; at = model.find(":=", at + 1)) ++count;
  EXPECT_EQ(count, 4u) << model;
}

TEST_F(CoiWriteTest, GroupModelOverTheUnionOfCones)
{
  ASSERT_TRUE(load(std::string(chain) + "LTLSPEC G b\nINVARSPEC d\nCTLSPEC AG c\n"));
  take_out();
  Compile_write_coi_group_fsm(env, hierarchy(), Prop_NoType, output());
  const std::string model = take_out();
  EXPECT_TRUE(contains(model, "b : boolean;\nc : boolean;\nd : boolean;\n")) << model;
  EXPECT_FALSE(contains(model, "a : boolean")) << model;
  EXPECT_TRUE(contains(model, "LTLSPEC")) << model;
  EXPECT_TRUE(contains(model, "INVARSPEC")) << model;
  EXPECT_TRUE(contains(model, "CTLSPEC")) << model;

  Compile_write_coi_group_fsm(env, hierarchy(), Prop_Invar, output());
  const std::string invar = take_out();
  EXPECT_TRUE(contains(invar, "d : boolean;\n")) << invar;
  EXPECT_FALSE(contains(invar, "b : boolean")) << invar;
  EXPECT_FALSE(contains(invar, "LTLSPEC")) << invar;
}

TEST_F(CoiWriteTest, RefusedModels)
{
  ASSERT_TRUE(load(std::string(chain) + "LTLSPEC G a\n"));
  /* A property of a type that has no specification section. */
  Prop_ptr other = Prop_create_partial(env, var("a"), Prop_CompId);
  Set_t set = Set_make_singleton(NODE_PTR(other));
  take_out();
  take_err();
  Compile_write_coi_prop_fsm(env, hierarchy(), vars({"a"}), set, output());
  EXPECT_EQ(take_out(), "");
  EXPECT_EQ(take_err(), "Unhandled property \"a \"\n");
  Set_release(set);
  Prop_destroy(other);

  /* A model with URGENT constraints. */
  FlatHierarchy_set_urgent(hierarchy(), var("a"));
  Compile_write_coi_prop_fsm(env, hierarchy(), vars({"a"}), props({0}), output());
  EXPECT_EQ(take_out(), "");
  EXPECT_EQ(take_err(), "COI of models with URGENT constraints is not supported\n");
}
