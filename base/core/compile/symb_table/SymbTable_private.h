/* Layout of SymbTable and the routines of derived tables. */
#ifndef TESK_BASE_CORE_COMPILE_SYMB_TABLE_SYMBTABLE_PRIVATE_H
#define TESK_BASE_CORE_COMPILE_SYMB_TABLE_SYMBTABLE_PRIVATE_H

#include <string>
#include <unordered_map>

#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/OptsHandler.h"
#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/UStringMgr.h"

/* A hash kept for another package. */
typedef struct SymbTableHandledHash_TAG {
  hash_ptr hash;
  int structure_kind; /* 0: a hash table */
} SymbTableHandledHash;

typedef struct SymbTable_TAG {
  EnvObject __parent__;

  OptsHandler_ptr options;
  StreamMgr_ptr streams;
  NodeMgr_ptr nodes;
  MasterPrinter_ptr printer;
  UStringMgr_ptr strings;

  SymbCache_ptr cache;
  std::unordered_map<node_ptr, int>* categories;
  int32_t temp_layer_name_suffix;

  NodeList_ptr layers;
  std::unordered_map<UString_ptr, array_t*>* class_layers; /* of owned char* */
  NodeList_ptr class_names;                                /* of UString_ptr */
  char* default_class_name;
  std::unordered_map<UString_ptr, SymbLayer_ptr>* name2layer;

  uint64_t det_counter;
  int32_t fresh_counter; /* numbers the fresh names of the table */
  TypeChecker_ptr type_checker;
  NameResolution_ptr name_resolution;
  std::unordered_map<std::string, SymbTableHandledHash>* handled_hashes;
  Set_t noncontinuous_vars;
  boolean noncontinuous_trigger_set;
} SymbTable;

void symb_table_init(SymbTable_ptr self, const KavloEnv_ptr env);
void symb_table_deinit(SymbTable_ptr self);
void symb_table_finalize(Object_ptr object, void* dummy);

#endif
