/* The reader of variable-ordering files: a file (or a text) of variable
   names and single bits of their boolean encoding, in the order in which
   their decision-diagram variables are to be created, turned into a list of
   name nodes. */
#ifndef TESK_BASE_CORE_PARSER_ORD_PARSERORD_H
#define TESK_BASE_CORE_PARSER_ORD_PARSERORD_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/defs.h"

typedef struct ParserOrd_TAG* ParserOrd_ptr;
#define PARSER_ORD(x) ((ParserOrd_ptr)(x))
#define PARSER_ORD_CHECK_INSTANCE(x) core_assert(PARSER_ORD(x) != NULL)

/* A reader with an empty list. */
ParserOrd_ptr ParserOrd_create(const KavloEnv_ptr env);
/* Frees the list (not the nodes) and the reader. */
void ParserOrd_destroy(ParserOrd_ptr self);

/* Reads the stream to its end (the environment's input stream when f is
   null) and adds its names to the list, in file order, each once; names
   are added only when the whole text was read without error. */
void ParserOrd_parse_from_file(ParserOrd_ptr self, FILE* f);
void ParserOrd_parse_from_string(ParserOrd_ptr self, const char* text);

/* The reader's own list. */
NodeList_ptr ParserOrd_get_vars_list(const ParserOrd_ptr self);

#endif
