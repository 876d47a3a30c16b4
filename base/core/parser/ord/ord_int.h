/* Shared by the ordering-file and identifier-list readers and their
   generated scanners and parsers. */
#ifndef TESK_BASE_CORE_PARSER_ORD_ORD_INT_H
#define TESK_BASE_CORE_PARSER_ORD_ORD_INT_H

#include <vector>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/NodeList.h"
#include "base/core/utils/defs.h"

/* The reading in progress: the environment the nodes are built in, the
   names read so far, the current line and whether an illegal character
   ended the reading. */
struct OrdReading {
  KavloEnv_ptr env;
  std::vector<node_ptr> names;
  int line;
  boolean illegal_char;
};

/* The reading of each reader while a parse runs (null otherwise). */
extern OrdReading* parser_ord_current;
extern OrdReading* parser_idlist_current;

/* Adds the names read, from the last to the first, each at the front of the
   list; a name already in the list is reported with warn instead. */
void ord_commit_names(const OrdReading& reading, NodeList_ptr list,
                      void (*warn)(ErrorMgr_ptr, node_ptr));

/* Node makers of the actions. */
node_ptr ord_make_atom(const KavloEnv_ptr env, const char* text);
node_ptr ord_find_node(const KavloEnv_ptr env, int type, node_ptr left, node_ptr right);

/* Generated code. */
int parser_ord_parse(void);
int parser_idlist_parse(void);

#endif
