/* The BDD encoding: every boolean variable of the committed layers (model
   booleans and bits of the boolean encoding) gets a decision-diagram
   variable, one for an input or frozen variable and two adjacent ones
   (current and next) for a state variable. The encoding keeps the maps
   between names and indices, the current/next renaming maps, the BDD
   variables and cubes of each kind, and the blocks of levels it reserved
   for each layer through the variables handler. Removing a layer leaves
   its indices as gaps that later commits reuse.

   Every operation returning a BDD or an ADD returns a reference owned by
   the caller (bdd_free / add_free); the accessors lend their objects. */
#ifndef TESK_BASE_CORE_ENC_BDD_BDDENC_H
#define TESK_BASE_CORE_ENC_BDD_BDDENC_H

#include "base/core/dd/DDMgr.h"
#include "base/core/dd/VarsHandler.h"
#include "base/core/enc/BoolEncClient.h"
#include "base/core/enc/VarOrderGroups.h"
#include "base/core/enc/bool/BoolEnc.h"
#include "base/core/utils/KavloEnv.h"

typedef struct BddEnc_TAG* BddEnc_ptr;
#define BDD_ENC(x) ((BddEnc_ptr)(x))
#define BDD_ENC_CHECK_INSTANCE(x) core_assert(BDD_ENC(x) != NULL)

/* ---- Life cycle ---- */
/* The order groups (may be null) pass to the encoding. */
BddEnc_ptr BddEnc_create(SymbTable_ptr symb_table, BoolEnc_ptr bool_enc,
                         VarsHandler_ptr vars_handler, VarOrderGroups_ptr order_groups);
void BddEnc_destroy(BddEnc_ptr self);
/* The environment's BDD encoding, or null when none is stored. */
BddEnc_ptr BddEnc_get(const KavloEnv_ptr env);
/* An independent encoding over a copy of the symbol table and a new boolean
   encoding, sharing the manager and the variables handler. The copied
   table and boolean encoding belong to the caller: destroy the clone, then
   its boolean encoding (BoolEncClient_get_bool_enc), then the table. */
BddEnc_ptr BddEnc_clone(BddEnc_ptr self);

/* ---- Accessors (lent) ---- */
DDMgr_ptr BddEnc_get_dd_manager(const BddEnc_ptr self);
VarsHandler_ptr BddEnc_get_vars_handler(const BddEnc_ptr self);
VarOrderGroups_ptr BddEnc_get_order_groups(const BddEnc_ptr self);

/* ---- Indices and names ---- */
/* The index recorded for a variable or NEXT node, 0 when none. */
int BddEnc_lookup_var_index(const BddEnc_ptr self, node_ptr var);
/* The index of a boolean variable or of its NEXT node; the layer declaring
   it is committed first when it is not. */
int BddEnc_var_index(BddEnc_ptr self, node_ptr var);
/* The variable (or NEXT node) at the index, null for a free index. */
node_ptr BddEnc_var_at_index(const BddEnc_ptr self, int index);
boolean BddEnc_is_index_in_range(const BddEnc_ptr self, int index);

/* ---- Cubes (the constant true when a kind has no variable) ---- */
bdd_ptr BddEnc_get_input_cube(BddEnc_ptr self);
bdd_ptr BddEnc_get_state_cube(BddEnc_ptr self);
bdd_ptr BddEnc_get_next_state_cube(BddEnc_ptr self);
bdd_ptr BddEnc_get_frozen_cube(BddEnc_ptr self);
bdd_ptr BddEnc_get_state_frozen_cube(BddEnc_ptr self);
bdd_ptr BddEnc_get_state_frozen_next_cube(BddEnc_ptr self);

/* ---- Renaming between current and next state variables ---- */
bdd_ptr BddEnc_state_var_to_next_state_var(const BddEnc_ptr self, bdd_ptr bdd);
bdd_ptr BddEnc_next_state_var_to_state_var(const BddEnc_ptr self, bdd_ptr bdd);
add_ptr BddEnc_add_state_to_next(const BddEnc_ptr self, add_ptr add);
add_ptr BddEnc_add_next_to_state(const BddEnc_ptr self, add_ptr add);

/* ---- Order ---- */
int BddEnc_reorderings_since_creation(const BddEnc_ptr self);
/* Takes the manager's reorderings so far as the new reference, so that
   later commits may reshuffle again. */
void BddEnc_note_reorderings(BddEnc_ptr self);
/* Moves the variables into the order of the list (a state variable without
   its NEXT node in the list brings its next variable right after it). */
void BddEnc_impose_order(BddEnc_ptr self, const NodeList_ptr vars);
/* Re-impose the order and the blocks of all committed layers. */
void BddEnc_reorder_by_groups(BddEnc_ptr self, const VarOrderGroups_ptr groups);
void BddEnc_reorder_from_file(BddEnc_ptr self, const char* file_name);

/* ---- Variable order output ---- */
/* A new list of the variables in the current order (NEXT nodes left out);
   with dump_type 1 bits stay bits, otherwise each bit gives its scalar
   variable once. */
NodeList_ptr BddEnc_var_order_list(const BddEnc_ptr self, int dump_type);
/* Writes the list as an ordering file (the output stream for a null or
   empty name); 0. */
int BddEnc_write_var_order(const BddEnc_ptr self, const char* file_name, int dump_type);

#endif
