/* The base node anonymizer: the map, the memos, the expression walks, the
   default name builder and the map file. */
#include "base/core/node/anonymizers/NodeAnonymizerBase.h"

#include <string.h>

#include <string>

#include "base/core/node/NodeMgr.h"
#include "base/core/node/anonymizers/NodeAnonymizerBase_private.h"
#include "base/core/node/anonymizers/PrinterAnonMapEntry.h"
#include "base/core/node/node.h"
#include "base/core/node/normalizers/MasterNormalizer.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/utils/ErrorMgr.h"
#include "kdd/util/util.h"

/* Bytes read per line of a map file. */
#define NODE_ANONYMIZER_LINE_SIZE 1000

static KavloEnv_ptr anonymizer_env(const NodeAnonymizerBase_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self));
}

static NodeMgr_ptr anonymizer_nodes(const NodeAnonymizerBase_ptr self)
{
  return NodeMgr_get(anonymizer_env(self));
}

/* ---------------------------------------------------------------------- */
/* Life cycle                                                             */

void node_anonymizer_base_init(NodeAnonymizerBase_ptr self, const KavloEnv_ptr env,
                               const char* default_prefix, size_t memoization_size)
{
  env_object_init(ENV_OBJECT(self), env);
  OBJECT(self)->finalize = node_anonymizer_base_finalize;
  /* Anonymizers cannot be copied. */
  OBJECT(self)->copy = object_copy;

  const size_t capacity = memoization_size / 2 > 0 ? memoization_size / 2 : 1;
  self->map = BiMap_create();
  self->memoization = LRUCache_create(capacity, OAHash_pointer_eq_fun, OAHash_pointer_hash_fun,
                                      NULL, NULL);
  self->back_memoization = LRUCache_create(capacity, OAHash_pointer_eq_fun,
                                           OAHash_pointer_hash_fun, NULL, NULL);
  self->memoization_size = memoization_size;
  self->counter = 1;
  self->default_prefix =
      Mem_strdup(default_prefix != NULL ? default_prefix : NODE_ANONYMIZER_DEFAULT_PREFIX);

  self->translate_id = node_anonymizer_base_translate;
  self->build_anonymous = node_anonymizer_base_build_anonymous;
  self->is_leaf = node_anonymizer_base_is_leaf;
  self->is_id = node_anonymizer_base_is_id;
}

void node_anonymizer_base_deinit(NodeAnonymizerBase_ptr self)
{
  LRUCache_destroy(self->back_memoization);
  LRUCache_destroy(self->memoization);
  BiMap_destroy(self->map);
  Mem_free(self->default_prefix);
  env_object_deinit(ENV_OBJECT(self));
}

void node_anonymizer_base_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  NodeAnonymizerBase_ptr self = NODE_ANONYMIZER_BASE(object);
  node_anonymizer_base_deinit(self);
  Mem_free(self);
}

void NodeAnonymizerBase_destroy(NodeAnonymizerBase_ptr self)
{
  NODE_ANONYMIZER_BASE_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

/* ---------------------------------------------------------------------- */
/* Walks                                                                  */

/* The walk shared by map_expr and map_back: identifiers through id_fun,
   leaves unchanged, other nodes rebuilt from their mapped children (the
   right one first) and memoised. */
template <typename IdFun>
static node_ptr anonymizer_walk(NodeAnonymizerBase_ptr self, LRUCache_ptr memo, node_ptr expr,
                                IdFun id_fun)
{
  if (expr == Nil) return Nil;
  if (self->is_id(self, expr)) return id_fun(expr);
  if (self->is_leaf(self, expr)) return expr;

  node_ptr cached = NODE_PTR(LRUCache_get(memo, expr));
  if (cached != Nil) return cached;

  node_ptr right = node_get_right(expr);
  node_ptr left = node_get_left(expr);
  if (right != Nil) right = anonymizer_walk(self, memo, right, id_fun);
  if (left != Nil) left = anonymizer_walk(self, memo, left, id_fun);
  node_ptr result = NodeMgr_find_node(anonymizer_nodes(self), node_get_type(expr), left, right);
  LRUCache_put(memo, expr, result);
  return result;
}

node_ptr NodeAnonymizerBase_map_expr(NodeAnonymizerBase_ptr self, node_ptr expr)
{
  NODE_ANONYMIZER_BASE_CHECK_INSTANCE(self);
  return anonymizer_walk(self, self->memoization, expr,
                         [self](node_ptr id) { return self->translate_id(self, id, ""); });
}

node_ptr NodeAnonymizerBase_map_back(NodeAnonymizerBase_ptr self, node_ptr expr)
{
  NODE_ANONYMIZER_BASE_CHECK_INSTANCE(self);
  return anonymizer_walk(self, self->back_memoization, expr, [self](node_ptr id) {
    return BiMap_inverse_get(self->map, node_anonymizer_base_normalize(self, id));
  });
}

/* ---------------------------------------------------------------------- */
/* Translations                                                           */

node_ptr node_anonymizer_base_normalize(NodeAnonymizerBase_ptr self, node_ptr id)
{
  MasterNormalizer_ptr normalizer = MasterNormalizer_get(anonymizer_env(self));
  return MasterNormalizer_normalize_node(normalizer, id);
}

node_ptr node_anonymizer_base_make_translation(NodeAnonymizerBase_ptr self, node_ptr key,
                                               node_ptr id, const char* prefix)
{
  node_ptr anonymous = Nil;
  do {
    char* text = self->build_anonymous(self, id, prefix);
    anonymous = Compile_atom_from_string(anonymizer_env(self), text);
    Mem_free(text);
  } while (BiMap_has_value(self->map, anonymous));
  BiMap_put(self->map, key, anonymous);
  return anonymous;
}

node_ptr node_anonymizer_base_translate(NodeAnonymizerBase_ptr self, node_ptr id,
                                        const char* prefix)
{
  node_ptr key = node_anonymizer_base_normalize(self, id);
  node_ptr anonymous = BiMap_get(self->map, key);
  if (anonymous != Nil) return anonymous;
  return node_anonymizer_base_make_translation(self, key, id, prefix);
}

char* node_anonymizer_base_build_anonymous(NodeAnonymizerBase_ptr self, node_ptr id,
                                           const char* prefix)
{
  UNUSED_PARAM(id);
  const char* actual_prefix = (prefix != NULL && prefix[0] != '\0') ? prefix
                                                                    : self->default_prefix;
  const std::string text = actual_prefix + std::to_string(self->counter);
  self->counter += 1;
  return Mem_strdup(text.c_str());
}

boolean node_anonymizer_base_is_leaf(NodeAnonymizerBase_ptr self, node_ptr n)
{
  return node_is_leaf(n) || self->is_id(self, n);
}

boolean node_anonymizer_base_is_id(NodeAnonymizerBase_ptr self, node_ptr n)
{
  UNUSED_PARAM(self);
  UNUSED_PARAM(n);
  printf("Error: NodeAnonymizerBase is an abstract class and method is_id has to be "
         "implemented by the subclasses");
  fflush(stdout);
  error_unreachable_code_msg_fn("node_anonymizer_base_is_id");
}

node_ptr NodeAnonymizerBase_translate_id(NodeAnonymizerBase_ptr self, node_ptr id,
                                         const char* prefix)
{
  NODE_ANONYMIZER_BASE_CHECK_INSTANCE(self);
  return self->translate_id(self, id, prefix);
}

void NodeAnonymizerBase_force_translation(NodeAnonymizerBase_ptr self, node_ptr id,
                                          node_ptr anonymous)
{
  NODE_ANONYMIZER_BASE_CHECK_INSTANCE(self);
  node_ptr key = node_anonymizer_base_normalize(self, id);
  node_ptr value = node_anonymizer_base_normalize(self, anonymous);
  node_ptr current = BiMap_get(self->map, key);
  if (current == value) return;
  if (current != Nil || BiMap_has_value(self->map, value)) {
    ErrorMgr_internal_error(ErrorMgr_get(anonymizer_env(self)),
                            "NodeAnonymizerBase_force_translation: the pair contradicts "
                            "the translations already made");
  }
  BiMap_put(self->map, key, value);
}

boolean NodeAnonymizerBase_is_id_translated(NodeAnonymizerBase_ptr self, node_ptr id)
{
  NODE_ANONYMIZER_BASE_CHECK_INSTANCE(self);
  return BiMap_has_key(self->map, node_anonymizer_base_normalize(self, id));
}

boolean NodeAnonymizerBase_is_id_anonymous(NodeAnonymizerBase_ptr self, node_ptr id)
{
  NODE_ANONYMIZER_BASE_CHECK_INSTANCE(self);
  return BiMap_has_value(self->map, node_anonymizer_base_normalize(self, id));
}

size_t NodeAnonymizerBase_get_map_size(const NodeAnonymizerBase_ptr self)
{
  NODE_ANONYMIZER_BASE_CHECK_INSTANCE(self);
  return BiMap_size(self->map);
}

boolean NodeAnonymizerBase_is_map_empty(const NodeAnonymizerBase_ptr self)
{
  NODE_ANONYMIZER_BASE_CHECK_INSTANCE(self);
  return BiMap_is_empty(self->map);
}

/* ---------------------------------------------------------------------- */
/* Map files                                                              */

void NodeAnonymizerBase_print_map(NodeAnonymizerBase_ptr self, FILE* out)
{
  NODE_ANONYMIZER_BASE_CHECK_INSTANCE(self);
  const KavloEnv_ptr env = anonymizer_env(self);
  MasterPrinter_ptr printer = MasterPrinter_create(env);
  StreamTypeArg arg;
  arg.file = out;
  MasterPrinter_set_stream_type(printer, PRINTER_STREAM_FILE, &arg);
  MasterNodeWalker_register_walker(MASTER_NODE_WALKER(printer),
                                   NODE_WALKER(PrinterAnonMapEntry_create(env)));

  char header[sizeof(NODE_ANONYMIZER_MAP_HEADER) + sizeof(NODE_ANONYMIZER_MAP_SEPARATOR)];
  snprintf(header, sizeof(header), NODE_ANONYMIZER_MAP_HEADER, NODE_ANONYMIZER_MAP_SEPARATOR);
  MasterPrinter_print_string(printer, header);

  BiMapIter iter;
  for (BiMap_gen_iter(self->map, &iter); !BiMapIter_is_end(self->map, &iter);
       BiMapIter_next(self->map, &iter)) {
    MasterPrinter_print_node(printer, BiMap_iter_get_key(self->map, &iter));
    MasterPrinter_print_string(printer, NODE_ANONYMIZER_MAP_SEPARATOR);
    MasterPrinter_print_node(printer, BiMap_iter_get_value(self->map, &iter));
    MasterPrinter_print_string(printer, "\n");
  }
  MasterNodeWalker_destroy(MASTER_NODE_WALKER(printer));
  fflush(out);
}

/* Reads one identifier written by the map-entry printer from the cursor:
   "," stands for Nil, "." for a DOT of the next two identifiers, any other
   text up to the next "." or "," for an atom (a "," right after it is
   skipped). False when the text ends before an identifier is complete. */
static boolean anonymizer_read_id(const KavloEnv_ptr env, const char** cursor, node_ptr* id)
{
  const char* p = *cursor;
  if (*p == ',') {
    *cursor = p + 1;
    *id = Nil;
    return true;
  }
  if (*p == '.') {
    *cursor = p + 1;
    node_ptr left = Nil;
    node_ptr right = Nil;
    if (!anonymizer_read_id(env, cursor, &left) || !anonymizer_read_id(env, cursor, &right)) {
      return false;
    }
    *id = NodeMgr_find_node(NodeMgr_get(env), DOT, left, right);
    return true;
  }
  const size_t length = strcspn(p, ".,");
  if (length == 0) return false;
  *id = Compile_atom_from_string(env, std::string(p, length).c_str());
  p += length;
  if (*p == ',') p += 1;
  *cursor = p;
  return true;
}

/* One whole token as an identifier; false when it is malformed or Nil. */
static boolean anonymizer_read_token(const KavloEnv_ptr env, const char* token, node_ptr* id)
{
  const char* cursor = token;
  return anonymizer_read_id(env, &cursor, id) && *cursor == '\0' && *id != Nil;
}

/* Reads the pairs of the lines after the header into the map; false at the
   first malformed line. */
static boolean anonymizer_read_pairs(const KavloEnv_ptr env, FILE* in, BiMap_ptr map)
{
  char line[NODE_ANONYMIZER_LINE_SIZE];
  if (fgets(line, sizeof(line), in) == NULL) return true; /* empty file */
  while (fgets(line, sizeof(line), in) != NULL) {
    /* A line longer than the buffer would be read as several lines. */
    if (strchr(line, '\n') == NULL && !feof(in)) return false;
    char* saveptr = NULL;
    char* original = strtok_r(line, ":", &saveptr);
    char* anonymous = strtok_r(NULL, ":\r\n", &saveptr);
    if (original == NULL || anonymous == NULL || strtok_r(NULL, ":\r\n", &saveptr) != NULL) {
      return false;
    }
    node_ptr id = Nil;
    node_ptr anon = Nil;
    if (!anonymizer_read_token(env, original, &id) ||
        !anonymizer_read_token(env, anonymous, &anon)) {
      return false;
    }
    BiMap_put(map, id, anon);
  }
  return true;
}

int NodeAnonymizerBase_read_map_from_file(NodeAnonymizerBase_ptr self, FILE* in)
{
  NODE_ANONYMIZER_BASE_CHECK_INSTANCE(self);
  BiMap_ptr map = BiMap_create();
  int result = 1;
  if (anonymizer_read_pairs(anonymizer_env(self), in, map)) {
    result = NodeAnonymizerBase_import_map(self, map);
  }
  BiMap_destroy(map);
  return result;
}

int NodeAnonymizerBase_import_map(NodeAnonymizerBase_ptr self, BiMap_ptr map)
{
  NODE_ANONYMIZER_BASE_CHECK_INSTANCE(self);
  BiMapIter iter;
  for (BiMap_gen_iter(map, &iter); !BiMapIter_is_end(map, &iter); BiMapIter_next(map, &iter)) {
    node_ptr id = node_anonymizer_base_normalize(self, BiMap_iter_get_key(map, &iter));
    node_ptr anonymous = node_anonymizer_base_normalize(self, BiMap_iter_get_value(map, &iter));
    node_ptr current = BiMap_get(self->map, id);
    if (current != Nil) {
      if (current != anonymous) return 1;
      continue;
    }
    if (BiMap_has_value(self->map, anonymous)) return 1;
    BiMap_put(self->map, id, anonymous);
  }
  return 0;
}
