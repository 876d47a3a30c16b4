/* A trace: a finite sequence of steps (states) over a fixed set of symbols
   of a model, its language.

   The language is divided into ten sections by symbol category (frozen
   variables, state variables, input variables, state defines and the six
   kinds of transition defines); a category mask selects sections, bit
   (1 << s) selecting section s. Frozen values are kept once per trace;
   state and input values and state-define values per step; the values of
   the defines of sections 5 to 10 describe the transition into a step and
   live in the block of the step before it.

   Engines create a trace, put values into its first step, append steps,
   optionally freeze it and mark its loopback steps, and register it with
   the trace manager, which then owns it. */
#ifndef TESK_BASE_CORE_TRACE_TRACE_H
#define TESK_BASE_CORE_TRACE_TRACE_H

#include <stdint.h>
#include <stdio.h>

#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/OStream.h"
#include "base/core/utils/defs.h"
#include "base/core/utils/node_record.h"

typedef struct Trace_TAG* Trace_ptr;
typedef struct TraceStep_TAG* TraceIter;
typedef TraceIter TraceStep_ptr;

#define TRACE(x) ((Trace_ptr)(x))
#define TRACE_CHECK_INSTANCE(x) core_assert(TRACE(x) != NULL)

#define TRACE_END_ITER ((TraceIter)NULL)

typedef enum TraceType_TAG : int {
  TRACE_TYPE_UNSPECIFIED = -1,
  TRACE_TYPE_CNTEXAMPLE = 0,
  TRACE_TYPE_SIMULATION = 1,
  TRACE_TYPE_EXECUTION = 2,
  TRACE_TYPE_INDUCTION_SEQUENCE = 3
} TraceType;

/* Sections of the language. */
typedef enum TraceSection_TAG : int {
  TRACE_SECTION_INVALID = 0,
  TRACE_SECTION_FROZEN_VAR = 1,
  TRACE_SECTION_STATE_VAR = 2,
  TRACE_SECTION_INPUT_VAR = 3,
  TRACE_SECTION_STATE_DEFINE = 4,
  TRACE_SECTION_INPUT_DEFINE = 5,
  TRACE_SECTION_STATE_INPUT_DEFINE = 6,
  TRACE_SECTION_NEXT_DEFINE = 7,
  TRACE_SECTION_STATE_NEXT_DEFINE = 8,
  TRACE_SECTION_INPUT_NEXT_DEFINE = 9,
  TRACE_SECTION_STATE_INPUT_NEXT_DEFINE = 10,
  TRACE_SECTION_END = 11
} TraceSection;

/* Category masks: bit (1 << s) selects section s. */
#define TRACE_MASK_FROZEN 2u
#define TRACE_MASK_STATE 4u
#define TRACE_MASK_INPUT 8u
#define TRACE_MASK_STATE_DEFINES 16u
#define TRACE_MASK_INPUT_DEFINES 32u
#define TRACE_MASK_STATE_INPUT_DEFINES 64u
#define TRACE_MASK_NEXT_DEFINES 128u
#define TRACE_MASK_STATE_NEXT_DEFINES 256u
#define TRACE_MASK_INPUT_NEXT_DEFINES 512u
#define TRACE_MASK_STATE_INPUT_NEXT_DEFINES 1024u
#define TRACE_MASK_FROZEN_STATE 6u
#define TRACE_MASK_STATE_PART 22u
#define TRACE_MASK_INPUT_PART 40u
#define TRACE_MASK_COMBINATORIAL 1984u
#define TRACE_MASK_TRANSITION_DEFINES 2016u

/* An iterator over the assignments of one step (a plain record). */
typedef struct TraceStepIter_TAG {
  Trace_ptr trace;
  TraceIter step;
  uint32_t mask;
  int32_t section; /* TRACE_SECTION_END when exhausted */
  uint32_t cursor;
} TraceStepIter;

/* An iterator over the symbols of the language (a plain record). */
typedef struct TraceSymbolsIter_TAG {
  Trace_ptr trace;
  uint32_t mask;
  int32_t section; /* TRACE_SECTION_END when exhausted */
  uint32_t cursor;
} TraceSymbolsIter;

/* ------------------------------------------------ creation and identity */

/* A new trace with one empty step, length 0, thawed, unregistered, over
   the symbols (null for an empty language). A volatile trace uses st; a
   non-volatile one owns a private copy of it. */
Trace_ptr Trace_create(SymbTable_ptr st, const char* desc, const TraceType type,
                       NodeList_ptr symbols, boolean is_volatile);
/* The same; the language admits BIT symbols. */
Trace_ptr Trace_create_with_bits(SymbTable_ptr st, const char* desc, const TraceType type,
                                 NodeList_ptr symbols, boolean is_volatile);
void Trace_destroy(Trace_ptr self);

SymbTable_ptr Trace_get_symb_table(const Trace_ptr self);
/* The trace's own lists (not to be freed). */
NodeList_ptr Trace_get_symbols(const Trace_ptr self);
NodeList_ptr Trace_get_state_vars(const Trace_ptr self);
NodeList_ptr Trace_get_state_frozen_vars(const Trace_ptr self);
NodeList_ptr Trace_get_input_vars(const Trace_ptr self);

/* "<generic trace>" for a null description. */
const char* Trace_get_desc(const Trace_ptr self);
void Trace_set_desc(Trace_ptr self, const char* desc);
TraceType Trace_get_type(const Trace_ptr self);
void Trace_set_type(Trace_ptr self, TraceType trace_type);

/* The number in the trace manager, -1 while unregistered. */
int Trace_get_id(const Trace_ptr self);
/* Called only by the trace manager. */
void Trace_register(Trace_ptr self, int id);
void Trace_unregister(Trace_ptr self);
boolean Trace_is_registered(const Trace_ptr self);

/* Number of transitions (steps - 1). */
unsigned int Trace_get_length(const Trace_ptr self);
/* Length 0 and no state-part symbol assigned in the first step. */
boolean Trace_is_empty(const Trace_ptr self);
boolean Trace_is_volatile(const Trace_ptr self);
boolean Trace_is_frozen(const Trace_ptr self);
boolean Trace_is_thawed(const Trace_ptr self);
/* Freezing a thawed trace clears every loopback mark. */
void Trace_freeze(Trace_ptr self);
void Trace_thaw(Trace_ptr self);

boolean Trace_symbol_in_language(const Trace_ptr self, node_ptr symbol);
boolean Trace_covers_language(const Trace_ptr self, NodeList_ptr symbols);

/* The category of a language symbol; internal error outside the language. */
SymbCategory trace_symbol_get_category(const Trace_ptr self, node_ptr symbol);
/* False when the symbol is not in the language. */
boolean trace_symbol_get_section_info(const Trace_ptr self, node_ptr symbol,
                                      TraceSection* section, uint32_t* index);
/* The name of the layer declaring a language symbol, null outside. */
const char* trace_get_symbol_layer_name(const Trace_ptr self, node_ptr symbol);

const char* TraceType_to_string(const KavloEnv_ptr env, TraceType trace_type);

/* --------------------------------------------------------- steps, values */

TraceIter Trace_first_iter(const Trace_ptr self);
TraceIter Trace_last_iter(const Trace_ptr self);
/* The i-th step, 1 <= i <= length + 1, reached from the nearer end. */
TraceIter Trace_ith_iter(const Trace_ptr self, unsigned int i);
TraceIter TraceIter_get_next(const TraceIter iter);
TraceIter TraceIter_get_prev(const TraceIter iter);
boolean TraceIter_is_end(const TraceIter iter);

/* Appends an empty step and returns it. */
TraceIter Trace_append_step(Trace_ptr self);

/* Stores the value (a UNION node for a set of values); the result tells
   whether symbol = value is well typed (the value is stored anyway).
   False, nothing stored, for a symbol outside the language or a
   transition define on the first step. */
boolean Trace_step_put_value(Trace_ptr self, TraceIter step, node_ptr symbol, node_ptr value);
boolean trace_step_put_value(Trace_ptr self, TraceIter step, node_ptr symbol, node_ptr value);
/* The value or null when unassigned. */
node_ptr Trace_step_get_value(const Trace_ptr self, TraceIter step, node_ptr symbol);
node_ptr trace_step_get_value(const Trace_ptr self, TraceIter step, node_ptr symbol);
boolean Trace_step_is_assigned(const Trace_ptr self, TraceIter step, node_ptr symbol);
boolean trace_symbol_is_assigned(const Trace_ptr self, TraceIter step, node_ptr symbol);
/* The step's state values are those of the last step. */
boolean trace_step_state_equals_last(const Trace_ptr self, TraceIter step);

/* ------------------------------------------------------------ loopbacks */

boolean Trace_step_is_loopback(const Trace_ptr self, TraceIter step);
/* Marks the step (warns when its state differs from the last state). */
void Trace_step_force_loopback(const Trace_ptr self, TraceIter step);
boolean Trace_has_loopback(const Trace_ptr self);
/* 0-based index. */
boolean Trace_step_index_is_loopback(const Trace_ptr self, unsigned int index);
unsigned int Trace_count_loopbacks(const Trace_ptr self);
/* 0-based index of the first loopback at or after *step (from the first
   step when *step or step is null), -1 when none; *step becomes it. */
int Trace_find_loopback(const Trace_ptr self, TraceIter* step);
void Trace_print_loopbacks(const Trace_ptr self, OStream_ptr out);

/* ------------------------------------------------ rigid function values */

/* True when recorded (or already recorded with the same value). */
boolean Trace_add_function_value(Trace_ptr self, node_ptr application, node_ptr value);
/* A new list of the equalities application = value, in recording order. */
NodeList_ptr Trace_get_function_values(const Trace_ptr self);

/* ------------------------------------------------------------ iterators */

TraceStepIter Trace_step_iter(const Trace_ptr self, const TraceIter step, uint32_t mask);
boolean TraceStepIter_fetch(TraceStepIter* iter, node_ptr* symbol, node_ptr* value);
TraceSymbolsIter TraceSymbolsIter_init(const Trace_ptr self, uint32_t mask);
boolean TraceSymbolsIter_fetch(TraceSymbolsIter* iter, node_ptr* symbol);

#define TRACE_FOREACH(trace, iter) \
  for ((iter) = Trace_first_iter(trace); !TraceIter_is_end(iter); (iter) = TraceIter_get_next(iter))

#define TRACE_STEP_FOREACH(iter, symbol, value) while (TraceStepIter_fetch(&(iter), &(symbol), &(value)))

#define TRACE_SYMBOLS_FOREACH(iter, symbol) while (TraceSymbolsIter_fetch(&(iter), &(symbol)))

/* ------------------------------------------------------ category helpers */

TraceSection trace_category_to_section(SymbCategory category);
SymbCategory trace_section_to_category(TraceSection section);
const char* trace_symb_category_to_string(SymbCategory category);

/* ------------------------------------------------------------ operations */

/* A new trace with the steps of self up to and including last (all steps
   when null or not in the trace). */
Trace_ptr Trace_copy(const Trace_ptr self, const TraceIter last, boolean is_volatile);
/* self extended by *other; *other is consumed and set to null. */
Trace_ptr Trace_concat(Trace_ptr self, Trace_ptr* other);
boolean Trace_equals(const Trace_ptr self, const Trace_ptr other);
/* Whether every step assigns the symbols; with report the problems are
   printed on the error stream. */
boolean Trace_is_complete(Trace_ptr self, NodeList_ptr vars, boolean report);

#endif
