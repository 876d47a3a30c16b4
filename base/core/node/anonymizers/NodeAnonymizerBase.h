/* The base of the node anonymizers: rewrites expressions so that every
   identifier is replaced by a meaningless one, consistently (the same
   identifier always gets the same anonymous identifier, two identifiers
   never share one), and keeps the pairs in a two-way map so that
   anonymised expressions can be translated back and the map written out
   and read in again.

   The class is abstract: subclasses tell which nodes are identifiers
   (NodeAnonymizerDot.h, and over a symbol table
   base/core/compile/NodeAnonymizerST.h). Anonymous identifiers are
   hash-consed atoms owned by the node manager. */
#ifndef TESK_BASE_CORE_NODE_ANONYMIZERS_NODEANONYMIZERBASE_H
#define TESK_BASE_CORE_NODE_ANONYMIZERS_NODEANONYMIZERBASE_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/BiMap.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/defs.h"

typedef struct NodeAnonymizerBase_TAG* NodeAnonymizerBase_ptr;
#define NODE_ANONYMIZER_BASE(x) ((NodeAnonymizerBase_ptr)(x))
#define NODE_ANONYMIZER_BASE_CHECK_INSTANCE(x) core_assert(NODE_ANONYMIZER_BASE(x) != NULL)

/* Header line of a map file; "%s" is the separator ":". */
#define NODE_ANONYMIZER_MAP_HEADER "ORIGINAL ID %s ANONYMOUS ID\n"
#define NODE_ANONYMIZER_MAP_SEPARATOR ":"

void NodeAnonymizerBase_destroy(NodeAnonymizerBase_ptr self);

/* The anonymised expression (Nil for Nil). */
node_ptr NodeAnonymizerBase_map_expr(NodeAnonymizerBase_ptr self, node_ptr expr);
/* The expression an anonymised expression came from; an identifier that
   is no anonymous identifier of the map becomes Nil. */
node_ptr NodeAnonymizerBase_map_back(NodeAnonymizerBase_ptr self, node_ptr expr);
/* The anonymous identifier of the identifier, made with the prefix (the
   default prefix when empty) when there is none yet. */
node_ptr NodeAnonymizerBase_translate_id(NodeAnonymizerBase_ptr self, node_ptr id,
                                         const char* prefix);
/* Adds the pair to the map. Forcing a pair that contradicts the map (the
   identifier translated otherwise, or the anonymous identifier taken) is
   an internal error. */
void NodeAnonymizerBase_force_translation(NodeAnonymizerBase_ptr self, node_ptr id,
                                          node_ptr anonymous);
boolean NodeAnonymizerBase_is_id_translated(NodeAnonymizerBase_ptr self, node_ptr id);
/* The identifier is the anonymous side of a pair. */
boolean NodeAnonymizerBase_is_id_anonymous(NodeAnonymizerBase_ptr self, node_ptr id);
size_t NodeAnonymizerBase_get_map_size(const NodeAnonymizerBase_ptr self);
boolean NodeAnonymizerBase_is_map_empty(const NodeAnonymizerBase_ptr self);

/* Writes the header and one line "identifier:anonymous" per pair, in the
   order the pairs were made; identifiers made of ATOM and DOT nodes. */
void NodeAnonymizerBase_print_map(NodeAnonymizerBase_ptr self, FILE* out);
/* Reads a map written by NodeAnonymizerBase_print_map and merges it into
   the anonymizer's map: 0 on success, 1 on a malformed line or a pair that
   contradicts the map (the pairs merged before a conflict stay). */
int NodeAnonymizerBase_read_map_from_file(NodeAnonymizerBase_ptr self, FILE* in);
/* Merges the pairs of the map in its order: 0 on success, 1 at the first
   pair that contradicts the anonymizer's map. */
int NodeAnonymizerBase_import_map(NodeAnonymizerBase_ptr self, BiMap_ptr map);

#endif
