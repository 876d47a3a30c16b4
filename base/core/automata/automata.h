/* The automata package: finite automata over finite words whose
   transitions carry boolean labels over the variables of the model.

   The lists of the package are stacks: new locations and transitions go
   to the head, so walks and output orders run from the newest to the
   oldest. Every operation that computes an automaton returns a new one,
   owned by the caller, and leaves its operands unchanged. */
#ifndef TESK_BASE_CORE_AUTOMATA_AUTOMATA_H
#define TESK_BASE_CORE_AUTOMATA_AUTOMATA_H

#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/defs.h"

/* Label types. */
#define AUTOMATA_BDD_LABEL 0
#define AUTOMATA_HYBRID_LABEL 1

/* Types of automata and of locations. */
#define AUTOMATA_DETERMINISTIC 0
#define AUTOMATA_NONDETERMINISTIC 1
#define AUTOMATA_UNDETERMINED 2

/* How the transitions of several locations are combined. */
#define AUTOMATA_ALGO_ALPHABET 0
#define AUTOMATA_ALGO_TRANSITIONS 1
#define AUTOMATA_ALGO_HEURISTIC 2

/* Minimisation types. */
#define AUTOMATA_MIN_BISIMULATION 0
#define AUTOMATA_MIN_BRZOZOWSKI 1

/* Start and stop of the package: log lines at verbose level above 0. */
void Automata_init(KavloEnv_ptr env);
void Automata_quit(KavloEnv_ptr env);
/* Quit, then init. */
void Automata_reset(KavloEnv_ptr env);

/* Internal errors of the package (they do not return). */
[[noreturn]] void automata_error_label_types_differ(ErrorMgr_ptr errmgr, int old_type,
                                                    int new_type);
[[noreturn]] void automata_error_null_file(ErrorMgr_ptr errmgr);
[[noreturn]] void automata_error_unknown_label_type(ErrorMgr_ptr errmgr, int type);
[[noreturn]] void automata_error_unknown_algorithm(ErrorMgr_ptr errmgr, int type);
[[noreturn]] void automata_error_unknown_reduction(ErrorMgr_ptr errmgr, int type);
[[noreturn]] void automata_error_unknown_sere_operator(ErrorMgr_ptr errmgr, int type);
/* A location number that names no location of the automaton. */
[[noreturn]] void automata_error_no_location(ErrorMgr_ptr errmgr, int number);

/* Impossible cases: "<source>:<line>:<routine>: reached invalid code" on
   the error stream, exit status 4. */
[[noreturn]] void automata_unreachable(const char* source, int line, const char* routine);
#define AUTOMATA_UNREACHABLE(source, routine) automata_unreachable(source, __LINE__, routine)

#endif
