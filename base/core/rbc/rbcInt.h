/* The manager record and what the package's files share. */
#ifndef TESK_BASE_CORE_RBC_RBCINT_H
#define TESK_BASE_CORE_RBC_RBCINT_H

#include <unordered_map>
#include <vector>

#include "base/core/rbc/rbc.h"
#include "base/core/utils/LRUCache.h"

struct RbcManager_TAG {
  KavloEnv_ptr env;
  DagManager_ptr dag;
  std::vector<Rbc_t> var_table;
  Rbc_t one;
  Rbc_t zero;
  LRUCache_ptr inline_cache;
  /* CNF numbering */
  std::unordered_map<DagVertex*, int> model_to_cnf;
  std::unordered_map<DagVertex*, int> other_to_cnf;
  std::unordered_map<int, DagVertex*> cnf_to_model;
  std::unordered_map<int, DagVertex*> cnf_to_other;
  int max_model_cnf_var;
  int max_cnf_var;
  int num_vars;
};

/* The caches of inlining results (rbcInline.cpp). */
LRUCache_ptr rbc_inline_cache_create(void);

/* The two conversions (rbcCnfSimple.cpp, rbcCnf.cpp). */
int rbc_convert_simple(RbcManager_ptr self, Rbc_t f, Slist_ptr clauses, Slist_ptr vars,
                       int* literal);
int rbc_convert_compact(RbcManager_ptr self, Rbc_t f, int polarity, Slist_ptr clauses,
                        Slist_ptr vars, int* literal);

/* Ends the run through the error manager. */
[[noreturn]] void rbc_internal_error(RbcManager_ptr self, const char* fmt, const char* arg);
/* "<source>:<line>:<routine>: reached invalid code", exit status 4. */
[[noreturn]] void rbc_unreachable(const char* source, int line, const char* routine);

#endif
