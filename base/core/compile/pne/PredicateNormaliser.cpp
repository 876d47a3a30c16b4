/* The master predicate normaliser, the normaliser base walker and the
   normaliser's factory list. */
#include "base/core/compile/pne/PredicateNormaliser.h"

#include "base/core/compile/pne/PredicateNormaliser_private.h"
#include "base/core/compile/pne/pneInt.h"
#include "base/core/node/MasterNodeWalker_private.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/ErrorMgr.h"
#include "kdd/util/util.h"

/* The memo shared by every master over one symbol table. */
#define PREDICATE_NORMALISER_MEMO "___predicate_normalizer_core_hash___"

typedef struct MasterCompilePredicateNormaliser_TAG {
  MasterNodeWalker __parent__;
  hash_ptr memo;          /* the symbol table's */
  TypeChecker_ptr checker;
  SymbTable_ptr st;
  hash_ptr visited;       /* owned: expressions whose predicates were collected */
} MasterCompilePredicateNormaliser;

/* ------------------------------------------------------------------ master */

static void master_compile_predicate_normaliser_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  MasterCompilePredicateNormaliser_ptr self = MASTER_COMPILE_PREDICATE_NORMALISER(object);
  free_assoc(self->visited);
  master_node_walker_deinit(MASTER_NODE_WALKER(self));
  FREE(self);
}

MasterCompilePredicateNormaliser_ptr MasterCompilePredicateNormaliser_create(SymbTable_ptr st)
{
  SYMB_TABLE_CHECK_INSTANCE(st);
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(st));
  MasterCompilePredicateNormaliser_ptr self = ALLOC(MasterCompilePredicateNormaliser, 1);
  pne_master_init(MASTER_NODE_WALKER(self), env, &pne_normaliser_walkers,
                  master_compile_predicate_normaliser_finalize);

  self->memo = SymbTable_get_handled_hash_ptr(st, PREDICATE_NORMALISER_MEMO, NULL, NULL, NULL,
                                              NULL, symb_table_handled_hash_clear_trigger, NULL);
  self->checker = SymbTable_get_type_checker(st);
  self->st = st;
  self->visited = new_assoc();
  return self;
}

void MasterCompilePredicateNormaliser_destroy(MasterCompilePredicateNormaliser_ptr self)
{
  MASTER_COMPILE_PREDICATE_NORMALISER_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

/* The walker for the expression; ends the process when there is none. */
static PredicateNormaliserBase_ptr master_compile_predicate_normaliser_handler(
    MasterCompilePredicateNormaliser_ptr self, node_ptr expr)
{
  return PREDICATE_NORMALISER_BASE(
      pne_master_handler(MASTER_NODE_WALKER(self), &pne_normaliser_walkers, expr));
}

node_ptr MasterCompilePredicateNormaliser_normalise_expr(MasterCompilePredicateNormaliser_ptr self,
                                                         node_ptr expr, boolean expand)
{
  PredicateNormaliserBase_ptr walker = master_compile_predicate_normaliser_handler(self, expr);
  return walker->normalise_expr(walker, self, expr, Nil, expand);
}

node_ptr MasterCompilePredicateNormaliser_normalise_specification(
    MasterCompilePredicateNormaliser_ptr self, node_ptr expr)
{
  PredicateNormaliserBase_ptr walker = master_compile_predicate_normaliser_handler(self, expr);
  return walker->normalise_specification(walker, self, expr);
}

void MasterCompilePredicateNormaliser_get_predicates_only(MasterCompilePredicateNormaliser_ptr self,
                                                          Set_t* preds, node_ptr expr)
{
  PredicateNormaliserBase_ptr walker = master_compile_predicate_normaliser_handler(self, expr);
  walker->get_predicates_only(walker, self, preds, expr);
}

void MasterCompilePredicateNormaliser_print_predicates(MasterCompilePredicateNormaliser_ptr self,
                                                       FILE* file, node_ptr expr)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(self));
  MasterPrinter_ptr wff = MasterPrinter_get(env);
  Set_t preds = Set_make_empty();
  MasterCompilePredicateNormaliser_get_predicates_only(self, &preds, expr);
  for (SetIter it = Set_get_first_iter(preds); !SetIter_is_end(it); it = SetIter_next(it)) {
    MasterPrinter_fprint_node(wff, file, Set_get_member_at(preds, it));
    fprintf(file, "\n\n");
  }
  Set_release(preds);
}

SymbTable_ptr MasterCompilePredicateNormaliser_get_symb_table(
    MasterCompilePredicateNormaliser_ptr self)
{
  return self->st;
}

hash_ptr master_compile_predicate_normaliser_get_memo(MasterCompilePredicateNormaliser_ptr self)
{
  return self->memo;
}

TypeChecker_ptr master_compile_predicate_normaliser_get_type_checker(
    MasterCompilePredicateNormaliser_ptr self)
{
  return self->checker;
}

hash_ptr master_compile_predicate_normaliser_get_visited(MasterCompilePredicateNormaliser_ptr self)
{
  return self->visited;
}

/* ------------------------------------------------------------ factory list */

void PredicateNormaliser_init_walker_list(const KavloEnv_ptr env)
{
  pne_walker_list_init(env, &pne_normaliser_walkers);
}

void PredicateNormaliser_register_walker_factory(const KavloEnv_ptr env,
                                                 PredicateWalkerFactory_ptr factory)
{
  pne_walker_list_register(env, &pne_normaliser_walkers, factory);
}

boolean PredicateNormaliser_unregister_walker_factory(const KavloEnv_ptr env, const char* name)
{
  return pne_walker_list_unregister(env, &pne_normaliser_walkers, name);
}

void PredicateNormaliser_instantiate_core(const KavloEnv_ptr env)
{
  pne_walker_list_instantiate(env, &pne_normaliser_walkers, PREDICATE_NORMALISER_CORE_NAME,
                              PredicateNormaliserCore_create);
}

void PredicateNormaliser_clear_walker_list(const KavloEnv_ptr env)
{
  pne_walker_list_clear(env, &pne_normaliser_walkers);
}

void PredicateNormaliser_quit(const KavloEnv_ptr env)
{
  pne_walker_list_quit(env, &pne_normaliser_walkers);
}

/* ------------------------------------------------------------ base walker */

static ErrorMgr_ptr predicate_normaliser_base_errmgr(PredicateNormaliserBase_ptr self)
{
  return ErrorMgr_get(EnvObject_get_environment(ENV_OBJECT(self)));
}

static node_ptr predicate_normaliser_base_pure_normalise_expr(
    PredicateNormaliserBase_ptr self, MasterCompilePredicateNormaliser_ptr master, node_ptr expr,
    node_ptr context, boolean expand)
{
  UNUSED_PARAM(master);
  UNUSED_PARAM(expr);
  UNUSED_PARAM(context);
  UNUSED_PARAM(expand);
  ErrorMgr_internal_error(predicate_normaliser_base_errmgr(self),
                          "PredicateNormaliserBase: Pure virtual method normalise expr not "
                          "implemented\n");
}

static node_ptr predicate_normaliser_base_pure_normalise_specification(
    PredicateNormaliserBase_ptr self, MasterCompilePredicateNormaliser_ptr master, node_ptr expr)
{
  UNUSED_PARAM(master);
  UNUSED_PARAM(expr);
  ErrorMgr_internal_error(predicate_normaliser_base_errmgr(self),
                          "PredicateNormaliserBase: Pure virtual method normalise specification "
                          "not implemented\n");
}

static void predicate_normaliser_base_pure_get_predicates_only(
    PredicateNormaliserBase_ptr self, MasterCompilePredicateNormaliser_ptr master, Set_t* preds,
    node_ptr expr)
{
  UNUSED_PARAM(master);
  UNUSED_PARAM(preds);
  UNUSED_PARAM(expr);
  ErrorMgr_internal_error(predicate_normaliser_base_errmgr(self),
                          "PredicateNormaliserBase: Pure virtual method get predicates only not "
                          "implemented\n");
}

static void predicate_normaliser_base_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  predicate_normaliser_base_deinit(PREDICATE_NORMALISER_BASE(object));
  FREE(object);
}

void predicate_normaliser_base_init(PredicateNormaliserBase_ptr self, const KavloEnv_ptr env,
                                    const char* name, int first, size_t count,
                                    boolean handle_nil)
{
  node_walker_init(NODE_WALKER(self), env, name, first, count, handle_nil);
  OBJECT(self)->finalize = predicate_normaliser_base_finalize;
  self->normalise_expr = predicate_normaliser_base_pure_normalise_expr;
  self->normalise_specification = predicate_normaliser_base_pure_normalise_specification;
  self->get_predicates_only = predicate_normaliser_base_pure_get_predicates_only;
}

void predicate_normaliser_base_deinit(PredicateNormaliserBase_ptr self)
{
  node_walker_deinit(NODE_WALKER(self));
}

void PredicateNormaliserBase_destroy(PredicateNormaliserBase_ptr self)
{
  PREDICATE_NORMALISER_BASE_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

node_ptr PredicateNormaliserBase_normalise_expr(PredicateNormaliserBase_ptr self,
                                                MasterCompilePredicateNormaliser_ptr master,
                                                node_ptr expr, node_ptr context, boolean expand)
{
  if (NodeWalker_can_handle(NODE_WALKER(self), expr)) {
    return self->normalise_expr(self, master, expr, context, expand);
  }
  return MasterCompilePredicateNormaliser_normalise_expr(master, expr, expand);
}

node_ptr PredicateNormaliserBase_normalise_specification(
    PredicateNormaliserBase_ptr self, MasterCompilePredicateNormaliser_ptr master, node_ptr expr)
{
  if (NodeWalker_can_handle(NODE_WALKER(self), expr)) {
    return self->normalise_specification(self, master, expr);
  }
  return MasterCompilePredicateNormaliser_normalise_specification(master, expr);
}

void PredicateNormaliserBase_get_predicates_only(PredicateNormaliserBase_ptr self,
                                                 MasterCompilePredicateNormaliser_ptr master,
                                                 Set_t* preds, node_ptr expr)
{
  if (NodeWalker_can_handle(NODE_WALKER(self), expr)) {
    self->get_predicates_only(self, master, preds, expr);
  } else {
    MasterCompilePredicateNormaliser_get_predicates_only(master, preds, expr);
  }
}
