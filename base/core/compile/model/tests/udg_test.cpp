/* The uDraw graph writer: graph terms of variables, DEFINEs, assignments
   and constraints, sharing by identifier, fairness and introduced
   DEFINEs. */
#include <stdio.h>

#include <string>

#include "base/core/compile/compileUdg.h"
#include "base/core/compile/model/tests/report_model_env.h"

namespace {

const std::string EDGE =
    "e(\"anything\",[a(\"EDGEPATTERN\",\"single;solid;1;0\"),                   "
    "a(\"HEAD\",\"farrow\"),a(\"_DIR\",\"inverse\")],";

std::string coloured_edge(const std::string& colour)
{
  return "e(\"anything\",[a(\"EDGEPATTERN\",\"single;solid;1;0\"),                     "
         "a(\"HEAD\",\"farrow\"),a(\"_DIR\",\"inverse\"),                     "
         "a(\"EDGECOLOR\",\"" + colour + "\")],";
}

/* The identifier of the k-th node written with one: nodes are numbered in
   the order of their first writing, whatever their addresses. */
std::string id(int k) { return "n" + std::to_string(k); }

}  // namespace

class UdgTest : public ReportModelTest {
 protected:
  std::string graph()
  {
    return written_by([&](FILE* f) {
      Compile_write_flat_model_udg(env, f, st, SymbTable_get_class_layer_names(st, NULL), "MODULE main",
                                   hierarchy());
    });
  }

  static std::string var_node(int k, const char* name, const char* type = "boolean")
  {
    return "l(\"" + id(k) + "\",n(\"node\",[a(\"COLOR\",\"#ffff00\"), a(\"INFO\",\"" + type +
           "\"), a(\"OBJECT\",\"" + name + "\")],[]))";
  }
  static std::string ref(int k) { return "r(\"" + id(k) + "\")"; }
  static std::string constant(const std::string& label)
  {
    return "l(\"\",n(\"node\",[a(\"COLOR\",\"#00ff00\"), a(\"OBJECT\",\"" + label +
           "\"), a(\"_GO\",\"rhombus\")],[]))";
  }
  /* An operator node with its identifier, before its first edge. */
  static std::string op(int k, const std::string& label)
  {
    return "l(\"" + id(k) + "\",n(\"node\",[a(\"COLOR\",\"\"), a(\"OBJECT\",\"" + label + "\")],[";
  }
};

TEST_F(UdgTest, LayoutOfASmallModel)
{
  ASSERT_TRUE(load("MODULE main\nIVAR i : boolean;\nVAR a : boolean; w : unsigned word[2];\n"
                   "FROZENVAR f : boolean;\nINIT a\n"));
  /* Input layers, then state and frozen layers; DEFINEs, array DEFINEs,
     the separator, assignments, and INIT (not written) each end a line. */
  EXPECT_EQ(graph(), "[" + var_node(1, "i") + "\n," + var_node(2, "a") + "," +
                         var_node(3, "w", "unsigned word[2]") + "\n" + var_node(4, "f") + "\n" +
                         "\n\n\n\n\n]\n");
}

TEST_F(UdgTest, ExpressionsSharedByIdentifier)
{
  ASSERT_TRUE(load("MODULE main\nVAR x : 0..7; y : 0..7;\n"
                   "INVAR (x + y > 2) & (x + y < 5)\n"));
  const std::string text = graph();
  /* x and y are nodes 1 and 2, the first comparison 3, the sum 4. */
  const std::string first = op(4, "+") + coloured_edge("#ff8000") + ref(1) + ")," +
                            coloured_edge("#ff8000") + ref(2) + ")]))";
  /* Written once in full with its identifier, then referred to. */
  EXPECT_TRUE(contains(text, first)) << text;
  EXPECT_EQ(text.find(first), text.rfind(first)) << text;
  const std::string second = op(5, "<") + coloured_edge("#ff8000") + ref(4) + ")," +
                             coloured_edge("#ff8000") + constant("5") + ")]))\n]\n";
  EXPECT_TRUE(contains(text, second)) << text;
  /* Constants are written in full, never referred to. */
  EXPECT_TRUE(contains(text, constant("2"))) << text;
}

TEST_F(UdgTest, DefinesAssignmentsAndImplications)
{
  ASSERT_TRUE(load("MODULE main\nVAR a : boolean; b : boolean; c : boolean;\n"
                   "DEFINE d := !a;\n"
                   "ASSIGN init(a) := TRUE; next(b) := a;\n"
                   "INVAR a -> b\n"));
  const std::string text = graph();
  /* The body of a DEFINE of main has no context: it is written as
     declared, its names as constants. */
  const std::string expected_define =
      ",l(\"" + id(4) + "\",n(\"node\",[a(\"COLOR\",\"#ffff00\"), a(\"OBJECT\",\"d\")],[" + EDGE +
      op(5, "not") + coloured_edge("#000000") + constant("a") + ")]))" + ")]))" + "\n";
  EXPECT_TRUE(contains(text, expected_define)) << text;

  /* a is assigned only in init: an empty line; next(b) opened without
     identifier. */
  const std::string assignments =
      "\n,l(\"\",n(\"node\",[a(\"COLOR\",\"#00ffff\"), a(\"OBJECT\",\"next(b)\")],[" + EDGE +
      ref(1) + ")]))\n\n";
  EXPECT_TRUE(contains(text, assignments)) << text;

  /* An implication: its second edge red. */
  const std::string implication = "," + op(6, "->") + coloured_edge("#000000") + ref(1) + ")," +
                                   coloured_edge("#ff0000") + ref(2) + ")]))\n";
  EXPECT_TRUE(contains(text, implication)) << text;
}

TEST_F(UdgTest, FairnessAndIntroducedDefines)
{
  ASSERT_TRUE(load("MODULE main\nVAR x : 0..7; y : 0..7;\n"
                   "INVAR (x + y > 2) & (x + y < 5) & (x + y != 3)\n"
                   "JUSTICE x = 1\n"));
  const std::string text = graph();
  /* The sum, used three times, is introduced as a DEFINE. */
  EXPECT_TRUE(contains(text, "__expr")) << text;
  EXPECT_TRUE(contains(text, "]\n" + op(7, "=") + coloured_edge("#000000") + ref(1) + ")," +
                                 coloured_edge("#000000") + constant("1") + ")]))\n"))
      << text;
  /* Its definition follows in full, although its name was written in the
     graph already. */
  const size_t at = text.find("\n-- Symbols introduced by the dumper:\n");
  ASSERT_NE(at, std::string::npos) << text;
  const std::string defines = text.substr(at);
  EXPECT_TRUE(contains(defines, "a(\"OBJECT\",\"__expr0\")],[" + EDGE + op(8, "+"))) << defines;
}

TEST_F(UdgTest, ArrayDefinesAreNotSupported)
{
  ASSERT_TRUE(load("MODULE main\nVAR a : boolean; b : boolean;\nDEFINE arr := [a, b];\n"));
  TempFile file;
  FILE* f = fopen(file.path.c_str(), "w");
  const std::string error = reported([&] {
    Compile_write_flat_model_udg(env, f, st, SymbTable_get_class_layer_names(st, NULL), "MODULE main",
                                 hierarchy());
  });
  fclose(f);
  EXPECT_TRUE(contains(error, "compile_write_udg_print_node: not supported type = 251")) << error;
  /* What was written before the error stays. */
  EXPECT_TRUE(contains(file.text(), "\nMDEFINE\n,")) << file.text();
}

TEST_F(UdgTest, CompassionAsTextAndPslAsComments)
{
  ASSERT_TRUE(load("MODULE main\nVAR x : 0..7;\nCOMPASSION (x = 2, x = 3)\n"
                   "PSLSPEC always (x = 1);\n"));
  take_err();
  const std::string text = graph();
  EXPECT_TRUE(contains(text, "]\nx = 2, x = 3)\n\n\n")) << text;
  EXPECT_TRUE(contains(text, "-- PSLSPEC\n")) << text;
  EXPECT_TRUE(contains(take_err(), "This version does not support the flattening of PSL properties.\n"));
}
