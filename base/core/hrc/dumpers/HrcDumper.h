/* Base class of the hierarchy dumpers.

   A dump of the module hierarchy is a walk (Hrc_dump_hierarchy, hrc.h)
   that describes the model as a sequence of snippets: each a call of the
   dumper's dump_snippet with a snippet kind and the info record of the
   walk. A dumper turns the snippets into text on its output file, which it
   owns (closed on destruction) unless it is the output or error stream of
   the stream manager. */
#ifndef TESK_BASE_CORE_HRC_DUMPERS_HRCDUMPER_H
#define TESK_BASE_CORE_HRC_DUMPERS_HRCDUMPER_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/hrc/HrcNode.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/defs.h"

typedef struct HrcDumper_TAG* HrcDumper_ptr;
#define HRC_DUMPER(x) ((HrcDumper_ptr)(x))
#define HRC_DUMPER_CHECK_INSTANCE(x) core_assert(HRC_DUMPER(x) != NULL)

/* Snippet kinds of the dump walk. Kinds 33 to 38 describe the extension
   declarations, which the dumpers of the core leave alone. */
typedef enum HrcDumperSnippet_TAG {
  HDS_HRC_TOP = 1,
  HDS_LIST_MODS = 2,
  HDS_MOD = 3,
  HDS_MOD_NAME = 4,
  HDS_LIST_MOD_FORMAL_PARAMS = 5,
  HDS_MOD_FORMAL_PARAM = 6,
  HDS_LIST_MOD_INSTANCES = 7,
  HDS_MOD_INSTANCE = 8,
  HDS_MOD_INSTANCE_VARNAME = 9,
  HDS_MOD_INSTANCE_MODNAME = 10,
  HDS_LIST_MOD_INSTANCE_ACTUAL_PARAMS = 11,
  HDS_MOD_INSTANCE_ACTUAL_PARAM = 12,
  HDS_LIST_SYMBOLS = 13,
  HDS_SYMBOL = 14,
  HDS_LIST_ASSIGNS = 15,
  HDS_ASSIGN_INIT = 16,
  HDS_ASSIGN_INVAR = 17,
  HDS_ASSIGN_NEXT = 18,
  HDS_ASSIGN_URGENT = 19,
  HDS_LIST_CONSTRAINTS = 20,
  HDS_CONSTRAINT_INIT = 21,
  HDS_CONSTRAINT_INVAR = 22,
  HDS_CONSTRAINT_TRANS = 23,
  HDS_CONSTRAINT_URGENT = 24,
  HDS_LIST_FAIRNESS = 25,
  HDS_JUSTICE = 26,
  HDS_COMPASSION = 27,
  HDS_LIST_SPECS = 28,
  HDS_SPEC = 29,
  HDS_COMPILER_INFO = 30,
  HDS_LIST_SYNTAX_ERRORS = 31,
  HDS_ERROR = 32,
  HDS_LIST_PREDS_MIRRORS = 33,
  HDS_PRED = 34,
  HDS_MIRROR = 35,
  HDS_KLTL_PROBLEM = 36,
  HDS_PSYNTH_PROBLEM = 37,
  HDS_DEFINE_PROPERTY = 38
} HrcDumperSnippet;

/* Bits of the stage of a snippet: lists and modules are sent twice (begin,
   then end), leaf items once with both bits. */
#define HRC_STAGE_BEGIN 1
#define HRC_STAGE_END 2

/* Kinds of symbol lists (list_type). */
enum {
  HSL_CONSTANTS = 1,
  HSL_FROZEN_VARS = 2,
  HSL_STATE_VARS = 3,
  HSL_INPUT_VARS = 4,
  HSL_DEFINES = 12,
  HSL_FUNCTIONS = 13
};

/* Property types of specifications (spec_type), the values of the
   property package's types. */
enum {
  HRC_SPEC_CTL = 102,
  HRC_SPEC_LTL = 103,
  HRC_SPEC_PSL = 104,
  HRC_SPEC_INVAR = 105,
  HRC_SPEC_COMPUTE = 106
};

/* The record the walk fills and passes with every snippet. A field keeps
   its value until the walk overwrites it. */
typedef struct HrcDumperInfo_TAG {
  int stage;
  node_ptr item1;
  node_ptr item2; /* for HDS_MOD: the module's line as an int */
  int error_lineno;
  const char* error_filename; /* null for the standard input */
  const char* error_message;
  const char* error_token; /* null when unknown */
  int list_type;
  int spec_type; /* 102 CTL, 103 LTL, 104 PSL, 105 invariant, 106 COMPUTE */
  boolean last_in_list;
  boolean list_is_empty;
  HrcNode_ptr hrc_node;
} HrcDumperInfo;

HrcDumper_ptr HrcDumper_create(const KavloEnv_ptr env, FILE* output);
void HrcDumper_destroy(HrcDumper_ptr self);

void HrcDumper_dump_snippet(HrcDumper_ptr self, HrcDumperSnippet snippet,
                            const HrcDumperInfo* info);
void HrcDumper_dump_type(HrcDumper_ptr self, node_ptr type);
void HrcDumper_dump_annotations(HrcDumper_ptr self);

void HrcDumper_enable_indentation(HrcDumper_ptr self, boolean flag);
/* Whether the names of the modules other than the root get "_hrc". */
void HrcDumper_enable_mod_suffix(HrcDumper_ptr self, boolean flag);
void HrcDumper_inc_indent(HrcDumper_ptr self);
void HrcDumper_dec_indent(HrcDumper_ptr self);

#endif
