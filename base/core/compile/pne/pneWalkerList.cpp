/* The factory lists of the predicate walkers and the failures shared by
   the predicate normaliser and extractor. */
#include <string.h>

#include <string>

#include "base/core/compile/pne/PredicateExtractor.h"
#include "base/core/compile/pne/PredicateNormaliser.h"
#include "base/core/compile/pne/pneInt.h"
#include "base/core/node/MasterNodeWalker_private.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/Slist.h"
#include "base/core/utils/StreamMgr.h"
#include "kdd/util/util.h"

const PneWalkerList pne_normaliser_walkers = {
    PREDICATE_NORMALISER_WALKERS_KEY,
    "Instantiating the Predicate Normaliser instance within the given environment...\n",
    "Initializing the PredicateNormaliserCoreWalkers Slist within the given environment...\n",
    "Registering the predicate normaliser within the given environment...\n",
    "Removing the predicate normalise instance within the given environment...\n",
    "Clearing the Predicate Normaliser instance in the given environment...\n",
    "Clearing the Predicate instance in the given environment...\n",
    "Initializing all the predicate normaliser within the given environment...\n",
    "normaliser"};

const PneWalkerList pne_extractor_walkers = {
    PREDICATE_EXTRACTOR_WALKERS_KEY,
    "Instantiating the Predicate Extractor instance within the given environment...\n",
    "Initializing the PredicateExtractorCoreWalkers Slist within the given environment...\n",
    "Registering the predicate extractor instance within the given environment...\n",
    "Removing the predicate extractor instance within the given environment...\n",
    "Clearing the Predicate Extractor instance in the given environment...\n",
    "Clearing the Predicate Extractor instance in the given environment...\n",
    "Initializing all the predicate extractor within the given environment...\n",
    "extractor"};

/* ------------------------------------------------------------- factories */

PredicateWalkerFactory_ptr PredicateWalkerFactory_create(const char* name,
                                                         PredicateWalkerFactory_create_fn create)
{
  PredicateWalkerFactory_ptr self = ALLOC(PredicateWalkerFactory, 1);
  self->name = Mem_strdup(name);
  self->create = create;
  return self;
}

void PredicateWalkerFactory_destroy(PredicateWalkerFactory_ptr self)
{
  if (self == NULL) return;
  FREE(self->name);
  FREE(self);
}

static void pne_factory_free(void* element)
{
  PredicateWalkerFactory_destroy((PredicateWalkerFactory_ptr)element);
}

/* ----------------------------------------------------------------- lists */

void pne_log(const KavloEnv_ptr env, const char* text)
{
  if (opt_verbose_level_gt(OptsHandler_get(env), 4)) {
    Logger_log(Logger_get(env), "%s", text);
  }
}

static Slist_ptr pne_walker_list_get(const KavloEnv_ptr env, const PneWalkerList* list)
{
  return KavloEnv_has_value(env, list->key) ? SLIST(KavloEnv_get_value(env, list->key)) : NULL;
}

void pne_walker_list_init(const KavloEnv_ptr env, const PneWalkerList* list)
{
  if (pne_walker_list_get(env, list) != NULL) return;
  pne_log(env, list->create_msg);
  KavloEnv_set_value(env, list->key, Slist_create());
}

void pne_walker_list_register(const KavloEnv_ptr env, const PneWalkerList* list,
                              PredicateWalkerFactory_ptr factory)
{
  pne_walker_list_init(env, list);
  pne_log(env, list->register_msg);
  Slist_push(pne_walker_list_get(env, list), factory);
}

boolean pne_walker_list_unregister(const KavloEnv_ptr env, const PneWalkerList* list,
                                   const char* name)
{
  pne_log(env, list->remove_msg);
  Slist_ptr factories = pne_walker_list_get(env, list);
  if (factories == NULL) return false;
  for (SlistIter it = Slist_first(factories); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    PredicateWalkerFactory_ptr factory = (PredicateWalkerFactory_ptr)SlistIter_element(it);
    if (strcmp(factory->name, name) == 0) {
      Slist_remove(factories, factory);
      PredicateWalkerFactory_destroy(factory);
      return true;
    }
  }
  return false;
}

void pne_walker_list_instantiate(const KavloEnv_ptr env, const PneWalkerList* list,
                                 const char* name, PredicateWalkerFactory_create_fn create)
{
  pne_log(env, list->instantiate_msg);
  pne_walker_list_register(env, list, PredicateWalkerFactory_create(name, create));
}

void pne_walker_list_clear(const KavloEnv_ptr env, const PneWalkerList* list)
{
  Slist_ptr factories = SLIST(KavloEnv_remove_value(env, list->key));
  if (factories == NULL) return;
  for (SlistIter it = Slist_first(factories); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    pne_factory_free(SlistIter_element(it));
  }
  pne_log(env, list->clear_msg);
  Slist_destroy(factories);
}

void pne_walker_list_quit(const KavloEnv_ptr env, const PneWalkerList* list)
{
  pne_log(env, list->quit_msg);
  pne_walker_list_clear(env, list);
}

void pne_master_init(MasterNodeWalker_ptr master, const KavloEnv_ptr env,
                     const PneWalkerList* list, Object_Finalize finalize)
{
  master_node_walker_init(master, env);
  OBJECT(master)->finalize = finalize;
  pne_log(env, list->master_msg);
  Slist_ptr factories = pne_walker_list_get(env, list);
  if (factories == NULL) return;
  for (SlistIter it = Slist_first(factories); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    PredicateWalkerFactory_ptr factory = (PredicateWalkerFactory_ptr)SlistIter_element(it);
    MasterNodeWalker_register_walker(master, factory->create(env, factory->name));
  }
}

/* -------------------------------------------------------------- failures */

NodeWalker_ptr pne_master_handler(MasterNodeWalker_ptr master, const PneWalkerList* list,
                                  node_ptr expr)
{
  NodeWalker_ptr walker = master_node_walker_get_handler(master, expr);
  if (walker != NULL) return walker;
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(master));
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_error(streams, "Error: no compatible predicate %s found for expression:\n",
                        list->what);
  StreamMgr_nprint_error(streams, MasterPrinter_get(env), "%N", expr);
  StreamMgr_print_error(streams, "\n");
  StreamMgr_nprint_error(streams, MasterPrinter_get_sexp(env), "%N", expr);
  ErrorMgr_exit(ErrorMgr_get(env), 1);
}

boolean pne_is_bool_or_bool_set(SymbType_ptr type)
{
  return type != NULL &&
         (SymbType_is_boolean(type) || SymbType_get_tag(type) == SYMB_TAG_BOOLEAN_SET);
}

boolean pne_is_unsupported_operator(int kind)
{
  switch (kind) {
    case MINU: case MAXU: case LROTATE: case RROTATE: case TRIGGERED: case RELEASES:
      return true;
    default:
      return false;
  }
}

void pne_unsupported_operator(const KavloEnv_ptr env, const char* who, node_ptr expr)
{
  ErrorMgr_report_error_with_node(ErrorMgr_get(env), expr,
                                  "Error: the predicate %s does not support the operator %s in ",
                                  who, node_type_get_name(node_get_type(expr)));
}

void pne_unknown_kind(const KavloEnv_ptr env, node_ptr expr)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_nprint_error(streams, MasterPrinter_get_sexp(env), "%N", expr);
  StreamMgr_print_error(streams, "unknown token = %d\n", node_get_type(expr));
  error_unreachable_code();
}
