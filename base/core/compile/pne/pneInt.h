/* Routines shared by the predicate normaliser and the predicate extractor:
   the factory lists kept in the environment, the masters' dispatch
   failures and the handling of node kinds no walker rule covers. */
#ifndef TESK_BASE_CORE_COMPILE_PNE_PNEINT_H
#define TESK_BASE_CORE_COMPILE_PNE_PNEINT_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/pne/PredicateWalkerFactory.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/node/MasterNodeWalker.h"
#include "base/core/node/node.h"
#include "base/core/utils/Object.h"
#include "base/core/utils/defs.h"

/* The texts of one factory list: its environment key and the messages
   logged (verbose level above 4) by its operations. */
typedef struct PneWalkerList_TAG {
  const char* key;
  const char* instantiate_msg; /* instantiating the core walker */
  const char* create_msg;      /* creating the list */
  const char* register_msg;    /* registering a factory */
  const char* remove_msg;      /* removing a factory by name */
  const char* quit_msg;        /* the package shut-down */
  const char* clear_msg;       /* clearing the list */
  const char* master_msg;      /* filling a new master */
  const char* what;            /* "normaliser" or "extractor", in the dispatch failure */
} PneWalkerList;

extern const PneWalkerList pne_normaliser_walkers;
extern const PneWalkerList pne_extractor_walkers;

/* Logs the text when the verbose level is above 4. */
void pne_log(const KavloEnv_ptr env, const char* text);

void pne_walker_list_init(const KavloEnv_ptr env, const PneWalkerList* list);
void pne_walker_list_register(const KavloEnv_ptr env, const PneWalkerList* list,
                              PredicateWalkerFactory_ptr factory);
boolean pne_walker_list_unregister(const KavloEnv_ptr env, const PneWalkerList* list,
                                   const char* name);
void pne_walker_list_instantiate(const KavloEnv_ptr env, const PneWalkerList* list,
                                 const char* name, PredicateWalkerFactory_create_fn create);
void pne_walker_list_clear(const KavloEnv_ptr env, const PneWalkerList* list);
void pne_walker_list_quit(const KavloEnv_ptr env, const PneWalkerList* list);
/* Sets up a new master of the list: the master walker's fields, its
   finalize, then one new walker of every factory of the list, from its
   head. */
void pne_master_init(MasterNodeWalker_ptr master, const KavloEnv_ptr env,
                     const PneWalkerList* list, Object_Finalize finalize);
/* The master's walker for the expression. When none handles it, prints
   "Error: no compatible predicate <what> found for expression:" with the
   expression and ends with status 1. */
NodeWalker_ptr pne_master_handler(MasterNodeWalker_ptr master, const PneWalkerList* list,
                                  node_ptr expr);

/* A boolean type or a set of booleans (false for a null type). */
boolean pne_is_bool_or_bool_set(SymbType_ptr type);

/* An operator of the language that predicates cannot be computed over:
   a reported error naming it. */
[[noreturn]] void pne_unsupported_operator(const KavloEnv_ptr env, const char* who, node_ptr expr);
/* True for the operators above (rotations, MINU, MAXU, TRIGGERED,
   RELEASES). */
boolean pne_is_unsupported_operator(int kind);
/* A node kind no rule expects: the expression printed (sexp), then
   "unknown token = %d" and the impossible-case exit. */
[[noreturn]] void pne_unknown_kind(const KavloEnv_ptr env, node_ptr expr);

#endif
