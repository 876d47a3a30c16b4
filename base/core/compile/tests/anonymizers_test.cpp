// Node anonymizers: consistent anonymous names, translation back, forced
// pairs, names by symbol category, and map files written and read back.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <utility>
#include <vector>

#include "base/core/compile/compile.h"
#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/node/anonymizers/NodeAnonymizerBase_private.h"
#include "base/core/node/anonymizers/NodeAnonymizerDot.h"
#include "base/core/compile/NodeAnonymizerST.h"
#include "base/core/node/anonymizers/PrinterAnonMapEntry.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/WordNumberMgr.h"
#include "base/core/wff/wff.h"
#include "tests/support/core_env.h"

namespace {

class AnonymizerTest : public CoreEnvTest {
 protected:
  NodeMgr_ptr nm = nullptr;
  SymbTable_ptr st = nullptr;
  SymbLayer_ptr layer = nullptr;
  std::vector<NodeAnonymizerBase_ptr> made;

  void SetUp() override
  {
    CoreEnvTest::SetUp();
    bring_up_core<CorePart::Compile>();
    nm = NodeMgr_get(env);
    st = SymbTable_get(env);
    layer = SymbTable_create_layer(st, "model", LAYER_INSERT_DEFAULT);
  }
  void TearDown() override
  {
    for (NodeAnonymizerBase_ptr a : made) NodeAnonymizerBase_destroy(a);
    CoreEnvTest::TearDown();
  }

  NodeAnonymizerBase_ptr dot(const char* prefix = nullptr, size_t memo = 1000)
  {
    made.push_back(NODE_ANONYMIZER_BASE(NodeAnonymizerDot_create(env, prefix, memo)));
    return made.back();
  }
  NodeAnonymizerBase_ptr st_anonymizer()
  {
    made.push_back(NODE_ANONYMIZER_BASE(NodeAnonymizerST_create(env, nullptr, 1000, st)));
    return made.back();
  }

  node_ptr n(int type, node_ptr l = Nil, node_ptr r = Nil) { return NodeMgr_find_node(nm, type, l, r); }
  node_ptr atom(const char* name) { return Compile_atom_from_string(env, name); }
  node_ptr var(const char* name) { return n(DOT, Nil, atom(name)); }
  node_ptr num(int v) { return n(NUMBER, NODE_FROM_INT(v)); }
  node_ptr uword(int value, int width)
  {
    WordNumberMgr_ptr wm = WordNumberMgr_get(env);
    return n(NUMBER_UNSIGNED_WORD, NODE_PTR(WordNumberMgr_integer_to_word_number(wm, value, width)));
  }

  std::string str(node_ptr e)
  {
    if (e == Nil) return "<nil>";
    char* text = MasterPrinter_sprint_node(MasterPrinter_get(env), e);
    std::string s = text;
    Mem_free(text);
    return s;
  }
  std::string map_text(NodeAnonymizerBase_ptr a)
  {
    char* buf = nullptr;
    size_t len = 0;
    FILE* out = open_memstream(&buf, &len);
    NodeAnonymizerBase_print_map(a, out);
    fclose(out);
    std::string s(buf, len);
    free(buf);
    return s;
  }
  int read_map(NodeAnonymizerBase_ptr a, const std::string& text)
  {
    TempFile empty; /* fmemopen takes no empty buffer */
    FILE* in = text.empty() ? empty.open("r")
                            : fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    const int result = NodeAnonymizerBase_read_map_from_file(a, in);
    fclose(in);
    return result;
  }
};

TEST_F(AnonymizerTest, IdentifiersGetConsistentNamesRightToLeft)
{
  NodeAnonymizerBase_ptr a = dot();
  node_ptr x = var("x"), y = var("y"), z = atom("z");
  node_ptr e = n(AND, n(EQUAL, x, num(3)), n(OR, y, n(NOT, z)));
  node_ptr anon = NodeAnonymizerBase_map_expr(a, e);
  // The right subtree is mapped first: z, then y, then x.
  EXPECT_EQ("(x3 = 3 & (x2 | !x1))", str(anon));
  EXPECT_EQ(anon, NodeAnonymizerBase_map_expr(a, e));
  EXPECT_EQ(3u, NodeAnonymizerBase_get_map_size(a));
  EXPECT_EQ(atom("x3"), NodeAnonymizerBase_map_expr(a, x));
  EXPECT_EQ(Nil, NodeAnonymizerBase_map_expr(a, Nil));
  EXPECT_EQ(num(4), NodeAnonymizerBase_map_expr(a, num(4)));
  EXPECT_TRUE(NodeAnonymizerBase_is_id_translated(a, x));
  EXPECT_FALSE(NodeAnonymizerBase_is_id_translated(a, var("w")));
  EXPECT_TRUE(NodeAnonymizerBase_is_id_anonymous(a, atom("x2")));
  EXPECT_FALSE(NodeAnonymizerBase_is_id_anonymous(a, y));

  EXPECT_EQ(e, NodeAnonymizerBase_map_back(a, anon));
  // An atom that is no anonymous identifier becomes Nil.
  node_ptr back = NodeAnonymizerBase_map_back(a, n(AND, atom("x1"), atom("stranger")));
  EXPECT_EQ(n(AND, z, Nil), back);
}

TEST_F(AnonymizerTest, PrefixesShareTheCounterAndTinyMemosStillWork)
{
  NodeAnonymizerBase_ptr a = dot("v", 1);  // memos of one entry
  EXPECT_EQ(atom("p1"), NodeAnonymizerBase_translate_id(a, var("a"), "p"));
  EXPECT_EQ(atom("v2"), NodeAnonymizerBase_translate_id(a, var("b"), ""));
  EXPECT_EQ(atom("p1"), NodeAnonymizerBase_translate_id(a, var("a"), "q"));
  node_ptr e = n(PLUS, var("a"), n(PLUS, var("b"), var("c")));
  for (int i = 0; i < 3; ++i) EXPECT_EQ("p1 + (v2 + v3)", str(NodeAnonymizerBase_map_expr(a, e)));
  EXPECT_EQ(e, NodeAnonymizerBase_map_back(a, NodeAnonymizerBase_map_expr(a, e)));
}

TEST_F(AnonymizerTest, GenerationSkipsNamesTakenByForcedPairs)
{
  NodeAnonymizerBase_ptr a = dot();
  NodeAnonymizerBase_force_translation(a, var("c"), atom("x1"));
  NodeAnonymizerBase_force_translation(a, var("c"), atom("x1"));  // the same pair again
  EXPECT_EQ(1u, NodeAnonymizerBase_get_map_size(a));
  node_ptr first = NodeAnonymizerBase_map_expr(a, var("a"));
  EXPECT_EQ(atom("x2"), first);
  EXPECT_EQ(atom("x1"), NodeAnonymizerBase_map_expr(a, var("c")));

  // A pair contradicting the map is refused.
  EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] {
    NodeAnonymizerBase_force_translation(a, var("d"), atom("x2"));
  }));
  EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] {
    NodeAnonymizerBase_force_translation(a, var("a"), atom("x9"));
  }));
  take_err();
  EXPECT_EQ(2u, NodeAnonymizerBase_get_map_size(a));
}

TEST_F(AnonymizerTest, MapFileRoundTrip)
{
  NodeAnonymizerBase_ptr a = dot();
  node_ptr deep = n(DOT, n(DOT, Nil, atom("m")), atom("v"));  // m.v
  node_ptr e = n(AND, var("top"), n(AND, deep, atom("bare")));
  node_ptr anon = NodeAnonymizerBase_map_expr(a, e);
  const std::string text = map_text(a);
  EXPECT_EQ("ORIGINAL ID : ANONYMOUS ID\n"
            "bare:x1\n"
            "..,m,v:x2\n"
            ".,top:x3\n",
            text);

  NodeAnonymizerBase_ptr b = dot();
  EXPECT_EQ(0, read_map(b, text));
  EXPECT_EQ(3u, NodeAnonymizerBase_get_map_size(b));
  EXPECT_EQ(e, NodeAnonymizerBase_map_back(b, anon));
  EXPECT_EQ(anon, NodeAnonymizerBase_map_expr(b, e));
  EXPECT_EQ(text, map_text(b));

  // Reading the same map again is consistent; an empty file merges nothing.
  EXPECT_EQ(0, read_map(b, text));
  EXPECT_EQ(0, read_map(b, ""));
  EXPECT_EQ(3u, NodeAnonymizerBase_get_map_size(b));
}

TEST_F(AnonymizerTest, MalformedAndConflictingMapsAreRefused)
{
  const std::string header = "ORIGINAL ID : ANONYMOUS ID\n";
  struct Case {
    const char* body;
    int expected;
    unsigned size_after;  // pairs in the anonymizer afterwards
  };
  const Case cases[] = {
      {".,a:x1\n.,b:x2\n", 0, 2},
      {".,a:x1:x3\n", 1, 0},        // three fields
      {".,a\n", 1, 0},              // one field
      {"\n", 1, 0},                 // empty line
      {".,a:\n", 1, 0},             // empty anonymous side
      {",:x1\n", 1, 0},             // Nil identifier
      {"a.b:x1\n", 1, 0},           // text after the identifier
      {".,a:x1\n.,b:x1\n", 1, 1},   // x1 taken: the first pair stays
      {".,a:x1\n.,a:x2\n", 1, 1},   // a translated otherwise
      {".,a:x1\r\n", 0, 1},         // carriage returns are separators
  };
  for (const Case& c : cases) {
    NodeAnonymizerBase_ptr a = dot();
    EXPECT_EQ(c.expected, read_map(a, header + c.body)) << c.body;
    EXPECT_EQ(c.size_after, NodeAnonymizerBase_get_map_size(a)) << c.body;
  }

  // A line longer than the reading buffer is not split into pairs.
  NodeAnonymizerBase_ptr a = dot();
  EXPECT_EQ(1, read_map(a, header + ".," + std::string(1200, 'q') + ":x1\n"));

  // A conflict with pairs already made: those made before stay.
  NodeAnonymizerBase_ptr b = dot();
  NodeAnonymizerBase_map_expr(b, var("a"));  // a -> x1
  EXPECT_EQ(1, read_map(b, header + ".,c:x7\n.,b:x1\n.,d:x8\n"));
  EXPECT_EQ(2u, NodeAnonymizerBase_get_map_size(b));
  EXPECT_EQ(var("c"), NodeAnonymizerBase_map_back(b, atom("x7")));
}

TEST_F(AnonymizerTest, EntryPrinterRefusesOtherTypes)
{
  MasterPrinter_ptr printer = MasterPrinter_create(env);
  MasterNodeWalker_register_walker(MASTER_NODE_WALKER(printer),
                                   NODE_WALKER(PrinterAnonMapEntry_create(env)));
  char* text = MasterPrinter_sprint_node(printer, n(DOT, n(DOT, Nil, atom("a")), num(3)));
  EXPECT_STREQ("..,a,3", text);
  Mem_free(text);
  EXPECT_FALSE(ErrorMgr_guard(errmgr(), [&] {
    char* t = MasterPrinter_sprint_node(printer, n(AND, atom("a"), atom("b")));
    Mem_free(t);
  }));
  EXPECT_NE(std::string::npos,
            take_err().find("printer_anon_map_entry_print_node: not supported type = 174"));
  MasterNodeWalker_destroy(MASTER_NODE_WALKER(printer));
}

TEST_F(AnonymizerTest, SymbolTableNamesFollowCategoryAndType)
{
  SymbLayer_declare_state_var(layer, var("b1"), SymbType_create(env, SYMB_TAG_BOOLEAN, Nil));
  SymbLayer_declare_state_var(layer, var("b2"), SymbType_create(env, SYMB_TAG_BOOLEAN, Nil));
  SymbLayer_declare_input_var(layer, var("w"), SymbType_create(env, SYMB_TAG_UNSIGNED_WORD, num(8)));
  SymbLayer_declare_frozen_var(layer, var("k"), SymbType_create(env, SYMB_TAG_INTEGER, Nil));
  SymbLayer_declare_state_var(layer, var("e"),
                              SymbType_create(env, SYMB_TAG_ENUM, n(CONS, atom("r"), n(CONS, atom("g")))));
  for (const char* name : {"ia1", "ia2"}) {
    SymbLayer_declare_state_var(layer, var(name), SymbTablePkg_intarray_type(env, SymbTablePkg_boolean_type(env)));
  }
  SymbLayer_declare_constant(layer, atom("r"));
  SymbLayer_declare_define(layer, var("d"), Nil, n(AND, var("b1"), var("b2")));
  SymbLayer_declare_define(layer, var("dw"), Nil, uword(3, 8));
  SymbLayer_declare_define(layer, var("dn"), Nil, num(5));

  NodeAnonymizerBase_ptr a = st_anonymizer();
  struct Case {
    node_ptr id;
    const char* expected;
  };
  const Case cases[] = {
      {var("b1"), "sb_0"}, {var("b2"), "sb_1"}, {var("w"), "iw8_0"}, {var("k"), "fi_0"},
      {var("e"), "ss_0"},  {var("ia1"), "sia_0"}, {var("ia2"), "sia_1"}, {atom("r"), "c_0"},
      {var("d"), "db_0"},  {var("dw"), "dw8_1"}, {var("dn"), "di_2"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, str(NodeAnonymizerBase_map_expr(a, c.id))) << str(c.id);
  // Written with or without the leading DOT, a name is one symbol.
  EXPECT_EQ("sb_0", str(NodeAnonymizerBase_map_expr(a, atom("b1"))));
  // Unknown identifiers stay as they are and are not recorded.
  EXPECT_EQ(var("nope"), NodeAnonymizerBase_map_expr(a, var("nope")));
  EXPECT_EQ(11u, NodeAnonymizerBase_get_map_size(a));
  // With a prefix the default builder is used.
  SymbLayer_declare_state_var(layer, var("p"), SymbType_create(env, SYMB_TAG_BOOLEAN, Nil));
  EXPECT_EQ(atom("q1"), NodeAnonymizerBase_translate_id(a, var("p"), "q"));

  node_ptr e = n(AND, var("b1"), n(EQUAL, var("w"), var("dw")));
  node_ptr anon = NodeAnonymizerBase_map_expr(a, e);
  EXPECT_EQ("(sb_0 & iw8_0 = dw8_1)", str(anon));
  EXPECT_EQ(e, NodeAnonymizerBase_map_back(a, anon));
}

TEST_F(AnonymizerTest, AbstractIdTestStopsTheRun)
{
  NodeAnonymizerBase_ptr a = dot();
  // A subclass that leaves the base's abstract operation in place.
  a->is_id = node_anonymizer_base_is_id;
  EXPECT_EXIT(NodeAnonymizerBase_map_expr(a, var("x")), testing::ExitedWithCode(4),
              "node_anonymizer_base_is_id: reached invalid code");
}

}  // namespace
