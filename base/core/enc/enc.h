/* The encodings package: the environment's boolean, BDD and BE encodings
   ("+9_bool_enc", "+:_bdd_enc", "+;_be_enc"), the choice of the initial
   BDD variable order (an ordering file or a static heuristic), and the
   names of the ordering options' values. */
#ifndef TESK_BASE_CORE_ENC_ENC_H
#define TESK_BASE_CORE_ENC_ENC_H

#include "base/core/utils/KavloEnv.h"
#include "base/core/enc/VarOrderGroups.h"
#include "base/core/enc/bool/BoolEnc.h"
#include "base/core/utils/StreamMgr.h"

/* Values of "vars_order_type". */
typedef enum VarsOrdType_TAG {
  VARS_ORD_INPUTS_BEFORE = 0,
  VARS_ORD_INPUTS_AFTER = 1,
  VARS_ORD_TOPOLOGICAL = 2,
  VARS_ORD_INPUTS_BEFORE_BI = 3,
  VARS_ORD_INPUTS_AFTER_BI = 4,
  VARS_ORD_TOPOLOGICAL_BI = 5,
  VARS_ORD_UNKNOWN = 6
} VarsOrdType;

/* Values of "bdd_static_order_heuristics". */
typedef enum BddSohEnum_TAG {
  BDD_STATIC_ORDER_HEURISTICS_NONE = 0,
  BDD_STATIC_ORDER_HEURISTICS_BASIC = 1,
  BDD_STATIC_ORDER_HEURISTICS_ERROR = 2
} BddSohEnum;

void Enc_init_bool_encoding(KavloEnv_ptr env);
/* The initial order comes from the named file, else from the option
   "input_order_file", else from the static heuristic. */
void Enc_init_bdd_encoding(KavloEnv_ptr env, const char* order_file_name);
/* Destroys the BDD, BE and boolean encodings that exist, in this order. */
void Enc_quit_encodings(KavloEnv_ptr env);
/* Empties the evaluation cache of the BDD encoding; returns 0. */
typedef struct BddEnc_TAG* BddEnc_ptr;
int Enc_clear_bdd_eval_cache(KavloEnv_ptr env, BddEnc_ptr bdd_enc);

const char* Enc_vars_ord_to_string(VarsOrdType kind);
/* VARS_ORD_UNKNOWN for a name not in the table; "lexicographic" is the
   deprecated name of "topological" (warned on the stream manager's error
   stream when one is given). */
VarsOrdType Enc_vars_ord_from_string(const char* text, StreamMgr_ptr streams);
const char* Enc_vars_ord_valid_values(void);
const char* Enc_bdd_static_order_heuristics_to_string(BddSohEnum heuristics);
BddSohEnum Enc_bdd_static_order_heuristics_from_string(const char* text);
const char* Enc_bdd_static_order_heuristics_valid_values(void);

/* Ordering groups from a list of variable names (or bits), in list order:
   a boolean variable or bit alone in a group, the bits of a scalar or word
   variable together (or one group each when some already has a group). */
VarOrderGroups_ptr Enc_groups_from_ordering_list(BoolEnc_ptr bool_enc, const NodeList_ptr names);
/* The groups of an ordering file; empty ones for a null or empty name. A
   file that cannot be opened ends the command. */
VarOrderGroups_ptr Enc_read_ordering_file(KavloEnv_ptr env, const char* file_name,
                                          BoolEnc_ptr bool_enc);

#endif
