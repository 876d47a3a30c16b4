/* The steps shared by the operations that build a new automaton from
   others: the result, images of operand locations, copying transitions
   and reachable parts, finishing a location, the flags of two-operand
   results and the worklist. */
#ifndef TESK_BASE_CORE_AUTOMATA_AUTOMATON_BUILD_H
#define TESK_BASE_CORE_AUTOMATA_AUTOMATON_BUILD_H

#include "base/core/automata/AutomataLoc_private.h"
#include "base/core/automata/Automaton_private.h"
#include "base/core/automata/automata.h"
#include "base/core/automata/utils/AutomataLocMap.h"
#include "base/core/wff/ExprMgr.h"

/* The result under construction and its services. */
typedef struct AutomatonBuild_TAG {
  AutomataManager_ptr manager;
  Automaton_ptr result;
  KavloEnv_ptr env;
  ErrorMgr_ptr errmgr;
  ExprMgr_ptr exprs;
  BddEnc_ptr enc;
  Slist_ptr worklist; /* last in, first out */
} AutomatonBuild;

/* A new result (Automaton_create_from_manager) and an empty worklist. */
void automaton_build_init(AutomatonBuild* b, AutomataManager_ptr manager);
/* Frees the worklist; the result stays with the caller. */
void automaton_build_deinit(AutomatonBuild* b);
/* Frees the worklist and gives the trimmed result; the untrimmed one is
   destroyed. */
Automaton_ptr automaton_build_end_trimmed(AutomatonBuild* b);

AutomataLoc_ptr automaton_build_initial(AutomatonBuild* b);
/* Sets the final flag of a result location, keeping the final list. */
void automaton_build_set_final(AutomatonBuild* b, AutomataLoc_ptr loc, boolean final);
/* A new label of the result's label type made from the expression. */
AutomataLabel_ptr automaton_build_label(AutomatonBuild* b, node_ptr expr);
AutomataTransition_ptr automaton_build_add(AutomatonBuild* b, AutomataLoc_ptr from,
                                           AutomataLoc_ptr to, AutomataLabel_ptr label);
/* A new location with the result's label type and keep-support flag,
   added to the result. */
AutomataLoc_ptr automaton_build_new_loc(AutomatonBuild* b, boolean final);

/* Whether the operand location has an image in the result. */
boolean automaton_build_has_image(AutomatonBuild* b, Automaton_ptr operand, AutomataLocMap_ptr map,
                                  AutomataLoc_ptr x);
/* The image of an operand location, created when new (an operand sink
   maps to the result's sink). */
AutomataLoc_ptr automaton_build_image(AutomatonBuild* b, Automaton_ptr operand, AutomataLocMap_ptr map,
                                      AutomataLoc_ptr x);
/* Copies the transition to y, the image of its source; a destination
   without image gets one and is pushed on the worklist. */
void automaton_build_copy_transition(AutomatonBuild* b, Automaton_ptr operand, AutomataLocMap_ptr map,
                                     AutomataTransition_ptr t, AutomataLoc_ptr y);
/* Copies every transition of the locations popped until the worklist is
   empty. */
void automaton_build_copy_worklist(AutomatonBuild* b, Automaton_ptr operand, AutomataLocMap_ptr map);
/* Copies the part of the operand reachable from x. */
void automaton_build_copy_reachable(AutomatonBuild* b, Automaton_ptr operand, AutomataLocMap_ptr map,
                                    AutomataLoc_ptr x);
/* Copies the part of the operand reachable from its initial location, that
   location's image being the result's initial location (with its final
   flag); nothing for an operand without initial location. */
void automaton_build_copy_all(AutomatonBuild* b, Automaton_ptr operand);
/* For each transition of the operand's initial location, the image of its
   destination (and the reachable part from it when new); with
   link_initial the result's initial location gets a copy of the
   transition. */
void automaton_build_copy_from_initial(AutomatonBuild* b, Automaton_ptr operand, AutomataLocMap_ptr map,
                                       boolean link_initial);
/* Location types and completion of a location of the result. */
void automaton_build_finish(AutomatonBuild* b, AutomataLoc_ptr e);
/* The type or complete flag of a result of two operands. */
void automaton_build_two_operand_flags(AutomatonBuild* b, Automaton_ptr a, Automaton_ptr c);
/* An algorithm type of the manager other than 0, 1 and 2 is an internal
   error, raised before an operation allocates anything. */
void automaton_build_check_algorithm(AutomataManager_ptr manager);
/* Adds the label's support to a location that keeps its support. */
void automaton_build_note_support(AutomataLoc_ptr loc, AutomataLabel_ptr label);

#endif
