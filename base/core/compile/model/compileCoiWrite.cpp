/* Cone-of-influence output of write_coi_model: the variables of the cone
   of chosen properties, or the flattened model reduced to that cone. */
#include <stdio.h>

#include <string>

#include "base/core/compile/model/compileCoiWrite.h"
#include "base/core/compile/compileWrite.h"
#include "base/core/fsm/FsmBuilder.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/prob/prop/ProblemDB.h"
#include "base/core/prob/prop/ProblemDbAccessor.h"
#include "base/core/prob/prop/PropDbAccessor.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/wff/ExprMgr.h"

namespace {

boolean coi_type_selected(Prop_ptr prop, Prop_Type type)
{
  return type == Prop_NoType || Prop_get_type(prop) == type;
}

/* The property as the option prop_print_method asks. */
void coi_print_prop(const KavloEnv_ptr env, Prop_ptr prop, OStream_ptr stream)
{
  Prop_print(prop, stream, get_prop_print_method(OptsHandler_get(env)));
}

/* The constraint without its assignments: every EQDEF conjunct of the tree
   of AND nodes becomes TRUE; a missing constraint is TRUE. */
node_ptr coi_remove_assignments(ExprMgr_ptr exprs, node_ptr expr)
{
  if (expr == Nil || node_get_type(expr) == EQDEF) return ExprMgr_true(exprs);
  if (node_get_type(expr) != AND) return expr;
  return ExprMgr_and(exprs, coi_remove_assignments(exprs, node_get_left(expr)),
                     coi_remove_assignments(exprs, node_get_right(expr)));
}

/* The specification section of each property type a model can hold. */
struct SpecSection {
  Prop_Type type;
  int kind;
  node_ptr (*get)(FlatHierarchy_ptr);
  void (*set)(FlatHierarchy_ptr, node_ptr);
};
const SpecSection SPEC_SECTIONS[] = {
    {Prop_Ctl, SPEC, FlatHierarchy_get_spec, FlatHierarchy_set_spec},
    {Prop_Ltl, LTLSPEC, FlatHierarchy_get_ltlspec, FlatHierarchy_set_ltlspec},
    {Prop_Psl, PSLSPEC, FlatHierarchy_get_pslspec, FlatHierarchy_set_pslspec},
    {Prop_Invar, INVARSPEC, FlatHierarchy_get_invarspec, FlatHierarchy_set_invarspec},
    {Prop_Compute, COMPUTE, FlatHierarchy_get_compute, FlatHierarchy_set_compute},
};

/* The objects of one reduced model, released on every way out (errors of
   the FSM builder and of the writer travel on to the caller's frame). */
struct CoiModel {
  FsmBuilder_ptr builder = NULL;
  SexpFsm_ptr fsm = NULL;
  FlatHierarchy_ptr reduced = NULL;
  ~CoiModel()
  {
    if (reduced != NULL) FlatHierarchy_destroy(reduced);
    if (builder != NULL) FsmBuilder_destroy(builder);
    if (fsm != NULL) SexpFsm_destroy(fsm);
  }
};

/* Adds each property as a specification of its section; false after the
   message about a property of a type that has no section. */
boolean coi_add_specs(const KavloEnv_ptr env, FlatHierarchy_ptr hierarchy, Set_t props)
{
  NodeMgr_ptr nodes = NodeMgr_get(env);
  for (const SpecSection& section : SPEC_SECTIONS) section.set(hierarchy, Nil);
  for (SetIter it = Set_get_first_iter(props); !SetIter_is_end(it); it = SetIter_next(it)) {
    Prop_ptr prop = PROP(Set_get_member_at(props, it));
    const SpecSection* section = NULL;
    for (const SpecSection& candidate : SPEC_SECTIONS) {
      if (candidate.type == Prop_get_type(prop)) section = &candidate;
    }
    if (section == NULL) {
      StreamMgr_ptr streams = StreamMgr_get(env);
      StreamMgr_print_error(streams, "Unhandled property \"");
      coi_print_prop(env, prop, StreamMgr_get_error_ostream(streams));
      StreamMgr_print_error(streams, "\"\n");
      return false;
    }
    node_ptr spec = NodeMgr_find_node(nodes, section->kind, Prop_get_expr(prop), Prop_get_name(prop));
    section->set(hierarchy, NodeMgr_find_node(nodes, CONS, spec, section->get(hierarchy)));
  }
  return true;
}

} /* namespace */

int Compile_write_properties_coi(const KavloEnv_ptr env, FlatHierarchy_ptr hierarchy,
                                 Prop_Type prop_type, boolean only_vars, const char* prefix)
{
  NodeMgr_ptr nodes = NodeMgr_get(env);
  NodeList_ptr groups = PropDbAccessor_get_coi_grouped_props(PropDbAccessor_get(env), hierarchy);
  int result = 0;
  int written = 0;

  /* The groups are released also when an error travels on. */
  struct Groups {
    NodeList_ptr list;
    NodeMgr_ptr nodes;
    ~Groups()
    {
      for (NodeListIter it = NodeList_get_first_iter(list); !NodeListIter_is_end(it);
           it = NodeListIter_get_next(it)) {
        node_ptr cell = NodeList_get_elem_at(list, it);
        Set_release((Set_t)node_get_left(cell));
        Set_release((Set_t)node_get_right(cell));
        NodeMgr_free_node(nodes, cell);
      }
      NodeList_destroy(list);
    }
  } guard{groups, nodes};

  for (NodeListIter it = NodeList_get_first_iter(groups); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr cell = NodeList_get_elem_at(groups, it);
    Set_t cone = (Set_t)node_get_left(cell);
    Set_t group = (Set_t)node_get_right(cell);

    Set_t selected = Set_make_empty();
    for (SetIter p = Set_get_first_iter(group); !SetIter_is_end(p); p = SetIter_next(p)) {
      node_ptr prop = Set_get_member_at(group, p);
      if (coi_type_selected(PROP(prop), prop_type)) selected = Set_add_member(selected, prop);
    }
    if (Set_is_empty(selected)) continue;

    OStream_ptr stream = StreamMgr_get_output_ostream(StreamMgr_get(env));
    FILE* file = NULL;
    if (prefix != NULL) {
      /* Any number of groups fits in the name. */
      const std::string name = std::string(prefix) + "." + std::to_string(written);
      file = fopen(name.c_str(), "w");
      if (file == NULL) {
        StreamMgr_print_error(StreamMgr_get(env), "Cannot open file '%s' for writing\n", name.c_str());
        Set_release(selected);
        result = 1;
        break;
      }
      stream = OStream_create(file);
    }
    struct Output {
      OStream_ptr stream;
      FILE* file;
      Set_t selected;
      ~Output()
      {
        OStream_flush(stream);
        if (file != NULL) OStream_destroy(stream);
        Set_release(selected);
      }
    } output{stream, file, selected};

    if (only_vars) Compile_write_coi_prop(env, cone, selected, stream);
    else Compile_write_coi_prop_fsm(env, hierarchy, cone, selected, stream);
    ++written;
  }
  return result;
}

void Compile_write_coi_group_fsm(const KavloEnv_ptr env, FlatHierarchy_ptr hierarchy,
                                 Prop_Type prop_type, OStream_ptr stream)
{
  PropDbAccessor_ptr db = PropDbAccessor_get(env);
  ProblemDbAccessor_ptr accessor = PROBLEM_DB_ACCESSOR(db);
  ProblemDB_ptr problems = ProblemDbAccessor_get_db(accessor);
  SymbTable_ptr st = FlatHierarchy_get_symb_table(hierarchy);

  struct Sets {
    Set_t cone = Set_make_empty();
    Set_t props = Set_make_empty();
    ~Sets()
    {
      Set_release(cone);
      Set_release(props);
    }
  } sets;

  ProblemDBIter iter;
  for (ProblemDB_iter_first(problems, ProblemDbAccessor_get_type_mask(accessor), &iter);
       !ProblemDB_iter_is_end(problems, &iter); ProblemDB_iter_next(problems, &iter)) {
    Prop_ptr prop = PropDbAccessor_iter_get_prop(db, &iter);
    if (prop == NULL || !coi_type_selected(prop, prop_type)) continue;
    Set_t cone = Prop_compute_cone(prop, hierarchy, st);
    sets.cone = Set_union(sets.cone, cone);
    Set_release(cone);
    sets.props = Set_add_member(sets.props, NODE_PTR(prop));
  }
  Compile_write_coi_prop_fsm(env, hierarchy, sets.cone, sets.props, stream);
}

void Compile_write_coi_prop(const KavloEnv_ptr env, Set_t cone, Set_t props, OStream_ptr stream)
{
  MasterPrinter_ptr printer = MasterPrinter_get(env);
  const char* word;
  if (Set_get_size(props) == 1) {
    OStream_printf(stream, "Propert%s", "y ");
    coi_print_prop(env, PROP(Set_get_member_at(props, Set_get_first_iter(props))), stream);
    word = "has";
  }
  else {
    OStream_printf(stream, "Propert%s", "ies\n");
    int i = 0;
    for (SetIter it = Set_get_first_iter(props); !SetIter_is_end(it); it = SetIter_next(it)) {
      OStream_printf(stream, "\t%d) ", ++i);
      coi_print_prop(env, PROP(Set_get_member_at(props, it)), stream);
      OStream_printf(stream, "\n");
    }
    word = "share";
  }
  OStream_printf(stream, "%s COI:\n", word);

  OStream_printf(stream, "   {\n   ");
  boolean first = true;
  for (SetIter it = Set_get_first_iter(cone); !SetIter_is_end(it); it = SetIter_next(it)) {
    if (!first) OStream_printf(stream, ",\n   ");
    OStream_nprintf(stream, printer, "%N", Set_get_member_at(cone, it));
    first = false;
  }
  OStream_printf(stream, "\n   }");
  OStream_printf(stream, "\n");
}

void Compile_write_coi_prop_fsm(const KavloEnv_ptr env, FlatHierarchy_ptr hierarchy, Set_t cone,
                                Set_t props, OStream_ptr stream)
{
  NodeMgr_ptr nodes = NodeMgr_get(env);
  ExprMgr_ptr exprs = ExprMgr_get(env);
  SymbTable_ptr st = FlatHierarchy_get_symb_table(hierarchy);

  CoiModel model;
  model.builder = FsmBuilder_create(env);
  model.fsm = FsmBuilder_create_scalar_fsm(model.builder, hierarchy, cone);
  FlatHierarchy_ptr restricted = SexpFsm_get_hierarchy(model.fsm);

  if (FlatHierarchy_get_urgent(restricted) != Nil) {
    StreamMgr_print_error(StreamMgr_get(env), "COI of models with URGENT constraints is not supported\n");
    return;
  }

  model.reduced = FlatHierarchy_create_from_members_without_urgent(
      st, coi_remove_assignments(exprs, FlatHierarchy_get_init(restricted)),
      coi_remove_assignments(exprs, FlatHierarchy_get_invar(restricted)),
      coi_remove_assignments(exprs, FlatHierarchy_get_trans(restricted)),
      FlatHierarchy_get_input(restricted), FlatHierarchy_get_justice(restricted),
      FlatHierarchy_get_compassion(restricted));

  for (SetIter it = Set_get_first_iter(cone); !SetIter_is_end(it); it = SetIter_next(it)) {
    node_ptr var = Set_get_member_at(cone, it);
    FlatHierarchy_add_var(model.reduced, var);
    node_ptr assign = FlatHierarchy_lookup_assign(restricted, var);
    if (assign != Nil) {
      FlatHierarchy_insert_assign(model.reduced, var, assign);
      continue;
    }
    const node_ptr keys[] = {NodeMgr_find_node(nodes, SMALLINIT, var, Nil),
                             NodeMgr_find_node(nodes, NEXT, var, Nil)};
    for (node_ptr key : keys) {
      assign = FlatHierarchy_lookup_assign(restricted, key);
      if (assign != Nil) FlatHierarchy_insert_assign(model.reduced, key, assign);
    }
  }

  if (!coi_add_specs(env, model.reduced, props)) return;

  OStream_flush(stream);
  Compile_write_restricted_flattened_model(env, OStream_get_stream(stream), st,
                                           SymbTable_get_class_layer_names(st, NULL), "MODULE main",
                                           model.reduced, true);
}
