/* The LTL tableau translator: turns an LTL formula with future and past
   operators into a ZDL module, its tableau. Fresh boolean variables stand
   for the temporal sub-formulas, DEFINEs name the compound ones, INIT and
   TRANS constraints tie each variable to its meaning and JUSTICE
   constraints force every pending until to be fulfilled.

   The working lists of a translation live in the environment (keys
   "l2s..."), so one translation runs at a time. */
#ifndef TESK_BASE_CORE_LTL_LTL2ZDL_H
#define TESK_BASE_CORE_LTL_LTL2ZDL_H

#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/node.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/defs.h"

/* Translation flags. */
#define LTL2ZDL_FLAG_SIMPLIFY 0x01        /* preprocess with ltl2zdl_simplify_expr */
#define LTL2ZDL_FLAG_RETURN_VARS 0x02     /* with LTL2ZDL_FLAG_NO_PAST_INIT: copy the variable lists out */
#define LTL2ZDL_FLAG_POLARITY 0x04        /* no JUSTICE for an until under polarity 1 */
#define LTL2ZDL_FLAG_SINGLE_JUSTICE 0x08  /* all JUSTICE folded into one fairness variable */
#define LTL2ZDL_FLAG_NO_PAST_INIT 0x10    /* past variables get no INIT */
#define LTL2ZDL_FLAG_IMPLICATIONS 0x20    /* transitions are implications oriented by polarity */
#define LTL2ZDL_FLAG_SAFETY 0x40          /* final condition and invariant instead of JUSTICE */
#define LTL2ZDL_FLAG_STRICT_SAFETY 0x80   /* with LTL2ZDL_FLAG_SAFETY: strict safety */

/* Default name parts. */
#define LTL2ZDL_VAR_PREFIX "LTL_"
#define LTL2ZDL_VAR_SUFFIX "_SPECF_"
#define LTL2ZDL_MODULE_PREFIX "ltl_spec_"

/* Optional name parts; a null record or a null field takes the default. */
typedef struct Ltl2zdlNames_TAG {
  const char* var_prefix;
  const char* var_suffix;
  const char* module_prefix;
} Ltl2zdlNames;
typedef Ltl2zdlNames* Ltl2zdlNames_ptr;

/* Copies of the future and past variable lists (ATOM nodes, in recording
   order), owned by the caller. */
typedef struct Ltl2zdlVars_TAG {
  NodeList_ptr future_vars;
  NodeList_ptr past_vars;
} Ltl2zdlVars;
typedef Ltl2zdlVars* Ltl2zdlVars_ptr;

/* The builders: (symbol table, specification number, formula) -> MODULE. */
/* Flags 0x04; the builder of the LTL checker. */
node_ptr ltl2zdl_build_tableau(SymbTable_ptr symb_table, unsigned int spec_number,
                               node_ptr formula);
/* Flags 0x0C. */
node_ptr ltl2zdl_build_tableau_single_justice(SymbTable_ptr symb_table,
                                              unsigned int spec_number, node_ptr formula);
/* Flags 0x64. */
node_ptr ltl2zdl_build_safety_tableau(SymbTable_ptr symb_table, unsigned int spec_number,
                                      node_ptr formula);
/* Flags 0xE4. */
node_ptr ltl2zdl_build_safety_tableau_strict(SymbTable_ptr symb_table,
                                             unsigned int spec_number, node_ptr formula);

/* Flags 0x04, or 0xE4 with strict_safety, else 0x64 with safety;
   single_justice adds 0x08. */
node_ptr ltl2zdl_translate_with_options(SymbTable_ptr symb_table, unsigned int spec_number,
                                        node_ptr formula, boolean single_justice,
                                        boolean strict_safety, boolean safety,
                                        Ltl2zdlNames_ptr names);

/* The translator: the MODULE node of the tableau of the formula. With both
   LTL2ZDL_FLAG_RETURN_VARS and LTL2ZDL_FLAG_NO_PAST_INIT, out receives copies of the
   variable lists. Unsupported operators raise the error manager's error. */
node_ptr ltl2zdl_translate(SymbTable_ptr symb_table, unsigned int spec_number,
                           node_ptr formula, Ltl2zdlNames_ptr names, int flags,
                           Ltl2zdlVars_ptr out);

/* A CONS list of modules, one per formula of the CONS list, sharing one set
   of variables and declarations, each with its own JUSTICE constraints. */
node_ptr ltl2zdl_translate_list(SymbTable_ptr symb_table, unsigned int spec_number,
                                node_ptr formulas, Ltl2zdlNames_ptr names, int flags,
                                Ltl2zdlVars_ptr out);

/* The steps. */
node_ptr normalise_formula(const KavloEnv_ptr env, node_ptr formula);
node_ptr transform_ltl_expression(SymbTable_ptr symb_table, node_ptr formula, int polarity,
                                  Ltl2zdlNames_ptr names, int flags);
node_ptr expr_to_name(SymbTable_ptr symb_table, node_ptr formula, boolean name_atoms,
                      Ltl2zdlNames_ptr names);
node_ptr ltl2zdl_build_module(SymbTable_ptr symb_table, node_ptr top, boolean single_justice,
                              boolean safety, Ltl2zdlNames_ptr names);
node_ptr ltl2zdl_simplify_expr(const KavloEnv_ptr env, node_ptr formula,
                               SymbTable_ptr symb_table);

/* The working state and the names. */
void ltl2zdl_init_decls(const KavloEnv_ptr env, unsigned int spec_number);
void ltl2zdl_free_decls(const KavloEnv_ptr env);
/* A fresh variable name (ATOM) that the symbol table does not define. */
node_ptr ltl2zdl_new_var_name(SymbTable_ptr symb_table, const char* prefix,
                              const char* suffix);
/* The ATOM node of the interned string of the format. */
node_ptr ltl2zdl_make_name(NodeMgr_ptr nodes, UStringMgr_ptr strings, const char* format, ...);

#endif
