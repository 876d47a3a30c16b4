/* The reader of identifier-list files: a file of names of the model turned
   into a list of name nodes. */
#ifndef TESK_BASE_CORE_PARSER_ORD_PARSERIDLIST_H
#define TESK_BASE_CORE_PARSER_ORD_PARSERIDLIST_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/defs.h"

typedef struct ParserIdList_TAG* ParserIdList_ptr;
#define PARSER_ID_LIST(x) ((ParserIdList_ptr)(x))
#define PARSER_ID_LIST_CHECK_INSTANCE(x) core_assert(PARSER_ID_LIST(x) != NULL)

ParserIdList_ptr ParserIdList_create(const KavloEnv_ptr env);
void ParserIdList_destroy(ParserIdList_ptr self);

/* Reads the stream to its end (the environment's input stream when f is
   null) and adds its names to the list. An error in the file is reported
   and raised through the error manager with status 1; the list then
   receives no name of the file. */
void ParserIdList_parse_from_file(ParserIdList_ptr self, FILE* f);

NodeList_ptr ParserIdList_get_id_list(const ParserIdList_ptr self);

#endif
