/* The XML hierarchy dumper. */
#include "base/core/hrc/dumpers/HrcDumperXml.h"

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "base/core/hrc/dumpers/HrcDumperXml_private.h"
#include "base/core/node/node.h"
#include "base/core/utils/utils.h"
#include "kdd/util/util.h"

#define HRC_XML_ROOT "ZdlHRC"
#define HRC_XML_TAG_BUFFER 150

HrcDumper_ptr HrcDumperXml_create(const KavloEnv_ptr env, FILE* output)
{
  HrcDumperXml_ptr self = ALLOC(HrcDumperXml, 1);
  HRC_DUMPER_XML_CHECK_INSTANCE(self);
  hrc_dumper_xml_init(self, env, output);
  return HRC_DUMPER(self);
}

void hrc_dumper_xml_init(HrcDumperXml_ptr self, const KavloEnv_ptr env, FILE* output)
{
  hrc_dumper_init(HRC_DUMPER(self), env, output);
  OBJECT(self)->finalize = hrc_dumper_xml_finalize;
  HRC_DUMPER(self)->dump_snippet = hrc_dumper_xml_dump_snippet;
  HRC_DUMPER(self)->dump_comment = hrc_dumper_xml_dump_comment;
  /* module names and types are texts of the document too */
  HRC_DUMPER(self)->dump_node = hrc_dumper_xml_dump_escaped_node;
}

void hrc_dumper_xml_deinit(HrcDumperXml_ptr self) { hrc_dumper_deinit(HRC_DUMPER(self)); }

void hrc_dumper_xml_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  HrcDumperXml_ptr self = HRC_DUMPER_XML(object);
  hrc_dumper_xml_deinit(self);
  FREE(self);
}

/* ---------------------------------------------------------------------- */
/* Texts                                                                   */

/* Control characters that XML 1.0 cannot carry, not even as references. */
static boolean hrc_xml_is_forbidden(unsigned char c)
{
  return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

void hrc_dumper_xml_dump_escaped_text(HrcDumper_ptr self, const char* text)
{
  if (text == NULL) return;
  std::string safe(text);
  for (char& c : safe) {
    if (hrc_xml_is_forbidden((unsigned char)c)) c = '?';
  }
  hrc_dumper_indent(self);
  Utils_fprint_xml_escaped(safe.c_str(), self->output);
}

void hrc_dumper_xml_dump_escaped_node(HrcDumper_ptr self, node_ptr node)
{
  MasterPrinter_ptr printer = MasterPrinter_get(hrc_dumper_env(self));
  char* text = MasterPrinter_sprint_node(printer, node);
  hrc_dumper_xml_dump_escaped_text(self, text);
  free(text);
}

void hrc_dumper_xml_dump_comment(HrcDumper_ptr self, const char* text)
{
  /* "--" may not occur inside a comment */
  std::string body(text != NULL ? text : "");
  for (size_t at = body.find("--"); at != std::string::npos; at = body.find("--", at)) {
    body.insert(at + 1, " ");
  }
  hrc_dumper_print(self, "<!-- ");
  hrc_dumper_xml_dump_escaped_text(self, body.c_str());
  hrc_dumper_print(self, " -->");
  if (self->use_indentation) hrc_dumper_nl(self);
}

/* ---------------------------------------------------------------------- */
/* Tags                                                                    */

static void hrc_xml_open(HrcDumper_ptr self, const char* name)
{
  hrc_dumper_print(self, "<");
  hrc_dumper_print(self, name);
  hrc_dumper_print(self, ">");
}

static void hrc_xml_open_lineno(HrcDumper_ptr self, const char* name, int lineno)
{
  char buffer[HRC_XML_TAG_BUFFER];
  snprintf(buffer, sizeof(buffer), "<%s lineno=\"%d\">", name, lineno);
  hrc_dumper_print(self, buffer);
}

static void hrc_xml_close(HrcDumper_ptr self, const char* name)
{
  hrc_dumper_print(self, "</");
  hrc_dumper_print(self, name);
  hrc_dumper_print(self, ">");
  if (self->use_indentation) hrc_dumper_nl(self);
}

/* <name>node</name>, the node escaped. */
static void hrc_xml_node_element(HrcDumper_ptr self, const char* name, node_ptr node)
{
  hrc_xml_open(self, name);
  hrc_dumper_xml_dump_escaped_node(self, node);
  hrc_xml_close(self, name);
}

static void hrc_xml_text_element(HrcDumper_ptr self, const char* name, const char* text)
{
  hrc_xml_open(self, name);
  hrc_dumper_xml_dump_escaped_text(self, text);
  hrc_xml_close(self, name);
}

static int hrc_xml_line_of(node_ptr node) { return node != Nil ? node_get_lineno(node) : 0; }

static boolean hrc_begins(const HrcDumperInfo* info) { return (info->stage & HRC_STAGE_BEGIN) != 0; }
static boolean hrc_ends(const HrcDumperInfo* info) { return (info->stage & HRC_STAGE_END) != 0; }

/* An element around others: its opening tag (with the line when not
   negative) at begin, its closing tag at end. */
static void hrc_xml_wrapper(HrcDumper_ptr self, const HrcDumperInfo* info, const char* name,
                            int lineno)
{
  if (hrc_begins(info)) {
    if (lineno >= 0) hrc_xml_open_lineno(self, name, lineno);
    else hrc_xml_open(self, name);
  }
  if (hrc_ends(info)) hrc_xml_close(self, name);
}

/* A list element: opened at begin, closed at end, absent when empty. */
static void hrc_xml_list(HrcDumper_ptr self, const HrcDumperInfo* info, const char* name)
{
  if (!info->list_is_empty) hrc_xml_wrapper(self, info, name, -1);
}

/* <name>item1</name> written by the given writer, the text followed by the
   module suffix when asked. */
static void hrc_xml_leaf(HrcDumper_ptr self, const HrcDumperInfo* info, const char* name,
                         HrcDumper_dump_node_fn write, boolean mod_suffix)
{
  if (hrc_begins(info)) {
    hrc_xml_open(self, name);
    hrc_dumper_indent(self);
    write(self, info->item1);
    if (mod_suffix) hrc_dumper_print_mod_suffix(self, false);
  }
  if (hrc_ends(info)) hrc_xml_close(self, name);
}

/* A declaration with a line: its children (<c1>item1</c1><c2>item2</c2>,
   the second left out when null) at begin, its closing tag at end. */
static void hrc_xml_item(HrcDumper_ptr self, const HrcDumperInfo* info, const char* name,
                         int lineno, const char* child1, const char* child2)
{
  if (hrc_begins(info)) {
    hrc_xml_open_lineno(self, name, lineno);
    hrc_xml_node_element(self, child1, info->item1);
    if (child2 != NULL) hrc_xml_node_element(self, child2, info->item2);
  }
  if (hrc_ends(info)) hrc_xml_close(self, name);
}

static const char* hrc_xml_symbol_list_name(HrcDumper_ptr self, int list_type)
{
  switch (list_type) {
    case HSL_CONSTANTS: return "Constants";
    case HSL_FROZEN_VARS: return "FrozenVars";
    case HSL_STATE_VARS: return "StateVars";
    case HSL_INPUT_VARS: return "InputVars";
    case HSL_DEFINES: return "Defines";
    default: hrc_dumper_internal_error(self, "Unexpected type of list of symbols");
  }
}

static void hrc_xml_symbol(HrcDumper_ptr self, const HrcDumperInfo* info)
{
  if (!hrc_begins(info)) return;
  const int lineno = hrc_xml_line_of(info->item1);
  switch (info->list_type) {
    case HSL_CONSTANTS:
      hrc_xml_open_lineno(self, "Constant", lineno);
      hrc_xml_node_element(self, "name", info->item1);
      hrc_xml_close(self, "Constant");
      break;
    case HSL_FROZEN_VARS:
    case HSL_STATE_VARS:
    case HSL_INPUT_VARS:
      hrc_xml_open_lineno(self, "Var", lineno);
      hrc_xml_node_element(self, "name", info->item1);
      hrc_xml_open(self, "type");
      self->dump_type(self, info->item2);
      hrc_xml_close(self, "type");
      hrc_xml_close(self, "Var");
      break;
    case HSL_DEFINES:
      hrc_xml_open_lineno(self, "Define", lineno);
      hrc_xml_node_element(self, "name", info->item1);
      hrc_xml_node_element(self, "body", info->item2);
      hrc_xml_close(self, "Define");
      break;
    default:
      hrc_dumper_internal_error(self, "Unexpected symbol type");
  }
}

static const char* hrc_xml_prop_type(HrcDumper_ptr self, int spec_type)
{
  switch (spec_type) {
    case HRC_SPEC_CTL: return "CTL";
    case HRC_SPEC_LTL: return "LTL";
    case HRC_SPEC_PSL: return "PSL";
    case HRC_SPEC_INVAR: return "INVAR";
    case HRC_SPEC_COMPUTE: return "COMPUTE";
    default: hrc_dumper_internal_error(self, "Invalid property type");
  }
}

static void hrc_xml_spec(HrcDumper_ptr self, const HrcDumperInfo* info)
{
  if (hrc_begins(info)) {
    const char* proptype = hrc_xml_prop_type(self, info->spec_type);
    hrc_xml_open_lineno(self, "Spec", hrc_xml_line_of(info->item2));
    hrc_xml_open(self, "name");
    if (info->item1 != Nil) hrc_dumper_xml_dump_escaped_node(self, info->item1);
    hrc_xml_close(self, "name");
    hrc_xml_text_element(self, "proptype", proptype);
    hrc_xml_node_element(self, "expr", info->item2);
  }
  if (hrc_ends(info)) hrc_xml_close(self, "Spec");
}

static void hrc_xml_error(HrcDumper_ptr self, const HrcDumperInfo* info)
{
  if (hrc_begins(info)) {
    hrc_xml_open(self, "Error");
    hrc_xml_text_element(self, "filename", info->error_filename);
    hrc_xml_text_element(self, "lineno", std::to_string(info->error_lineno).c_str());
    hrc_xml_text_element(self, "token", info->error_token);
    hrc_xml_text_element(self, "message", info->error_message);
  }
  if (hrc_ends(info)) hrc_xml_close(self, "Error");
}

/* ---------------------------------------------------------------------- */
/* Snippets                                                                */

void hrc_dumper_xml_dump_snippet(HrcDumper_ptr self, HrcDumperSnippet snippet,
                                 const HrcDumperInfo* info)
{
  switch (snippet) {
    case HDS_HRC_TOP:
      if (hrc_begins(info)) {
        char buffer[HRC_XML_TAG_BUFFER];
        snprintf(buffer, sizeof(buffer), "<%s xmlns=\"%s\">", HRC_XML_ROOT, HRC_XML_NAMESPACE);
        hrc_dumper_print(self, buffer);
      }
      if (hrc_ends(info)) hrc_xml_close(self, HRC_XML_ROOT);
      break;

    case HDS_LIST_MODS: hrc_xml_list(self, info, "Modules"); break;
    case HDS_LIST_MOD_FORMAL_PARAMS: hrc_xml_list(self, info, "FormalParameters"); break;
    case HDS_LIST_MOD_INSTANCES: hrc_xml_list(self, info, "ModInstances"); break;
    case HDS_LIST_ASSIGNS: hrc_xml_list(self, info, "Assigns"); break;
    case HDS_LIST_CONSTRAINTS: hrc_xml_list(self, info, "Constraints"); break;
    case HDS_LIST_FAIRNESS: hrc_xml_list(self, info, "Fairness"); break;
    case HDS_LIST_SPECS: hrc_xml_list(self, info, "Specs"); break;
    case HDS_COMPILER_INFO: hrc_xml_list(self, info, "CompilerInfo"); break;
    case HDS_LIST_SYNTAX_ERRORS: hrc_xml_list(self, info, "SyntaxErrors"); break;

    case HDS_LIST_SYMBOLS:
      if (!info->list_is_empty) {
        hrc_xml_list(self, info, hrc_xml_symbol_list_name(self, info->list_type));
      }
      break;

    case HDS_MOD:
      hrc_xml_wrapper(self, info, "Module", NODE_TO_INT(info->item2));
      break;

    case HDS_MOD_NAME:
      hrc_xml_leaf(self, info, "name", self->dump_node,
                   info->hrc_node != NULL && HrcNode_get_parent(info->hrc_node) != NULL);
      break;

    case HDS_MOD_FORMAL_PARAM:
      if (hrc_begins(info)) {
        hrc_xml_open(self, "FormalParameter");
        hrc_xml_node_element(self, "name", info->item1);
        hrc_xml_node_element(self, "type", info->item2);
      }
      if (hrc_ends(info)) hrc_xml_close(self, "FormalParameter");
      break;

    case HDS_MOD_INSTANCE:
      hrc_xml_wrapper(self, info, "ModInstance", hrc_xml_line_of(info->item1));
      break;

    case HDS_MOD_INSTANCE_VARNAME:
      hrc_xml_leaf(self, info, "name", hrc_dumper_xml_dump_escaped_node, false);
      break;

    case HDS_MOD_INSTANCE_MODNAME:
      hrc_xml_leaf(self, info, "type", hrc_dumper_xml_dump_escaped_node, true);
      break;

    case HDS_LIST_MOD_INSTANCE_ACTUAL_PARAMS:
      /* present also when the instance has no parameters */
      hrc_xml_wrapper(self, info, "ActualParameters", -1);
      break;

    case HDS_MOD_INSTANCE_ACTUAL_PARAM:
      hrc_xml_leaf(self, info, "value", hrc_dumper_xml_dump_escaped_node, false);
      break;

    case HDS_SYMBOL: hrc_xml_symbol(self, info); break;

    case HDS_ASSIGN_INIT:
    case HDS_ASSIGN_INVAR:
    case HDS_ASSIGN_NEXT:
    case HDS_ASSIGN_URGENT: {
      const char* name = snippet == HDS_ASSIGN_INIT    ? "InitAssign"
                         : snippet == HDS_ASSIGN_INVAR ? "InvarAssign"
                         : snippet == HDS_ASSIGN_NEXT  ? "NextAssign"
                                                       : "UrgentAssign";
      hrc_xml_item(self, info, name, hrc_xml_line_of(info->item1), "name", "value");
      break;
    }

    case HDS_CONSTRAINT_INIT:
    case HDS_CONSTRAINT_INVAR:
    case HDS_CONSTRAINT_TRANS:
    case HDS_JUSTICE: {
      const char* name = snippet == HDS_CONSTRAINT_INIT    ? "Init"
                         : snippet == HDS_CONSTRAINT_INVAR ? "Invar"
                         : snippet == HDS_CONSTRAINT_TRANS ? "Trans"
                                                           : "Justice";
      hrc_xml_item(self, info, name, hrc_xml_line_of(info->item1), "expr", NULL);
      break;
    }

    case HDS_COMPASSION:
      hrc_xml_item(self, info, "Compassion", hrc_xml_line_of(info->item1), "expr1", "expr2");
      break;

    case HDS_SPEC: hrc_xml_spec(self, info); break;
    case HDS_ERROR: hrc_xml_error(self, info); break;

    default:
      hrc_dumper_dump_snippet(self, snippet, info);
  }
}
