/* Layout of Trace and of its steps, and the routines shared by the trace
   operations and by derived trace classes. */
#ifndef TESK_BASE_CORE_TRACE_TRACE_PRIVATE_H
#define TESK_BASE_CORE_TRACE_TRACE_PRIVATE_H

#include "base/core/trace/Trace.h"
#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/Object_private.h"
#include "base/core/utils/assoc.h"

#define TRACE_SECTIONS 11          /* sections 1 to 10; slot 0 unused */
#define TRACE_DEFINE_SLOTS 7       /* slot 0: section 4; slots 1..6: sections 5..10 */
#define TRACE_SECTION_BITS 4       /* bits of a section number in a symbol's slot */
static_assert(TRACE_SECTIONS <= (1 << TRACE_SECTION_BITS), "a section number fits its bits");

typedef struct TraceStep_TAG {
  Object __parent__;

  node_ptr* state_values;
  node_ptr* input_values;
  boolean loopback;
  node_ptr** own_defines;  /* block of TRACE_DEFINE_SLOTS arrays */
  node_ptr** prev_defines; /* the previous step's block, null for the first */
  struct TraceStep_TAG* next;
  struct TraceStep_TAG* prev;
} TraceStep;

typedef struct Trace_TAG {
  EnvObject __parent__;

  int type;
  char* desc;
  int kind;
  int id;
  unsigned int length;
  boolean frozen;
  boolean is_volatile;
  boolean allow_bits;
  SymbTable_ptr st;

  NodeList_ptr symbols;
  NodeList_ptr state_vars;
  NodeList_ptr state_frozen_vars;
  NodeList_ptr input_vars;

  TraceStep* first_step;
  TraceStep* last_step;
  node_ptr* frozen_values;

  uint32_t section_size[TRACE_SECTIONS];
  node_ptr* section_symbols[TRACE_SECTIONS];

  NodeList_ptr function_values;
  NodeList_ptr function_apps;
  hash_ptr function_hash;

  hash_ptr sym2slot; /* symbol -> (index in its section << 4) | section */
  hash_ptr sym2layer;

  boolean (*equals)(const Trace_ptr self, const Trace_ptr other);
  TraceStep* (*create_step)(const Trace_ptr self);
  boolean (*is_complete)(Trace_ptr self, NodeList_ptr vars, FILE* report);
} Trace;

/* Fills a cleared record: the environment of st, kind, the language, the
   first step (Trace_create is this with kind 0). */
void trace_init(Trace_ptr self, SymbTable_ptr st, const char* desc, const TraceType type,
                NodeList_ptr symbols, boolean is_volatile, boolean allow_bits, int kind);
/* Sets up the record without any step (a copy gives it its steps). */
void trace_set_language(Trace_ptr self, SymbTable_ptr st, const char* desc, const TraceType type,
                        NodeList_ptr symbols, boolean is_volatile, boolean allow_bits, int kind);
void trace_deinit(Trace_ptr self);
void trace_finalize(Object_ptr object, void* dummy);

/* The default operations. */
boolean trace_equals(const Trace_ptr self, const Trace_ptr other);
TraceStep* trace_create_step(const Trace_ptr self);
boolean trace_is_complete(Trace_ptr self, NodeList_ptr vars, FILE* report);

/* Gives the trace its first step (with an empty define block) and its
   frozen values. */
void trace_add_first_step(Trace_ptr self);
/* The array of values of a section for a step; allocates a missing define
   array when create is set; null when it does not exist. */
node_ptr* trace_iter_get_section_base(const Trace_ptr self, TraceStep* step, TraceSection section,
                                      boolean create);
/* A zeroed value array of a section (size + 1 slots, sentinel last). */
node_ptr* trace_alloc_section_values(const Trace_ptr self, TraceSection section);
/* Prints the allocation statistics at verbose level 4 and above. */
void trace_log_allocation_stats(const Trace_ptr self);
/* The sentinel that ends value and symbol arrays. */
node_ptr trace_eos(const Trace_ptr self);

#endif
