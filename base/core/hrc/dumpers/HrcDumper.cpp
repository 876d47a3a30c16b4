/* Base class of the hierarchy dumpers. */
#include "base/core/hrc/dumpers/HrcDumper.h"

#include <stdarg.h>

#include <string>

#include "base/core/hrc/dumpers/HrcDumper_private.h"
#include "base/core/node/node.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "kdd/util/util.h"

/* ---------------------------------------------------------------------- */
/* Public routines                                                         */

HrcDumper_ptr HrcDumper_create(const KavloEnv_ptr env, FILE* output)
{
  HrcDumper_ptr self = ALLOC(HrcDumper, 1);
  HRC_DUMPER_CHECK_INSTANCE(self);
  hrc_dumper_init(self, env, output);
  return self;
}

void HrcDumper_destroy(HrcDumper_ptr self)
{
  HRC_DUMPER_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

void HrcDumper_dump_snippet(HrcDumper_ptr self, HrcDumperSnippet snippet,
                            const HrcDumperInfo* info)
{
  self->dump_snippet(self, snippet, info);
}

void HrcDumper_dump_type(HrcDumper_ptr self, node_ptr type) { self->dump_type(self, type); }
void HrcDumper_dump_annotations(HrcDumper_ptr self) { self->dump_annotations(self); }
void HrcDumper_enable_indentation(HrcDumper_ptr self, boolean flag) { self->use_indentation = flag; }
void HrcDumper_enable_mod_suffix(HrcDumper_ptr self, boolean flag) { self->use_mod_suffix = flag; }
void HrcDumper_inc_indent(HrcDumper_ptr self) { self->indent_level += 1; }
void HrcDumper_dec_indent(HrcDumper_ptr self) { self->indent_level -= 1; }

/* ---------------------------------------------------------------------- */
/* Class routines                                                          */

void hrc_dumper_init(HrcDumper_ptr self, const KavloEnv_ptr env, FILE* output)
{
  env_object_init(ENV_OBJECT(self), env);
  self->printer = MasterPrinter_get(env);
  self->output = output;
  self->use_indentation = true;
  self->indent_level = 0;
  self->indent_size = 4;
  self->at_line_start = false;
  self->columns = 79;
  self->use_mod_suffix = false;

  self->dump_snippet = hrc_dumper_dump_snippet;
  self->dump_comment = hrc_dumper_dump_comment;
  self->dump_header = hrc_dumper_dump_header;
  self->dump_node = hrc_dumper_dump_node;
  self->dump_type = hrc_dumper_dump_type;
  self->dump_annotations = hrc_dumper_dump_annotations;

  OBJECT(self)->finalize = hrc_dumper_finalize;
}

void hrc_dumper_deinit(HrcDumper_ptr self)
{
  StreamMgr_ptr streams = StreamMgr_get(hrc_dumper_env(self));
  if (self->output != NULL && self->output != StreamMgr_get_output_stream(streams) &&
      self->output != StreamMgr_get_error_stream(streams)) {
    fclose(self->output);
  }
  self->output = NULL;
  env_object_deinit(ENV_OBJECT(self));
}

void hrc_dumper_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  HrcDumper_ptr self = HRC_DUMPER(object);
  hrc_dumper_deinit(self);
  FREE(self);
}

/* ---------------------------------------------------------------------- */
/* Default virtual operations                                              */

void hrc_dumper_dump_snippet(HrcDumper_ptr self, HrcDumperSnippet snippet,
                             const HrcDumperInfo* info)
{
  UNUSED_PARAM(info);
  const int kind = (int)snippet;
  if (kind < HDS_HRC_TOP || kind > HDS_DEFINE_PROPERTY || kind == HDS_ASSIGN_URGENT) {
    hrc_dumper_internal_error(self, "Unexpected node %d", kind);
  }
}

/* Operations a dumper must override before it can be asked for them. */
[[noreturn]] static void hrc_dumper_not_implemented(const char* operation)
{
  fprintf(stdout, "TBI");
  fflush(stdout);
  error_unreachable_code_msg_fn(operation);
}

void hrc_dumper_dump_comment(HrcDumper_ptr self, const char* text)
{
  UNUSED_PARAM(self);
  UNUSED_PARAM(text);
  hrc_dumper_not_implemented("hrc_dumper_dump_comment");
}

void hrc_dumper_dump_header(HrcDumper_ptr self, const char* text)
{
  UNUSED_PARAM(self);
  UNUSED_PARAM(text);
  hrc_dumper_not_implemented("hrc_dumper_dump_header");
}

void hrc_dumper_dump_annotations(HrcDumper_ptr self)
{
  UNUSED_PARAM(self);
  hrc_dumper_not_implemented("hrc_dumper_dump_annotations");
}

void hrc_dumper_dump_node(HrcDumper_ptr self, node_ptr node)
{
  hrc_dumper_indent(self);
  MasterPrinter_fprint_node(self->printer, self->output, node);
}

void hrc_dumper_dump_type(HrcDumper_ptr self, node_ptr type)
{
  switch (node_get_type(type)) {
    case BOOLEAN:
    case TWODOTS:
      hrc_dumper_print_node(self, type);
      break;

    case SCALAR: {
      /* the values are stored last-declared first */
      NodeMgr_ptr nodes = NodeMgr_get(hrc_dumper_env(self));
      node_ptr values = node_list_reverse_copy(nodes, node_get_left(type));
      hrc_dumper_print(self, "{");
      for (node_ptr l = values; l != Nil; l = node_get_right(l)) {
        hrc_dumper_print_node(self, node_get_left(l));
        if (node_get_right(l) != Nil) hrc_dumper_print(self, ", ");
      }
      hrc_dumper_print(self, "}");
      NodeMgr_free_list(nodes, values);
      break;
    }

    case UNSIGNED_WORD:
    case SIGNED_WORD:
      hrc_dumper_print(self, node_get_type(type) == UNSIGNED_WORD ? "unsigned word["
                                                                  : "signed word[");
      hrc_dumper_print_node(self, node_get_left(type));
      hrc_dumper_print(self, "]");
      break;

    case ARRAY_TYPE:
    case WORDARRAY_TYPE:
      if (node_get_type(type) == ARRAY_TYPE) {
        hrc_dumper_print(self, "array ");
        hrc_dumper_print_node(self, node_get_left(type));
      }
      else {
        hrc_dumper_print(self, "array word[");
        hrc_dumper_print_node(self, node_get_left(type));
        hrc_dumper_print(self, "]");
      }
      hrc_dumper_print(self, " of ");
      self->dump_type(self, node_get_right(type));
      break;

    default:
      hrc_dumper_internal_error(self, "Type %d not supported by hrc emitter.\n",
                                node_get_type(type));
  }
}

/* ---------------------------------------------------------------------- */
/* Output                                                                  */

void hrc_dumper_indent(HrcDumper_ptr self)
{
  if (!(self->use_indentation && self->at_line_start)) return;
  const uint64_t spaces = (uint64_t)(self->indent_level > 0 ? self->indent_level : 0) *
                          self->indent_size;
  for (uint64_t i = 0; i < spaces; i++) fputc(' ', self->output);
  self->at_line_start = false;
}

void hrc_dumper_nl(HrcDumper_ptr self)
{
  fputc('\n', self->output);
  self->at_line_start = true;
}

void hrc_dumper_print(HrcDumper_ptr self, const char* text)
{
  hrc_dumper_indent(self);
  fputs(text, self->output);
}

void hrc_dumper_printf(HrcDumper_ptr self, const char* fmt, ...)
{
  hrc_dumper_indent(self);
  va_list ap;
  va_start(ap, fmt);
  vfprintf(self->output, fmt, ap);
  va_end(ap);
}

void hrc_dumper_print_node(HrcDumper_ptr self, node_ptr node)
{
  hrc_dumper_indent(self);
  self->dump_node(self, node);
}

void hrc_dumper_print_mod_suffix(HrcDumper_ptr self, boolean is_root)
{
  if (self->use_mod_suffix && !is_root) hrc_dumper_print(self, "_hrc");
}

KavloEnv_ptr hrc_dumper_env(const HrcDumper_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self));
}

void hrc_dumper_internal_error(const HrcDumper_ptr self, const char* fmt, ...)
{
  va_list ap;
  va_start(ap, fmt);
  va_list again;
  va_copy(again, ap);
  const int size = vsnprintf(NULL, 0, fmt, ap);
  va_end(ap);
  std::string message(size > 0 ? (size_t)size : 0, '\0');
  vsnprintf(&message[0], message.size() + 1, fmt, again);
  va_end(again);
  fflush(self->output);
  ErrorMgr_internal_error(ErrorMgr_get(hrc_dumper_env(self)), "%s", message.c_str());
}
