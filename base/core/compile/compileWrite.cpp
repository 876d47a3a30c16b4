/* The flattened model writers: a flat hierarchy and the layers of its
   symbol table written back as one ZDL module. */
#include <unordered_set>
#include <vector>

#include "base/core/compile/compile.h"
#include "base/core/compile/compileCoi.h"
#include "base/core/compile/compileDaggify.h"
#include "base/core/compile/compileWriteInt.h"
#include "base/core/compile/symb_table/NameResolution.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/compile/symb_table/symb_table.h"
#include "base/core/node/node.h"
#include "base/core/utils/node_types.h"
#include "base/core/node/printers/PrinterPsl.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/StreamMgr.h"
#include "kdd/util/util.h"

namespace {

/* ------------------------------------------------------------ expressions */

bool is_kind(node_ptr n, int kind) { return n != Nil && node_get_type(n) == kind; }

/* The body flattened in its context when forced or when the context is
   not empty; else the body as it is. */
node_ptr flatten_in(CompileWriteContext* ctx, node_ptr body, node_ptr context)
{
  if (!ctx->force_flattening && context == Nil) return body;
  return Compile_flatten_expression(ctx->st, body, context);
}

/* The expression of a CONTEXT node flattened in its context, when forced
   or when the context is not empty; any other node as it is. */
node_ptr flatten_context(CompileWriteContext* ctx, node_ptr expr)
{
  if (!is_kind(expr, CONTEXT)) return expr;
  if (!ctx->force_flattening && node_get_left(expr) == Nil) return expr;
  return Compile_flatten_expression(ctx->st, node_get_right(expr), node_get_left(expr));
}

/* The definition substitution: names resolved, DEFINE names replaced by
   their definitions. */
node_ptr substitute_definitions(CompileWriteContext* ctx, node_ptr expr)
{
  if (expr == Nil) return Nil;
  node_ptr cached = find_assoc(ctx->def_cache, expr);
  if (cached != Nil) return cached;

  node_ptr result;
  switch (node_get_type(expr)) {
    case FALSEEXP: case TRUEEXP: case NUMBER: case NUMBER_UNSIGNED_WORD:
    case NUMBER_SIGNED_WORD: case NUMBER_FRAC: case NUMBER_REAL: case NUMBER_EXP: case TIME:
    case FAILURE:
      return expr;

    case NFUNCTION:
      result = NodeMgr_find_node(ctx->nodes, NFUNCTION,
                                 substitute_definitions(ctx, node_get_left(expr)),
                                 substitute_definitions(ctx, node_get_right(expr)));
      break;

    case ATOM: case DOT: case ARRAY: case BIT: {
      NameResolution_ptr rn = SymbTable_resolve_symbol(ctx->st, expr, Nil);
      node_ptr name = NameResolution_get_resolved_name(rn);
      if (NameResolution_is_define(rn)) result = Compile_follow_definitions(ctx->st, name, Nil);
      else if (NameResolution_is_constant(rn) || NameResolution_is_var(rn) ||
               NameResolution_is_function(rn)) {
        result = name;
      }
      else result = expr;
      break;
    }

    default:
      result = NodeMgr_find_node(ctx->nodes, node_get_type(expr),
                                 substitute_definitions(ctx, node_get_left(expr)),
                                 substitute_definitions(ctx, node_get_right(expr)));
  }
  insert_assoc(ctx->def_cache, expr, result);
  return result;
}

/* A constraint conjunct or fairness element ready to print. */
node_ptr prepare_constraint(CompileWriteContext* ctx, node_ptr expr)
{
  node_ptr e = substitute_definitions(ctx, flatten_context(ctx, expr));
  return compile_write_map(ctx, compile_write_dag(ctx, e));
}

/* An assignment's right-hand side ready to print (anonymised first). */
node_ptr prepare_assignment(CompileWriteContext* ctx, node_ptr expr)
{
  return compile_write_dag(ctx, compile_write_map(ctx, substitute_definitions(ctx, expr)));
}

void write_conjuncts(CompileWriteContext* ctx, const char* keyword, node_ptr expr)
{
  if (expr == Nil) return;
  if (is_kind(expr, AND) || is_kind(expr, CONS)) {
    write_conjuncts(ctx, keyword, node_get_left(expr));
    write_conjuncts(ctx, keyword, node_get_right(expr));
    return;
  }
  if (is_kind(expr, TRUEEXP)) return;
  fprintf(ctx->out, "%s ", keyword);
  compile_write_print(ctx, prepare_constraint(ctx, expr));
  fprintf(ctx->out, "\n\n");
}

/* --------------------------------------------------------------- layers */

enum class Mode { Full, Restricted, Obfuscated };

/* What a walk over the layers writes. */
struct Writer {
  CompileWriteContext* ctx;
  Mode mode;

  bool obfuscated() const { return mode == Mode::Obfuscated; }
  bool restricted() const { return mode == Mode::Restricted; }
  int layer_count() const { return array_n(ctx->layer_names); }
  const char* layer_name(int i) const
  {
    return array_fetch(const char*, const_cast<array_t*>(ctx->layer_names), i);
  }
  SymbLayer_ptr layer(int i) const
  {
    return SymbTable_has_layer(ctx->st, layer_name(i)) ? SymbTable_get_layer(ctx->st, layer_name(i))
                                                       : NULL;
  }
  /* Whether a symbol of a layer is written (restricted: in the variable
     set of the hierarchy). */
  bool keeps(node_ptr symbol) const
  {
    return !restricted() || Set_is_member(FlatHierarchy_get_vars(ctx->hierarchy), symbol);
  }
  void print_name(node_ptr name) { compile_write_print(ctx, compile_write_map(ctx, name)); }

  /* Calls f on each symbol of the kinds of the layer, in declaration
     order. */
  template <typename F>
  static void each_symbol(SymbLayer_ptr layer, unsigned int mask, F f)
  {
    SymbTableIter iter;
    for (SymbLayer_gen_iter(layer, &iter, mask); !SymbLayer_iter_is_end(layer, &iter);
         SymbLayer_iter_next(layer, &iter)) {
      f(SymbLayer_iter_get_symbol(layer, &iter));
    }
  }

  void header(const char* title)
  {
    std::vector<const char*> names;
    for (int i = 0; i < layer_count(); ++i) names.push_back(layer_name(i));
    compile_write_header(ctx, title, names.data(), (int)names.size());
  }

  void variables(unsigned int kind, const char* title)
  {
    for (int i = 0; i < layer_count(); ++i) {
      fprintf(ctx->out, title, layer_name(i));
      SymbLayer_ptr l = layer(i);
      if (l == NULL) continue;
      CompileWriteVarSection section = {NULL};
      std::unordered_set<node_ptr> arrays;
      bool any = false;
      each_symbol(l, kind, [&](node_ptr var) {
        if (!keeps(var)) return;
        any = true;
        node_ptr name = var;
        SymbType_ptr type;
        if (SymbTable_is_variable_array_element(ctx->st, var)) {
          name = SymbTable_get_variable_array_root(ctx->st, var);
          if (!arrays.insert(name).second) return;
          type = SymbTable_get_variable_array_type(ctx->st, name);
        }
        else type = SymbTable_get_var_type(ctx->st, var);
        compile_write_var_section(ctx, &section, compile_write_var_keyword(kind));
        print_name(name);
        fprintf(ctx->out, " : ");
        compile_write_type(ctx, type);
        if (!obfuscated() && SymbTable_is_noncontinuous_var(ctx->st, var)) {
          fprintf(ctx->out, " noncontinuous");
        }
        fprintf(ctx->out, ";\n");
      });
      if (any) fprintf(ctx->out, "\n");
    }
  }

  void functions()
  {
    for (int i = 0; i < layer_count(); ++i) {
      fprintf(ctx->out, "-- Functions from layer '%s'\n", layer_name(i));
      SymbLayer_ptr l = layer(i);
      if (l == NULL) continue;
      std::unordered_set<node_ptr> written;
      bool any = false;
      each_symbol(l, SYMB_KIND_FUNCTION, [&](node_ptr fun) {
        if (!keeps(fun) || !written.insert(fun).second) return;
        any = true;
        SymbFunctionSignature_ptr sig = SymbTable_get_function_signature(ctx->st, fun);
        fprintf(ctx->out, "FUN\n");
        print_name(fun);
        fprintf(ctx->out, " : ");
        NodeList_ptr args = SymbFunctionSignature_get_args(sig);
        for (NodeListIter it = NodeList_get_first_iter(args); !NodeListIter_is_end(it);
             it = NodeListIter_get_next(it)) {
          if (it != NodeList_get_first_iter(args)) fprintf(ctx->out, " * ");
          compile_write_type(ctx, SYMB_TYPE(NodeList_get_elem_at(args, it)));
        }
        fprintf(ctx->out, " -> ");
        compile_write_type(ctx, SymbFunctionSignature_get_return_type(sig));
        fprintf(ctx->out, ";\n");
      });
      if (any) fprintf(ctx->out, "\n");
    }
  }

  /* The outermost array DEFINE of which the name is an element, or Nil. */
  node_ptr array_define_of(node_ptr name)
  {
    if (!Compile_is_array_define_element(ctx->st, name)) return Nil;
    node_ptr array = node_get_left(name);
    while (Compile_is_array_define_element(ctx->st, array)) array = node_get_left(array);
    return array;
  }

  /* Restricted writer: a DEFINE qualifies when it depends on the variable
     set alone. */
  bool define_qualifies(node_ptr name)
  {
    if (!restricted()) return true;
    Set_t deps = Compile_get_expression_dependencies(
        ctx->st, SymbTable_get_define_body(ctx->st, name), SymbTable_get_define_context(ctx->st, name));
    const bool result = Set_contains(FlatHierarchy_get_vars(ctx->hierarchy), deps);
    Set_release(deps);
    return result;
  }

  node_ptr define_definition(node_ptr name)
  {
    node_ptr body = flatten_in(ctx, SymbTable_get_define_body(ctx->st, name),
                               SymbTable_get_define_context(ctx->st, name));
    if (node_is_name(body) && !is_kind(body, BIT)) {
      NameResolution_ptr rn = SymbTable_resolve_symbol(ctx->st, body, Nil);
      if (NameResolution_is_define(rn) || NameResolution_is_parameter(rn)) {
        body = Compile_follow_definitions(ctx->st, body, Nil);
      }
    }
    return compile_write_map(ctx, compile_write_dag(ctx, body));
  }

  void write_array_define(node_ptr array)
  {
    node_ptr body = flatten_in(ctx, SymbTable_get_array_define_body(ctx->st, array),
                               SymbTable_get_array_define_context(ctx->st, array));
    print_name(array);
    fprintf(ctx->out, " := ");
    compile_write_print(ctx, compile_write_map(ctx, body));
    fprintf(ctx->out, ";\n");
  }

  void defines()
  {
    for (int i = 0; i < layer_count(); ++i) {
      fprintf(ctx->out, "-- Defines from layer '%s'\n", layer_name(i));
      SymbLayer_ptr l = layer(i);
      if (l == NULL || SymbLayer_get_defines_num(l) == 0) continue;
      bool opened = false;
      std::unordered_set<node_ptr> arrays;
      auto open = [&] {
        if (!opened) fprintf(ctx->out, "DEFINE\n");
        opened = true;
      };
      if (!restricted()) open();
      each_symbol(l, SYMB_KIND_DEFINE, [&](node_ptr name) {
        if (!define_qualifies(name)) return;
        node_ptr array = array_define_of(name);
        if (array != Nil) {
          if (!arrays.insert(array).second) return;
          open();
          write_array_define(array);
          return;
        }
        open();
        print_name(name);
        fprintf(ctx->out, " := ");
        compile_write_print(ctx, define_definition(name));
        fprintf(ctx->out, ";\n");
      });
      if (opened) fprintf(ctx->out, "\n");
    }
  }

  void assignment(node_ptr lhs, node_ptr rhs)
  {
    compile_write_print(ctx, compile_write_map(ctx, lhs));
    fprintf(ctx->out, " := ");
    compile_write_print(ctx, prepare_assignment(ctx, rhs));
    fprintf(ctx->out, ";\n");
  }

  void assignments()
  {
    FlatHierarchy_ptr fh = ctx->hierarchy;
    for (int i = 0; i < layer_count(); ++i) {
      fprintf(ctx->out, "-- Assignments from layer '%s'\n", layer_name(i));
      SymbLayer_ptr l = layer(i);
      if (l == NULL) continue;
      each_symbol(l, SYMB_KIND_VARS, [&](node_ptr var) {
        if (!keeps(var)) return;
        node_ptr init_var = NodeMgr_find_node(ctx->nodes, SMALLINIT, var, Nil);
        node_ptr next_var = NodeMgr_find_node(ctx->nodes, NEXT, var, Nil);
        node_ptr init_value = FlatHierarchy_lookup_assign(fh, init_var);
        node_ptr value = FlatHierarchy_lookup_assign(fh, var);
        node_ptr next_value = FlatHierarchy_lookup_assign(fh, next_var);
        if (init_value == Nil && value == Nil && next_value == Nil) return;
        fprintf(ctx->out, "ASSIGN\n");
        if (init_value != Nil) assignment(init_var, init_value);
        if (value != Nil) assignment(var, value);
        if (next_value != Nil) assignment(next_var, next_value);
        fprintf(ctx->out, "\n");
      });
      fprintf(ctx->out, "\n");
    }
  }

  void constraints()
  {
    FlatHierarchy_ptr fh = ctx->hierarchy;
    compile_write_constraint_section(ctx, "INIT\n", FlatHierarchy_get_init(fh), true);
    compile_write_constraint_section(ctx, "INVAR\n", FlatHierarchy_get_invar(fh), true);
    compile_write_constraint_section(ctx, "TRANS\n", FlatHierarchy_get_trans(fh), true);
    node_ptr urgent = FlatHierarchy_get_urgent(fh);
    if (mode != Mode::Full || !is_kind(urgent, FALSEEXP)) {
      compile_write_constraint_section(ctx, "URGENT\n", urgent, true);
    }
    node_ptr compassion = FlatHierarchy_get_compassion(fh);
    compile_write_justice(ctx, FlatHierarchy_get_justice(fh), compassion != Nil);
    compile_write_compassion(ctx, compassion, "\n");
  }

  void predicates_and_mirrors()
  {
    for (node_ptr l = FlatHierarchy_get_preds(ctx->hierarchy); l != Nil; l = node_get_right(l)) {
      node_ptr pred = node_get_left(l);
      node_ptr def = node_get_left(pred);
      node_ptr name = is_kind(def, EQDEF) ? node_get_left(def) : Nil;
      node_ptr expr = is_kind(def, EQDEF) ? node_get_right(def) : def;
      fprintf(ctx->out, "PRED [");
      compile_write_print(ctx, node_get_right(pred));
      fprintf(ctx->out, "] ");
      if (name != Nil) {
        fprintf(ctx->out, "<");
        compile_write_print(ctx, name);
        fprintf(ctx->out, "> := ");
      }
      compile_write_print(ctx, expr);
      fprintf(ctx->out, ";\n");
    }
    fprintf(ctx->out, "\n");
    for (node_ptr l = FlatHierarchy_get_mirrors(ctx->hierarchy); l != Nil; l = node_get_right(l)) {
      fprintf(ctx->out, "MIRROR ");
      compile_write_print(ctx, node_get_left(node_get_left(l)));
      fprintf(ctx->out, ";\n");
    }
  }

  /* ------------------------------------------------------- specifications */

  void spec(node_ptr spec, const char* keyword)
  {
    if (spec == Nil) return;
    if (is_kind(spec, CONS) || is_kind(spec, AND)) {
      this->spec(node_get_left(spec), keyword);
      this->spec(node_get_right(spec), keyword);
      return;
    }
    if (is_kind(spec, TRUEEXP)) return;
    fprintf(ctx->out, "%s ", keyword);
    if (node_get_right(spec) != Nil) {
      fprintf(ctx->out, "NAME ");
      print_name(node_get_right(spec));
      fprintf(ctx->out, " := ");
    }
    node_ptr formula = compile_write_dag(ctx, flatten_context(ctx, node_get_left(spec)));
    compile_write_print(ctx, compile_write_map(ctx, formula));
    fprintf(ctx->out, obfuscated() ? "\n\n" : ";\n\n");
  }

  void spec_list(node_ptr list, const char* keyword)
  {
    spec(list, keyword);
    if (list != Nil) fprintf(ctx->out, "\n");
  }

  /* Each element of the list: the keyword, its parts and ";\n", "\n"
     between two elements, then "\n". */
  template <typename F>
  void problem_list(node_ptr list, F write_element)
  {
    for (node_ptr l = list; l != Nil; l = node_get_right(l)) {
      if (l != list) fprintf(ctx->out, "\n");
      write_element(node_get_left(l));
      fprintf(ctx->out, ";\n");
    }
    fprintf(ctx->out, "\n");
  }

  void specifications()
  {
    FlatHierarchy_ptr fh = ctx->hierarchy;
    spec_list(FlatHierarchy_get_spec(fh), "CTLSPEC\n");
    spec_list(FlatHierarchy_get_compute(fh), "COMPUTE\n");
    spec_list(FlatHierarchy_get_ltlspec(fh), "LTLSPEC\n");
    spec_list(FlatHierarchy_get_invarspec(fh), "INVARSPEC\n");
    compile_write_psl_specs(ctx, FlatHierarchy_get_pslspec(fh), "flattening");
    fprintf(ctx->out, "\n");
    if (obfuscated()) return;
    problem_list(FlatHierarchy_get_psynth_problems(fh), [&](node_ptr p) {
      fprintf(ctx->out, "PARSYNTH ");
      compile_write_print(ctx, flatten_context(ctx, node_get_left(p)));
    });
    problem_list(FlatHierarchy_get_kltl_problems(fh), [&](node_ptr p) {
      fprintf(ctx->out, "KLTLPROBLEM ");
      compile_write_print(ctx, node_get_left(p));
    });
    problem_list(FlatHierarchy_get_define_properties(fh), [&](node_ptr p) {
      fprintf(ctx->out, "DEFINE_PROPERTY ");
      compile_write_print(ctx, node_get_right(p));
      fprintf(ctx->out, " := ");
      compile_write_print(ctx, flatten_context(ctx, node_get_left(p)));
    });
  }

  /* Counts the specification lists whose first element is a CONTEXT
     node. */
  void count_specs()
  {
    FlatHierarchy_ptr fh = ctx->hierarchy;
    node_ptr lists[] = {FlatHierarchy_get_spec(fh), FlatHierarchy_get_compute(fh),
                        FlatHierarchy_get_ltlspec(fh), FlatHierarchy_get_invarspec(fh)};
    for (node_ptr list : lists) {
      if (list == Nil || !is_kind(node_get_left(list), CONTEXT)) continue;
      compile_write_dag_count(ctx, flatten_context(ctx, node_get_left(list)));
    }
  }

  /* -------------------------------------------------------------- models */

  void body(const char* title)
  {
    header(title);
    if (!obfuscated()) compile_write_model_annotations(ctx);
    fprintf(ctx->out, "%s\n", ctx->fsm_name);
    variables(SYMB_KIND_INPUT_VAR, "-- Input variables from layer '%s'\n");
    variables(SYMB_KIND_STATE_VAR, "-- State variables from layer '%s'\n");
    variables(SYMB_KIND_FROZEN_VAR, "-- Frozen variables from layer '%s'\n");
    functions();
    defines();
    compile_write_constants_section(ctx);
    assignments();
    constraints();
    if (mode == Mode::Full) predicates_and_mirrors();
  }

  /* The whole model with specifications, introduced DEFINEs and
     statistics. */
  void model(const char* title)
  {
    if (compile_write_dag_begin(ctx)) {
      compile_write_dag_info_of_hierarchy(ctx);
      count_specs();
    }
    body(title);
    specifications();
    compile_write_dag_end(ctx);
  }
};

const char* const FLAT_TITLE = "-- Flattened FSM model generated from %s\n-- Dumped layers are: ";

/* Runs a writer over a fresh write record. */
template <typename F>
void with_context(const KavloEnv_ptr env, FILE* out, const SymbTable_ptr st,
                  const array_t* layer_names, const char* fsm_name, FlatHierarchy_ptr hierarchy,
                  boolean force_flattening, NodeAnonymizerBase_ptr anonymizer, F f)
{
  CompileWriteContext ctx;
  compile_write_context_init(&ctx, env, st, out, fsm_name, hierarchy, force_flattening);
  ctx.layer_names = layer_names;
  ctx.anonymizer = anonymizer;
  compile_write_guarded(&ctx, f);
}

}  // namespace

/* ------------------------------------------------------------ shared parts */

void compile_write_context_init(CompileWriteContext* ctx, const KavloEnv_ptr env,
                                const SymbTable_ptr st, FILE* out, const char* fsm_name,
                                FlatHierarchy_ptr hierarchy, boolean force_flattening)
{
  *ctx = CompileWriteContext();
  ctx->env = env;
  ctx->st = st;
  ctx->out = out;
  ctx->fsm_name = fsm_name != NULL ? fsm_name : "";
  ctx->hierarchy = hierarchy;
  ctx->force_flattening = force_flattening;
  ctx->def_cache = new_assoc();
  ctx->printer = MasterPrinter_get(env);
  ctx->nodes = NodeMgr_get(env);
  ctx->opts = OptsHandler_get(env);
}

void compile_write_context_deinit(CompileWriteContext* ctx)
{
  if (ctx->dag_info != NULL || ctx->defines != NULL) {
    Compile_destroy_dag_info(ctx->env, ctx->dag_info, ctx->defines);
  }
  if (ctx->dag_info != NULL) free_assoc(ctx->dag_info);
  if (ctx->defines != NULL) free_assoc(ctx->defines);
  if (ctx->def_cache != NULL) free_assoc(ctx->def_cache);
  ctx->dag_info = ctx->defines = ctx->def_cache = NULL;
}

boolean compile_write_dag_begin(CompileWriteContext* ctx)
{
  Compile_reset_dag_hits(ctx->env);
  if (!opt_daggifier_enabled(ctx->opts)) return false;
  ctx->dag_info = new_assoc();
  ctx->defines = new_assoc();
  return true;
}

void compile_write_dag_end(CompileWriteContext* ctx)
{
  if (ctx->defines != NULL) {
    compile_write_dag_defines_anonymized(ctx->env, ctx->out, ctx->defines, ctx->anonymizer);
  }
  if (ctx->anonymizer != NULL && ctx->print_key_map &&
      !NodeAnonymizerBase_is_map_empty(ctx->anonymizer)) {
    StreamMgr_ptr streams = StreamMgr_get(ctx->env);
    NodeAnonymizerBase_print_map(ctx->anonymizer, StreamMgr_get_output_stream(streams));
  }
  if (ctx->defines != NULL && opt_daggifier_statistics(ctx->opts)) {
    Compile_print_dag_stats(ctx->env, ctx->defines);
  }
}

void compile_write_dag_count(CompileWriteContext* ctx, node_ptr expr)
{
  if (ctx->dag_info == NULL || expr == Nil) return;
  Compile_make_dag_info(ctx->env, substitute_definitions(ctx, expr), ctx->dag_info);
}

void compile_write_dag_info_of_hierarchy(CompileWriteContext* ctx)
{
  FlatHierarchy_ptr fh = ctx->hierarchy;
  node_ptr parts[] = {FlatHierarchy_get_init(fh),    FlatHierarchy_get_invar(fh),
                      FlatHierarchy_get_trans(fh),   FlatHierarchy_get_urgent(fh),
                      FlatHierarchy_get_justice(fh), FlatHierarchy_get_compassion(fh)};
  for (node_ptr part : parts) compile_write_dag_count(ctx, part);

  Set_t vars = FlatHierarchy_get_vars(fh);
  for (SetIter it = Set_get_first_iter(vars); !SetIter_is_end(it); it = SetIter_next(it)) {
    node_ptr var = Set_get_member_at(vars, it);
    compile_write_dag_count(ctx, FlatHierarchy_lookup_assign(fh, var));
    compile_write_dag_count(
        ctx, FlatHierarchy_lookup_assign(fh, NodeMgr_find_node(ctx->nodes, SMALLINIT, var, Nil)));
    compile_write_dag_count(
        ctx, FlatHierarchy_lookup_assign(fh, NodeMgr_find_node(ctx->nodes, NEXT, var, Nil)));
  }

  SymbTableIter iter;
  for (SymbTable_gen_iter(ctx->st, &iter, SYMB_KIND_DEFINE); !SymbTable_iter_is_end(ctx->st, &iter);
       SymbTable_iter_next(ctx->st, &iter)) {
    node_ptr name = SymbTable_iter_get_symbol(ctx->st, &iter);
    node_ptr body = flatten_in(ctx, SymbTable_get_define_body(ctx->st, name),
                               SymbTable_get_define_context(ctx->st, name));
    compile_write_dag_count(ctx, body);
  }
}

void compile_write_header(CompileWriteContext* ctx, const char* title, const char** names,
                          int count)
{
  const char* input = get_input_file(ctx->opts);
  fprintf(ctx->out, title, input != NULL ? input : "stdin");
  for (int i = 0; i < count; ++i) fprintf(ctx->out, "%s ", names[i]);
  fprintf(ctx->out, "\n\n");
}

void compile_write_model_annotations(CompileWriteContext* ctx)
{
  if (!KavloEnv_has_value(ctx->env, ENV_TIME_DOMAIN_TYPE)) return;
  switch (PTR_TO_INT(KavloEnv_get_value(ctx->env, ENV_TIME_DOMAIN_TYPE))) {
    case ENV_TIME_DOMAIN_UNTIMED: break;
    case ENV_TIME_DOMAIN_DISCRETE: fprintf(ctx->out, "@TIME_DOMAIN discrete\n\n"); break;
    case ENV_TIME_DOMAIN_CONTINUOUS: fprintf(ctx->out, "@TIME_DOMAIN continuous\n\n"); break;
    default: error_unreachable_code();
  }
}

void compile_write_constants_section(CompileWriteContext* ctx)
{
  if (opt_backward_compatibility(ctx->opts)) return;
  boolean written = false;
  SymbTableIter iter;
  for (SymbTable_gen_iter(ctx->st, &iter, SYMB_KIND_CONSTANT); !SymbTable_iter_is_end(ctx->st, &iter);
       SymbTable_iter_next(ctx->st, &iter)) {
    node_ptr c = SymbTable_iter_get_symbol(ctx->st, &iter);
    if (!is_kind(c, ATOM) && !is_kind(c, DOT)) continue;
    fprintf(ctx->out, written ? ", " : "CONSTANTS\n ");
    compile_write_print(ctx, compile_write_map(ctx, c));
    written = true;
  }
  if (written) fprintf(ctx->out, " ;\n\n");
}

void compile_write_constraint_section(CompileWriteContext* ctx, const char* keyword, node_ptr expr,
                                      boolean trailer)
{
  if (expr == Nil) return;
  write_conjuncts(ctx, keyword, expr);
  if (trailer) fprintf(ctx->out, "\n");
}

void compile_write_justice(CompileWriteContext* ctx, node_ptr list, boolean has_compassion)
{
  const char* keyword = has_compassion ? "JUSTICE\n" : "FAIRNESS\n";
  for (node_ptr l = list; l != Nil; l = node_get_right(l)) {
    node_ptr element = node_get_left(l);
    if (element == Nil || is_kind(element, TRUEEXP)) continue;
    fprintf(ctx->out, "%s ", keyword);
    compile_write_print(ctx, prepare_constraint(ctx, element));
    fprintf(ctx->out, "\n\n\n");
  }
}

void compile_write_compassion(CompileWriteContext* ctx, node_ptr list, const char* after)
{
  for (node_ptr l = list; l != Nil; l = node_get_right(l)) {
    node_ptr pair = node_get_left(l);
    node_ptr p = node_get_left(pair);
    node_ptr q = node_get_right(pair);
    if (is_kind(pair, CONTEXT)) {
      /* a pair in a context: both parts taken from the node's children */
      if (ctx->force_flattening || p != Nil) {
        p = Compile_flatten_expression(ctx->st, p, Nil);
        q = Compile_flatten_expression(ctx->st, q, Nil);
      }
      else p = q = pair;
    }
    fprintf(ctx->out, "COMPASSION\n (");
    compile_write_print(ctx, compile_write_map(ctx, compile_write_dag(ctx, p)));
    fprintf(ctx->out, ", ");
    compile_write_print(ctx, compile_write_map(ctx, compile_write_dag(ctx, q)));
    fprintf(ctx->out, ")\n\n");
  }
  if (list != Nil) fprintf(ctx->out, "%s", after);
}

void compile_write_psl_specs(CompileWriteContext* ctx, node_ptr list, const char* what)
{
  if (list == Nil) return;
  StreamMgr_ptr streams = StreamMgr_get(ctx->env);
  StreamMgr_print_error(streams, "\n********   WARNING   ********\n");
  StreamMgr_print_error(streams,
                        "This version does not support the %s of PSL properties.\n"
                        "However, for user's convenience all the PSL properties will be dumped\n"
                        "as comments in the output file.\n",
                        what);
  StreamMgr_print_error(streams, "******** END WARNING ********\n\n");
  fprintf(ctx->out,
          "--- Dumping of PSL properties is not supported by this version of the system.\n"
          "--- However, the PSL properties had been dumped here for user's convenience,\n"
          "--- as the occurred in the original model. \n");
  for (node_ptr l = list; l != Nil; l = node_get_right(l)) {
    node_ptr spec = node_get_left(l);
    fprintf(ctx->out, "-- PSLSPEC\n--   ");
    if (node_get_right(spec) != Nil) {
      fprintf(ctx->out, "NAME ");
      compile_write_print(ctx, node_get_right(spec));
      fprintf(ctx->out, " := ");
    }
    /* In PSL's own syntax, every line of it inside the comment, so that
       the commented text reads as the property again. */
    char* text = PrinterPsl_sprint_property(ctx->printer, compile_write_dag(ctx, node_get_left(spec)));
    for (const char* c = text != NULL ? text : ""; *c != '\0'; ++c) {
      fputc(*c, ctx->out);
      if (*c == '\n') fprintf(ctx->out, "--   ");
    }
    FREE(text);
    fprintf(ctx->out, "\n\n");
  }
}

void compile_write_type(CompileWriteContext* ctx, SymbType_ptr type)
{
  if (ctx->anonymizer == NULL) {
    SymbType_print(type, ctx->printer, ctx->out);
    return;
  }
  if (SymbType_is_enum(type) && !SymbType_is_boolean(type)) {
    fprintf(ctx->out, "{");
    for (node_ptr l = SymbType_get_enum_type_values(type); l != Nil; l = node_get_right(l)) {
      if (l != SymbType_get_enum_type_values(type)) fprintf(ctx->out, ", ");
      compile_write_print(ctx, compile_write_map(ctx, node_get_left(l)));
    }
    fprintf(ctx->out, "}");
  }
  else if (SymbType_is_array(type)) {
    fprintf(ctx->out, "array %d..%d of ", SymbType_get_array_lower_bound(type),
            SymbType_get_array_upper_bound(type));
    compile_write_type(ctx, SymbType_get_array_subtype(type));
  }
  else SymbType_print(type, ctx->printer, ctx->out);
}

node_ptr compile_write_map(CompileWriteContext* ctx, node_ptr expr)
{
  if (ctx->anonymizer == NULL || expr == Nil) return expr;
  return NodeAnonymizerBase_map_expr(ctx->anonymizer, expr);
}

node_ptr compile_write_dag(CompileWriteContext* ctx, node_ptr expr)
{
  return Compile_convert_to_dag(ctx->env, ctx->st, expr, ctx->dag_info, ctx->defines);
}

void compile_write_print(CompileWriteContext* ctx, node_ptr expr)
{
  MasterPrinter_fprint_node(ctx->printer, ctx->out, expr);
}

const char* compile_write_var_keyword(unsigned int kind)
{
  switch (kind) {
    case SYMB_KIND_INPUT_VAR: return "IVAR\n";
    case SYMB_KIND_STATE_VAR: return "VAR\n";
    case SYMB_KIND_FROZEN_VAR: return "FROZENVAR\n";
    default: error_unreachable_code();
  }
}

void compile_write_var_section(CompileWriteContext* ctx, CompileWriteVarSection* section,
                               const char* keyword)
{
  if (section->last == keyword) return;
  fprintf(ctx->out, "%s", keyword);
  section->last = keyword;
}

/* ------------------------------------------------------------ entry points */

void Compile_write_flattened_model_dag(const KavloEnv_ptr env, FILE* out, const SymbTable_ptr st,
                                       const array_t* layer_names, const char* fsm_name,
                                       FlatHierarchy_ptr hierarchy, boolean force_flattening)
{
  with_context(env, out, st, layer_names, fsm_name, hierarchy, force_flattening, NULL,
               [](CompileWriteContext* ctx) { Writer{ctx, Mode::Full}.model(FLAT_TITLE); });
}

void Compile_write_flattened_fsm(const KavloEnv_ptr env, FILE* out, const SymbTable_ptr st,
                                 const array_t* layer_names, const char* fsm_name,
                                 FlatHierarchy_ptr hierarchy, boolean force_flattening)
{
  with_context(env, out, st, layer_names, fsm_name, hierarchy, force_flattening, NULL,
               [](CompileWriteContext* ctx) { Writer{ctx, Mode::Full}.body(FLAT_TITLE); });
}

void Compile_write_restricted_flattened_model(const KavloEnv_ptr env, FILE* out,
                                              const SymbTable_ptr st, const array_t* layer_names,
                                              const char* fsm_name, FlatHierarchy_ptr hierarchy,
                                              boolean force_flattening)
{
  with_context(env, out, st, layer_names, fsm_name, hierarchy, force_flattening, NULL,
               [](CompileWriteContext* ctx) { Writer{ctx, Mode::Restricted}.model(FLAT_TITLE); });
}

void Compile_write_obfuscated_flattened_model(const KavloEnv_ptr env, FILE* out,
                                              const SymbTable_ptr st, const array_t* layer_names,
                                              const char* fsm_name, FlatHierarchy_ptr hierarchy,
                                              boolean print_map, boolean force_flattening,
                                              NodeAnonymizerBase_ptr anonymizer)
{
  with_context(env, out, st, layer_names, fsm_name, hierarchy, force_flattening, anonymizer,
               [print_map](CompileWriteContext* ctx) {
                 ctx->print_key_map = print_map;
                 Writer{ctx, Mode::Obfuscated}.model(
                     "-- Obfuscated and flattened FSM model generated from %s\n"
                     "-- Dumped layers are: ");
               });
}

void Compile_write_flattened_specs(const KavloEnv_ptr env, FILE* out, const SymbTable_ptr st,
                                   FlatHierarchy_ptr hierarchy, boolean force_flattening)
{
  with_context(env, out, st, NULL, "", hierarchy, force_flattening, NULL,
               [](CompileWriteContext* ctx) { Writer{ctx, Mode::Full}.specifications(); });
}

void Compile_order_by_dependencies(hash_ptr dependencies, hash_ptr visited, node_ptr symbol,
                                   NodeList_ptr out)
{
  if (find_assoc(visited, symbol) != Nil) return;
  insert_assoc(visited, symbol, NODE_FROM_INT(1));
  Set_t deps = (Set_t)find_assoc(dependencies, symbol);
  for (SetIter it = Set_get_first_iter(deps); !SetIter_is_end(it); it = SetIter_next(it)) {
    Compile_order_by_dependencies(dependencies, visited, Set_get_member_at(deps, it), out);
  }
  NodeList_prepend(out, symbol);
}
