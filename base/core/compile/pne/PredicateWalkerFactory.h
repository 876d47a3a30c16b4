/* Factory records of the predicate walkers: each names a walker and the
   routine that creates it. The predicate normaliser and the predicate
   extractor keep a list of such records in the environment; every master
   they create gets one instance of each registered walker. */
#ifndef TESK_BASE_CORE_COMPILE_PNE_PREDICATEWALKERFACTORY_H
#define TESK_BASE_CORE_COMPILE_PNE_PREDICATEWALKERFACTORY_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/node/NodeWalker.h"
#include "base/core/utils/defs.h"

/* Creates a walker of the given name (the name is copied by the walker). */
typedef NodeWalker_ptr (*PredicateWalkerFactory_create_fn)(const KavloEnv_ptr env,
                                                           const char* name);

typedef struct PredicateWalkerFactory_TAG {
  char* name; /* owned by the record */
  PredicateWalkerFactory_create_fn create;
} PredicateWalkerFactory;
typedef PredicateWalkerFactory* PredicateWalkerFactory_ptr;

/* A new record with a copy of the name; the list it is registered in frees
   it. */
PredicateWalkerFactory_ptr PredicateWalkerFactory_create(const char* name,
                                                         PredicateWalkerFactory_create_fn create);
void PredicateWalkerFactory_destroy(PredicateWalkerFactory_ptr self);

#endif
