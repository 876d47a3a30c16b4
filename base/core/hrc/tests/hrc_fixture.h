/* Test environment of the hierarchy package: the core packages a dump
   needs, small node builders, a hierarchy builder over the parse trees of
   the model reader (the way the flattener fills the hierarchy), a
   structural comparison of hierarchies, and dumps captured as text. */
#ifndef TESK_BASE_CORE_HRC_TESTS_HRC_FIXTURE_H
#define TESK_BASE_CORE_HRC_TESTS_HRC_FIXTURE_H

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "base/core/hrc/HrcNode.h"
#include "base/core/hrc/hrc.h"
#include "base/core/node/node.h"
#include "base/core/parser/parser.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/WordNumberMgr.h"
#include "base/core/wff/wff.h"
#include "tests/support/core_env.h"

class HrcTest : public CoreEnvTest {
 protected:
  void SetUp() override
  {
    CoreEnvTest::SetUp();
    bring_up_core<CorePart::Hrc>();
    bring_up_core<CorePart::Exprs>();
  }

  TempDir dir; /* where the models are written */

  NodeMgr_ptr nodes() { return NodeMgr_get(env); }
  HrcNode_ptr hierarchy() { return HrcNode_get(env); }

  node_ptr atom(const char* name) { return Compile_atom_from_string(env, name); }
  node_ptr number(int value) { return NodeMgr_find_node(nodes(), NUMBER, NODE_FROM_INT(value), Nil); }
  node_ptr find(int type, node_ptr left, node_ptr right = Nil)
  {
    return NodeMgr_find_node(nodes(), type, left, right);
  }
  node_ptr cons(node_ptr left, node_ptr right) { return NodeMgr_cons(nodes(), left, right); }
  node_ptr assign(node_ptr var, node_ptr expr) { return NodeMgr_new_node(nodes(), ASSIGN, var, expr); }

  /* An expression read by the model reader ("next" allowed), without the
     command wrapper NEXTWFF(CONTEXT(Nil, expression)). */
  node_ptr expr(const char* text)
  {
    node_ptr res = Nil;
    EXPECT_EQ(0, Parser_read_next_expr_from_string(env, text, &res)) << text;
    if (res == Nil) return Nil;
    return node_get_right(node_get_left(res));
  }

  /* ------------------------------------------------------------ dumps */

  /* Hrc_dump_model on a memory stream: the result code and the text. */
  int dump_model(HrcDumperFormat format, std::string& text, boolean suffix = false,
                 boolean indent = true)
  {
    char* buf = NULL;
    size_t len = 0;
    FILE* out = open_memstream(&buf, &len);
    const int res = Hrc_dump_model(env, format, out, suffix, indent); /* closes out */
    text.assign(buf != NULL ? buf : "", len);
    free(buf);
    return res;
  }

  std::string dump(HrcDumperFormat format, boolean suffix = false, boolean indent = true)
  {
    std::string text;
    EXPECT_EQ(0, dump_model(format, text, suffix, indent)) << take_err();
    return text;
  }

  /* The walk of a hierarchy that is not the environment's. */
  std::string dump_tree(HrcNode_ptr root, HrcDumperFormat format)
  {
    char* buf = NULL;
    size_t len = 0;
    FILE* out = open_memstream(&buf, &len);
    HrcDumper_ptr dumper = Hrc_create_dumper(env, out, format);
    const boolean done = ErrorMgr_guard(errmgr(), [&] { Hrc_dump_hierarchy(root, dumper); });
    HrcDumper_destroy(dumper);
    EXPECT_TRUE(done) << take_err();
    std::string text(buf != NULL ? buf : "", len);
    free(buf);
    return text;
  }

  /* ------------------------------------------------------ model reading */

  /* Reads the model text; the module list, or Nil when the read failed. */
  node_ptr read_model(const std::string& text)
  {
    const std::string path = dir.write("model.zdl", text);
    int res = -1;
    const boolean done =
        ErrorMgr_guard(errmgr(), [&] { res = Parser_read_model(env, path.c_str()); });
    if (!done || res != 0) return Nil;
    return Parser_get_parsed_tree(env);
  }

  /* The file name the reader gives the first syntax error ("stdin" when
     none). */
  std::string first_error_file()
  {
    node_ptr errors = Parser_get_syntax_errors_list(env);
    if (errors == Nil) return "<no error>";
    const char* file = NULL;
    Parser_get_syntax_error(node_get_left(errors), &file, NULL, NULL, NULL);
    return file != NULL ? file : "stdin";
  }

  /* ------------------------------------------- hierarchy from parse trees */

  /* The elements of a list built last-first by the reader, in source
     order. */
  static std::vector<node_ptr> in_source_order(node_ptr list)
  {
    std::vector<node_ptr> v;
    for (node_ptr l = list; l != Nil; l = node_get_right(l)) v.insert(v.begin(), node_get_left(l));
    return v;
  }

  /* The module of the list named like the atom, or Nil. */
  static node_ptr find_module(node_ptr modules, node_ptr name)
  {
    for (node_ptr l = modules; l != Nil; l = node_get_right(l)) {
      node_ptr mod_name = node_get_left(node_get_left(node_get_left(l)));
      if (node_get_left(mod_name) == node_get_left(name)) return node_get_left(l);
    }
    return Nil;
  }

  /* Fills the node with the module instantiated by it, then a child node
     per module instance, as the flattener does. */
  void fill(HrcNode_ptr node, node_ptr modules, node_ptr module)
  {
    node_ptr sign = node_get_left(module);
    HrcNode_set_name(node, node_get_left(sign));
    HrcNode_set_lineno(node, node_get_lineno(module));
    for (node_ptr p : in_source_order(node_get_right(sign))) {
      HrcNode_add_formal_parameter(node, cons(p, Nil));
    }
    for (node_ptr decl : in_source_order(node_get_right(module))) add_declaration(node, modules, decl);
  }

  void add_declaration(HrcNode_ptr node, node_ptr modules, node_ptr decl)
  {
    node_ptr body = node_get_left(decl);
    switch (node_get_type(decl)) {
      case VAR:
        for (node_ptr var : in_source_order(body)) {
          node_ptr name = node_get_left(var);
          node_ptr type = node_get_right(var);
          if (node_get_type(type) != MODTYPE) {
            HrcNode_add_state_variable(node, cons(name, type));
            continue;
          }
          HrcNode_ptr child = HrcNode_create(env);
          HrcNode_set_instance_name(child, name);
          for (node_ptr a : in_source_order(node_get_right(type))) {
            HrcNode_add_actual_parameter(child, cons(a, Nil));
          }
          node_ptr child_module = find_module(modules, node_get_left(type));
          EXPECT_NE(Nil, child_module);
          fill(child, modules, child_module);
          HrcNode_attach_child(node, child);
        }
        break;
      case IVAR:
        for (node_ptr var : in_source_order(body)) {
          HrcNode_add_input_variable(node, cons(node_get_left(var), node_get_right(var)));
        }
        break;
      case FROZENVAR:
        for (node_ptr var : in_source_order(body)) {
          HrcNode_add_frozen_variable(node, cons(node_get_left(var), node_get_right(var)));
        }
        break;
      case DEFINE:
        for (node_ptr def : in_source_order(body)) {
          node_ptr cell = cons(node_get_left(def), node_get_right(def));
          if (node_get_type(node_get_right(def)) == ARRAY_DEF) HrcNode_add_array_define(node, cell);
          else HrcNode_add_define(node, cell);
        }
        break;
      case ASSIGN: add_assignments(node, body); break;
      case INIT: HrcNode_add_init_expr(node, body); break;
      case INVAR: HrcNode_add_invar_expr(node, body); break;
      case TRANS: HrcNode_add_trans_expr(node, body); break;
      case URGENT: HrcNode_add_urgent_expr(node, body); break;
      case JUSTICE: HrcNode_add_justice(node, body); break;
      case COMPASSION:
        HrcNode_add_compassion(node, cons(node_get_left(body), node_get_right(body)));
        break;
      case SPEC: HrcNode_add_ctl_spec(node, decl); break;
      case LTLSPEC: HrcNode_add_ltl_spec(node, decl); break;
      case PSLSPEC: HrcNode_add_psl_spec(node, decl); break;
      case INVARSPEC: HrcNode_add_invar_spec(node, decl); break;
      case COMPUTE: HrcNode_add_compute_spec(node, decl); break;
      case CONSTANTS: {
        node_ptr names = node_list_reverse_copy(nodes(), body);
        HrcNode_add_constants(node, names);
        NodeMgr_free_list(nodes(), names);
        break;
      }
      case PRED: HrcNode_add_pred(node, decl); break;
      case MIRROR: HrcNode_add_mirror(node, decl); break;
      default: ADD_FAILURE() << "declaration of type " << node_get_type(decl);
    }
  }

  /* The reader's assignment list is left-nested AND(AND(Nil, a1), a2). */
  void add_assignments(HrcNode_ptr node, node_ptr list)
  {
    if (list == Nil) return;
    add_assignments(node, node_get_left(list));
    node_ptr eqdef = node_get_right(list);
    node_ptr lhs = node_get_left(eqdef);
    node_ptr rhs = node_get_right(eqdef);
    int kind = INVAR;
    node_ptr var = lhs;
    if (node_get_type(lhs) == SMALLINIT || node_get_type(lhs) == NEXT) {
      kind = node_get_type(lhs);
      var = node_get_left(lhs);
    }
    ASSERT_TRUE(HrcNode_can_declare_assign(node, var, kind));
    node_ptr a = assign(var, rhs);
    if (kind == SMALLINIT) HrcNode_add_init_assign(node, a);
    else if (kind == NEXT) HrcNode_add_next_assign(node, a);
    else HrcNode_add_invar_assign(node, a);
  }

  /* Reads the model and fills the root with module main. */
  void build_from_model(HrcNode_ptr root, const std::string& text)
  {
    node_ptr modules = read_model(text);
    ASSERT_NE(Nil, modules) << take_err();
    node_ptr main_module = find_module(modules, atom("main"));
    ASSERT_NE(Nil, main_module);
    fill(root, modules, main_module);
  }

  /* ------------------------------------------------------- comparison */

  /* Equal trees, line numbers aside (names and constants are unique). */
  static bool same_tree(node_ptr a, node_ptr b)
  {
    if (a == Nil || b == Nil) return a == b;
    if (node_get_type(a) != node_get_type(b)) return false;
    /* a failure carries the line it was made at */
    if (node_get_type(a) == FAILURE) return node_get_left(a) == node_get_left(b);
    if (node_get_type(a) == ATOM || node_is_leaf(a)) {
      return node_get_left(a) == node_get_left(b) && node_get_right(a) == node_get_right(b);
    }
    return same_tree(node_get_left(a), node_get_left(b)) &&
           same_tree(node_get_right(a), node_get_right(b));
  }

  static bool same_lists(Olist_ptr a, Olist_ptr b)
  {
    if (Olist_get_size(a) != Olist_get_size(b)) return false;
    for (Oiter i = Olist_first(a), j = Olist_first(b); !Oiter_is_end(i);
         i = Oiter_next(i), j = Oiter_next(j)) {
      if (!same_tree(NODE_PTR(Oiter_element(i)), NODE_PTR(Oiter_element(j)))) return false;
    }
    return true;
  }

  /* Equal hierarchies: names, every list and the children, in order. */
  static void expect_same_hierarchy(HrcNode_ptr a, HrcNode_ptr b)
  {
    EXPECT_TRUE(same_tree(HrcNode_get_name(a), HrcNode_get_name(b)));
    EXPECT_TRUE(same_tree(HrcNode_get_instance_name(a), HrcNode_get_instance_name(b)));
    typedef Olist_ptr (*Getter)(const HrcNode_ptr);
    static const Getter getters[] = {
        HrcNode_get_formal_parameters, HrcNode_get_actual_parameters,
        HrcNode_get_state_variables,   HrcNode_get_input_variables,
        HrcNode_get_frozen_variables,  HrcNode_get_functions,
        HrcNode_get_defines,           HrcNode_get_array_defines,
        HrcNode_get_init_exprs,        HrcNode_get_init_assigns,
        HrcNode_get_invar_exprs,       HrcNode_get_invar_assigns,
        HrcNode_get_trans_exprs,       HrcNode_get_next_assigns,
        HrcNode_get_urgent_exprs,      HrcNode_get_urgent_assigns,
        HrcNode_get_justice,           HrcNode_get_compassion,
        HrcNode_get_constants,         HrcNode_get_invar_specs,
        HrcNode_get_ctl_specs,         HrcNode_get_ltl_specs,
        HrcNode_get_psl_specs,         HrcNode_get_compute_specs,
    };
    for (size_t i = 0; i < sizeof(getters) / sizeof(getters[0]); i++) {
      EXPECT_TRUE(same_lists(getters[i](a), getters[i](b))) << "list " << i;
    }
    Slist_ptr ca = HrcNode_get_child_hrc_nodes(a);
    Slist_ptr cb = HrcNode_get_child_hrc_nodes(b);
    ASSERT_EQ(Slist_get_size(ca), Slist_get_size(cb));
    for (SlistIter i = Slist_first(ca), j = Slist_first(cb); !SlistIter_is_end(i);
         i = SlistIter_next(i), j = SlistIter_next(j)) {
      expect_same_hierarchy(HRC_NODE(SlistIter_element(i)), HRC_NODE(SlistIter_element(j)));
    }
  }
};

#endif
