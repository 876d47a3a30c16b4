/* The debug hierarchy dumper. */
#include "base/core/hrc/dumpers/HrcDumperDebug.h"

#include "base/core/hrc/dumpers/HrcDumperDebug_private.h"
#include "kdd/util/util.h"

HrcDumper_ptr HrcDumperDebug_create(const KavloEnv_ptr env, FILE* output)
{
  HrcDumperDebug_ptr self = ALLOC(HrcDumperDebug, 1);
  HRC_DUMPER_DEBUG_CHECK_INSTANCE(self);
  hrc_dumper_debug_init(self, env, output);
  return HRC_DUMPER(self);
}

void hrc_dumper_debug_init(HrcDumperDebug_ptr self, const KavloEnv_ptr env, FILE* output)
{
  hrc_dumper_init(HRC_DUMPER(self), env, output);
  OBJECT(self)->finalize = hrc_dumper_debug_finalize;
  HRC_DUMPER(self)->dump_snippet = hrc_dumper_debug_dump_snippet;
}

void hrc_dumper_debug_deinit(HrcDumperDebug_ptr self) { hrc_dumper_deinit(HRC_DUMPER(self)); }

void hrc_dumper_debug_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  HrcDumperDebug_ptr self = HRC_DUMPER_DEBUG(object);
  hrc_dumper_debug_deinit(self);
  FREE(self);
}

/* Names of the kinds HDS_HRC_TOP to HDS_ERROR, by kind. */
static const char* const hrc_snippet_names[] = {
    NULL,
    "HDS_HRC_TOP",
    "HDS_LIST_MODS",
    "HDS_MOD",
    "HDS_MOD_NAME",
    "HDS_LIST_MOD_FORMAL_PARAMS",
    "HDS_MOD_FORMAL_PARAM",
    "HDS_LIST_MOD_INSTANCES",
    "HDS_MOD_INSTANCE",
    "HDS_MOD_INSTANCE_VARNAME",
    "HDS_MOD_INSTANCE_MODNAME",
    "HDS_LIST_MOD_INSTANCE_ACTUAL_PARAMS",
    "HDS_MOD_INSTANCE_ACTUAL_PARAM",
    "HDS_LIST_SYMBOLS",
    "HDS_SYMBOL",
    "HDS_LIST_ASSIGNS",
    "HDS_ASSIGN_INIT",
    "HDS_ASSIGN_INVAR",
    "HDS_ASSIGN_NEXT",
    "HDS_ASSIGN_URGENT",
    "HDS_LIST_CONSTRAINTS",
    "HDS_CONSTRAINT_INIT",
    "HDS_CONSTRAINT_INVAR",
    "HDS_CONSTRAINT_TRANS",
    "HDS_CONSTRAINT_URGENT",
    "HDS_LIST_FAIRNESS",
    "HDS_JUSTICE",
    "HDS_COMPASSION",
    "HDS_LIST_SPECS",
    "HDS_SPEC",
    "HDS_COMPILER_INFO",
    "HDS_LIST_SYNTAX_ERRORS",
    "HDS_ERROR",
};

void hrc_dumper_debug_dump_snippet(HrcDumper_ptr self, HrcDumperSnippet snippet,
                                   const HrcDumperInfo* info)
{
  const int kind = (int)snippet;
  if (kind < HDS_HRC_TOP || kind > HDS_ERROR || kind == HDS_ASSIGN_URGENT) {
    hrc_dumper_dump_snippet(self, snippet, info);
    return;
  }
  if ((info->stage & HRC_STAGE_BEGIN) != 0) hrc_dumper_print(self, "Begin ");
  if ((info->stage & HRC_STAGE_END) != 0) hrc_dumper_print(self, "End ");
  hrc_dumper_print(self, hrc_snippet_names[kind]);
  hrc_dumper_nl(self);
}
