/* The boolean model writer: the boolean FSM of a model written as one ZDL
   module over boolean variables, scalar and word variables given as
   DEFINEs of their bit encoding, specifications booleanised on the fly. */
#include <vector>

#include "base/core/compile/compile.h"
#include "base/core/compile/bool/compileBool.h"
#include "base/core/compile/compileDaggify.h"
#include "base/core/compile/compileWriteInt.h"
#include "base/core/compile/model/compileWriteBool.h"
#include "base/core/enc/BaseEnc.h"
#include "base/core/enc/BoolEncClient.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/enc/bool/BoolEnc.h"
#include "base/core/fsm/BoolSexpFsm.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/node/node.h"
#include "base/core/utils/node_types.h"
#include "base/core/opt/opt.h"
#include "kdd/util/util.h"

namespace {

const char* const DEFINE_KEYWORD = "DEFINE\n";

bool is_kind(node_ptr n, int kind) { return n != Nil && node_get_type(n) == kind; }

/* The variables of one kind of the layer: boolean ones declared, the others
   (unless backward compatibility is on) defined by their bit encoding. */
void write_bool_vars(CompileWriteContext* ctx, SymbLayer_ptr layer, unsigned int kind,
                     BoolEnc_ptr bool_enc)
{
  const boolean backward = opt_backward_compatibility(ctx->opts);
  CompileWriteVarSection section = {NULL};
  SymbTableIter iter;
  for (SymbLayer_gen_iter(layer, &iter, kind); !SymbLayer_iter_is_end(layer, &iter);
       SymbLayer_iter_next(layer, &iter)) {
    node_ptr var = SymbLayer_iter_get_symbol(layer, &iter);
    SymbType_ptr type = SymbTable_get_var_type(ctx->st, var);
    if (SymbType_is_boolean(type)) {
      compile_write_var_section(ctx, &section, compile_write_var_keyword(kind));
      compile_write_print(ctx, var);
      fprintf(ctx->out, " : ");
      compile_write_type(ctx, type);
      fprintf(ctx->out, ";\n");
    }
    else if (!backward) {
      compile_write_var_section(ctx, &section, DEFINE_KEYWORD);
      compile_write_print(ctx, var);
      fprintf(ctx->out, " := ");
      compile_write_print(ctx, BoolEnc_get_var_encoding(bool_enc, var));
      fprintf(ctx->out, ";\n");
    }
  }
  fprintf(ctx->out, "\n");
}

void write_layers_vars(CompileWriteContext* ctx, unsigned int kind, const char* title)
{
  BoolEnc_ptr bool_enc = BoolSexpFsm_get_bool_enc(ctx->fsm);
  for (NodeListIter it = NodeList_get_first_iter(ctx->layers); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    SymbLayer_ptr layer = SYMB_LAYER(NodeList_get_elem_at(ctx->layers, it));
    fprintf(ctx->out, title, SymbLayer_get_name(layer));
    const int count = kind == SYMB_KIND_INPUT_VAR   ? SymbLayer_get_input_vars_num(layer)
                      : kind == SYMB_KIND_STATE_VAR ? SymbLayer_get_state_vars_num(layer)
                                                    : SymbLayer_get_frozen_vars_num(layer);
    if (count > 0) write_bool_vars(ctx, layer, kind, bool_enc);
  }
}

/* Header, declarations and the constraints of the boolean FSM. */
void write_body(CompileWriteContext* ctx)
{
  SexpFsm_ptr fsm = SEXP_FSM(ctx->fsm);
  std::vector<const char*> names;
  for (NodeListIter it = NodeList_get_first_iter(ctx->layers); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    names.push_back(SymbLayer_get_name(SYMB_LAYER(NodeList_get_elem_at(ctx->layers, it))));
  }
  compile_write_header(ctx, "-- Flattened Boolean FSM model  generated from %s\n-- Dumped layers are: ",
                       names.data(), (int)names.size());
  fprintf(ctx->out, "%s\n", ctx->fsm_name);
  write_layers_vars(ctx, SYMB_KIND_INPUT_VAR, "-- Input variables from layer '%s'\n");
  write_layers_vars(ctx, SYMB_KIND_STATE_VAR, "-- State variables from layer '%s'\n");
  write_layers_vars(ctx, SYMB_KIND_FROZEN_VAR, "-- Frozen variables from layer '%s'\n");
  compile_write_constants_section(ctx);
  compile_write_constraint_section(ctx, "INIT\n", SexpFsm_get_init(fsm), true);
  compile_write_constraint_section(ctx, "INVAR\n", SexpFsm_get_invar(fsm), true);
  compile_write_constraint_section(ctx, "TRANS\n", SexpFsm_get_trans(fsm), true);
  compile_write_constraint_section(ctx, "URGENT\n", SexpFsm_get_urgent(fsm), true);
  node_ptr compassion = SexpFsm_get_compassion(fsm);
  compile_write_justice(ctx, SexpFsm_get_justice(fsm), compassion != Nil);
  compile_write_compassion(ctx, compassion, "\n\n");
}

/* A specification formula flattened and booleanised in the determinisation
   layer. */
node_ptr booleanise(CompileWriteContext* ctx, node_ptr formula)
{
  return Compile_expr2bexpr(ctx->enc, ctx->det_layer,
                            Compile_flatten_expression(ctx->st, formula, Nil));
}

/* Calls f on each specification of the list (split at CONS and AND), the
   constant TRUE left out. */
template <typename F>
void each_spec(node_ptr list, F f)
{
  if (list == Nil || is_kind(list, TRUEEXP)) return;
  if (is_kind(list, CONS) || is_kind(list, AND)) {
    each_spec(node_get_left(list), f);
    each_spec(node_get_right(list), f);
    return;
  }
  f(list);
}

struct SpecList {
  node_ptr list;
  const char* keyword;
};

std::vector<SpecList> spec_lists(FlatHierarchy_ptr fh)
{
  return {{FlatHierarchy_get_spec(fh), "CTLSPEC\n"},
          {FlatHierarchy_get_compute(fh), "COMPUTE\n"},
          {FlatHierarchy_get_ltlspec(fh), "LTLSPEC\n"},
          {FlatHierarchy_get_invarspec(fh), "INVARSPEC\n"}};
}

void count_specs(CompileWriteContext* ctx)
{
  for (const SpecList& l : spec_lists(ctx->hierarchy)) {
    each_spec(l.list, [&](node_ptr spec) {
      compile_write_dag_count(ctx, booleanise(ctx, node_get_left(spec)));
    });
  }
}

void write_specs(CompileWriteContext* ctx)
{
  for (const SpecList& l : spec_lists(ctx->hierarchy)) {
    bool any = false;
    each_spec(l.list, [&](node_ptr spec) {
      any = true;
      fprintf(ctx->out, "\n%s", l.keyword);
      if (node_get_right(spec) != Nil) {
        fprintf(ctx->out, "NAME ");
        compile_write_print(ctx, node_get_right(spec));
        fprintf(ctx->out, " := ");
      }
      compile_write_print(ctx, compile_write_dag(ctx, booleanise(ctx, node_get_left(spec))));
      fprintf(ctx->out, "\n");
    });
    if (any) fprintf(ctx->out, "\n");
  }
  compile_write_psl_specs(ctx, FlatHierarchy_get_pslspec(ctx->hierarchy), "booleanization");
  if (SymbLayer_get_input_vars_num(ctx->det_layer) > 0) {
    fprintf(ctx->out, "-- Determinization variables of specifications:\n");
    write_bool_vars(ctx, ctx->det_layer, SYMB_KIND_INPUT_VAR,
                    BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(ctx->enc)));
  }
}

void init_bool_context(CompileWriteContext* ctx, const KavloEnv_ptr env, FILE* out,
                       const SymbTable_ptr st, NodeList_ptr layers, const char* fsm_name,
                       BoolSexpFsm_ptr fsm, boolean force_flattening)
{
  compile_write_context_init(ctx, env, st, out, fsm_name, SexpFsm_get_hierarchy(SEXP_FSM(fsm)),
                             force_flattening);
  ctx->fsm = fsm;
  ctx->layers = layers;
}

}  // namespace

void Compile_write_boolean_model(const KavloEnv_ptr env, FILE* out, BddEnc_ptr enc,
                                 NodeList_ptr layers, const char* fsm_name, BoolSexpFsm_ptr fsm,
                                 boolean force_flattening)
{
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(enc));
  CompileWriteContext ctx;
  init_bool_context(&ctx, env, out, st, layers, fsm_name, fsm, force_flattening);
  ctx.enc = enc;
  ctx.det_layer = SymbTable_create_layer(st, NULL, LAYER_INSERT_DEFAULT);
  NodeList_append(layers, NODE_PTR(ctx.det_layer));
  SymbLayer_ptr det_layer = ctx.det_layer;
  try {
    compile_write_guarded(&ctx, [](CompileWriteContext* c) {
      if (compile_write_dag_begin(c)) {
        compile_write_dag_info_of_hierarchy(c);
        count_specs(c);
      }
      write_body(c);
      write_specs(c);
      compile_write_dag_end(c);
    });
  }
  catch (...) {
    SymbTable_remove_layer(st, det_layer);
    throw;
  }
  SymbTable_remove_layer(st, det_layer);
}

void Compile_write_boolean_fsm(const KavloEnv_ptr env, FILE* out, const SymbTable_ptr st,
                               NodeList_ptr layers, const char* fsm_name, BoolSexpFsm_ptr fsm,
                               boolean force_flattening)
{
  CompileWriteContext ctx;
  init_bool_context(&ctx, env, out, st, layers, fsm_name, fsm, force_flattening);
  compile_write_guarded(&ctx, write_body);
}
