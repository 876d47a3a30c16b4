/* Flattening the module hierarchy of a read model: the module table, the
   instantiation of modules, variables and functions from module main, the
   processes and their assignments, and the checks of the flat model. */
#include "base/core/compile/compileFlatten.h"

#include <string>
#include <vector>

#include "base/core/cinit/cinit.h"
#include "base/core/compile/cmp_struct.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/compileFlattenInt.h"
#include "base/core/compile/compileInt.h"
#include "base/core/compile/compileSemantic.h"
#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/hrc/HrcNode.h"
#include "base/core/compile/hrcSymbTable.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/parser/parser.h"
#include "base/core/parser/psl/pslNode.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/assoc.h"
#include "base/core/utils/ustring.h"


#define COMPILE_MODEL_LAYER "model"

/* ----------------------------------------------------------- environment */

static int compile_env_int(const KavloEnv_ptr env, const char* key, int absent)
{
  void* value = KavloEnv_get_value(env, key);
  return value == NULL ? absent : PTR_TO_INT(value);
}

static void compile_env_set_int(const KavloEnv_ptr env, const char* key, int value)
{
  KavloEnv_set_or_replace_value(env, key, PTR_FROM_INT(void*, value));
}

static boolean compile_verbose(const KavloEnv_ptr env, int level)
{
  return opt_verbose_level_gt(OptsHandler_get(env), level);
}

static hash_ptr compile_module_hash(const KavloEnv_ptr env)
{
  return (hash_ptr)KavloEnv_get_value(env, COMPILE_MODULE_HASH);
}

/* ------------------------------------------------------------ module table */

void CompileFlatten_init_flattener(const KavloEnv_ptr env)
{
  if (KavloEnv_get_flag(env, COMPILE_FLATTENER_INITIALIZED)) return;
  if (compile_verbose(env, 2)) Logger_log(Logger_get(env), "Initializing the flattener...\n");
  KavloEnv_set_value(env, COMPILE_MODULE_HASH, new_assoc());
  /* marked before the modules are hashed: a module declared twice raises
     an error there, and the clean-up must still free the table */
  KavloEnv_set_flag(env, COMPILE_FLATTENER_INITIALIZED, true);
  for (node_ptr l = Parser_get_parsed_tree(env); l != Nil; l = node_get_right(l)) {
    node_ptr module = node_get_left(l);
    if (module != Nil && node_get_type(module) == MODULE) CompileFlatten_hash_module(env, module);
  }
}

void CompileFlatten_quit_flattener(const KavloEnv_ptr env)
{
  if (!KavloEnv_get_flag(env, COMPILE_FLATTENER_INITIALIZED)) return;
  if (compile_verbose(env, 3)) Logger_log(Logger_get(env), "Clearing the flattener...\n");
  hash_ptr modules = (hash_ptr)KavloEnv_remove_value(env, COMPILE_MODULE_HASH);
  if (modules != NULL) free_assoc(modules);
  node_ptr stack = NODE_PTR(KavloEnv_remove_value(env, COMPILE_MODULE_STACK));
  NodeMgr_free_list(NodeMgr_get(env), stack);
  KavloEnv_remove_value(env, COMPILE_PROC_SELECTOR_VNAME);
  compile_env_set_int(env, COMPILE_VARIABLE_INSTANTIATE_MODE, COMPILE_MODE_STATE);
  compile_env_set_int(env, COMPILE_FUNCTION_INSTANTIATE_MODE, COMPILE_MODE_FROZEN);
  KavloEnv_remove_flag(env, COMPILE_FLATTENER_INITIALIZED);
}

void CompileFlatten_hash_module(const KavloEnv_ptr env, node_ptr module)
{
  hash_ptr modules = compile_module_hash(env);
  core_assert(modules != NULL);
  node_ptr head = node_get_left(module);
  node_ptr name = compile_normalize_node(env, node_get_left(head));
  if (find_assoc(modules, name) != Nil) {
    ErrorMgr_error_multiple_declaration(ErrorMgr_get(env), node_get_left(head));
  }
  node_set_right(module, node_list_reverse(node_get_right(module)));
  insert_assoc(modules, name,
               NodeMgr_new_lined_node(NodeMgr_get(env), LAMBDA, node_get_right(head),
                                      node_get_right(module), node_get_lineno(module)));
}

node_ptr CompileFlatten_lookup_module(const KavloEnv_ptr env, node_ptr name)
{
  hash_ptr modules = compile_module_hash(env);
  return modules == NULL ? Nil : find_assoc(modules, compile_normalize_node(env, name));
}

void CompileFlatten_set_module_definition(const KavloEnv_ptr env, node_ptr name,
                                          node_ptr definition)
{
  hash_ptr modules = compile_module_hash(env);
  core_assert(modules != NULL);
  insert_assoc(modules, compile_normalize_node(env, name), definition);
}

void CompileFlatten_forget_name(const KavloEnv_ptr env, node_ptr name)
{
  hash_ptr modules = compile_module_hash(env);
  if (modules != NULL) remove_assoc(modules, compile_normalize_node(env, name));
  SymbTable_ptr st = SymbTable_get(env);
  if (st != NULL) {
    hash_ptr defs = SymbTable_get_handled_hash_ptr(st, COMPILE_FLATTEN_DEF_HASH, NULL, NULL, NULL,
                                                   NULL, symb_table_handled_hash_clear_trigger,
                                                   NULL);
    remove_assoc(defs, name);
  }
}

/* ------------------------------------------------------ assignment lists */

node_ptr compile_assignments_of_processes(const KavloEnv_ptr env, node_ptr assign_list)
{
  NodeMgr_ptr nodes = NodeMgr_get(env);
  node_ptr result = Nil;
  for (node_ptr l = assign_list; l != Nil; l = node_get_right(l)) {
    node_ptr assigns = node_get_right(node_get_left(l));
    if (assigns == Nil) continue;
    result = result == Nil ? assigns : NodeMgr_find_node(nodes, AND, result, assigns);
  }
  return result;
}

/* ---------------------------------------------------------- instantiation */

namespace {

class ModuleInstantiator {
 public:
  ModuleInstantiator(const KavloEnv_ptr env, SymbTable_ptr st, SymbLayer_ptr layer,
                     FlatHierarchy_ptr fh, HrcNode_ptr hrc_root)
      : env_(env), st_(st), layer_(layer), fh_(fh), hrc_root_(hrc_root),
        nodes_(NodeMgr_get(env)), errmgr_(ErrorMgr_get(env)), instances_(new_assoc())
  {
  }
  ~ModuleInstantiator() { free_assoc(instances_); }

  /* Instantiates a module as a process: its pair (instance name .
     assignments) is prepended to the assignment list. */
  void instantiate_process(node_ptr module, node_ptr instance, node_ptr actuals, HrcNode_ptr hrc)
  {
    node_ptr assigns = Nil;
    instantiate(module, instance, actuals, &assigns, hrc);
    FlatHierarchy_set_assign(fh_, NodeMgr_cons(nodes_, NodeMgr_cons(nodes_, instance, assigns),
                                               FlatHierarchy_get_assign(fh_)));
  }

 private:
  KavloEnv_ptr env_;
  SymbTable_ptr st_;
  SymbLayer_ptr layer_;
  FlatHierarchy_ptr fh_;
  HrcNode_ptr hrc_root_;
  NodeMgr_ptr nodes_;
  ErrorMgr_ptr errmgr_;
  hash_ptr instances_; /* MODTYPE(context, name) of the module instances */

  node_ptr find(int kind, node_ptr l, node_ptr r) { return NodeMgr_find_node(nodes_, kind, l, r); }
  node_ptr context_of(node_ptr context, node_ptr e) { return find(CONTEXT, context, e); }
  node_ptr resolve(node_ptr name, node_ptr context)
  {
    return NameResolution_get_resolved_name(SymbTable_resolve_symbol(st_, name, context));
  }
  void mark_hrc_unusable()
  {
    if (hrc_root_ != NULL) HrcNode_set_undef(hrc_root_, PTR_FROM_INT(void*, -1));
  }
  int variable_mode() { return compile_env_int(env_, COMPILE_VARIABLE_INSTANTIATE_MODE, COMPILE_MODE_STATE); }
  int function_mode() { return compile_env_int(env_, COMPILE_FUNCTION_INSTANTIATE_MODE, COMPILE_MODE_FROZEN); }

  /* A name that cannot be declared: previously a parameter, or declared. */
  [[noreturn]] void redeclaration(node_ptr resolved, node_ptr written)
  {
    if (written != Nil) current_line_number = node_get_lineno(written);
    if (SymbTable_is_symbol_parameter(st_, resolved)) {
      ErrorMgr_error_redeclared_parameter(errmgr_, resolved);
    }
    ErrorMgr_error_multiple_declaration(errmgr_, resolved);
  }

  /* The elements of a reversed parse list, in source order. */
  static std::vector<node_ptr> source_order(node_ptr list)
  {
    std::vector<node_ptr> elements;
    for (; list != Nil; list = node_get_right(list)) elements.push_back(node_get_left(list));
    return std::vector<node_ptr>(elements.rbegin(), elements.rend());
  }

  /* ---------------------------------------------------------- modules */

  void push_module(node_ptr name)
  {
    node_ptr stack = NODE_PTR(KavloEnv_get_value(env_, COMPILE_MODULE_STACK));
    node_ptr normal = compile_normalize_node(env_, name);
    for (node_ptr l = stack; l != Nil; l = node_get_right(l)) {
      if (node_get_left(l) == normal) {
        char* text = MasterPrinter_sprint_node(
            MasterPrinter_get(env_), name);
        std::string copy = text != NULL ? text : "";
        FREE(text);
        ErrorMgr_report_error(errmgr_, "module \"%s\" is recursively defined", copy.c_str());
      }
    }
    KavloEnv_set_or_replace_value(env_, COMPILE_MODULE_STACK, NodeMgr_cons(nodes_, normal, stack));
  }

  void pop_module()
  {
    node_ptr stack = NODE_PTR(KavloEnv_get_value(env_, COMPILE_MODULE_STACK));
    core_assert(stack != Nil);
    KavloEnv_set_or_replace_value(env_, COMPILE_MODULE_STACK, node_get_right(stack));
    NodeMgr_free_node(nodes_, stack);
  }

  [[noreturn]] void too_few_actuals(node_ptr instance)
  {
    if (instance == Nil) ErrorMgr_report_error(errmgr_, "module 'main' cannot have formal parameters");
    StreamMgr_print_error(StreamMgr_get(env_), "While creating instance ");
    StreamMgr_nprint_error(StreamMgr_get(env_),
                           MasterPrinter_get(env_), "%N",
                           instance);
    ErrorMgr_report_error(errmgr_, "too few actual parameters");
  }

  void declare_parameters(node_ptr formals, node_ptr actuals, node_ptr instance)
  {
    node_ptr a = actuals;
    for (node_ptr f = formals; f != Nil; f = node_get_right(f), a = node_get_right(a)) {
      if (a == Nil) too_few_actuals(instance);
      node_ptr formal = node_get_left(f);
      node_ptr name = find(DOT, instance, compile_normalize_node(env_, formal));
      if (!SymbLayer_can_declare_parameter(layer_, name)) {
        current_line_number = node_get_lineno(formal);
        ErrorMgr_error_multiple_declaration(errmgr_, name);
      }
      node_ptr actual = node_get_left(a);
      SymbLayer_declare_parameter(layer_, name, node_get_left(actual), node_get_right(actual));
    }
    if (a != Nil) ErrorMgr_report_error(errmgr_, "too many actual parameters");
  }

  void declare_defines(node_ptr sections, node_ptr instance, HrcNode_ptr hrc)
  {
    for (node_ptr s = sections; s != Nil; s = node_get_right(s)) {
      node_ptr section = node_get_left(s);
      if (section == Nil || node_get_type(section) != DEFINE) continue;
      for (node_ptr def : source_order(node_get_left(section))) {
        node_ptr written = node_get_left(def);
        node_ptr body = node_get_right(def);
        node_ptr name = resolve(written, instance);
        if (!SymbLayer_can_declare_define(layer_, name)) redeclaration(name, written);
        const boolean array = body != Nil && node_get_type(body) == ARRAY_DEF;
        if (array) {
          hrc_symb_table_utils_declare_array_define(st_, layer_, name, instance, body);
        }
        else {
          SymbLayer_declare_define(layer_, name, instance, body);
        }
        if (hrc != NULL) {
          node_ptr pair = NodeMgr_cons(nodes_, written, body);
          if (array) HrcNode_add_array_define(hrc, pair);
          else HrcNode_add_define(hrc, pair);
        }
      }
    }
  }

 public:
  void instantiate(node_ptr module, node_ptr instance, node_ptr actuals, node_ptr* assigns,
                   HrcNode_ptr hrc)
  {
    node_ptr definition = CompileFlatten_lookup_module(env_, module);
    if (definition == Nil) {
      current_line_number = node_get_lineno(module);
      ErrorMgr_error_undefined(errmgr_, module);
    }
    push_module(module);
    declare_parameters(node_get_left(definition), actuals, instance);
    declare_defines(node_get_right(definition), instance, hrc);
    for (node_ptr s = node_get_right(definition); s != Nil; s = node_get_right(s)) {
      node_ptr section = node_get_left(s);
      if (section == Nil) continue;
      current_line_number = node_get_lineno(section);
      hrc = instantiate_section(section, instance, assigns, hrc);
    }
    pop_module();
  }

 private:
  /* A property's name joined to the instance and registered. */
  node_ptr property_name(node_ptr name, node_ptr instance)
  {
    if (name == Nil) return Nil;
    node_ptr joined = Compile_join_context_and_name(env_, instance, name);
    if (!FlatHierarchy_add_property_name(fh_, joined)) {
      ErrorMgr_error_multiple_declaration(errmgr_, joined);
    }
    return joined;
  }

  /* The body of a property in the instance: a CONTEXT body joins its
     context to the instance. */
  node_ptr property_body(node_ptr body, node_ptr instance, boolean psl)
  {
    node_ptr c = instance;
    node_ptr e = body;
    if (body != Nil && node_get_type(body) == CONTEXT) {
      c = Compile_join_context_and_name(env_, instance, node_get_left(body));
      e = node_get_right(body);
    }
    return psl ? PslNode_new_context(nodes_, c, e) : context_of(c, e);
  }

  void add_property(node_ptr section, node_ptr instance, HrcNode_ptr hrc)
  {
    const int kind = node_get_type(section);
    node_ptr body = property_body(node_get_left(section), instance, kind == PSLSPEC);
    node_ptr name = property_name(node_get_right(section), instance);
    node_ptr prop = NodeMgr_new_lined_node(nodes_, kind, body, name, node_get_lineno(section));
    /* the flat list and the hierarchy node's list of each kind */
    typedef node_ptr (*Getter)(const FlatHierarchy_ptr);
    typedef void (*Setter)(FlatHierarchy_ptr, node_ptr);
    typedef void (*HrcAdder)(HrcNode_ptr, node_ptr);
    struct Lists {
      int kind;
      Getter get;
      Setter set;
      HrcAdder add;
    };
    static const Lists lists[] = {
        {SPEC, FlatHierarchy_get_spec, FlatHierarchy_set_spec, HrcNode_add_ctl_spec},
        {LTLSPEC, FlatHierarchy_get_ltlspec, FlatHierarchy_set_ltlspec, HrcNode_add_ltl_spec},
        {INVARSPEC, FlatHierarchy_get_invarspec, FlatHierarchy_set_invarspec, HrcNode_add_invar_spec},
        {COMPUTE, FlatHierarchy_get_compute, FlatHierarchy_set_compute, HrcNode_add_compute_spec},
        {PSLSPEC, FlatHierarchy_get_pslspec, FlatHierarchy_set_pslspec, HrcNode_add_psl_spec},
        {DEFINE_PROPERTY, FlatHierarchy_get_define_properties,
         FlatHierarchy_set_define_properties, HrcNode_add_define_property},
    };
    for (const Lists& l : lists) {
      if (l.kind != kind) continue;
      l.set(fh_, NodeMgr_cons(nodes_, prop, l.get(fh_)));
      if (hrc != NULL) l.add(hrc, section);
      return;
    }
    error_unreachable_code();
  }

  /* The assignments of an ASSIGN section, each by the kind of its left
     side, for the hierarchy node. */
  void add_hrc_assignments(HrcNode_ptr hrc, node_ptr chain)
  {
    if (chain == Nil) return;
    if (node_get_type(chain) == AND) {
      add_hrc_assignments(hrc, node_get_left(chain));
      add_hrc_assignments(hrc, node_get_right(chain));
      return;
    }
    if (node_get_type(chain) != EQDEF) return;
    node_ptr lhs = node_get_left(chain);
    int kind = INVAR;
    node_ptr var = lhs;
    if (lhs != Nil && (node_get_type(lhs) == NEXT || node_get_type(lhs) == SMALLINIT)) {
      kind = node_get_type(lhs);
      var = node_get_left(lhs);
    }
    if (!HrcNode_can_declare_assign(hrc, var, kind)) return; /* reported by the checks */
    node_ptr assign = NodeMgr_new_node(nodes_, ASSIGN, var, node_get_right(chain));
    if (kind == NEXT) HrcNode_add_next_assign(hrc, assign);
    else if (kind == SMALLINIT) HrcNode_add_init_assign(hrc, assign);
    else HrcNode_add_invar_assign(hrc, assign);
  }

  void declare_constants(node_ptr list, HrcNode_ptr hrc)
  {
    node_ptr in_order = Nil;
    for (node_ptr c : source_order(list)) {
      node_ptr constant = compile_normalize_node(env_, c);
      if (SymbLayer_can_declare_constant(layer_, constant)) {
        SymbLayer_declare_constant(layer_, constant);
      }
      else if (!SymbTable_is_symbol_constant(st_, constant)) {
        ErrorMgr_error_multiple_declaration(errmgr_, constant);
      }
      in_order = NodeMgr_cons(nodes_, constant, in_order);
    }
    in_order = node_list_reverse(in_order);
    if (hrc != NULL) HrcNode_add_constants(hrc, in_order);
    NodeMgr_free_list(nodes_, in_order);
  }

  void declare_functions(node_ptr list, node_ptr instance, HrcNode_ptr hrc)
  {
    compile_env_set_int(env_, COMPILE_FUNCTION_INSTANTIATE_MODE, COMPILE_MODE_FROZEN);
    const int mode = function_mode();
    for (node_ptr decl : source_order(list)) {
      node_ptr written = node_get_left(decl);
      node_ptr type = node_get_right(decl);
      node_ptr name = resolve(written, instance);
      node_ptr key = find(MODTYPE, instance, compile_normalize_node(env_, written));
      if (!SymbLayer_can_declare_var(layer_, name) || find_assoc(instances_, key) != Nil) {
        redeclaration(name, written);
      }
      if (type == Nil || node_get_type(type) != NFUNCTION_TYPE) {
        ErrorMgr_internal_error(errmgr_, "compile_instantiate_fun: type = %d",
                                type != Nil ? node_get_type(type) : 0);
      }
      SymbType_ptr symb_type = Compile_InstantiateType(st_, layer_, name, type, instance);
      Compile_DeclareFunction(st_, layer_, name, symb_type, instance, mode - 5);
      if (hrc != NULL) {
        if (mode != COMPILE_MODE_FROZEN) {
          ErrorMgr_internal_error(errmgr_, "compile_instantiate_fun: impossible mode");
        }
        HrcNode_add_function(hrc, NodeMgr_cons(nodes_, written, type));
      }
    }
  }

  void declare_variables(node_ptr list, node_ptr instance, node_ptr* assigns, HrcNode_ptr hrc)
  {
    for (node_ptr decl : source_order(list)) {
      instantiate_var(node_get_left(decl), node_get_right(decl), instance, assigns, hrc);
    }
  }

  /* Conjoins the expression to a constraint of the flat hierarchy. */
  void conjoin(node_ptr (*get)(const FlatHierarchy_ptr), void (*set)(FlatHierarchy_ptr, node_ptr),
               node_ptr expr)
  {
    set(fh_, find(AND, get(fh_), expr));
  }

  /* One section; returns the hierarchy node for the following sections
     (none after an ISA). */
  HrcNode_ptr instantiate_section(node_ptr section, node_ptr instance, node_ptr* assigns,
                                  HrcNode_ptr hrc)
  {
    node_ptr expr = node_get_left(section);
    switch (node_get_type(section)) {
      case TRANS:
        conjoin(FlatHierarchy_get_trans, FlatHierarchy_set_trans, context_of(instance, expr));
        if (hrc != NULL) HrcNode_add_trans_expr(hrc, expr);
        break;
      case INIT:
        conjoin(FlatHierarchy_get_init, FlatHierarchy_set_init, context_of(instance, expr));
        if (hrc != NULL) HrcNode_add_init_expr(hrc, expr);
        break;
      case INVAR:
        conjoin(FlatHierarchy_get_invar, FlatHierarchy_set_invar, context_of(instance, expr));
        if (hrc != NULL) HrcNode_add_invar_expr(hrc, expr);
        break;
      case ASSIGN:
        if (expr != Nil) *assigns = find(AND, *assigns, context_of(instance, expr));
        if (hrc != NULL) add_hrc_assignments(hrc, expr);
        break;
      case JUSTICE:
        FlatHierarchy_set_justice(
            fh_, NodeMgr_cons(nodes_, context_of(instance, expr), FlatHierarchy_get_justice(fh_)));
        if (hrc != NULL) HrcNode_add_justice(hrc, expr);
        break;
      case COMPASSION: {
        node_ptr p = node_get_left(expr);
        node_ptr q = node_get_right(expr);
        node_ptr pair = NodeMgr_cons(nodes_, context_of(instance, p), context_of(instance, q));
        FlatHierarchy_set_compassion(fh_, NodeMgr_cons(nodes_, pair, FlatHierarchy_get_compassion(fh_)));
        if (hrc != NULL) HrcNode_add_compassion(hrc, NodeMgr_cons(nodes_, p, q));
        break;
      }
      case SPEC: case LTLSPEC: case INVARSPEC: case COMPUTE: case DEFINE_PROPERTY: case PSLSPEC:
        add_property(section, instance, hrc);
        break;
      case DEFINE:
        break; /* declared in the first pass */
      case ISA:
        instantiate(expr, instance, Nil, assigns, NULL);
        mark_hrc_unusable();
        return NULL;
      case CONSTANTS:
        declare_constants(expr, hrc);
        break;
      case URGENT: {
        const int domain = compile_env_int(env_, ENV_TIME_DOMAIN_TYPE, ENV_TIME_DOMAIN_UNTIMED);
        if (domain != ENV_TIME_DOMAIN_DISCRETE && domain != ENV_TIME_DOMAIN_CONTINUOUS) {
          ErrorMgr_report_error(errmgr_, "URGENT is not allowed in untimed models");
        }
        FlatHierarchy_set_urgent(fh_, find(OR, FlatHierarchy_get_urgent(fh_), context_of(instance, expr)));
        if (hrc != NULL) HrcNode_add_urgent_expr(hrc, expr);
        break;
      }
      case PRED: {
        node_ptr eqdef = node_get_left(section);
        node_ptr name = property_name(node_get_left(eqdef), instance);
        node_ptr pred = NodeMgr_new_lined_node(
            nodes_, PRED,
            NodeMgr_new_node(nodes_, EQDEF, name, context_of(instance, node_get_right(eqdef))),
            node_get_right(section), node_get_lineno(section));
        FlatHierarchy_add_pred(fh_, pred);
        if (hrc != NULL) HrcNode_add_pred(hrc, section);
        break;
      }
      case MIRROR:
        FlatHierarchy_add_mirror(fh_, NodeMgr_new_lined_node(nodes_, MIRROR, context_of(instance, expr),
                                                             Nil, node_get_lineno(section)));
        if (hrc != NULL) HrcNode_add_mirror(hrc, section);
        break;
      case PSYNTH_PROB:
        FlatHierarchy_add_psynth_problem(
            fh_, NodeMgr_new_lined_node(nodes_, PSYNTH_PROB, property_body(expr, instance, false),
                                        Nil, node_get_lineno(section)));
        if (hrc != NULL) HrcNode_add_psynth_problem(hrc, section);
        break;
      case KLTL_PROB:
        FlatHierarchy_add_kltl_problem(fh_, Compile_flatten_expression(st_, section, instance));
        if (hrc != NULL) HrcNode_add_kltl_problem(hrc, section);
        break;
      case VAR:
        declare_variables(expr, instance, assigns, hrc);
        break;
      case FROZENVAR: case IVAR:
        compile_env_set_int(env_, COMPILE_VARIABLE_INSTANTIATE_MODE,
                            node_get_type(section) == FROZENVAR ? COMPILE_MODE_FROZEN : COMPILE_MODE_INPUT);
        declare_variables(expr, instance, assigns, hrc);
        compile_env_set_int(env_, COMPILE_VARIABLE_INSTANTIATE_MODE, COMPILE_MODE_STATE);
        break;
      case FUN:
        declare_functions(expr, instance, hrc);
        break;
      default:
        error_unreachable_code();
    }
    return hrc;
  }

  /* ---------------------------------------------------------- variables */

  /* The actual parameters wrapped in the context of the instantiating
     module (the parsed order is kept). */
  node_ptr wrap_actuals(node_ptr actuals, node_ptr context)
  {
    node_ptr wrapped = Nil;
    for (node_ptr a : source_order(actuals)) wrapped = NodeMgr_cons(nodes_, context_of(context, a), wrapped);
    return wrapped;
  }

  void instantiate_module_instance(node_ptr written, node_ptr name, node_ptr type,
                                   node_ptr context, node_ptr* assigns, HrcNode_ptr hrc,
                                   node_ptr key)
  {
    node_ptr module = node_get_left(type);
    node_ptr actuals = node_get_right(type);
    node_ptr wrapped = wrap_actuals(actuals, context);
    insert_assoc(instances_, key, NODE_FROM_INT(1));
    HrcNode_ptr child = NULL;
    if (hrc != NULL) {
      node_ptr definition = CompileFlatten_lookup_module(env_, module);
      if (definition == Nil) {
        current_line_number = node_get_lineno(module);
        ErrorMgr_error_undefined(errmgr_, module);
      }
      child = HrcNode_create(env_);
      HrcNode_set_symbol_table(child, st_);
      HrcNode_set_name(child, module);
      HrcNode_set_lineno(child, node_get_lineno(definition));
      HrcNode_set_instance_name(child, written);
      HrcNode_set_parent(child, hrc);
      HrcNode_add_child_hrc_node(hrc, child);
      std::vector<node_ptr> formals = source_order(node_get_left(definition));
      std::vector<node_ptr> actual_list = source_order(actuals);
      if (actual_list.size() < formals.size()) too_few_actuals(name);
      if (actual_list.size() > formals.size()) {
        ErrorMgr_report_error(errmgr_, "too many actual parameters");
      }
      for (node_ptr f : formals) HrcNode_add_formal_parameter(child, NodeMgr_cons(nodes_, f, Nil));
      for (node_ptr a : actual_list) HrcNode_add_actual_parameter(child, NodeMgr_cons(nodes_, a, Nil));
    }
    instantiate(module, name, wrapped, assigns, child);
  }

  /* The variables a declaration adds to the flat hierarchy: the scalar
     elements of an array, or the name itself. */
  void add_declared_variables(node_ptr name, SymbType_ptr type)
  {
    if (!SymbType_is_array(type)) {
      FlatHierarchy_add_var(fh_, name);
      return;
    }
    SymbType_ptr sub = SymbType_get_array_subtype(type);
    const int high = SymbType_get_array_upper_bound(type);
    for (int64_t i = SymbType_get_array_lower_bound(type); i <= high; ++i) {
      add_declared_variables(find(ARRAY, name, find(NUMBER, NODE_FROM_INT((int)i), Nil)), sub);
    }
  }

  void instantiate_var(node_ptr written, node_ptr type, node_ptr context, node_ptr* assigns,
                       HrcNode_ptr hrc)
  {
    LineNumberGuard line(written);
    node_ptr name = resolve(written, context);
    node_ptr key = find(MODTYPE, context, compile_normalize_node(env_, written));
    if (!SymbLayer_can_declare_var(layer_, name) || find_assoc(instances_, key) != Nil) {
      redeclaration(name, written);
    }
    const int mode = variable_mode();
    switch (node_get_type(type)) {
      case MODTYPE:
        instantiate_module_instance(written, name, type, context, assigns, hrc, key);
        return;
      case PROCESS: {
        mark_hrc_unusable();
        node_ptr modtype = node_get_left(type);
        instantiate_process(node_get_left(modtype), name,
                            wrap_actuals(node_get_right(modtype), context), NULL);
        return;
      }
      case NON_CONTINUOUS: {
        const int domain = compile_env_int(env_, ENV_TIME_DOMAIN_TYPE, ENV_TIME_DOMAIN_UNTIMED);
        if (domain != ENV_TIME_DOMAIN_DISCRETE && domain != ENV_TIME_DOMAIN_CONTINUOUS) {
          ErrorMgr_report_error(errmgr_,
                                "`noncontinuous` can be used only in timed models: see option "
                                "-time and annotation @TIME_DOMAIN");
        }
        node_ptr inner = node_get_left(type);
        if (inner != Nil && node_get_type(inner) == CLOCK) {
          ErrorMgr_report_error(errmgr_, "clock can not be `noncontinuous`");
        }
        SymbTable_set_noncontinuous_var(st_, name);
      }
        [[fallthrough]]; /* then as a clock */
      case CLOCK:
        if (mode == COMPILE_MODE_FROZEN) {
          ErrorMgr_report_error(errmgr_, "clock can not be declared as FROZENVAR");
        }
        break;
      case BOOLEAN: case SCALAR: case TWODOTS: case UNSIGNED_WORD: case SIGNED_WORD: case INTEGER:
      case REAL: case WORDARRAY_TYPE: case INTARRAY_TYPE: case ARRAY_TYPE:
        break;
      default:
        ErrorMgr_internal_error(errmgr_, "compile_instantiate_var: type = %d", node_get_type(type));
    }

    SymbType_ptr symb_type = Compile_InstantiateType(st_, layer_, name, type, context);
    if (!Compile_DeclareVariable(st_, layer_, name, symb_type, context, mode - 5)) {
      if (hrc != NULL) {
        node_ptr body = SymbTable_get_define_body(st_, name);
        if (body != Nil && node_get_type(body) != NUMBER) {
          node_ptr list = NodeMgr_cons(nodes_, body, Nil);
          HrcNode_add_constants(hrc, list);
          NodeMgr_free_list(nodes_, list);
        }
        HrcNode_add_define(hrc, NodeMgr_cons(nodes_, written, body));
      }
      return;
    }
    add_declared_variables(name, symb_type);
    if (hrc != NULL) {
      node_ptr pair = NodeMgr_cons(nodes_, written, type);
      switch (mode) {
        case COMPILE_MODE_STATE: HrcNode_add_state_variable(hrc, pair); break;
        case COMPILE_MODE_FROZEN: HrcNode_add_frozen_variable(hrc, pair); break;
        case COMPILE_MODE_INPUT: HrcNode_add_input_variable(hrc, pair); break;
        default:
          ErrorMgr_internal_error(errmgr_, "compile_instantiate_var: impossible mode");
      }
    }
  }
};

/* ------------------------------------------------------ processes */

class ProcessFlattener {
 public:
  ProcessFlattener(const KavloEnv_ptr env, SymbTable_ptr st, SymbLayer_ptr layer,
                   FlatHierarchy_ptr fh)
      : env_(env), st_(st), layer_(layer), fh_(fh), nodes_(NodeMgr_get(env)),
        errmgr_(ErrorMgr_get(env))
  {
  }

  void run(node_ptr context, boolean create_process_variables, boolean calc_vars_constrains)
  {
    processes_ = create_process_variables && node_list_length(FlatHierarchy_get_assign(fh_)) > 1;
    if (processes_) declare_process_selector();
    flatten_sections(context);
    flatten_assignments();
    if (calc_vars_constrains) FlatHierarchy_calculate_vars_constraints(fh_);

    if (opt_disable_syntactic_checks(OptsHandler_get(env_))) {
      StreamMgr_print_output(StreamMgr_get(env_),
                             "WARNING *** Input model well-formance check skipped ***\n");
      return;
    }
    check_next_uses();
    const boolean well_typed =
        compile_type_check_layer(st_, layer_) &&
        compile_type_check_constraints(
            st_, FlatHierarchy_get_init(fh_), FlatHierarchy_get_trans(fh_),
            FlatHierarchy_get_invar(fh_),
            compile_assignments_of_processes(env_, FlatHierarchy_get_assign(fh_)),
            FlatHierarchy_get_urgent(fh_), FlatHierarchy_get_justice(fh_),
            FlatHierarchy_get_compassion(fh_));
    if (!well_typed) ErrorMgr_error_type_system_violation(errmgr_);
    if (create_process_variables) {
      Compile_check_input_vars(st_, fh_);
      Compile_check_assign(st_, FlatHierarchy_get_assign(fh_));
    }
  }

 private:
  KavloEnv_ptr env_;
  SymbTable_ptr st_;
  SymbLayer_ptr layer_;
  FlatHierarchy_ptr fh_;
  NodeMgr_ptr nodes_;
  ErrorMgr_ptr errmgr_;
  boolean processes_ = false;

  node_ptr atom(const char* text) { return Compile_atom_from_string(env_, text); }
  node_ptr flatten(node_ptr e, node_ptr context) { return Compile_flatten_expression(st_, e, context); }

  void declare_process_selector()
  {
    ErrorMgr_warning_processes_deprecated(errmgr_);
    node_ptr selector = NodeMgr_find_node(nodes_, DOT, Nil, atom("_process_selector_"));
    KavloEnv_set_or_replace_value(env_, COMPILE_PROC_SELECTOR_VNAME, selector);
    std::vector<node_ptr> values; /* in the order of the assignment list */
    for (node_ptr l = FlatHierarchy_get_assign(fh_); l != Nil; l = node_get_right(l)) {
      node_ptr process = node_get_left(node_get_left(l));
      values.push_back(process == Nil ? atom("main") : process);
    }
    if (SymbTable_is_symbol_declared(st_, selector)) {
      ErrorMgr_error_redefining_operational_symbol(errmgr_, selector);
    }
    node_ptr enumeration = Nil;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
      enumeration = NodeMgr_find_node(nodes_, CONS, *it, enumeration);
    }
    for (node_ptr value : values) {
      if (SymbLayer_can_declare_constant(layer_, value)) SymbLayer_declare_constant(layer_, value);
    }
    SymbLayer_declare_input_var(layer_, selector, SymbType_create(env_, SYMB_TAG_ENUM, enumeration));
    for (node_ptr value : values) {
      node_ptr context = value == atom("main") ? Nil : value;
      node_ptr running = NameResolution_get_resolved_name(
          SymbTable_resolve_symbol(st_, atom("running"), context));
      if (SymbTable_is_symbol_declared(st_, running)) {
        ErrorMgr_error_redefining_operational_symbol(errmgr_, running);
      }
      SymbLayer_declare_define(layer_, running, Nil, NodeMgr_find_node(nodes_, EQUAL, selector, value));
    }
  }

  /* Reverses a list of fresh cells in place and flattens it. */
  node_ptr reverse_and_flatten(node_ptr list, node_ptr context)
  {
    return flatten(node_list_reverse(list), context);
  }

  void flatten_sections(node_ptr context)
  {
    FlatHierarchy_set_init(fh_, flatten(FlatHierarchy_get_init(fh_), context));
    FlatHierarchy_set_trans(fh_, flatten(FlatHierarchy_get_trans(fh_), context));
    FlatHierarchy_set_invar(fh_, flatten(FlatHierarchy_get_invar(fh_), context));
    FlatHierarchy_set_urgent(fh_, flatten(FlatHierarchy_get_urgent(fh_), context));
    FlatHierarchy_set_justice(fh_, reverse_and_flatten(FlatHierarchy_get_justice(fh_), context));
    FlatHierarchy_set_compassion(fh_, reverse_and_flatten(FlatHierarchy_get_compassion(fh_), context));
    FlatHierarchy_set_preds(fh_, reverse_and_flatten(FlatHierarchy_get_preds(fh_), context));
    FlatHierarchy_set_mirrors(fh_, reverse_and_flatten(FlatHierarchy_get_mirrors(fh_), context));
    FlatHierarchy_set_spec(fh_, node_list_reverse(FlatHierarchy_get_spec(fh_)));
    FlatHierarchy_set_ltlspec(fh_, node_list_reverse(FlatHierarchy_get_ltlspec(fh_)));
    FlatHierarchy_set_invarspec(fh_, node_list_reverse(FlatHierarchy_get_invarspec(fh_)));
    FlatHierarchy_set_pslspec(fh_, node_list_reverse(FlatHierarchy_get_pslspec(fh_)));
    FlatHierarchy_set_compute(fh_, node_list_reverse(FlatHierarchy_get_compute(fh_)));
    FlatHierarchy_set_define_properties(fh_, node_list_reverse(FlatHierarchy_get_define_properties(fh_)));
    FlatHierarchy_set_psynth_problems(fh_, node_list_reverse(FlatHierarchy_get_psynth_problems(fh_)));
  }

  void flatten_assignments()
  {
    std::vector<node_ptr> pairs;
    for (node_ptr l = FlatHierarchy_get_assign(fh_); l != Nil; l = node_get_right(l)) {
      pairs.push_back(node_get_left(l));
    }
    /* main first, then the processes in the order they were met */
    std::vector<node_ptr> order;
    if (!pairs.empty()) order.push_back(pairs.front());
    for (size_t i = pairs.size(); i > 1; --i) order.push_back(pairs[i - 1]);

    node_ptr result = Nil;
    for (node_ptr pair : order) {
      node_ptr process = node_get_left(pair);
      node_ptr flat = flatten(node_get_right(pair), Nil);
      node_ptr running = NameResolution_get_resolved_name(
          SymbTable_resolve_symbol(st_, atom("running"), process));
      result = NodeMgr_cons(nodes_, NodeMgr_cons(nodes_, process, flat), result);
      enter_assignments(flat, Nil, running);
    }
    FlatHierarchy_set_assign(fh_, result);
  }

  /* compileFlattenProcessRecur */
  void enter_assignments(node_ptr tree, node_ptr context, node_ptr running)
  {
    if (tree == Nil) return;
    switch (node_get_type(tree)) {
      case CONTEXT:
        enter_assignments(node_get_right(tree), node_get_left(tree), running);
        return;
      case CONS: case AND:
        enter_assignments(node_get_left(tree), context, running);
        enter_assignments(node_get_right(tree), context, running);
        return;
      case EQDEF:
        enter_assignment(tree, context, running);
        return;
      default:
        ErrorMgr_internal_error(errmgr_, "compileFlattenProcessRecur: type = %d",
                                node_get_type(tree));
    }
  }

  void enter_assignment(node_ptr eqdef, node_ptr context, node_ptr running)
  {
    LineNumberGuard line(eqdef);
    node_ptr lhs = node_get_left(eqdef);
    node_ptr value = node_get_right(eqdef);
    const int kind = node_get_type(lhs);
    node_ptr target = (kind == NEXT || kind == SMALLINIT) ? node_get_left(lhs) : lhs;
    if (target != Nil && node_get_type(target) == BIT_SELECTION) {
      compile_flatten_error_bit_selection(env_, lhs);
    }
    node_ptr var = NameResolution_get_resolved_name(SymbTable_resolve_symbol(st_, target, context));
    node_ptr key = (kind == NEXT || kind == SMALLINIT) ? NodeMgr_find_node(nodes_, kind, var, Nil) : var;
    node_ptr previous = FlatHierarchy_lookup_assign(fh_, key);
    if (kind == NEXT && processes_) {
      value = NodeMgr_find_node(nodes_, CASE, NodeMgr_find_node(nodes_, COLON, running, value),
                                previous != Nil ? previous : var);
    }
    else if (previous != Nil) {
      ErrorMgr_error_var_assigned_twice(errmgr_, var);
    }
    FlatHierarchy_insert_assign(fh_, key, value);
  }

  void check_list(node_ptr list, boolean next_allowed)
  {
    Compile_check_next(st_, list, Nil, next_allowed);
  }

  void check_next_uses()
  {
    check_list(FlatHierarchy_get_init(fh_), false);
    check_list(FlatHierarchy_get_invar(fh_), false);
    check_list(FlatHierarchy_get_justice(fh_), false);
    check_list(FlatHierarchy_get_compassion(fh_), false);
    check_list(FlatHierarchy_get_compute(fh_), false);
    check_list(FlatHierarchy_get_spec(fh_), false);
    check_list(FlatHierarchy_get_pslspec(fh_), false);
    check_list(FlatHierarchy_get_trans(fh_), true);
    check_list(FlatHierarchy_get_urgent(fh_), true);
    check_list(FlatHierarchy_get_invarspec(fh_), true);
    check_list(FlatHierarchy_get_ltlspec(fh_), true);

    SymbTableIter iter;
    for (SymbTable_gen_iter(st_, &iter, SYMB_KIND_DEFINE | SYMB_KIND_ARRAY_DEFINE);
         !SymbTable_iter_is_end(st_, &iter); SymbTable_iter_next(st_, &iter)) {
      node_ptr name = SymbTable_iter_get_symbol(st_, &iter);
      Compile_check_next(st_, name, Nil, true);
      Compile_check_no_next_inputs(st_, name, Nil);
    }
  }
};

/* Destroys a flat hierarchy under construction when an error ends it. */
struct FlatHierarchyOwner {
  FlatHierarchy_ptr fh;
  ~FlatHierarchyOwner()
  {
    if (fh != NULL) FlatHierarchy_destroy(fh);
  }
  FlatHierarchy_ptr release()
  {
    FlatHierarchy_ptr result = fh;
    fh = NULL;
    return result;
  }
};

}  // namespace

/* ------------------------------------------------------------ entry points */

void Compile_flatten_hierarchy_finish(const KavloEnv_ptr env, const SymbTable_ptr st,
                                      SymbLayer_ptr layer, FlatHierarchy_ptr hierarchy,
                                      node_ptr context, boolean create_process_variables,
                                      boolean calc_vars_constrains)
{
  ProcessFlattener(env, st, layer, hierarchy)
      .run(context, create_process_variables, calc_vars_constrains);
}

FlatHierarchy_ptr Compile_FlattenHierarchy(const KavloEnv_ptr env, const SymbTable_ptr st,
                                           SymbLayer_ptr layer, node_ptr module_name,
                                           node_ptr instance_name, node_ptr actuals,
                                           boolean create_process_variables,
                                           boolean calc_vars_constrains, HrcNode_ptr hrc_result)
{
  Compile_check_supported_constructs(st, Parser_get_parsed_tree(env));
  FlatHierarchyOwner owner{FlatHierarchy_create(st)};
  if (hrc_result != NULL) {
    node_ptr definition = CompileFlatten_lookup_module(env, module_name);
    if (definition == Nil) ErrorMgr_error_undefined(ErrorMgr_get(env), module_name);
    HrcNode_set_symbol_table(hrc_result, st);
    HrcNode_set_lineno(hrc_result, node_get_lineno(definition));
    HrcNode_set_name(hrc_result, module_name);
    HrcNode_set_instance_name(hrc_result, instance_name);
  }
  {
    ModuleInstantiator instantiator(env, st, layer, owner.fh, hrc_result);
    instantiator.instantiate_process(module_name, instance_name, actuals, hrc_result);
  }
  Compile_flatten_hierarchy_finish(env, st, layer, owner.fh, instance_name,
                                   create_process_variables, calc_vars_constrains);

  StreamMgr_ptr streams = StreamMgr_get(env);
  if (FlatHierarchy_get_compassion(owner.fh) != Nil) {
    StreamMgr_print_output(
        streams,
        "WARNING *** The model contains COMPASSION declarations.        ***\n"
        "WARNING *** Full fairness is not yet fully supported in Kavlo. ***\n"
        "WARNING *** Currently, COMPASSION declarations are only        ***\n"
        "WARNING *** supported for BDD-based LTL Model Checking.        ***\n"
        "WARNING *** Results of CTL Model Checking and of Bounded       ***\n"
        "WARNING *** Model Checking may be wrong.                       ***\n");
  }
  if (hrc_result != NULL && HrcNode_get_undef(hrc_result) == PTR_FROM_INT(void*, -1)) {
    StreamMgr_print_output(streams,
                           "WARNING *** The model contains PROCESSes or ISAs. ***\n"
                           "WARNING *** The HRC hierarchy will not be usable. ***\n");
  }
  return owner.release();
}

static CompileFlatten_fill_props_fun compile_flatten_fill_props = NULL;
static CompileFlatten_clean_props_fun compile_flatten_clean_props = NULL;

void CompileFlatten_set_prop_db_hooks(CompileFlatten_fill_props_fun fill,
                                      CompileFlatten_clean_props_fun clean)
{
  compile_flatten_fill_props = fill;
  compile_flatten_clean_props = clean;
}

static CompileFlatten_register_trace_layer_fun compile_flatten_register_trace_layer = NULL;

void CompileFlatten_set_trace_layer_hook(CompileFlatten_register_trace_layer_fun fun)
{
  compile_flatten_register_trace_layer = fun;
}

/* Undoes a flattening whose properties could not be registered. */
static int compile_flatten_undo(const KavloEnv_ptr env, SymbTable_ptr st, SymbLayer_ptr layer,
                                FlatHierarchy_ptr fh, void* prop_db)
{
  FlatHierarchy_destroy(fh);
  SymbTable_remove_layer(st, layer);
  compile_flatten_clean_props(prop_db);
  CompileFlatten_quit_flattener(env);
  cmp_struct_ptr cmps = cmp_struct_get(env);
  if (cmps != NULL) cmp_struct_unset_read_model(cmps);
  return 1;
}

/* A failed flattening resets the whole system, through the core's reset
   routine that start-up installs in the tool data. */
static void compile_flatten_reset_core(const KavloEnv_ptr env)
{
  KavloCore_reset_fun reset = KavloCore_get_reset_fun();
  if (reset != NULL) reset(env);
}

int CompileFlatten_flatten_zdl(const KavloEnv_ptr env, boolean calc_vars_constrains)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  /* hashing the modules reports a module declared twice: that failure
     resets the system like any other failure of the flattening */
  if (!ErrorMgr_guard(errmgr, [&] { CompileFlatten_init_flattener(env); })) {
    compile_flatten_reset_core(env);
    return 1;
  }
  HrcNode_ptr hrc = HrcNode_get(env);

  SymbTable_ptr st = SymbTable_get(env);
  SymbLayer_ptr layer = SymbTable_create_layer(st, COMPILE_MODEL_LAYER, LAYER_INSERT_DEFAULT);
  SymbTable_layer_add_to_class(st, COMPILE_MODEL_LAYER, MODEL_LAYERS_CLASS);
  SymbTable_set_default_layers_class_name(st, MODEL_LAYERS_CLASS);

  FlatHierarchy_ptr fh = NULL;
  if (!ErrorMgr_guard(errmgr, [&] {
        fh = Compile_FlattenHierarchy(env, st, layer, Compile_atom_from_string(env, "main"), Nil,
                                      Nil, true, calc_vars_constrains, hrc);
      })) {
    compile_flatten_reset_core(env);
    return 1;
  }

  if (hrc != NULL && HrcNode_get_undef(hrc) == PTR_FROM_INT(void*, -1)) {
    HrcNode_destroy_recur(hrc);
    KavloEnv_remove_value(env, ENV_HRC_HIERARCHY);
  }

  void* prop_db = KavloEnv_get_value(env, ENV_PROP_DB);
  if (prop_db != NULL) {
    boolean failed = false;
    if (!ErrorMgr_guard(errmgr, [&] {
          failed = compile_flatten_fill_props(prop_db, st, FlatHierarchy_get_spec(fh),
                                              FlatHierarchy_get_compute(fh),
                                              FlatHierarchy_get_ltlspec(fh),
                                              FlatHierarchy_get_pslspec(fh),
                                              FlatHierarchy_get_invarspec(fh)) != 0;
        })) {
      failed = true;
    }
    if (failed) return compile_flatten_undo(env, st, layer, fh, prop_db);
  }

  KavloEnv_set_value(env, ENV_FLAT_HIERARCHY, fh);
  if (compile_flatten_register_trace_layer != NULL) {
    compile_flatten_register_trace_layer(env, SymbLayer_get_name(layer));
  }

  cmp_struct_ptr cmps = cmp_struct_get(env);
  if (Parser_get_syntax_errors_list(env) != Nil) {
    StreamMgr_print_error(streams,
                          "\nWarning! Syntax errors have been found, no flattening is possible.\n");
    StreamMgr_print_error(streams,
                          "However, as option '%s' is set, a partial construction\nof the HRC "
                          "was done.\n",
                          "parser_is_lax");
    StreamMgr_print_error(streams, "This allows you to dump the HRC.\n");
    if (cmps != NULL) cmp_struct_set_hrc_built(cmps);
    return 0;
  }
  if (cmps != NULL) {
    cmp_struct_set_hrc_built(cmps);
    cmp_struct_set_flatten_hrc(cmps);
  }
  if (compile_verbose(env, 0)) Logger_log(Logger_get(env), "...done\n");
  return 0;
}

int Compile_flatten_model(const KavloEnv_ptr env, boolean calc_vars_constrains)
{
  return CompileFlatten_flatten_zdl(env, calc_vars_constrains);
}
