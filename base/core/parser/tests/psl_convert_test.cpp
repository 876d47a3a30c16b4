/* PSL properties turned into core LTL and CTL: the translations of the
   temporal operators, SERE normalisation, replicator expansion, the
   supported fragment and the errors reported through the error manager. */
#include <algorithm>
#include <random>
#include <sstream>

#include "base/core/node/node.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/parser/parser_int.h"
#include "base/core/parser/psl/pslConv.h"
#include "base/core/parser/psl/pslExpr.h"
#include "base/core/parser/psl/pslNode.h"
#include "base/core/parser/tests/parser_fixture.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/UStringMgr.h"

namespace {

struct Case {
  const char* text;
  const char* expected;
};

class PslConvertTest : public ParserReaderTest {
 protected:
  NodeMgr_ptr nodes() { return NodeMgr_get(env); }

  node_ptr read(const char* text) {
    node_ptr tree = Nil;
    EXPECT_EQ(0, guarded_psl_string_read(env, text, &tree)) << text << ": " << take_err();
    return tree;
  }

  /* The core expression of a property, printed (blanks squeezed) or as a
     tree, or "error: " and what was printed on the error stream. */
  std::string convert(const char* text, bool as_tree = false) {
    node_ptr property = read(text);
    node_ptr core = Nil;
    int result = guarded(env, [&] {
      core = PslNode_convert_to_core(env, property);
      return 0;
    });
    std::string errors = take_err();
    if (result == RAISED) return "error: " + errors;
    EXPECT_EQ("", errors) << text;
    return as_tree ? tree_text(core) : printed(core);
  }

  std::string printed(node_ptr n) {
    MasterPrinter_ptr printer = MasterPrinter_get(env);
    char* text = MasterPrinter_sprint_node(printer, n);
    std::istringstream words(text);
    Mem_free(text);
    std::string squeezed;
    for (std::string word; words >> word;) squeezed += (squeezed.empty() ? "" : " ") + word;
    return squeezed;
  }

  void expect_converted(const Case* cases, size_t count, bool as_tree) {
    for (size_t i = 0; i < count; ++i) {
      EXPECT_EQ(cases[i].expected, convert(cases[i].text, as_tree)) << cases[i].text;
    }
  }

  /* The error output of a conversion holds each text. */
  void expect_error(const char* text, std::initializer_list<const char*> messages) {
    std::string errors = convert(text);
    EXPECT_EQ(0u, errors.find("error: ")) << text << ": " << errors;
    for (const char* message : messages) {
      EXPECT_NE(std::string::npos, errors.find(message)) << text << ": " << errors;
    }
  }

  node_ptr atom(const char* name) {
    UStringMgr_ptr strings = UStringMgr_get(env);
    return psl_new_node(nodes(), ATOM, (node_ptr)UStringMgr_find_string(strings, name), Nil);
  }
  node_ptr number(int n) { return psl_node_make_number(nodes(), n); }
  node_ptr make(int kind, node_ptr l, node_ptr r = Nil) {
    return psl_new_node(nodes(), kind, l, r);
  }
};

#define EXPECT_CONVERTED(cases) expect_converted(cases, sizeof(cases) / sizeof(cases[0]), false)
/* for what the printed form does not show: constant kinds, sets, cases */
#define EXPECT_CONVERTED_TREES(cases) \
  expect_converted(cases, sizeof(cases) / sizeof(cases[0]), true)

TEST_F(PslConvertTest, TemporalOperatorsBecomeLtl) {
  static const Case cases[] = {
      {"always (a -> next b)", "G (a -> X b)"},
      {"a until b", "((a U b) | G a)"},
      {"a until! b", "(a U b)"},
      {"a until_ b", "((a U (a & b)) | G a)"},
      {"a until!_ b", "(a U (a & b))"},
      {"[a W b]", "((a U b) | G a)"},
      {"a before b", "((!b U (a & !b)) | G !b)"},
      {"a before! b", "(!b U (a & !b))"},
      {"a before!_ b", "(!b U a)"},
      {"a before_ b", "((!b U a) | G !b)"},
      {"never a", "G !a"},
      {"eventually! a", "F a"},
      {"G F a", "G ( F a)"},
      {"X! a", "X a"},
      {"next[3](p)", "X ( X ( X p))"},
      {"next![0](p)", "p"},
      {"X[2](p)", "X ( X p)"},
      {"next_a[2:4](p)", "X ( X (p & X (p & X p)))"},
      {"next_e[1:2](p)", "X (p | X p)"},
      {"next_a![0:0](p)", "p"},
      {"next_event!(b)(p)", "(!b U (b & p))"},
      {"next_event(b)[2](p)", "((!b U (b & X ((!b U (b & p)) | G !b))) | G !b)"},
      {"next_event_a!(b)[1:2](p)", "((!b U (b & p)) & (!b U (b & X (!b U (b & p)))))"},
      {"next_event_e!(b)[2:2](p)", "(!b U (b & X (!b U (b & p))))"},
      {"a ^ b", "(a xor b)"},
  };
  EXPECT_CONVERTED(cases);
  static const Case trees[] = {
      {"always (a in {b, c})", "(OP_GLOBAL (SETIN a (CONCATENATION (CONS c (CONS b)))))"},
      {"always (w = select(v, 3, 0))", "(OP_GLOBAL (EQUAL w (BIT_SELECTION v (COLON 3 0))))"},
      {"c ? a : b", "(CASE (COLON c a) (CASE (COLON TRUE b) FAILURE))"},
  };
  EXPECT_CONVERTED_TREES(trees);

  /* the last arm of a conditional cannot fail */
  node_ptr ite = Nil;
  ASSERT_EQ(0, guarded(env, [&] {
              ite = PslNode_convert_to_core(env, read("c ? a : b"));
              return 0;
            }));
  node_ptr failure = node_get_right(node_get_right(ite));
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  EXPECT_STREQ("Impossible failure", ErrorMgr_failure_get_message(errmgr, failure));
  EXPECT_EQ(3, ErrorMgr_failure_get_kind(errmgr, failure));
}

TEST_F(PslConvertTest, ObeFormulasBecomeCtlWithoutMessages) {
  static const Case cases[] = {
      {"AG (a -> AX b)", "AG (a -> AX b)"},
      {"A [a U b] & E [c U d]", "(A [ a U b ] & E [ c U d ] )"},
      {"EF (a ^ b)", "EF (a ^ b)"},
  };
  EXPECT_CONVERTED(cases);
  static const Case trees[] = {
      {"AG (x = -1)", "(AG (EQUAL x (UMINUS 1)))"},
      {"EG (x in {1, 2})", "(EG (SETIN x (CONCATENATION (CONS 2 (CONS 1)))))"},
      {"AG (c ? a : b)", "(AG (CASE (COLON c a) (CASE (COLON TRUE b) FAILURE)))"},
  };
  EXPECT_CONVERTED_TREES(trees);
}

TEST_F(PslConvertTest, SeresAreNormalisedIntoNextChains) {
  static const Case cases[] = {
      {"always {a ; b ; c}", "G (a & X (b & X c))"},
      {"always {a ; b[*3]}", "G (a & X (b & X (b & X b)))"},
      {"always {[*2] ; a}", "G (TRUE & X (TRUE & X a))"},
      {"always {{a} : {b}}", "G (a & b)"},
      {"always {a ; b[+] ; c}", "G (a & X (b U (b & X c)))"},
      {"always {a ; b[*]}", "G a"},
      {"always {a ; [+]}", "G (a & X TRUE)"},
      {"always {a[+]}", "G (a U a)"},
      {"always {a ; [*] ; b}", "G ((a & X b) | (a & X ( F ( X b))))"},
      {"always {a ; b[*] ; c}", "G ((a & X c) | (a & X (b U (b & X c))))"},
      {"always {{a} & {b ; c}}", "G ((a & b) & X c)"},
      {"always {{a ; b ; c} & {d ; e}}", "G ((a & d) & X ((b & e) & X c))"},
      {"always {{a ; b} && {c}}", "G FALSE"},
      {"always {{a ; b} && {c ; d}}", "G ((a & c) & X (b & d))"},
      {"always {{a ; b} : {c ; d}}", "G (a & X ((b & c) & X d))"},
      {"always {{{a} | {b}} ; c}", "G ((a & X c) | (b & X c))"},
      {"never {a ; b}", "G !(a & X b)"},
      {"eventually! {a ; b}", "F (a & X b)"},
      /* the overlap is with the last a, not with the first */
      {"always {{a ; b ; a} : {c}}", "G (a & X (b & X (a & c)))"},
      /* a fusion inside a conjunction: the conjunction is removed on a
         later round */
      {"always {{{a ; b} : {c ; d}} & {e}}", "G ((a & e) & X ((b & c) & X d))"},
  };
  EXPECT_CONVERTED(cases);
}

TEST_F(PslConvertTest, StrongSuffixImplicationsBecomeDisjunctions) {
  static const Case cases[] = {
      {"{a}(b)", "(!a | (a & b))"},
      {"{a ; b}(c)", "(!(a & X b) | (a & X (b & c)))"},
      {"{a} |=> {b}!", "(!a | (a & X b))"},
      {"{a ; b[*2]} |-> {c}!", "(!(a & X (b & X b)) | (a & X (b & X (b & c))))"},
      {"always ({a}(next b))", "G (!a | (a & X b))"},
  };
  EXPECT_CONVERTED(cases);
}

TEST_F(PslConvertTest, UnsupportedPropertiesAreReported) {
  const char* feature =
      "The specified PSL property requires features that are not implemented yet.";
  expect_error("{a} |-> {b}",
               {"In PSL expression '", "'\nWeak suffix implications are not currently supported.\n",
                feature});
  expect_error("within!({a}, b) {c}", {"PSL operator not currently supported.\n", feature});
  expect_error("a abort b", {"PSL operator not currently supported.\n", feature});
  expect_error("always {a[=2]}", {"PSL SERE expression contains an unsupported feature.\n",
                                  feature});
  expect_error("always {a[*]}", {"PSL SERE expression contains an unsupported feature.\n"});
  expect_error("always {a[*0]}", {"PSL SERE expression contains an unsupported feature.\n"});
  expect_error("{a[*]}(b)",
               {"Premise in suffix implication contains an unsupported feature.\n", feature});
  expect_error("next (a abort b)",
               {"PSL operator not currently supported.\n",
                "PSL next expression contains an unsupported feature.\n", feature});
  expect_error("always {a[*n]}", {"In expression ", "A number was expected but not found."});
  expect_error("next_a[1:n](p)", {"In expression ", "A number was expected but not found."});
  EXPECT_EQ(0, frame_depth(env));
}

TEST_F(PslConvertTest, BadBoundsOfTheNextFamilyAreErrors) {
  expect_error("next_event!(b)[0](p)",
               {"Error in: ", "Error: invalid numeric value: 0\n"
                              "Next event operators expect a positive integer."});
  expect_error("next_e[3:1](p)",
               {"Error: invalid numeric value: 1\n"
                "Next operators expect ranges with high bound greater than low bound."});
  expect_error("next_event_a(b)[0:2](p)",
               {"Error: invalid numeric value: 0\nNext event operators expect a positive range."});
  expect_error("next_event_e(b)[3:2](p)",
               {"Error: invalid numeric value: 2\nNext event operators expect ranges with high "
                "bound greater than low bound."});

  /* a count that is not a number (built by hand: the reader only takes
     numbers there) */
  node_ptr next = psl_node_make_extended_next(nodes(), PSL_NEXT, atom("p"), atom("n"), Nil);
  EXPECT_EQ(RAISED, guarded(env, [&] {
              PslNode_pslltl2ltl(env, next, CONV_PSL_TO_CORE);
              return 0;
            }));
  std::string errors = take_err();
  EXPECT_NE(std::string::npos, errors.find("In PSL expression '")) << errors;
  EXPECT_NE(std::string::npos,
            errors.find("expr in next*[expr] must be a constant positive integer number.\n"))
      << errors;
  EXPECT_NE(std::string::npos,
            errors.find("The specified PSL property requires features that are not "
                        "implemented yet.\n"))
      << errors;
}

TEST_F(PslConvertTest, ReplicatorsExpandInValueOrder) {
  static const Case cases[] = {
      {"forall i in boolean : (x = i)", "(x = FALSE & x = TRUE)"},
      {"forall i in {0, 1:3} : (x = i)", "(((x = 1 & x = 2) & x = 3) & x = 0)"},
      /* the parsed list holds the values last first */
      {"forany i in {a, b} : (x = i)", "(x = b | x = a)"},
      {"forall i in {1, 2} : (x.i & a[i])", "((x.i & a[2]) & (x.i & a[1]))"},
      {"forall i in {0, 1} : forall j in {0, 1} : (x[i] -> y[j])",
       "(((x[1] -> y[1]) & (x[1] -> y[0])) & ((x[0] -> y[1]) & (x[0] -> y[0])))"},
      {"always forall i in {1, 2} : next[i](p)", "G ( X ( X p) & X p)"},
      {"AG forany i in {1, 2} : (x = i)", "AG (x = 2 | x = 1)"},
  };
  EXPECT_CONVERTED(cases);

  const char* feature =
      "The specified PSL property requires features that are not implemented yet.";
  expect_error("forall i in {3:1} : (x = i)",
               {"Error in: ", "Error: invalid numeric value: 1\n"
                              "Range with high bound greater than low bound."});
  expect_error("forall i in {1:n} : (x = i)",
               {"expr in next*[expr] must be a constant positive integer number.", feature});
  expect_error("forall i [0:3] in {0, 1} : (x = i)",
               {"Replicator range not yet handled.\n", feature});
  expect_error("forall i in {0, 1} : forall i in {0, 1} : (x = i)",
               {"Nested forall contains an ID that is already used by an outer forall."});
  expect_error("forall i in {a & b} : (x = i)", {"expression not supported", feature});
}

TEST_F(PslConvertTest, ValueSetsAndTheJoinOperator) {
  node_ptr forall = read("forall i in {2:4, c} : (x = i)");
  node_ptr replicator = psl_node_repl_prop_get_replicator(forall);
  EXPECT_EQ(AND, psl_node_get_replicator_join_op(replicator));
  EXPECT_EQ(OR, psl_node_get_replicator_join_op(
                    psl_node_repl_prop_get_replicator(read("forany i in {1} : (x = i)"))));
  node_ptr values = Nil;
  ASSERT_EQ(0, guarded(env, [&] {
              values = psl_node_get_replicator_normalized_value_set(env, replicator);
              return 0;
            }));
  EXPECT_EQ("(CONS c (CONS 2 (CONS 3 (CONS 4))))", tree_text(values));
  NodeMgr_free_list(nodes(), values);

  /* no property: nothing, and the values are given back */
  node_ptr expanded = atom("unset");
  ASSERT_EQ(0, guarded(env, [&] {
              expanded = psl_node_expand_replicator(env, replicator, Nil, AND);
              return 0;
            }));
  EXPECT_EQ(Nil, expanded);
}

TEST_F(PslConvertTest, IdentifiersCompareAndConvert) {
  node_ptr a = atom("a");
  node_ptr a_b = make(DOT, make(DOT, Nil, a), atom("b"));
  node_ptr arr = make(ARRAY, a_b, number(2));
  EXPECT_TRUE(psl_node_is_id_equal(arr, make(ARRAY, make(DOT, make(DOT, Nil, a), atom("b")),
                                               number(2))));
  EXPECT_FALSE(psl_node_is_id_equal(arr, make(ARRAY, a_b, number(3))));
  EXPECT_FALSE(psl_node_is_id_equal(a_b, make(DOT, Nil, atom("b"))));
  EXPECT_FALSE(psl_node_is_id_equal(a, number(1)));
  EXPECT_TRUE(psl_node_is_id_equal(make(DOT, Nil, a), make(DOT, Nil, a)));

  /* a.b[2] as a context of the main module */
  node_ptr parsed = make(ARRAY, make(DOT, a, atom("b")), number(2));
  EXPECT_EQ("(ARRAY (DOT (DOT nil a) b) 2)",
            tree_text(psl_node_context_to_main_context(nodes(), parsed)));

  node_ptr token = PslNode_convert_id(env, arr, CONV_PSL_TO_TOKEN);
  EXPECT_EQ(281, node_get_type(token));
  EXPECT_EQ(372, node_get_type(node_get_left(token)));
  EXPECT_EQ(arr, PslNode_convert_id(env, token, CONV_TOKEN_TO_CORE));

  EXPECT_EQ(RAISED, guarded(env, [&] {
              PslNode_convert_id(env, make(PLUS, a, number(1)), CONV_PSL_TO_CORE);
              return 0;
            }));
  std::string errors = take_err();
  EXPECT_NE(std::string::npos,
            errors.find("PslNode_convert_id: operator type not supported \"210\""));
  EXPECT_NE(std::string::npos, errors.find("*** internal error *** \nInvalid op"));
}

TEST_F(PslConvertTest, SereChainsAndLeaves) {
  node_ptr a = psl_node_make_sere(nodes(), atom("a"));
  node_ptr b = psl_node_make_sere(nodes(), atom("b"));
  node_ptr c = psl_node_make_sere(nodes(), atom("c"));
  node_ptr chain = psl_node_make_sere_concat(nodes(), a, psl_node_make_sere_concat(nodes(), b, c));
  node_ptr braced = psl_node_make_sere(nodes(), chain);

  EXPECT_EQ(a, psl_node_sere_concat_get_leftmost(braced));
  EXPECT_EQ(c, psl_node_sere_concat_get_rightmost(braced));
  EXPECT_EQ("(PSL1002 (PSL1001 b) (PSL1001 c))",
            tree_text(psl_node_sere_concat_cut_leftmost(nodes(), chain)));
  EXPECT_EQ(Nil, psl_node_sere_concat_cut_leftmost(nodes(), a));
  node_ptr four = psl_node_make_sere_concat(nodes(), chain, a);
  EXPECT_EQ("(PSL1002 (PSL1002 (PSL1001 b) (PSL1001 c)) (PSL1001 a))",
            tree_text(psl_node_sere_concat_cut_leftmost(nodes(), four)));

  EXPECT_TRUE(psl_node_sere_equal_modulo_braces(braced, chain));
  EXPECT_TRUE(psl_node_sere_equal_modulo_braces(chain, psl_node_make_sere(nodes(), braced)));
  EXPECT_FALSE(psl_node_sere_equal_modulo_braces(a, b));
  EXPECT_FALSE(psl_node_sere_equal_modulo_braces(chain, Nil));

  EXPECT_EQ(Nil, psl_node_sere_remove_leaf(nodes(), braced, chain));
  EXPECT_EQ(a, psl_node_sere_remove_leaf(nodes(), a, b));
  EXPECT_EQ("(PSL1002 (PSL1001 b) (PSL1001 c))",
            tree_text(psl_node_sere_remove_leaf(nodes(), chain, a)));
  EXPECT_EQ("(PSL1002 (PSL1001 a) (PSL1001 c))",
            tree_text(psl_node_sere_remove_leaf(nodes(), chain, b)));

  EXPECT_EQ(a, psl_node_sere_leftmost_leaf(braced));
  EXPECT_EQ(c, psl_node_sere_rightmost_leaf(braced));

  /* a list of fresh cells, reversed in place */
  node_ptr list = psl_node_make_cons_new(nodes(), a, psl_node_make_cons_new(nodes(), b, Nil));
  list = psl_node_cons_reverse(list);
  EXPECT_EQ("(CONS (PSL1001 b) (CONS (PSL1001 a)))", tree_text(list));
  NodeMgr_free_list(nodes(), list);
}

TEST_F(PslConvertTest, NormalisationKeepsUntouchedSubtrees) {
  node_ptr property = read("always (a -> next b)");
  ASSERT_EQ(0, guarded(env, [&] {
              EXPECT_EQ(property, psl_node_sere_normalize(env, property));
              return 0;
            }));
  /* converting twice gives the same shared node */
  node_ptr sere = read("always {a ; b[*2] ; c}");
  node_ptr first = Nil;
  node_ptr second = Nil;
  ASSERT_EQ(0, guarded(env, [&] {
              first = PslNode_convert_to_core(env, sere);
              second = PslNode_convert_to_core(env, sere);
              return 0;
            }));
  EXPECT_EQ(first, second);
}

/* Random properties from a small grammar: every one that reads converts to
   a formula without PSL operators (LTL) or with only the Boolean ones that
   the CTL translation keeps, or ends with a reported error; none ends the
   process. */
class PslPropertyGenerator {
 public:
  explicit PslPropertyGenerator(unsigned seed) : random_(seed) {}

  std::string property(int depth) {
    switch (pick(depth > 0 ? 16 : 1)) {
      case 0: return boolean(2);
      case 1: return "always (" + property(depth - 1) + ")";
      case 2: return "never (" + property(depth - 1) + ")";
      case 3: return "eventually! (" + property(depth - 1) + ")";
      case 4: return "next[" + count(0) + "](" + property(depth - 1) + ")";
      case 5: return "(" + property(depth - 1) + ") " + binary() + " (" + property(depth - 1) + ")";
      case 6: return sere(depth) + "(" + property(depth - 1) + ")";
      case 7: return sere(depth) + (pick(2) ? " |=> " : " |-> ") + sere(depth) + "!";
      case 8: return "always " + sere(depth);
      case 9: return "never " + sere(depth);
      case 10: return "next_a[" + count(0) + ":" + count(2) + "](" + property(depth - 1) + ")";
      case 11:
        return "next_event(" + boolean(1) + ")[" + count(1) + "](" + property(depth - 1) + ")";
      case 12: return "forall i in {0, 1} : (" + property(depth - 1) + ")";
      case 13: return "AG (" + obe(depth - 1) + ")";
      case 14: return "X! (" + property(depth - 1) + ")";
      default: return sere(depth) + " |-> " + sere(depth);
    }
  }

 private:
  int pick(int n) { return (int)(random_() % (unsigned)n); }
  std::string count(int low) { return std::to_string(low + pick(3)); }
  std::string binary() {
    static const char* const ops[] = {"until", "until!", "before", "before!_", "&", "->"};
    return ops[pick(6)];
  }
  std::string boolean(int depth) {
    static const char* const atoms[] = {"a", "b", "c", "x[i]", "TRUE"};
    if (depth == 0 || pick(3) == 0) return atoms[pick(5)];
    switch (pick(3)) {
      case 0: return "!" + boolean(depth - 1);
      case 1: return "(" + boolean(depth - 1) + " & " + boolean(depth - 1) + ")";
      default: return "(" + boolean(depth - 1) + " | " + boolean(depth - 1) + ")";
    }
  }
  std::string obe(int depth) {
    if (depth <= 0 || pick(2) == 0) return boolean(1);
    static const char* const ops[] = {"AX", "EF", "AG", "EX"};
    return std::string(ops[pick(4)]) + " (" + obe(depth - 1) + ")";
  }
  std::string sere(int depth) { return "{" + sequence(depth) + "}"; }
  std::string sequence(int depth) {
    if (depth <= 0) return boolean(1);
    switch (pick(12)) {
      case 0: return sequence(depth - 1) + " ; " + sequence(depth - 1);
      case 1: return sere(depth - 1) + " : " + sere(depth - 1);
      case 2: return boolean(1) + "[*" + count(0) + "]";
      case 3: return sequence(depth - 1) + " ; " + boolean(1) + "[*]";
      case 4: return boolean(1) + "[+] ; " + sequence(depth - 1);
      case 5: return "[*] ; " + sequence(depth - 1);
      case 6: return sequence(depth - 1) + " ; [+]";
      case 7: return sere(depth - 1) + " & " + sere(depth - 1);
      case 8: return sere(depth - 1) + " && " + sere(depth - 1);
      case 9: return sere(depth - 1) + " | " + sere(depth - 1);
      case 10: return sere(depth - 1) + "[*" + count(1) + "]";
      default: return boolean(2);
    }
  }

  std::mt19937 random_;
};

/* The highest PSL kind left in a tree (0 when none). */
int highest_psl_kind(node_ptr n) {
  if (n == Nil || node_is_leaf(n) || node_get_type(n) == ATOM) return 0;
  int kind = node_get_type(n) >= 1000 ? node_get_type(n) : 0;
  return std::max(kind, std::max(highest_psl_kind(node_get_left(n)),
                                 highest_psl_kind(node_get_right(n))));
}

TEST_F(PslConvertTest, RandomPropertiesConvertOrFailCleanly) {
  PslPropertyGenerator generator(20240612);
  int converted = 0;
  int rejected = 0;
  for (int round = 0; round < 400; ++round) {
    std::string text = generator.property(3);
    node_ptr property = Nil;
    if (guarded_psl_string_read(env, text.c_str(), &property) != 0) {
      take_err();
      continue;
    }
    node_ptr core = Nil;
    int result = guarded(env, [&] {
      core = PslNode_convert_to_core(env, property);
      return 0;
    });
    take_err();
    EXPECT_EQ(0, frame_depth(env)) << text;
    if (result == RAISED) {
      ++rejected;
      continue;
    }
    ++converted;
    int kind = highest_psl_kind(core);
    EXPECT_TRUE(kind == 0 || (psl_node_is_obe(property) && kind >= PSL_OR_OR && kind <= PSL_EQ_EQ))
        << text << " -> " << tree_text(core);
  }
  /* the generator reaches both ends */
  EXPECT_GT(converted, 100);
  EXPECT_GT(rejected, 10);
}

using PslConvertDeathTest = PslConvertTest;

TEST_F(PslConvertDeathTest, KindsWithoutRuleEndTheProcess) {
  node_ptr sere = psl_node_make_sere(nodes(), atom("a"));
  EXPECT_EXIT(PslNode_pslltl2ltl(env, psl_node_make_sere_concat(nodes(), sere, sere),
                                 CONV_PSL_TO_CORE),
              testing::ExitedWithCode(4), "reached invalid code");
  EXPECT_EXIT(PslNode_pslobe2ctl(env, make(OP_GLOBAL, atom("a"))), testing::ExitedWithCode(4),
              "reached invalid code");
  EXPECT_EXIT(
      psl_node_is_id_equal(make(PLUS, atom("a"), atom("b")), make(PLUS, atom("a"), atom("b"))),
      testing::ExitedWithCode(4), "reached invalid code");
  EXPECT_EXIT(psl_node_get_replicator_join_op(atom("i")), testing::ExitedWithCode(4),
              "reached invalid code");
}

TEST_F(PslConvertDeathTest, AnErrorOutsideAGuardedBlockEndsWithStatusOne) {
  node_ptr property = read("{a} |-> {b}");
  EXPECT_EXIT(PslNode_convert_to_core(env, property), testing::ExitedWithCode(1), "");
}

}  // namespace
