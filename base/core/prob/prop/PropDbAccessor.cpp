/* The property database: adding, finding, checking and listing
   properties. */
#include "base/core/prob/prop/PropDbAccessor.h"

#include <vector>

#include "base/core/compile/compile.h"
#include "base/core/compile/compileCoi.h"
#include "base/core/compile/compileFlatten.h"
#include "base/core/compile/type_checking/TypeChecker.h"
#include "base/core/node/node.h"
#include "base/core/utils/node_types.h"
#include "base/core/opt/opt.h"
#include "base/core/parser/parser.h"
#include "base/core/parser/psl/pslConv.h"
#include "base/core/parser/psl/pslNode.h"
#include "base/core/prob/prop/ProblemDbAccessor.h"
#include "base/core/prob/prop/PropDbAccessor_private.h"
#include "base/core/prob/prop/Prop_private.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "kdd/util/util.h"

/* The namespace of property-list documents. */
#define PROP_DB_XML_NAMESPACE "urn:tesk:properties:1"
#define PROP_DB_XML_SCHEMA_INSTANCE "http://www.w3.org/2001/XMLSchema-instance"

/* ---------------------------------------------------------------------- */
/* Environment services                                                    */

static KavloEnv_ptr prop_db_env(const PropDbAccessor_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self));
}

static ProblemDB_ptr prop_db_problems(const PropDbAccessor_ptr self)
{
  return ProblemDbAccessor_get_db(PROBLEM_DB_ACCESSOR(self));
}

static StreamMgr_ptr prop_db_streams(const PropDbAccessor_ptr self)
{
  return StreamMgr_get(prop_db_env(self));
}

static OptsHandler_ptr prop_db_opts(const PropDbAccessor_ptr self)
{
  return OptsHandler_get(prop_db_env(self));
}

/* Logs the line when the verbose level is above the level. */
static void prop_db_log_above(const PropDbAccessor_ptr self, int level, const char* fmt,
                              const char* type, int index)
{
  if (!opt_verbose_level_gt(prop_db_opts(self), level)) return;
  Logger_log(Logger_get(prop_db_env(self)), fmt, type, index);
}

/* Calls fn on every property, in index order. */
template <typename Fn>
static void prop_db_for_each(const PropDbAccessor_ptr self, Fn&& fn)
{
  ProblemDB_ptr db = prop_db_problems(self);
  ProblemDBIter iter;
  for (ProblemDB_iter_first(db, ProblemDbAccessor_get_type_mask(PROBLEM_DB_ACCESSOR(self)), &iter);
       !ProblemDB_iter_is_end(db, &iter); ProblemDB_iter_next(db, &iter)) {
    fn(PROP(ProblemDB_iter_get_problem(db, &iter)));
  }
}

/* ---------------------------------------------------------------------- */
/* Package                                                                 */

/* The property database as flattening fills and empties it. */
static int prop_pkg_fill(void* prop_db, SymbTable_ptr st, node_ptr ctl_specs,
                         node_ptr compute_specs, node_ptr ltl_specs, node_ptr psl_specs,
                         node_ptr invar_specs)
{
  return PropDbAccessor_fill(PROP_DB_ACCESSOR(prop_db), st, ctl_specs, compute_specs, ltl_specs,
                             psl_specs, invar_specs);
}

static void prop_pkg_clean(void* prop_db) { ProblemDbAccessor_clean(PROBLEM_DB_ACCESSOR(prop_db)); }

void PropPkg_init(const KavloEnv_ptr env)
{
  CompileFlatten_set_prop_db_hooks(prop_pkg_fill, prop_pkg_clean);
  ProblemDB_ptr db = ProblemDB_create(env);
  KavloEnv_set_value(env, ENV_PROBLEM_DB, db);
  KavloEnv_set_value(env, ENV_PROP_DBA, PropDbAccessor_create(db));
}

void PropPkg_quit(const KavloEnv_ptr env)
{
  ProblemDB_ptr db = PROBLEM_DB(KavloEnv_remove_value(env, ENV_PROBLEM_DB));
  PropDbAccessor_destroy(PROP_DB_ACCESSOR(KavloEnv_remove_value(env, ENV_PROP_DBA)));
  ProblemDB_destroy(db);
}

/* ---------------------------------------------------------------------- */
/* Life cycle                                                              */

static void prop_db_accessor_finalize(Object_ptr object, void* arg)
{
  (void)arg;
  PropDbAccessor_ptr self = PROP_DB_ACCESSOR(object);
  prop_db_accessor_deinit(self);
  FREE(self);
}

void prop_db_accessor_init(PropDbAccessor_ptr self, ProblemDB_ptr db)
{
  problem_db_accessor_init(PROBLEM_DB_ACCESSOR(self), db,
                           ProblemDB_get_or_create_tag(db, PROP_DB_PROPERTIES_TAG));
  OBJECT(self)->finalize = prop_db_accessor_finalize;
  self->print_fmt = PROP_DB_PRINT_FMT_TABULAR;
  self->prop_create_and_add = prop_db_accessor_prop_create_and_add;
  self->verify_all = prop_db_accessor_verify_all;
}

void prop_db_accessor_deinit(PropDbAccessor_ptr self)
{
  problem_db_accessor_deinit(PROBLEM_DB_ACCESSOR(self));
}

PropDbAccessor_ptr PropDbAccessor_create(ProblemDB_ptr problem_db)
{
  PropDbAccessor_ptr self = ALLOC(PropDbAccessor, 1);
  prop_db_accessor_init(self, problem_db);
  return self;
}

void PropDbAccessor_destroy(PropDbAccessor_ptr self)
{
  PROP_DB_ACCESSOR_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

PropDbAccessor_ptr PropDbAccessor_get(const KavloEnv_ptr env)
{
  return PROP_DB_ACCESSOR(KavloEnv_get_value(env, ENV_PROP_DB));
}

/* ---------------------------------------------------------------------- */
/* Adding                                                                  */

int PropDbAccessor_add(PropDbAccessor_ptr self, Prop_ptr prop)
{
  ProblemDB_ptr db = prop_db_problems(self);
  const int index = ProblemDbAccessor_add_problem(PROBLEM_DB_ACCESSOR(self), PROBLEM(prop));
  if (Prop_get_index(prop) == -1) Prop_set_index(prop, index);
  ProblemDB_set_problem_tags(db, PROBLEM(prop),
                             ProblemDbAccessor_get_type_mask(PROBLEM_DB_ACCESSOR(self)));
  return index;
}

boolean TypeChecker_check_property(TypeChecker_ptr checker, Prop_ptr prop)
{
  int statement_kind;
  switch (Prop_get_type(prop)) {
    case Prop_Ctl: statement_kind = SPEC; break;
    case Prop_Ltl: statement_kind = LTLSPEC; break;
    case Prop_Psl: statement_kind = PSLSPEC; break;
    case Prop_Invar: statement_kind = INVARSPEC; break;
    case Prop_Compute: statement_kind = COMPUTE; break;
    default:
      ErrorMgr_internal_error(ErrorMgr_get(Prop_get_environment(prop)),
                              "TypeChecker_check_property: unexpected property type %d",
                              (int)Prop_get_type(prop));
  }
  return type_checker_check_property_formula(checker, statement_kind, Prop_get_expr(prop));
}

/* Destroys a property that has not been added when an error unwinds
   through the scope. */
struct PropDbPending {
  Prop_ptr prop;
  ~PropDbPending()
  {
    if (prop != NULL) Prop_destroy(prop);
  }
};

/* CTL, COMPUTE and CTL-like PSL properties must not mention input
   variables: the error is raised when they do. */
static void prop_db_check_no_inputs(PropDbAccessor_ptr self, SymbTable_ptr symb_table,
                                    Prop_ptr prop, int index)
{
  prop_db_log_above(self, 5, "Checking %s property (index %d) for input variables. \n",
                    Prop_get_type_as_string(prop), index);
  Set_t dependencies =
      Compile_get_expression_dependencies(symb_table, Prop_get_expr_core(prop), Nil);
  const boolean inputs = SymbTable_list_contains_input_var(symb_table,
                                                           Set_to_node_list(dependencies));
  Set_release(dependencies);
  if (inputs) ErrorMgr_error_property_contains_input_vars(ErrorMgr_get(prop_db_env(self)), prop);
}

/* A new property of the type over the formula when it type-checks;
   otherwise the message of an ill-typed property and null. */
static Prop_ptr prop_db_create_checked(PropDbAccessor_ptr self, SymbTable_ptr symb_table,
                                       node_ptr formula, Prop_Type type)
{
  const KavloEnv_ptr env = prop_db_env(self);
  Prop_ptr prop = Prop_create_partial(env, formula, type);
  if (TypeChecker_check_property(SymbTable_get_type_checker(symb_table), prop)) return prop;

  StreamMgr_ptr streams = prop_db_streams(self);
  StreamMgr_print_error(streams, "ERROR: Property \"");
  Prop_print(prop, StreamMgr_get_error_ostream(streams), get_prop_print_method(prop_db_opts(self)));
  StreamMgr_print_error(streams, "\b\" is not correct or not well typed.\n");
  Prop_destroy(prop);
  return NULL;
}

int prop_db_accessor_prop_create_and_add(PropDbAccessor_ptr self, SymbTable_ptr symb_table,
                                         node_ptr formula, Prop_Type type)
{
  const KavloEnv_ptr env = prop_db_env(self);
  const int index = ProblemDB_get_size(prop_db_problems(self));
  PropDbPending pending = {NULL};
  boolean no_inputs = type == Prop_Ctl || type == Prop_Compute;

  if (type == Prop_Psl) {
    node_ptr expanded = psl_node_expand_replicators(env, formula);
    if (psl_node_is_handled_psl(env, expanded)) {
      pending.prop = prop_db_create_checked(self, symb_table, formula, type);
      if (pending.prop == NULL) return -1;
    }
    else if (psl_node_is_obe(expanded)) {
      pending.prop = prop_db_create_checked(self, symb_table, formula, type);
      if (pending.prop == NULL) return -1;
      no_inputs = true;
    }
    else {
      ErrorMgr_warning_psl_not_supported_feature(ErrorMgr_get(env), formula, index);
      pending.prop = Prop_create_partial(env, formula, type);
    }
  }
  else {
    pending.prop = prop_db_create_checked(self, symb_table, formula, type);
    if (pending.prop == NULL) return -1;
  }
  if (no_inputs) prop_db_check_no_inputs(self, symb_table, pending.prop, index);

  const char* type_text = PropType_to_string(type);
  prop_db_log_above(self, 3, "Attempting to add %s property (index %d) to property list.\n",
                    type_text, index);
  const int added = PropDbAccessor_add(self, pending.prop);
  pending.prop = NULL;
  prop_db_log_above(self, 3, "%s property (index %d) successfully added to property list.\n",
                    type_text, added);
  return added;
}

int PropDbAccessor_prop_create_and_add(PropDbAccessor_ptr self, SymbTable_ptr symb_table,
                                       node_ptr formula, Prop_Type type)
{
  return self->prop_create_and_add(self, symb_table, formula, type);
}

int PropDbAccessor_prop_parse_and_add(const PropDbAccessor_ptr self, SymbTable_ptr symb_table,
                                      const char* text, const Prop_Type type, node_ptr name)
{
  node_ptr formula = Nil;
  if (prop_parse_formula(prop_db_env(self), text, type, false, &formula) != 0) return -1;

  const int index = PropDbAccessor_prop_create_and_add(self, symb_table, formula, type);
  if (index == -1) return -1;
  if (name != Nil) Prop_set_name(PropDbAccessor_get_prop_at_index(self, index), name);
  return index;
}

int PropDbAccessor_fill(PropDbAccessor_ptr self, SymbTable_ptr symb_table, node_ptr ctl_specs,
                        node_ptr compute_specs, node_ptr ltl_specs, node_ptr psl_specs,
                        node_ptr invar_specs)
{
  const struct {
    node_ptr specs;
    Prop_Type type;
  } lists[] = {
      {ctl_specs, Prop_Ctl},  {compute_specs, Prop_Compute}, {ltl_specs, Prop_Ltl},
      {psl_specs, Prop_Psl},  {invar_specs, Prop_Invar},
  };

  for (const auto& list : lists) {
    for (node_ptr iter = list.specs; iter != Nil; iter = node_get_right(iter)) {
      node_ptr spec = node_get_left(iter);
      const int index =
          PropDbAccessor_prop_create_and_add(self, symb_table, node_get_left(spec), list.type);
      if (index == -1) return 1;
      if (node_get_right(spec) != Nil) {
        Prop_set_name(PropDbAccessor_get_prop_at_index(self, index), node_get_right(spec));
      }
    }
  }
  return 0;
}

/* ---------------------------------------------------------------------- */
/* Finding                                                                 */

int PropDbAccessor_prop_parse_name(const PropDbAccessor_ptr self, const char* text)
{
  const KavloEnv_ptr env = prop_db_env(self);
  node_ptr parsed = Nil;
  if (Parser_ReadIdentifierExprFromString(env, text, &parsed) != 0 || parsed == Nil) {
    StreamMgr_print_error(prop_db_streams(self), "Parsing error: expected a property name.\n");
    return -1;
  }
  node_ptr name = Compile_join_context_and_name(env, Nil, node_get_left(parsed));
  return PropDbAccessor_get_prop_name_index(self, name);
}

int PropDbAccessor_get_prop_name_index(const PropDbAccessor_ptr self, const node_ptr name)
{
  int result = -1;
  prop_db_for_each(self, [&](Prop_ptr prop) {
    if (result == -1 && Prop_get_name(prop) == name) result = Prop_get_index(prop);
  });
  return result;
}

Prop_ptr PropDbAccessor_get_prop_at_index(const PropDbAccessor_ptr self, int index)
{
  return PROP(ProblemDbAccessor_get_problem_at_index(PROBLEM_DB_ACCESSOR(self), index));
}

Prop_ptr PropDbAccessor_iter_get_prop(const PropDbAccessor_ptr self, const ProblemDBIter* iter)
{
  return PROP(ProblemDbAccessor_iter_get_problem(PROBLEM_DB_ACCESSOR(self), iter));
}

Prop_ptr PropDbAccessor_get_last_prop(const PropDbAccessor_ptr self)
{
  return PROP(ProblemDbAccessor_get_last_problem(PROBLEM_DB_ACCESSOR(self), NULL));
}

int PropDbAccessor_get_prop_index_from_trace_index(const PropDbAccessor_ptr self,
                                                   const int trace_index)
{
  int result = -1;
  prop_db_for_each(self, [&](Prop_ptr prop) {
    if (result == -1 && Prop_get_trace(prop) == trace_index + 1) result = Prop_get_index(prop);
  });
  return result;
}

boolean PropDbAccessor_is_prop_registered(PropDbAccessor_ptr self, Prop_ptr prop)
{
  const int index = Prop_get_index(prop);
  return index >= 0 && PropDbAccessor_get_prop_at_index(self, index) == prop;
}

lsList PropDbAccessor_get_props_of_type(const PropDbAccessor_ptr self, const Prop_Type type)
{
  lsList result = lsCreate();
  prop_db_for_each(self, [&](Prop_ptr prop) {
    if (Prop_get_type(prop) == type) lsAppend(result, (lsGeneric)prop, NULL);
  });
  return result;
}

Set_t PropDbAccessor_get_props_at_indices(const PropDbAccessor_ptr self, const char* text)
{
  PtrVector_ptr props = ProblemDB_get_problems_from_string(
      prop_db_problems(self), text, ProblemDbAccessor_get_type_mask(PROBLEM_DB_ACCESSOR(self)));
  Set_t result = Set_make_empty();
  for (size_t i = 0; i < props->size; i++) result = Set_add_member(result, NODE_PTR(props->data[i]));
  PtrVector_destroy(props);
  return result;
}

/* ---------------------------------------------------------------------- */
/* Ordering by cone of influence                                           */

static NodeMgr_ptr prop_db_nodes(const PropDbAccessor_ptr self)
{
  return NodeMgr_get(prop_db_env(self));
}

static Set_t prop_db_cell_cone(node_ptr cell) { return (Set_t)node_get_right(cell); }

NodeList_ptr PropDbAccessor_get_ordered_props(const PropDbAccessor_ptr self,
                                              const FlatHierarchy_ptr hierarchy)
{
  Logger_ptr logger = Logger_get(prop_db_env(self));
  OptsHandler_ptr opts = prop_db_opts(self);
  Logger_log_at_level(logger, opts, 2, "Ordering properties by COI size\n");

  SymbTable_ptr st = FlatHierarchy_get_symb_table(hierarchy);
  NodeList_ptr result = NodeList_create();
  prop_db_for_each(self, [&](Prop_ptr prop) {
    Set_t cone = Prop_compute_cone(prop, hierarchy, st);
    node_ptr cell = NodeMgr_new_node(prop_db_nodes(self), CONS, NODE_PTR(prop), NODE_PTR(cone));
    const int size = Set_get_size(cone);
    NodeListIter it = NodeList_get_first_iter(result);
    while (!NodeListIter_is_end(it) &&
           Set_get_size(prop_db_cell_cone(NodeList_get_elem_at(result, it))) <= size) {
      it = NodeListIter_get_next(it);
    }
    if (NodeListIter_is_end(it)) NodeList_append(result, cell);
    else NodeList_insert_before(result, it, cell);
  });

  Logger_log_at_level(logger, opts, 2, "Properties ordering done\n");
  return result;
}

/* Frees the cells of an ordered list, releasing their cones, and the
   list. */
static void prop_db_free_ordered(const PropDbAccessor_ptr self, NodeList_ptr ordered)
{
  for (NodeListIter it = NodeList_get_first_iter(ordered); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr cell = NodeList_get_elem_at(ordered, it);
    Set_release(prop_db_cell_cone(cell));
    NodeMgr_free_node(prop_db_nodes(self), cell);
  }
  NodeList_destroy(ordered);
}

lsList PropDbAccessor_get_coi_ordered_props_of_type(const PropDbAccessor_ptr self,
                                                    const FlatHierarchy_ptr hierarchy,
                                                    const Prop_Type type)
{
  NodeList_ptr ordered = PropDbAccessor_get_ordered_props(self, hierarchy);
  lsList result = lsCreate();
  for (NodeListIter it = NodeList_get_first_iter(ordered); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    Prop_ptr prop = PROP(node_get_left(NodeList_get_elem_at(ordered, it)));
    if (Prop_get_type(prop) == type) lsAppend(result, (lsGeneric)prop, NULL);
  }
  prop_db_free_ordered(self, ordered);
  return result;
}

static FlatHierarchy_ptr prop_db_flat_hierarchy(const PropDbAccessor_ptr self)
{
  return FlatHierarchy_get(prop_db_env(self));
}

lsList PropDbAccessor_get_ordered_props_of_type(const PropDbAccessor_ptr self,
                                                const Prop_Type type)
{
  if (opt_use_coi_size_sorting(prop_db_opts(self))) {
    return PropDbAccessor_get_coi_ordered_props_of_type(self, prop_db_flat_hierarchy(self), type);
  }
  return PropDbAccessor_get_props_of_type(self, type);
}

NodeList_ptr PropDbAccessor_get_coi_grouped_props(const PropDbAccessor_ptr self,
                                                  const FlatHierarchy_ptr hierarchy)
{
  NodeList_ptr ordered = PropDbAccessor_get_ordered_props(self, hierarchy);
  NodeList_ptr result = NodeList_create();
  for (NodeListIter it = NodeList_get_first_iter(ordered); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr cell = NodeList_get_elem_at(ordered, it);
    Set_t cone = prop_db_cell_cone(cell);
    node_ptr group = Nil;
    for (NodeListIter g = NodeList_get_first_iter(result); !NodeListIter_is_end(g);
         g = NodeListIter_get_next(g)) {
      node_ptr candidate = NodeList_get_elem_at(result, g);
      if (Set_equals((Set_t)node_get_left(candidate), cone)) {
        group = candidate;
        break;
      }
    }
    if (group == Nil) {
      group = NodeMgr_new_node(prop_db_nodes(self), CONS, NODE_PTR(Set_copy(cone)),
                               NODE_PTR(Set_make_empty()));
      NodeList_append(result, group);
    }
    node_set_right(group, NODE_PTR(Set_add_member((Set_t)node_get_right(group),
                                                  node_get_left(cell))));
  }
  prop_db_free_ordered(self, ordered);
  return result;
}

/* ---------------------------------------------------------------------- */
/* Verification                                                            */

void PropDbAccessor_verify_prop_at_index(const PropDbAccessor_ptr self, const int index)
{
  Prop_ptr prop = PropDbAccessor_get_prop_at_index(self, index);
  if (prop == NULL) {
    ErrorMgr_report_error(ErrorMgr_get(prop_db_env(self)), "No property is stored at index %d\n",
                          index);
  }
  Prop_verify(prop);
}

void PropDbAccessor_verify_all_type(const PropDbAccessor_ptr self, Prop_Type type)
{
  prop_db_for_each(self, [&](Prop_ptr prop) {
    if (Prop_get_type(prop) == type) Prop_verify(prop);
  });
}

void PropDbAccessor_verify_all(const PropDbAccessor_ptr self) { self->verify_all(self); }

void prop_db_accessor_verify_all(const PropDbAccessor_ptr self)
{
  const Prop_Type order[] = {Prop_Ctl, Prop_Compute, Prop_Ltl, Prop_Psl, Prop_Invar};
  for (Prop_Type type : order) PropDbAccessor_verify_all_type(self, type);
}

/* Verifies the properties in the order given. */
static void prop_db_verify_each(const std::vector<Prop_ptr>& props)
{
  for (Prop_ptr prop : props) Prop_verify(prop);
}

void PropDbAccessor_verify_all_type_ordered(const PropDbAccessor_ptr self,
                                            const FlatHierarchy_ptr hierarchy,
                                            const Prop_Type type)
{
  std::vector<Prop_ptr> props;
  NodeList_ptr ordered = PropDbAccessor_get_ordered_props(self, hierarchy);
  for (NodeListIter it = NodeList_get_first_iter(ordered); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    Prop_ptr prop = PROP(node_get_left(NodeList_get_elem_at(ordered, it)));
    if (type == Prop_NoType || Prop_get_type(prop) == type) props.push_back(prop);
  }
  prop_db_free_ordered(self, ordered);
  prop_db_verify_each(props);
}

void PropDbAccessor_verify_all_ordered(const PropDbAccessor_ptr self,
                                       const FlatHierarchy_ptr hierarchy)
{
  PropDbAccessor_verify_all_type_ordered(self, hierarchy, Prop_NoType);
}

void PropDbAccessor_ordered_verify_all_type(const PropDbAccessor_ptr self, const Prop_Type type)
{
  std::vector<Prop_ptr> props;
  lsList list = PropDbAccessor_get_ordered_props_of_type(self, type);
  lsGenerator gen = lsGenCreate(list);
  lsGeneric prop = NULL;
  while (lsGenNext(gen, &prop, NULL) == LS_STATUS_OK) props.push_back(PROP(prop));
  lsGenFree(gen);
  lsDestroy(list, NULL);
  prop_db_verify_each(props);
}

int PropDbAccessor_check_property(const PropDbAccessor_ptr self, const Prop_Type type,
                                  const char* formula, const int index)
{
  const KavloEnv_ptr env = prop_db_env(self);
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);

  if (type == Prop_NoType || formula == NULL) {
    const boolean done = ErrorMgr_guard(errmgr, [&] {
      if (type == Prop_NoType && index == -1) {
        if (opt_use_coi_size_sorting(prop_db_opts(self))) {
          PropDbAccessor_verify_all_ordered(self, prop_db_flat_hierarchy(self));
        }
        else {
          PropDbAccessor_verify_all(self);
        }
      }
      else if (type == Prop_NoType) {
        PropDbAccessor_verify_prop_at_index(self, index);
      }
      else {
        PropDbAccessor_ordered_verify_all_type(self, type);
      }
    });
    return done ? 0 : 1;
  }

  SymbTable_ptr st = SymbTable_get(env);
  const int added = PropDbAccessor_prop_parse_and_add(self, st, formula, type, Nil);
  if (added == -1) return 1;
  Prop_verify(PropDbAccessor_get_prop_at_index(self, added));
  return 0;
}

/* ---------------------------------------------------------------------- */
/* Printing                                                                */

int PropDbAccessor_get_print_fmt(const PropDbAccessor_ptr self) { return self->print_fmt; }

int PropDbAccessor_set_print_fmt(const PropDbAccessor_ptr self, int new_fmt)
{
  const int previous = self->print_fmt;
  self->print_fmt = new_fmt;
  return previous;
}

[[noreturn]] static void prop_db_bad_format(const PropDbAccessor_ptr self, const char* message)
{
  ErrorMgr_internal_error(ErrorMgr_get(prop_db_env(self)), "%s", message);
}

void PropDbAccessor_print_list_header(const PropDbAccessor_ptr self, OStream_ptr stream)
{
  switch (self->print_fmt) {
    case PROP_DB_PRINT_FMT_TABULAR:
      OStream_printf(stream,
                     "**** PROPERTY LIST [ Type, Status, Counter-example Number, Name ] ****\n");
      OStream_printf(stream,
                     "--------------------------  PROPERTY LIST  -------------------------\n");
      break;
    case PROP_DB_PRINT_FMT_XML:
      OStream_printf(stream, "<?xml version=\"1.0\"?>\n");
      OStream_printf(stream, "<properties xmlns=\"%s\"\n", PROP_DB_XML_NAMESPACE);
      OStream_printf(stream, "xmlns:xsi=\"%s\"\n", PROP_DB_XML_SCHEMA_INSTANCE);
      OStream_printf(stream, "xsi:schemaLocation=\"%s/xsd properties.xsd\">\n\n",
                     PROP_DB_XML_NAMESPACE);
      break;
    default:
      prop_db_bad_format(self, "Unsupported prop print format");
  }
}

void PropDbAccessor_print_list_footer(const PropDbAccessor_ptr self, OStream_ptr stream)
{
  switch (self->print_fmt) {
    case PROP_DB_PRINT_FMT_TABULAR: break;
    case PROP_DB_PRINT_FMT_XML: OStream_printf(stream, "</properties>\n"); break;
    default: prop_db_bad_format(self, "Unsupported prop print format");
  }
}

int PropDbAccessor_print_prop_at_index(const PropDbAccessor_ptr self, OStream_ptr stream,
                                       const int index)
{
  Prop_ptr prop = PropDbAccessor_get_prop_at_index(self, index);
  if (prop == NULL) return 1;
  Prop_print_db(prop, stream, self->print_fmt);
  return 0;
}

void PropDbAccessor_print_all_status_type(const PropDbAccessor_ptr self, OStream_ptr stream,
                                          Prop_Status status, Prop_Type type)
{
  prop_db_for_each(self, [&](Prop_ptr prop) {
    if ((status == Prop_NoStatus || Prop_get_status(prop) == status) &&
        (type == Prop_NoType || Prop_get_type(prop) == type)) {
      Prop_print_db(prop, stream, self->print_fmt);
    }
  });
}

void PropDbAccessor_print_all_type(const PropDbAccessor_ptr self, OStream_ptr stream,
                                   Prop_Type type)
{
  PropDbAccessor_print_all_status_type(self, stream, Prop_NoStatus, type);
}

void PropDbAccessor_print_all_status(const PropDbAccessor_ptr self, OStream_ptr stream,
                                     Prop_Status status)
{
  PropDbAccessor_print_all_status_type(self, stream, status, Prop_NoType);
}

void PropDbAccessor_print_all(const PropDbAccessor_ptr self, OStream_ptr stream)
{
  PropDbAccessor_print_all_status_type(self, stream, Prop_NoStatus, Prop_NoType);
  if (ProblemDbAccessor_get_size(PROBLEM_DB_ACCESSOR(self)) > 0) return;

  switch (self->print_fmt) {
    case PROP_DB_PRINT_FMT_TABULAR: OStream_printf(stream, "The properties DB is empty.\n"); break;
    case PROP_DB_PRINT_FMT_XML:
      OStream_printf(stream, "  <!-- The properties DB is empty. -->\n");
      break;
    default: prop_db_bad_format(self, "Invalid print format");
  }
}

int PropDbAccessor_print_list(const PropDbAccessor_ptr self, boolean only_count, int format,
                              Prop_Type type, Prop_Status status, int index, FILE* file)
{
  if (only_count) {
    StreamMgr_print_output(prop_db_streams(self), "Current number of stored properties: %d\n",
                           ProblemDbAccessor_get_size(PROBLEM_DB_ACCESSOR(self)));
    return 0;
  }
  /* refused before anything is changed or allocated */
  if (format != PROP_DB_PRINT_FMT_TABULAR && format != PROP_DB_PRINT_FMT_XML) {
    prop_db_bad_format(self, "Unsupported prop print format");
  }

  const int previous = PropDbAccessor_set_print_fmt(self, format);
  OStream_ptr stream = OStream_create(file);
  int result = 0;

  PropDbAccessor_print_list_header(self, stream);
  if (type == Prop_NoType && status == Prop_NoStatus) {
    if (index == -1) PropDbAccessor_print_all(self, stream);
    else result = PropDbAccessor_print_prop_at_index(self, stream, index);
  }
  else {
    PropDbAccessor_print_all_status_type(self, stream, status, type);
  }
  PropDbAccessor_print_list_footer(self, stream);

  OStream_destroy_safe(stream);
  PropDbAccessor_set_print_fmt(self, previous);
  return result;
}
