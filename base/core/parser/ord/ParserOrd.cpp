/* The reader of variable-ordering files. */
#include "base/core/parser/ord/ParserOrd.h"

#include "base/core/node/node.h"
#include "base/core/opt/opt.h"
#include "base/core/parser/ord/ord_int.h"
#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/UStringMgr.h"

extern char* parser_ord_text;
void* parser_ord_scan_file(FILE* f);
void* parser_ord_scan_text(const char* text);
void parser_ord_release_buffer(void* buffer);

OrdReading* parser_ord_current = NULL;

typedef struct ParserOrd_TAG {
  EnvObject __parent__;
  NodeList_ptr vars;
} ParserOrd;

/* ---------------------------------------------------------- shared helpers */

node_ptr ord_make_atom(const KavloEnv_ptr env, const char* text)
{
  UStringMgr_ptr strings = UStringMgr_get(env);
  return ord_find_node(env, ATOM, NODE_PTR(UStringMgr_find_string(strings, text)), Nil);
}

node_ptr ord_find_node(const KavloEnv_ptr env, int type, node_ptr left, node_ptr right)
{
  return NodeMgr_find_node(NodeMgr_get(env), type, left, right);
}

void ord_commit_names(const OrdReading& reading, NodeList_ptr list,
                      void (*warn)(ErrorMgr_ptr, node_ptr))
{
  ErrorMgr_ptr errmgr = ErrorMgr_get(reading.env);
  for (auto it = reading.names.rbegin(); it != reading.names.rend(); ++it) {
    if (NodeList_belongs_to(list, *it)) warn(errmgr, *it);
    else NodeList_prepend(list, *it);
  }
}

/* ----------------------------------------------------------------- the reader */

static void parser_ord_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  ParserOrd_ptr self = PARSER_ORD(object);
  NodeList_destroy(self->vars);
  env_object_deinit(ENV_OBJECT(self));
  FREE(self);
}

ParserOrd_ptr ParserOrd_create(const KavloEnv_ptr env)
{
  ParserOrd_ptr self = ALLOC(ParserOrd, 1);
  PARSER_ORD_CHECK_INSTANCE(self);
  env_object_init(ENV_OBJECT(self), env);
  OBJECT(self)->finalize = parser_ord_finalize;
  self->vars = NodeList_create();
  return self;
}

void ParserOrd_destroy(ParserOrd_ptr self)
{
  PARSER_ORD_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

NodeList_ptr ParserOrd_get_vars_list(const ParserOrd_ptr self) { return self->vars; }

static void parser_ord_run(ParserOrd_ptr self, void* buffer)
{
  OrdReading reading;
  reading.env = EnvObject_get_environment(ENV_OBJECT(self));
  reading.line = 1;
  reading.illegal_char = false;
  parser_ord_current = &reading;
  int result;
  try {
    result = parser_ord_parse();
  }
  catch (...) {
    parser_ord_release_buffer(buffer);
    parser_ord_current = NULL;
    throw;
  }
  parser_ord_release_buffer(buffer);
  parser_ord_current = NULL;
  if (result == 0) {
    ord_commit_names(reading, self->vars, ErrorMgr_warning_var_appears_twice_in_order_file);
  }
}

void ParserOrd_parse_from_file(ParserOrd_ptr self, FILE* f)
{
  if (f == NULL) {
    KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(self));
    f = StreamMgr_get_input_stream(StreamMgr_get(env));
  }
  parser_ord_run(self, parser_ord_scan_file(f));
}

void ParserOrd_parse_from_string(ParserOrd_ptr self, const char* text)
{
  parser_ord_run(self, parser_ord_scan_text(text));
}

/* -------------------------------------------------------------------- errors */

void parser_ord_error(const char* message)
{
  if (parser_ord_current->illegal_char) return; /* already reported */
  KavloEnv_ptr env = parser_ord_current->env;
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_error(streams, "\n");
  StreamMgr_print_error(streams, "file stdin: ");
  StreamMgr_print_error(streams, "line %d: ", parser_ord_current->line);
  StreamMgr_print_error(streams, "at token \"%s\": %s\n", parser_ord_text, message);
  if (opt_batch(OptsHandler_get(env))) {
    ErrorMgr_finish_error(ErrorMgr_get(env));
  }
}
