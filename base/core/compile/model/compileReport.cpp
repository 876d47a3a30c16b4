/* Reports on the built model: usage statistics, FSM statistics, the
   predicates of the model, the boolean model with its variable order, and
   the definition contexts of a semantic error. */
#include <stdio.h>

#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/compile.h"
#include "base/core/compile/model/compileReport.h"
#include "base/core/compile/compileReportInt.h"
#include "base/core/compile/compileWrite.h"
#include "base/core/compile/model/compileWriteBool.h"
#include "base/core/compile/pne/PredicateNormaliser.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/dd/DDMgr.h"
#include "base/core/enc/BaseEnc.h"
#include "base/core/enc/BoolEncClient.h"
#include "base/core/enc/bdd/BddEnc.h"
#include "base/core/enc/bool/BoolEnc.h"
#include "base/core/fsm/BoolSexpFsm.h"
#include "base/core/fsm/bdd/BddFsm.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/Set.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/UtilsIO.h"
#include "kdd/util/util.h"

int Compile_print_usage(const KavloEnv_ptr env, OStream_ptr stream)
{
  static const char* const RULE =
      "######################################################################\n";
  StreamMgr_ptr streams = StreamMgr_get(env);
  DDMgr_ptr dd = DDMgr_get(env);

  OStream_printf(stream, "%s", RULE);
  OStream_flush(stream);
  Util_print_cpu_stats(OStream_get_stream(stream));
  OStream_printf(stream, "%s", RULE);
  OStream_printf(stream, "BDD statistics\n");
  OStream_printf(stream, "--------------------\n");
  OStream_printf(stream, "BDD nodes allocated: %d\n", dd_get_allocated_nodes_num(dd));
  OStream_printf(stream, "--------------------\n");

  if (opt_cone_of_influence(OptsHandler_get(env))) {
    StreamMgr_print_error(streams, "WARNING: Model Statistics is not currently available\n");
    StreamMgr_print_error(streams, "if cone of influence reduction has been enabled.\n");
  }
  else if (Compile_check_if_model_was_built(env, NULL, false) != 0) {
    StreamMgr_print_error(streams,
                          "The BddFsm has not been built. Use the command \"go\" to build it.\n");
  }
  else {
    BddFsm_print_info(BddFsm_get(env), stream);
  }
  return 0;
}

int Compile_print_fsm_stats(const KavloEnv_ptr env, BddFsm_ptr fsm, FILE* out,
                            boolean print_predicates)
{
  if (fsm != NULL) {
    OStream_ptr stream = OStream_create(out);
    BddFsm_print_info(fsm, stream);
    OStream_destroy_safe(stream);
  }
  if (print_predicates) Compile_print_predicates(env);
  return 0;
}

void Compile_print_predicates(const KavloEnv_ptr env)
{
  SymbTable_ptr st = SymbTable_get(env);
  FlatHierarchy_ptr hierarchy = FlatHierarchy_get(env);
  NodeMgr_ptr nodes = NodeMgr_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);

  if (FlatHierarchy_get_urgent(hierarchy) != Nil) {
    StreamMgr_print_error(streams,
                          "Print predicates of models with URGENT constraints is not supported\n");
    return;
  }

  /* The normaliser and the set are released also when a normalisation
     error travels on to the caller's frame. */
  struct Work {
    MasterCompilePredicateNormaliser_ptr normaliser;
    Set_t predicates = Set_make_empty();
    explicit Work(SymbTable_ptr table) : normaliser(MasterCompilePredicateNormaliser_create(table)) {}
    ~Work()
    {
      Set_release(predicates);
      MasterCompilePredicateNormaliser_destroy(normaliser);
    }
  } work(st);
  auto add = [&](node_ptr expr) {
    node_ptr normalised = MasterCompilePredicateNormaliser_normalise_expr(work.normaliser, expr, true);
    MasterCompilePredicateNormaliser_get_predicates_only(work.normaliser, &work.predicates, normalised);
  };

  compile_report_foreach_model_formula(st, hierarchy, nodes, add);

  MasterPrinter_ptr printer = MasterPrinter_get(env);
  StreamMgr_print_output(streams, "\nFSM consists of the following Predicates:\n");
  for (SetIter it = Set_get_first_iter(work.predicates); !SetIter_is_end(it); it = SetIter_next(it)) {
    StreamMgr_nprint_output(streams, printer, "%N\n\n", Set_get_member_at(work.predicates, it));
  }
}

/* The layers to write for the boolean model: each layer of the default
   class committed to the boolean encoding, followed by its bit layer when
   that is committed too. */
static NodeList_ptr compile_report_bool_layers(BddEnc_ptr enc)
{
  BoolEnc_ptr bool_enc = BoolEncClient_get_bool_enc(BOOL_ENC_CLIENT(enc));
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(enc));
  NodeList_ptr layers = NodeList_create();
  array_t* layer_names = SymbTable_get_class_layer_names(st, NULL);
  for (int i = 0; layer_names != NULL && i < array_n(layer_names); ++i) {
    const char* name = array_fetch(const char*, layer_names, i);
    if (BaseEnc_layer_occurs(BASE_ENC(bool_enc), name)) {
      NodeList_append(layers, NODE_PTR(SymbTable_get_layer(st, name)));
    }
    const char* bool_name = bool_enc_make_bool_name(bool_enc, name);
    SymbLayer_ptr bool_layer = SymbTable_get_layer(st, bool_name);
    if (bool_layer != NULL && BaseEnc_layer_occurs(BASE_ENC(bool_enc), bool_name) &&
        !NodeList_belongs_to(layers, NODE_PTR(bool_layer))) {
      NodeList_append(layers, NODE_PTR(bool_layer));
    }
  }
  return layers;
}

int Compile_output_boolean_model(const KavloEnv_ptr env, const char* file_name, FILE* out)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  Logger_ptr logger = Logger_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  const boolean talk = opt_verbose_level_gt(opts, 0);

  if (talk) {
    Logger_log(logger, "Writing boolean model into file \"%s\"..",
               file_name != NULL ? file_name : "stdout");
  }

  BddEnc_ptr enc = BddEnc_get(env);
  NodeList_ptr layers = NULL;
  const boolean done = ErrorMgr_guard(ErrorMgr_get(env), [&] {
    layers = compile_report_bool_layers(enc);
    Compile_write_boolean_model(env, out, enc, layers, "MODULE main",
                                BoolSexpFsm_get(env), true);

    const char* order_file = get_output_order_file(opts);
    const boolean on_output_stream = out == StreamMgr_get_output_stream(streams) || out == stdout;
    const int reorderings = BddEnc_reorderings_since_creation(enc);
    if (reorderings > 0 && order_file != NULL && !on_output_stream) {
      BddEnc_write_var_order(enc, order_file, opt_write_order_dumps_bits(opts) ? 1 : 0);
      StreamMgr_print_error(streams, "%d reordering(s) occurred. Dumped variable ordering to '%s'\n",
                            reorderings, order_file);
      BddEnc_note_reorderings(enc);
    }
    if (talk) Logger_log(logger, ".. done.\n");
  });
  if (layers != NULL) NodeList_destroy(layers);
  fflush(out);
  return done ? 0 : 1;
}

void compile_check_print_io_atom_stack(const KavloEnv_ptr env, hash_ptr lines, FILE* out)
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  MasterPrinter_ptr printer = MasterPrinter_get(env);
  while (!ErrorMgr_io_atom_is_empty(errmgr)) {
    node_ptr expr = ErrorMgr_io_atom_pop(errmgr);
    UtilsIO_node_fprintf(printer, out, "in definition of %N", expr);
    const int line = lines != NULL ? NODE_TO_INT(find_assoc(lines, expr)) : 0;
    if (line != 0) fprintf(out, " at line %d", line);
    fprintf(out, "\n");
  }
}
