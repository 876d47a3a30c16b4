/* The writers of a synthesised monitor automaton.

   Every writer lays the automaton out as the same tables: locations
   numbered 1 to N (0 is no location), one transition table per location
   sorted by the packed values of the observable inputs, a reset table,
   and a step function that searches the table of the current location.
   Inputs are packed as digits (base 2, or 3 under partial observability)
   into signed 64-bit words, 30 digits a word. */
#ifndef TESK_RV_CORE_CODEGEN_CODEGEN_H
#define TESK_RV_CORE_CODEGEN_CODEGEN_H

#include <stddef.h>
#include <stdio.h>

#include "base/core/automata/AutomataLoc.h"
#include "base/core/dd/DDMgr.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/array.h"
#include "base/core/utils/assoc.h"
#include "rv/core/rvsynth/rv.h"

/* Writes the monitor automaton of the last synthesis to "<name>.dot", with
   the reset targets when the level is 3. 0, or 1 when there is no
   automaton or the file cannot be opened. */
int RV_generate_dot_code(RV_monitor_ptr monitor, const char* name, int level);

/* Writes the monitor automaton of the last synthesis to "<name>.zdl" as a
   module over the observable variables (and _reset from level 3) whose
   _loc is the current location; hard selects the first observation as the
   start (levels 1 and 2), and the moves then read the next observation. The cube must be null or the monitor's
   observable cube. 0, or 1 when there is no automaton, the cube is another
   one, or the file cannot be opened. */
int RV_generate_zdl_code(RV_monitor_ptr monitor, const char* name, int level, boolean partial,
                         boolean hard, bdd_ptr input_cube);
/* One case branch of the module per outgoing transition of the location:
   guarded by TRUE (initial), by _loc (levels 1, 2) or by _rloc, and by the
   label, as a conjunction of the observable bits' three values when
   partial. cube is a buffer of nvars bytes. */
void RV_generate_zdl_transitions(FILE* file, RV_monitor_ptr monitor, AutomataLoc_ptr loc,
                                 int loc_number, int level, boolean partial, boolean initial,
                                 int nvars, const char* obs_mask, char* cube);

/* ------------------------------------------------------------ the model */

/* Codes of generated code beyond the verdicts of a running monitor. */
#define RV_INVALID_ARG 4 /* malformed inputs */
#define RV_INVALID_LOC 5 /* missing or out-of-range location */
#define RV_INVALID_MON 6 /* a symbolic monitor that cannot start */

/* The version the banner of generated files names. */
#define RV_CODEGEN_VERSION "1.0.0"
/* Digits per packed word. */
#define RV_CODEGEN_SEGMENT 30

/* Languages of the shared templates; any other value is the C family. */
#define RV_LANG_C 0
#define RV_LANG_LISP 3
#define RV_LANG_LLVM 4
#define RV_LANG_PROLOG 5

/* The number of words of n packed digits. */
size_t RV_codegen_width(size_t n);

/* One transition of a location: the packed label, its number of words,
   the verdict of the destination and the destination's number. */
typedef struct RV_trans_entry_TAG {
  long* key;
  size_t key_words;
  int output;
  int next_loc;
} RV_trans_entry;

/* The masks (one byte per decision-diagram variable: 1 positive, 0
   negative, 2 absent) of the input-variables cube and of the monitor's
   observable cube, the number of variables in the first and the number in
   both. The masks are freed by the caller (Mem_free). */
void RV_count_input_bits(RV_monitor_ptr monitor, bdd_ptr input_cube, char** input_mask,
                         size_t* nbits_all, char** obs_mask, size_t* nbits_obs);
/* The number of variables present in the observables mask and absent from
   the input mask (0 when the observables are a subset of the inputs). */
size_t RV_count_missing_inputs(DDMgr_ptr dd, const char* input_mask, const char* obs_mask);

/* The packed label (width(n) words, freed by the caller) over the
   variables present in the mask. */
long* RV_generate_labels(DDMgr_ptr dd, bdd_ptr label, const char* mask, size_t n, long base);
/* The packed label with bit i set when the label meets observable BDD i;
   base 2 only (any other base with a non-empty array is an internal
   error). */
long* RV_generate_labels_with_observables(RV_monitor_ptr monitor, DDMgr_ptr dd, bdd_ptr label,
                                          array_t* observables, size_t n, long base);
/* The sorted entries of the location (a new array, or null when it has no
   transition); the number of entries. */
size_t RV_generate_trans_table(RV_monitor_ptr monitor, RV_trans_entry** entries, int loc_number,
                               AutomataLoc_ptr loc, const char* obs_mask, size_t nbits_obs,
                               long base);
/* Key order: word by word from word 0, as signed numbers. */
int codegen_trans_compare(const void* lhs, const void* rhs);
/* Frees the keys and entry arrays of the slots 0 to slots - 1. */
void RV_free_trans_tables(RV_trans_entry** tables, size_t* counts, size_t slots);

/* The banner comment of every generated C-family file. */
void RV_generate_header_comment(RV_monitor_ptr monitor, FILE* file, size_t nbits_all,
                                size_t nbits_obs, int reset_table, int trans_table,
                                int input_filter);
/* The code that packs the observable digits of the full input vector
   `states` into `inputs`; start is the indentation (C family, Lisp), the
   first free register (LLVM IR) or variable number (Prolog); returns the
   next free one, or start. */
int RV_generate_input_filter(RV_monitor_ptr monitor, FILE* file, const char* name, int language,
                             const char* input_mask, size_t nbits_all, const char* obs_mask,
                             size_t nbits_obs, long base, int start);
/* The code that spreads the digits of one integer `state` over the words
   of `states`; returns as the input filter. */
int RV_generate_state_split(RV_monitor_ptr monitor, FILE* file, const char* name, int language,
                            const char* input_mask, size_t nbits_all, long base, int start);

/* The verdict of a location of the monitor automaton and its number. */
int RV_codegen_loc_verdict(AutomataLoc_ptr loc);
/* The number of the soft-reset target of the location, 1 when none. */
int RV_codegen_loc_reset(AutomataLoc_ptr loc);
/* The locations of the automaton ordered by number (a new array of N + 1
   slots, slot 0 null; freed by the caller) and N. */
AutomataLoc_ptr* RV_codegen_locations(RV_monitor_ptr monitor, int* count);

/* ------------------------------------------------------ the C interfaces */

/* The record of the codes of symbolic constants. */
typedef struct RV_constant_codes_TAG {
  hash_ptr codes;        /* constant -> its number (its code is the number less one) */
  NodeList_ptr constants; /* in order of first appearance */
  int count;             /* the highest number given out */
  node_ptr* table;       /* count entries: the constant of each code, or Nil */
} RV_constant_codes;
typedef RV_constant_codes* RV_constant_codes_ptr;
void RV_free_constant_codes(RV_constant_codes_ptr codes);

/* The hook that declares a variable in place of the plain declaration in
   wrapper mode: (names already written, environment, variable, its C
   type or null, printer, file, mode). */
typedef void (*RV_codegen_declare_fn)(NodeList_ptr printed, KavloEnv_ptr env, node_ptr var,
                                      const char* c_type, MasterPrinter_ptr printer, FILE* file,
                                      int mode);

/* The C type of a variable type (a SymbType_ptr); impossible types are an
   internal error. */
const char* codegen_var_type_to_c_type(void* type);

/* Scalar language codes. */
#define RV_SCALAR_C 0
#define RV_SCALAR_PYTHON 6

/* The front end in the user's terms: records of the variables' values and
   observability, and <name>_scalar (C) or the method run (Python).
   0, or -1 for an unknown language. */
int RV_generate_scalar_interface(RV_monitor_ptr monitor, const char* name, FILE* source,
                                 FILE* header, size_t width, int language, boolean symbolic,
                                 boolean infinite, boolean wrapper, RV_codegen_declare_fn hook,
                                 RV_constant_codes_ptr* codes);

/* The declarations of the tool's library and the body of <name>_scalar of
   a symbolic monitor. */
void RV_generate_symbolic_interface(RV_monitor_ptr monitor, const char* name, FILE* source,
                                    FILE* header, boolean infinite);
/* <name>_init and <name>_deinit of a symbolic monitor. */
void RV_generate_symbolic_init(RV_monitor_ptr monitor, const char* name, FILE* source,
                               boolean infinite);

/* Writes <name>.c and <name>.h (in the directory when not null). 0, or 1
   when the synthesis fails, the cube misses an observable, or a buffer or
   file cannot be obtained. */
int RV_generate_c_code(RV_monitor_ptr monitor, const char* directory, const char* name, int level,
                       boolean partial, bdd_ptr input_cube, boolean hard, boolean scalar,
                       boolean symbolic, boolean infinite, boolean wrapper,
                       RV_codegen_declare_fn hook, RV_constant_codes_ptr* codes);

/* Writes <name>.py, a module that runs the monitor through the library of
   <name>.c and <name>.h, which it writes with the C writer (FFI
   interface). The second argument is not read. 0, or 1 when the C writer
   fails or the file cannot be opened. */
int RV_generate_python_code(RV_monitor_ptr monitor, void* unused, const char* name, int level,
                            boolean partial, bdd_ptr input_cube, boolean wrapper,
                            RV_codegen_declare_fn hook);

/* ------------------------------------------- the other table languages */

/* The writers of the other languages take the monitor after a synthesis,
   the module (namespace, package) of the generated code, the name, the
   construction level, the partial-observability flag (base 3) and the
   input cube (the monitor's observable cube when null; any other cube
   makes the generated code filter its inputs). 0, or 1 when there is no
   automaton, the cube misses an observable, or a buffer or file cannot be
   obtained. */

/* <name>.hpp and <name>.cpp: a class <name> in the namespace, derived from
   base_monitor. */
int RV_generate_cpp_code(RV_monitor_ptr monitor, const char* name_space, const char* name,
                         int level, boolean partial, bdd_ptr input_cube);
/* RV_value.java, RV_reset.java, BaseMonitor.java and <name>.java in the
   package. */
int RV_generate_java_code(RV_monitor_ptr monitor, const char* module, const char* name, int level,
                          boolean partial, bdd_ptr input_cube);
/* <name>.lisp: the class <name> in the package and the methods of run. */
int RV_generate_lisp_code(RV_monitor_ptr monitor, const char* module, const char* name, int level,
                          boolean partial, bdd_ptr input_cube);
/* <module>.ll: the functions <name> and <name>_ex over 32-bit words; under
   partial observability a word holds 19 base-3 digits at most, so more
   input variables are refused. */
int RV_generate_llvm_code(RV_monitor_ptr monitor, const char* module, const char* name, int level,
                          boolean partial, bdd_ptr input_cube);
/* <name>.pl: the module exporting <name>/5 and <name>_old/5. */
int RV_generate_prolog_code(RV_monitor_ptr monitor, const char* module, const char* name,
                            int level, boolean partial, bdd_ptr input_cube);

/* ------------------------------------------------------ co-simulation units */

/* Packs the monitor as an FMI 2.0 (FMI 3.0) co-simulation unit in source
   form in the directory path: modelDescription.xml, sources/all.c over the
   C monitor sources/monitor.c and .h, and a Makefile. 0, or 1 after a
   message; files written before a failure stay. */
int RV_generate_fmu_code(RV_monitor_ptr monitor, const char* path, int level, bdd_ptr cube,
                         boolean booleanize, RV_codegen_declare_fn hook);
int RV_generate_fmu3_code(RV_monitor_ptr monitor, const char* path, int level, bdd_ptr cube,
                          boolean booleanize, RV_codegen_declare_fn hook);
/* The unit's model identifier: the last component of the path made into a
   C identifier (a new string), or null when the component is empty, "."
   or "..". */
char* fmu_get_model_identifier(const char* path);
/* Writes the text form of a new time-based UUID (36 characters and the
   terminating zero) into the buffer; 0. */
int fmu_generate_uuid(char* buffer);
/* 0 when the directory was created with mode 0775 or already exists, -1
   otherwise. */
int fmu_make_directory(const char* path);

#endif
