/* The reader of identifier-list files. */
#include "base/core/parser/ord/ParserIdList.h"

#include "base/core/node/node.h"
#include "base/core/parser/ord/ord_int.h"
#include "base/core/utils/EnvObject_private.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"

extern char* parser_idlist_text;
void* parser_idlist_scan_file(FILE* f);
void parser_idlist_release_buffer(void* buffer);

OrdReading* parser_idlist_current = NULL;

typedef struct ParserIdList_TAG {
  EnvObject __parent__;
  NodeList_ptr ids;
} ParserIdList;

static void parser_idlist_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  ParserIdList_ptr self = PARSER_ID_LIST(object);
  NodeList_destroy(self->ids);
  env_object_deinit(ENV_OBJECT(self));
  FREE(self);
}

ParserIdList_ptr ParserIdList_create(const KavloEnv_ptr env)
{
  ParserIdList_ptr self = ALLOC(ParserIdList, 1);
  PARSER_ID_LIST_CHECK_INSTANCE(self);
  env_object_init(ENV_OBJECT(self), env);
  OBJECT(self)->finalize = parser_idlist_finalize;
  self->ids = NodeList_create();
  return self;
}

void ParserIdList_destroy(ParserIdList_ptr self)
{
  PARSER_ID_LIST_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

NodeList_ptr ParserIdList_get_id_list(const ParserIdList_ptr self) { return self->ids; }

void ParserIdList_parse_from_file(ParserIdList_ptr self, FILE* f)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(self));
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);
  if (f == NULL) f = StreamMgr_get_input_stream(StreamMgr_get(env));

  OrdReading reading;
  reading.env = env;
  reading.line = 1;
  reading.illegal_char = false;
  void* buffer = parser_idlist_scan_file(f);
  parser_idlist_current = &reading;
  int result = 1;
  boolean ok = ErrorMgr_guard(errmgr, [&] { result = parser_idlist_parse(); });
  parser_idlist_release_buffer(buffer);
  parser_idlist_current = NULL;
  if (!ok) ErrorMgr_exit(errmgr, 1);
  if (result != 0) return;

  ord_commit_names(reading, self->ids, ErrorMgr_warning_id_appears_twice_in_idlist_file);
}

void parser_idlist_error(const char* message)
{
  KavloEnv_ptr env = parser_idlist_current->env;
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_error(streams, "\nIn id list file ");
  StreamMgr_print_error(streams, "line %d: ", parser_idlist_current->line);
  StreamMgr_print_error(streams, "at token \"%s\": %s\n", parser_idlist_text,
                        parser_idlist_current->illegal_char ? "illegal character" : message);
  ErrorMgr_exit(ErrorMgr_get(env), 1);
}
