/* Properties over a model: filling the database from the specification
   lists of a flat hierarchy, parsing and adding with type checks, the
   input-variable check, conversion to invariants and the order by cone of
   influence. */
#include <string>

#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/compile.h"
#include "base/core/prob/tests/prob_test_env.h"

class PropFillTest : public ProbTest {
 protected:
  SymbTable_ptr st = nullptr;
  FlatHierarchy_ptr fh = nullptr;

  /* State variables x, y, z and the input variable i, all boolean. */
  void SetUp() override
  {
    ProbTest::SetUp();
    st = SymbTable_get(env);
    SymbLayer_ptr layer = SymbTable_create_layer(st, "model", LAYER_INSERT_DEFAULT);
    for (const char* name : {"x", "y", "z"}) {
      SymbLayer_declare_state_var(layer, var(name), SymbType_create(env, SYMB_TAG_BOOLEAN, Nil));
    }
    SymbLayer_declare_input_var(layer, var("i"), SymbType_create(env, SYMB_TAG_BOOLEAN, Nil));
    fh = FlatHierarchy_create(st);
    for (const char* name : {"x", "y", "z"}) FlatHierarchy_add_var(fh, var(name));
  }

  void TearDown() override
  {
    FlatHierarchy_destroy(fh);
    ProbTest::TearDown();
  }

  /* A specification list of the statement kind: (formula, name) entries. */
  node_ptr specs(int kind, std::initializer_list<std::pair<node_ptr, const char*>> entries)
  {
    node_ptr list = Nil;
    for (auto it = entries.end(); it != entries.begin();) {
      --it;
      node_ptr name = it->second != nullptr ? var(it->second) : Nil;
      list = n(CONS, n(kind, ctx(Nil, it->first), name), list);
    }
    return list;
  }

  std::string listed()
  {
    return printed([&](FILE* file) {
      PropDbAccessor_print_list(dba, false, PROP_DB_PRINT_FMT_TABULAR, Prop_NoType, Prop_NoStatus,
                                -1, file);
    });
  }
};

TEST_F(PropFillTest, FillAddsTheListsInTheirOrder)
{
  node_ptr x = var("x");
  node_ptr y = var("y");
  const int result = PropDbAccessor_fill(
      dba, st, specs(SPEC, {{n(AG, x), nullptr}}), Nil,
      specs(LTLSPEC, {{n(OP_GLOBAL, y), "safe"}, {n(OP_FUTURE, x), nullptr}}), Nil,
      specs(INVARSPEC, {{n(NOT, x), "inv"}}));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(take_err(), "");
  EXPECT_EQ(listed(),
            "**** PROPERTY LIST [ Type, Status, Counter-example Number, Name ] ****\n"
            "--------------------------  PROPERTY LIST  -------------------------\n"
            "000 :AG x \n  [CTL            Unchecked      N/A    N/A]\n"
            "001 : G y \n  [LTL            Unchecked      N/A    safe]\n"
            "002 : F x \n  [LTL            Unchecked      N/A    N/A]\n"
            "003 :!x \n  [Invar          Unchecked      N/A    inv]\n");
  EXPECT_EQ(PropDbAccessor_get_prop_name_index(dba, var("inv")), 3);
}

TEST_F(PropFillTest, FillStopsAtTheFirstIllTypedProperty)
{
  node_ptr bad = n(PLUS, var("x"), n(NUMBER, NODE_FROM_INT(1)));
  const int result =
      PropDbAccessor_fill(dba, st, specs(SPEC, {{n(AG, var("x")), nullptr}, {n(AG, bad), nullptr}}),
                          Nil, specs(LTLSPEC, {{n(OP_GLOBAL, var("y")), nullptr}}), Nil, Nil);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ProblemDbAccessor_get_size(PROBLEM_DB_ACCESSOR(dba)), 1);
  const std::string err_text = take_err();
  EXPECT_NE(err_text.find("ERROR: Property \"AG x + 1 \b\" is not correct or not well typed.\n"),
            std::string::npos)
      << err_text;
}

TEST_F(PropFillTest, InputVariablesAreRefusedInCtl)
{
  node_ptr with_input = n(AG, n(AND, var("x"), var("i")));
  EXPECT_TRUE(fails([&] {
    PropDbAccessor_prop_create_and_add(dba, st, ctx(Nil, with_input), Prop_Ctl);
  }));
  const std::string err_text = take_err();
  EXPECT_NE(err_text.find("Property contains input variables:\n"), std::string::npos) << err_text;
  EXPECT_EQ(ProblemDbAccessor_get_size(PROBLEM_DB_ACCESSOR(dba)), 0);

  /* LTL properties may read inputs */
  EXPECT_EQ(PropDbAccessor_prop_create_and_add(dba, st, ctx(Nil, n(OP_GLOBAL, var("i"))), Prop_Ltl),
            0);
}

TEST_F(PropFillTest, ParseAndAdd)
{
  EXPECT_EQ(PropDbAccessor_prop_parse_and_add(dba, st, "G (x -> F y)", Prop_Ltl, var("live")), 0);
  Prop_ptr prop = PropDbAccessor_get_prop_at_index(dba, 0);
  EXPECT_EQ(Prop_get_name(prop), var("live"));
  EXPECT_EQ(Prop_get_status(prop), Prop_Unchecked);
  EXPECT_EQ(PropDbAccessor_prop_parse_and_add(dba, st, "x & !y", Prop_Invar, Nil), 1);

  const struct {
    const char* text;
    Prop_Type type;
    const char* message;
  } refused[] = {
      {"G (x + 1)", Prop_Ltl, "is not correct or not well typed.\n"},
      {"AG (", Prop_Ctl, "Parsing error: expected an \"CTL\" expression.\n"},
      {"x", Prop_NoType, "Required to parse a property of unknonw type.\n"},
      {"x", Prop_CompId, "Use PropDbAccessor_prop_parse_name instead\n"},
      {"x", (Prop_Type)99, "Required to parse a property of unsupported type.\n"},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(PropDbAccessor_prop_parse_and_add(dba, st, r.text, r.type, var("n")), -1) << r.text;
    const std::string err_text = take_err();
    EXPECT_NE(err_text.find(r.message), std::string::npos) << err_text;
  }
  EXPECT_EQ(ProblemDbAccessor_get_size(PROBLEM_DB_ACCESSOR(dba)), 2);
}

TEST_F(PropFillTest, ConvertToInvariant)
{
  const struct {
    node_ptr body;
    Prop_Type type;
    bool converts;
  } cases[] = {
      {n(AG, var("x")), Prop_Ctl, true},
      {n(OP_GLOBAL, var("x")), Prop_Ltl, true},
      {n(AG, n(EX, var("x"))), Prop_Ctl, false},
      {n(OP_GLOBAL, n(OP_FUTURE, var("x"))), Prop_Ltl, false},
  };
  for (const auto& c : cases) {
    Prop_ptr prop = Prop_create_partial(env, ctx(var("m"), c.body), c.type);
    Prop_ptr invar = Prop_convert_to_invar(prop);
    EXPECT_EQ(invar != nullptr, c.converts);
    if (invar != nullptr) {
      EXPECT_EQ(Prop_get_type(invar), Prop_Invar);
      EXPECT_EQ(Prop_get_index(invar), -1);
      EXPECT_EQ(Prop_get_expr(invar), ctx(var("m"), var("x")));
      Prop_destroy(invar);
    }
    EXPECT_EQ(Prop_get_expr(prop), ctx(var("m"), c.body));
    Prop_destroy(prop);
  }
}

TEST_F(PropFillTest, OrderByConeOfInfluence)
{
  /* next(y) := x: the cone of y is {y, x}, that of x and of z themselves */
  FlatHierarchy_insert_assign(fh, n(NEXT, var("y")), var("x"));
  node_ptr on_y = ctx(Nil, n(AG, var("y")));
  stored(on_y);
  stored(ctx(Nil, n(AG, var("x"))));
  stored(ctx(Nil, n(AG, n(NOT, var("y")))));
  stored(ctx(Nil, n(AG, var("z"))), Prop_Invar);

  NodeList_ptr ordered = PropDbAccessor_get_ordered_props(dba, fh);
  std::string order;
  for (NodeListIter it = NodeList_get_first_iter(ordered); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr cell = NodeList_get_elem_at(ordered, it);
    order += std::to_string(Prop_get_index(PROP(node_get_left(cell))));
    order += ":" + std::to_string(Set_get_size((Set_t)node_get_right(cell))) + " ";
    Set_release((Set_t)node_get_right(cell));
    NodeMgr_free_node(nm, cell);
  }
  NodeList_destroy(ordered);
  EXPECT_EQ(order, "1:1 3:1 0:2 2:2 ");

  lsList ctl = PropDbAccessor_get_coi_ordered_props_of_type(dba, fh, Prop_Ctl);
  EXPECT_EQ(lsLength(ctl), 3);
  lsDestroy(ctl, nullptr);

  NodeList_ptr groups = PropDbAccessor_get_coi_grouped_props(dba, fh);
  std::string sizes;
  for (NodeListIter it = NodeList_get_first_iter(groups); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr cell = NodeList_get_elem_at(groups, it);
    sizes += std::to_string(Set_get_size((Set_t)node_get_left(cell))) + "/" +
             std::to_string(Set_get_size((Set_t)node_get_right(cell))) + " ";
    Set_release((Set_t)node_get_left(cell));
    Set_release((Set_t)node_get_right(cell));
    NodeMgr_free_node(nm, cell);
  }
  NodeList_destroy(groups);
  /* {x}: one property, {z}: one, {x, y}: two */
  EXPECT_EQ(sizes, "1/1 1/1 2/2 ");
}
