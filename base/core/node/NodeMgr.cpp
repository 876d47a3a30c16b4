/* The node manager: node blocks, free list and the unique table of
   hash-consed nodes. */
#include "base/core/node/NodeMgr.h"

#include <string.h>

#include "base/core/node/node.h"
#include "base/core/node/nodeInt.h"
#include "base/core/utils/EnvObject_private.h"

/* Node records per block; the first one only links the blocks. */
#define NODE_BLOCK_SIZE 1023

/* Growth sizes of the unique table. */
static const uint32_t node_bucket_sizes[] = {
    49157u,     98317u,     196613u,    393241u,    786433u,    1572869u,
    3145739u,   6291469u,   12582917u,  25165843u,  50331653u,  100663319u,
    201326611u, 402653189u, 805306457u, 1610612741u, 3221225081u};
#define NODE_BUCKET_SIZES_NUM \
  ((uint8_t)(sizeof(node_bucket_sizes) / sizeof(node_bucket_sizes[0])))

#define NODE_MAX_LOAD 0.85

typedef struct NodeMgr_TAG {
  EnvObject __parent__;

  uint64_t hashed;       /* nodes in the unique table */
  uint64_t grow_at;      /* hashed count that triggers the next growth */
  int64_t memory;        /* bytes of node blocks */
  node_ptr* buckets;     /* unique table */
  node_ptr blocks;       /* most recent block */
  node_ptr free_list;    /* chained through link */
  uint32_t bucket_count;
  uint8_t size_index;    /* next entry of node_bucket_sizes to grow to */
} NodeMgr;

static void node_mgr_finalize(Object_ptr object, void* dummy);

/* The smallest hashed count whose load (in double precision) is above
   NODE_MAX_LOAD with count buckets; never reached once the table is at its
   last size, so the growth check is one integer comparison. */
static uint64_t node_grow_threshold(uint32_t count, uint8_t size_index) {
  if (size_index >= NODE_BUCKET_SIZES_NUM) return UINT64_MAX;
  uint64_t h = (uint64_t)(NODE_MAX_LOAD * (double)count);
  while ((double)h / (double)count <= NODE_MAX_LOAD) ++h;
  while (h > 0 && (double)(h - 1) / (double)count > NODE_MAX_LOAD) --h;
  return h;
}

static inline uint32_t node_hash(int type, node_ptr left, node_ptr right) {
  uint32_t h = 4u * (uint32_t)(uintptr_t)left + 2u * (uint32_t)(uintptr_t)right +
               31u + (uint32_t)(int32_t)(int16_t)type;
  return h;
}

static inline uint32_t node_bucket(uint32_t count, int type, node_ptr left,
                                   node_ptr right) {
  return node_hash(type, left, right) % count;
}

static inline uint32_t node_bucket_of(uint32_t count, node_ptr n) {
  return node_bucket(count, n->type, n->left, n->right);
}

/* Clears count bucket heads starting at from. */
static void node_clear_buckets(node_ptr* buckets, uint64_t from, uint64_t count) {
  memset(buckets + from, 0, (size_t)count * sizeof(node_ptr));
}

/* Appends n (unlinked) at the end of the chain whose head is *head. */
static void node_chain_append(node_ptr* head, node_ptr n) {
  node_ptr* p = head;
  while (*p != Nil) p = &(*p)->link;
  n->link = Nil;
  *p = n;
}

/* Grows the unique table to the next size of node_bucket_sizes. */
static void node_mgr_grow(NodeMgr_ptr self) {
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(self));
  const boolean verbose = node_pkg_verbose_level_gt(env, 3);
  const uint32_t old_count = self->bucket_count;
  const uint32_t new_count = node_bucket_sizes[self->size_index];

  if (verbose) node_pkg_log(env, "Node: Reallocating buckets... ");

  node_ptr* fresh = (node_ptr*)Mem_alloc((size_t)new_count * sizeof(node_ptr));
  if (fresh != NULL) {
    node_clear_buckets(fresh, 0, new_count);
    for (uint32_t i = 0; i < old_count; ++i) {
      node_ptr n = self->buckets[i];
      while (n != Nil) {
        node_ptr next = n->link;
        node_chain_append(&fresh[node_bucket_of(new_count, n)], n);
        n = next;
      }
    }
    Mem_free(self->buckets);
    self->buckets = fresh;
  }
  else {
    node_ptr* resized = (node_ptr*)Mem_realloc(
        self->buckets, (size_t)new_count * sizeof(node_ptr));
    if (resized == NULL) {
      /* Not even the old table could be enlarged: keep it as it is and stop
         trying, the chains simply grow from now on. */
      self->size_index = NODE_BUCKET_SIZES_NUM;
      self->grow_at = UINT64_MAX;
      return;
    }
    self->buckets = resized;
    node_clear_buckets(self->buckets, old_count, (uint64_t)new_count - old_count);
    for (uint32_t i = 0; i < old_count; ++i) {
      node_ptr* p = &self->buckets[i];
      while (*p != Nil) {
        node_ptr n = *p;
        const uint32_t b = node_bucket_of(new_count, n);
        if (b == i) {
          p = &n->link;
        }
        else {
          *p = n->link;
          node_chain_append(&self->buckets[b], n);
        }
      }
    }
  }

  self->size_index += 1;
  self->bucket_count = new_count;
  self->grow_at = node_grow_threshold(new_count, self->size_index);

  if (verbose) node_pkg_log(env, "Done. Size is now %d\n", (int)new_count);
}

/* Allocates one block of nodes and chains its records into the free list. */
static void node_mgr_alloc_block(NodeMgr_ptr self) {
  const size_t bytes = NODE_BLOCK_SIZE * sizeof(node_rec);
  node_ptr block = (node_ptr)Mem_alloc(bytes);
  if (block == NULL) {
    KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(self));
    node_pkg_print_error(env, "node_alloc: out of memory\n");
    node_pkg_report_error(env, true, "Memory in use for nodes = %ld\n",
                          (long)self->memory);
  }
  self->memory += (int64_t)bytes;

  block[0].link = self->blocks;
  self->blocks = block;

  for (int i = 1; i < NODE_BLOCK_SIZE - 1; ++i) block[i].link = &block[i + 1];
  block[NODE_BLOCK_SIZE - 1].link = self->free_list;
  self->free_list = &block[1];
}

/* Takes the first free node (allocating a block when none is left). */
static inline node_ptr node_mgr_alloc_node(NodeMgr_ptr self) {
  if (self->free_list == Nil) node_mgr_alloc_block(self);
  node_ptr n = self->free_list;
  self->free_list = n->link;
  n->link = Nil;
  return n;
}

static inline node_ptr node_mgr_fill(node_ptr n, int type, node_ptr left,
                                     node_ptr right, int line) {
  n->type = (int16_t)type;
  n->line = (int32_t)line;
  n->left = left;
  n->right = right;
  return n;
}

NodeMgr_ptr NodeMgr_create(KavloEnv_ptr env) {
  /* The utilities below this package make nodes through these. */
  node_record_set_manager_hooks(NodeMgr_find_node, NodeMgr_cons);

  NodeMgr_ptr self = ALLOC(NodeMgr, 1);
  core_assert(self != NULL);
  env_object_init(ENV_OBJECT(self), env);

  self->hashed = 0;
  self->memory = 0;
  self->blocks = Nil;
  self->free_list = Nil;
  self->bucket_count = node_bucket_sizes[0];
  self->size_index = 1;
  self->grow_at = node_grow_threshold(self->bucket_count, self->size_index);
  self->buckets = ALLOC(node_ptr, self->bucket_count);
  if (self->buckets == NULL) {
    node_pkg_report_error(env, true,
                          "node_init: Out of Memory in allocating the node hash\n");
  }
  node_clear_buckets(self->buckets, 0, self->bucket_count);

  OBJECT(self)->finalize = node_mgr_finalize;
  return self;
}

void NodeMgr_destroy(NodeMgr_ptr self) { Object_destroy(OBJECT(self), NULL); }

NodeMgr_ptr NodeMgr_get(const KavloEnv_ptr env) {
  return NODE_MGR(KavloEnv_get_value(env, ENV_NODE_MGR));
}

node_ptr NodeMgr_find_node(NodeMgr_ptr self, int type, node_ptr left, node_ptr right) {
  if (self->hashed >= self->grow_at) node_mgr_grow(self);

  const int16_t t = (int16_t)type;
  node_ptr* head = &self->buckets[node_bucket(self->bucket_count, t, left, right)];
  node_ptr* before_prev = NULL; /* link pointing at prev */
  node_ptr prev = Nil;
  node_ptr* p = head;

  while (*p != Nil) {
    node_ptr n = *p;
    if (n->left == left && n->right == right && n->type == t) {
      if (prev != Nil) { /* one place towards the head */
        *before_prev = n;
        prev->link = n->link;
        n->link = prev;
      }
      return n;
    }
    before_prev = p;
    prev = n;
    p = &n->link;
  }

  node_ptr n = node_mgr_fill(node_mgr_alloc_node(self), t, left, right,
                             current_line_number);
  n->link = *head;
  *head = n;
  self->hashed += 1;
  return n;
}

node_ptr NodeMgr_new_node(NodeMgr_ptr self, int type, node_ptr left, node_ptr right) {
  return node_mgr_fill(node_mgr_alloc_node(self), type, left, right,
                       current_line_number);
}

node_ptr NodeMgr_new_lined_node(NodeMgr_ptr self, int type, node_ptr left,
                                node_ptr right, int line) {
  return node_mgr_fill(node_mgr_alloc_node(self), type, left, right, line);
}

void NodeMgr_free_node(NodeMgr_ptr self, node_ptr n) {
  for (node_ptr m = self->buckets[node_bucket_of(self->bucket_count, n)]; m != Nil;
       m = m->link) {
    if (m == n) return; /* hash-consed: stays */
  }
  n->link = self->free_list;
  self->free_list = n;
}

node_ptr NodeMgr_normalize_node(NodeMgr_ptr self, node_ptr n) {
  if (n == Nil) return Nil;
  return NodeMgr_find_node(self, n->type, n->left, n->right);
}

node_ptr NodeMgr_cons(NodeMgr_ptr self, node_ptr elem, node_ptr rest) {
  return NodeMgr_new_node(self, CONS, elem, rest);
}

void NodeMgr_free_list(NodeMgr_ptr self, node_ptr list) {
  while (list != Nil) {
    node_ptr rest = list->right;
    NodeMgr_free_node(self, list);
    list = rest;
  }
}

node_ptr NodeMgr_boolean_type(NodeMgr_ptr self) {
  return NodeMgr_find_node(self, BOOLEAN, Nil, Nil);
}

node_ptr NodeMgr_integer_type(NodeMgr_ptr self) {
  return NodeMgr_find_node(self, INTEGER, Nil, Nil);
}

node_ptr NodeMgr_real_type(NodeMgr_ptr self) {
  return NodeMgr_find_node(self, REAL, Nil, Nil);
}

node_ptr NodeMgr_clock_type(NodeMgr_ptr self) {
  return NodeMgr_find_node(self, CLOCK, Nil, Nil);
}

unsigned long long NodeMgr_get_hashed_count(NodeMgr_ptr self) { return self->hashed; }

unsigned int NodeMgr_get_bucket_count(NodeMgr_ptr self) { return self->bucket_count; }

long long NodeMgr_get_memory(NodeMgr_ptr self) { return self->memory; }

void node_mgr_pkg_init(KavloEnv_ptr env) {
  KavloEnv_set_value(env, ENV_NODE_MGR, NodeMgr_create(env));
}

void node_mgr_pkg_quit(KavloEnv_ptr env) {
  NodeMgr_ptr mgr = NODE_MGR(KavloEnv_remove_value(env, ENV_NODE_MGR));
  if (mgr != NULL) NodeMgr_destroy(mgr);
}

static void node_mgr_finalize(Object_ptr object, void* dummy) {
  NodeMgr_ptr self = NODE_MGR(object);
  UNUSED_PARAM(dummy);

  node_ptr block = self->blocks;
  while (block != Nil) {
    node_ptr previous = block->link;
    Mem_free(block);
    block = previous;
  }
  Mem_free(self->buckets);
  env_object_deinit(ENV_OBJECT(self));
  Mem_free(self);
}
