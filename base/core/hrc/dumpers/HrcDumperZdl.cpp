/* The ZDL hierarchy dumper. */
#include "base/core/hrc/dumpers/HrcDumperZdl.h"

#include <string.h>

#include <string>

#include "base/core/hrc/dumpers/HrcDumperZdl_private.h"
#include "kdd/util/util.h"

HrcDumper_ptr HrcDumperZdl_create(const KavloEnv_ptr env, FILE* output)
{
  HrcDumperZdl_ptr self = ALLOC(HrcDumperZdl, 1);
  HRC_DUMPER_ZDL_CHECK_INSTANCE(self);
  hrc_dumper_zdl_init(self, env, output);
  return HRC_DUMPER(self);
}

void hrc_dumper_zdl_init(HrcDumperZdl_ptr self, const KavloEnv_ptr env, FILE* output)
{
  hrc_dumper_init(HRC_DUMPER(self), env, output);
  OBJECT(self)->finalize = hrc_dumper_zdl_finalize;
  HRC_DUMPER(self)->dump_snippet = hrc_dumper_zdl_dump_snippet;
  HRC_DUMPER(self)->dump_comment = hrc_dumper_zdl_dump_comment;
  HRC_DUMPER(self)->dump_header = hrc_dumper_zdl_dump_header;
  HRC_DUMPER(self)->dump_annotations = hrc_dumper_zdl_dump_annotations;
}

void hrc_dumper_zdl_deinit(HrcDumperZdl_ptr self) { hrc_dumper_deinit(HRC_DUMPER(self)); }

void hrc_dumper_zdl_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  HrcDumperZdl_ptr self = HRC_DUMPER_ZDL(object);
  hrc_dumper_zdl_deinit(self);
  FREE(self);
}

void hrc_dumper_zdl_dump_comment(HrcDumper_ptr self, const char* text)
{
  hrc_dumper_print(self, "-- ");
  hrc_dumper_print(self, text);
}

/* The comment prefix, the rule and a newline. */
static void hrc_dumper_zdl_rule(HrcDumper_ptr self)
{
  self->dump_comment(self, "");
  hrc_dumper_print(self, std::string((size_t)(self->columns > 0 ? self->columns : 0), '=').c_str());
  hrc_dumper_nl(self);
}

void hrc_dumper_zdl_dump_header(HrcDumper_ptr self, const char* text)
{
  hrc_dumper_nl(self);
  hrc_dumper_zdl_rule(self);
  if (text == NULL || text[0] == '\0') return;

  const long spaces = ((long)self->columns - (long)strlen(text) - 3) / 2 - 1;
  self->dump_comment(self, "");
  if (spaces > 0) hrc_dumper_print(self, std::string((size_t)spaces, ' ').c_str());
  hrc_dumper_print(self, text);
  hrc_dumper_nl(self);
  hrc_dumper_zdl_rule(self);
}

void hrc_dumper_zdl_dump_annotations(HrcDumper_ptr self) { UNUSED_PARAM(self); }

/* ---------------------------------------------------------------------- */
/* Snippets                                                                */

static boolean hrc_begins(const HrcDumperInfo* info) { return (info->stage & HRC_STAGE_BEGIN) != 0; }
static boolean hrc_ends(const HrcDumperInfo* info) { return (info->stage & HRC_STAGE_END) != 0; }

/* "keyword", then "(item1, item2)" or "item1", then ";" and an empty line. */
static void hrc_dumper_zdl_statement(HrcDumper_ptr self, const char* keyword, node_ptr first,
                                     node_ptr second, boolean pair)
{
  hrc_dumper_print(self, keyword);
  if (pair) hrc_dumper_print(self, "(");
  hrc_dumper_print_node(self, first);
  if (pair) {
    hrc_dumper_print(self, ", ");
    hrc_dumper_print_node(self, second);
    hrc_dumper_print(self, ")");
  }
  hrc_dumper_print(self, ";");
  hrc_dumper_nl(self);
  hrc_dumper_nl(self);
}

/* "head item1 tail := item2;" and a newline. */
static void hrc_dumper_zdl_assign(HrcDumper_ptr self, const HrcDumperInfo* info,
                                  const char* head, const char* tail)
{
  hrc_dumper_print(self, head);
  hrc_dumper_print_node(self, info->item1);
  hrc_dumper_print(self, tail);
  hrc_dumper_print(self, " := ");
  hrc_dumper_print_node(self, info->item2);
  hrc_dumper_print(self, ";");
  hrc_dumper_nl(self);
}

static void hrc_dumper_zdl_list_symbols(HrcDumper_ptr self, const HrcDumperInfo* info)
{
  if (info->list_is_empty) return;
  if (hrc_begins(info)) {
    switch (info->list_type) {
      case HSL_CONSTANTS: hrc_dumper_print(self, "CONSTANTS "); break;
      case HSL_FROZEN_VARS: hrc_dumper_print(self, "FROZENVAR"); break;
      case HSL_STATE_VARS: hrc_dumper_print(self, "VAR"); break;
      case HSL_INPUT_VARS: hrc_dumper_print(self, "IVAR"); break;
      case HSL_DEFINES: hrc_dumper_print(self, "DEFINE"); break;
      default: hrc_dumper_internal_error(self, "Unexpected type of list of symbols");
    }
    if (info->list_type != HSL_CONSTANTS) hrc_dumper_nl(self);
  }
  if (hrc_ends(info)) {
    if (info->list_type == HSL_CONSTANTS) {
      hrc_dumper_print(self, ";");
      hrc_dumper_nl(self);
    }
    hrc_dumper_nl(self);
  }
}

static void hrc_dumper_zdl_symbol(HrcDumper_ptr self, const HrcDumperInfo* info)
{
  switch (info->list_type) {
    case HSL_CONSTANTS:
      hrc_dumper_print_node(self, info->item1);
      if (!info->last_in_list) hrc_dumper_print(self, ", ");
      return;
    case HSL_FROZEN_VARS:
    case HSL_STATE_VARS:
    case HSL_INPUT_VARS:
      hrc_dumper_print_node(self, info->item1);
      hrc_dumper_print(self, " : ");
      self->dump_type(self, info->item2);
      break;
    case HSL_DEFINES:
      hrc_dumper_print_node(self, info->item1);
      hrc_dumper_print(self, " := ");
      hrc_dumper_print_node(self, info->item2);
      break;
    default:
      hrc_dumper_internal_error(self, "Unexpected symbol type");
  }
  hrc_dumper_print(self, ";");
  hrc_dumper_nl(self);
}

static void hrc_dumper_zdl_spec(HrcDumper_ptr self, const HrcDumperInfo* info)
{
  const char* keyword = NULL;
  switch (info->spec_type) {
    case HRC_SPEC_CTL: keyword = "CTLSPEC"; break;
    case HRC_SPEC_LTL: keyword = "LTLSPEC"; break;
    case HRC_SPEC_PSL: keyword = "PSLSPEC"; break;
    case HRC_SPEC_INVAR: keyword = "INVARSPEC"; break;
    case HRC_SPEC_COMPUTE: keyword = "COMPUTE"; break;
    default: hrc_dumper_internal_error(self, "Invalid property type");
  }
  hrc_dumper_print(self, keyword);
  hrc_dumper_print(self, " ");
  if (info->item1 != Nil) {
    hrc_dumper_print(self, "NAME ");
    hrc_dumper_print_node(self, info->item1);
    hrc_dumper_print(self, " := ");
  }
  hrc_dumper_print_node(self, info->item2);
  hrc_dumper_print(self, ";");
  hrc_dumper_nl(self);
  hrc_dumper_nl(self);
}

static void hrc_dumper_zdl_error(HrcDumper_ptr self, const HrcDumperInfo* info)
{
  self->dump_comment(self, "");
  hrc_dumper_print(self, "File ");
  hrc_dumper_print(self, info->error_filename != NULL ? info->error_filename : "stdin");
  hrc_dumper_printf(self, ": line %d", info->error_lineno);
  hrc_dumper_print(self, ": ");
  if (info->error_token != NULL) {
    hrc_dumper_print(self, "at token \"");
    hrc_dumper_print(self, info->error_token);
    hrc_dumper_print(self, "\"");
  }
  hrc_dumper_print(self, ": ");
  hrc_dumper_print(self, info->error_message != NULL ? info->error_message : "");
  hrc_dumper_nl(self);
}

void hrc_dumper_zdl_dump_snippet(HrcDumper_ptr self, HrcDumperSnippet snippet,
                                 const HrcDumperInfo* info)
{
  switch (snippet) {
    case HDS_HRC_TOP:
      if (hrc_begins(info)) {
        self->dump_header(self, "");
        self->dump_annotations(self);
      }
      break;

    case HDS_LIST_MODS:
    case HDS_LIST_CONSTRAINTS:
    case HDS_LIST_FAIRNESS:
    case HDS_LIST_SPECS:
    case HDS_COMPILER_INFO:
      break;

    case HDS_MOD:
      if (hrc_begins(info)) {
        self->dump_header(self, "");
        hrc_dumper_print(self, "MODULE ");
      }
      if (hrc_ends(info)) self->dump_header(self, "End of module");
      break;

    case HDS_MOD_NAME:
      hrc_dumper_print_node(self, info->item1);
      hrc_dumper_print_mod_suffix(self, info->hrc_node == NULL ||
                                            HrcNode_get_parent(info->hrc_node) == NULL);
      break;

    case HDS_LIST_MOD_FORMAL_PARAMS:
      if (!info->list_is_empty && hrc_begins(info)) hrc_dumper_print(self, "(");
      if (hrc_ends(info)) {
        if (!info->list_is_empty) hrc_dumper_print(self, ")");
        hrc_dumper_nl(self);
      }
      break;

    case HDS_MOD_FORMAL_PARAM:
    case HDS_MOD_INSTANCE_ACTUAL_PARAM:
      hrc_dumper_print_node(self, info->item1);
      if (!info->last_in_list) hrc_dumper_print(self, ", ");
      break;

    case HDS_LIST_MOD_INSTANCES:
      if (hrc_begins(info) && !info->list_is_empty) {
        switch (info->list_type) {
          case HSL_STATE_VARS: hrc_dumper_print(self, "VAR"); break;
          case HSL_INPUT_VARS: hrc_dumper_print(self, "IVAR"); break;
          case HSL_FROZEN_VARS: hrc_dumper_print(self, "FROZENVAR"); break;
          default: hrc_dumper_internal_error(self, "Unexpected type of list of mod instances");
        }
        hrc_dumper_nl(self);
      }
      break;

    case HDS_MOD_INSTANCE:
      if (hrc_ends(info)) {
        hrc_dumper_print(self, ";");
        hrc_dumper_nl(self);
      }
      break;

    case HDS_MOD_INSTANCE_VARNAME:
      hrc_dumper_print_node(self, info->item1);
      break;

    case HDS_MOD_INSTANCE_MODNAME:
      hrc_dumper_print(self, " : ");
      hrc_dumper_print_node(self, info->item1);
      hrc_dumper_print_mod_suffix(self, false);
      break;

    case HDS_LIST_MOD_INSTANCE_ACTUAL_PARAMS:
      if (info->list_is_empty) break;
      if (hrc_begins(info)) hrc_dumper_print(self, "(");
      if (hrc_ends(info)) hrc_dumper_print(self, ")");
      break;

    case HDS_LIST_SYMBOLS:
      hrc_dumper_zdl_list_symbols(self, info);
      break;

    case HDS_SYMBOL:
      hrc_dumper_zdl_symbol(self, info);
      break;

    case HDS_LIST_ASSIGNS:
      if (hrc_begins(info) && !info->list_is_empty) {
        hrc_dumper_print(self, "ASSIGN");
        hrc_dumper_nl(self);
      }
      break;

    case HDS_ASSIGN_INIT:
      hrc_dumper_zdl_assign(self, info, "init(", ")");
      break;

    case HDS_ASSIGN_INVAR:
      hrc_dumper_zdl_assign(self, info, "", "");
      break;

    case HDS_ASSIGN_NEXT:
      hrc_dumper_zdl_assign(self, info, "next(", ")");
      hrc_dumper_nl(self);
      break;

    case HDS_CONSTRAINT_INIT:
      hrc_dumper_zdl_statement(self, "INIT ", info->item1, Nil, false);
      break;
    case HDS_CONSTRAINT_INVAR:
      hrc_dumper_zdl_statement(self, "INVAR ", info->item1, Nil, false);
      break;
    case HDS_CONSTRAINT_TRANS:
      hrc_dumper_zdl_statement(self, "TRANS ", info->item1, Nil, false);
      break;
    case HDS_JUSTICE:
      hrc_dumper_zdl_statement(self, "JUSTICE ", info->item1, Nil, false);
      break;
    case HDS_COMPASSION:
      hrc_dumper_zdl_statement(self, "COMPASSION ", info->item1, info->item2, true);
      break;

    case HDS_SPEC:
      hrc_dumper_zdl_spec(self, info);
      break;

    case HDS_LIST_SYNTAX_ERRORS:
      if (info->list_is_empty) break;
      if (hrc_begins(info)) self->dump_header(self, "Syntactic Errors");
      if (hrc_ends(info)) self->dump_header(self, "End of Syntactic Errors");
      break;

    case HDS_ERROR:
      hrc_dumper_zdl_error(self, info);
      break;

    default:
      hrc_dumper_dump_snippet(self, snippet, info);
  }
}
