/* The environment: the one registry of a run.

   Every package stores its services in the environment when it is
   initialised and removes them when it quits; every other part of the
   system reaches a service through the typed accessor declared beside the
   service's type (NodeMgr_get, Logger_get, BddEnc_get, ...), which looks
   its key up with KavloEnv_get_value.

   Keys of the form "+" followed by a slot character, "_" and a name address
   fixed service slots (slot index = second character minus '!'); any other
   key names a value kept by its text. The environment never owns what is
   stored in it: setting, replacing or removing a value frees nothing. */
#ifndef TESK_BASE_CORE_UTILS_KAVLOENV_H
#define TESK_BASE_CORE_UTILS_KAVLOENV_H

#include "base/core/utils/assoc.h"
#include "base/core/utils/defs.h"

typedef struct KavloEnv_TAG* KavloEnv_ptr;

#define KAVLO_ENV(x) ((KavloEnv_ptr)(x))
#define KAVLO_ENV_CHECK_INSTANCE(x) core_assert(KAVLO_ENV(x) != NULL)

/* Keys of the service slots, in slot order. */
#define ENV_LOGGER "+!_logger"
#define ENV_STREAM_MANAGER "+\"_stream_mgr"
#define ENV_STRING_MGR "+#_ustring_manager"
#define ENV_WORD_NUMBER_MGR "+$_word_number_mgr"
#define ENV_NODE_MGR "+%_node_manager"
#define ENV_ERROR_MANAGER "+&_error_manager"
#define ENV_EXPR_MANAGER "+'_expr_manager"
#define ENV_WFF_PRINTER "+(_wff_printer"
#define ENV_IWFF_PRINTER "+)_iwff_printer"
#define ENV_SEXP_PRINTER "+*_sexp_printer"
#define ENV_NORMALIZER "++_normalizer"
#define ENV_OPTS_HANDLER "+,_opts_handler"
#define ENV_SYMB_TABLE "+-_symb_table"
#define ENV_FLAT_HIERARCHY "+._flat_hierarchy"
#define ENV_PROP_DB "+/_prop_dba"
#define ENV_HRC_HIERARCHY "+0_hrc_hierarchy"
#define ENV_FSM_BUILDER "+1_fsm_builder"
#define ENV_DD_MGR "+2_dd_manager"
#define ENV_DD_VARS_HANDLER "+3_dd_vars_hand"
#define ENV_TRACE_MGR "+4_trace_mgr"
#define ENV_SEXP_FSM "+5_sexp_fsm"
#define ENV_BOOL_FSM "+6_bool_fsm"
#define ENV_BDD_FSM "+7_bdd_fsm"
#define ENV_BE_FSM "+8_be_fsm"
#define ENV_BOOL_ENCODER "+9_bool_enc"
#define ENV_BDD_ENCODER "+:_bdd_enc"
#define ENV_BE_ENCODER "+;_be_enc"
#define ENV_TBLT_ENCODER "+<_tblt_enc"
#define ENV_FLATTENER "+=_flattener"
#define ENV_DEPENDENCY "+>_dependency"
#define ENV_MASTER_LOGIC_RECOGNIZER "+?_master_logic_recognizer"
#define ENV_PROBLEM_DB "+@_problem_db"
#define ENV_BOOLEANIZE_HASH "+A_booleanize_hash"

/* Number of service slots: every second character from '!' up to byte 255. */
#define KAVLO_ENV_SLOTS 223

KavloEnv_ptr KavloEnv_create(void);
/* Frees the environment's own tables and the handled hashes; values and
   services still stored are not touched. */
void KavloEnv_destroy(KavloEnv_ptr self);

/* The value stored under the key, or null. */
void* KavloEnv_get_value(const KavloEnv_ptr self, const char* key);
/* True when a non-null value is stored under the key. */
boolean KavloEnv_has_value(const KavloEnv_ptr self, const char* key);
/* Stores the value; a previous value is overwritten, not freed. */
void KavloEnv_set_value(KavloEnv_ptr self, const char* key, void* value);
/* As KavloEnv_set_value; returns the previous value (null when none). */
void* KavloEnv_set_or_replace_value(KavloEnv_ptr self, const char* key,
                                    void* value);
/* Removes the value and returns it (null when none). */
void* KavloEnv_remove_value(KavloEnv_ptr self, const char* key);

/* True only when the flag is stored as true. */
boolean KavloEnv_get_flag(const KavloEnv_ptr self, const char* flag);
/* True when the flag is stored, as true or as false. */
boolean KavloEnv_has_flag(const KavloEnv_ptr self, const char* flag);
void KavloEnv_set_flag(KavloEnv_ptr self, const char* flag, boolean value);
/* Removes the flag; tells whether it was stored as true. */
boolean KavloEnv_remove_flag(KavloEnv_ptr self, const char* flag);

/* The assoc hash (pointer keys) kept under the key: the named value under
   the key when there is one, otherwise a new empty assoc hash stored under
   the key and freed (the table only) by KavloEnv_destroy. */
hash_ptr KavloEnv_get_handled_hash_ptr(KavloEnv_ptr self, const char* key);

#endif
