#include "base/core/utils/NodeList.h"

#include <stdlib.h>

#include "base/core/utils/node_record.h"
#include "base/core/utils/Stack.h"
#include "base/core/utils/UtilsIO.h"
#include "base/core/utils/linked_cells.h"
#include "base/core/utils/utils.h"

/* ---------------------------------------------------------------------- */
/* The cell pool shared by every list of the process                       */
/* ---------------------------------------------------------------------- */

#define NODE_LIST_CHUNK_CELLS 1024
#define NODE_LIST_INITIAL_COUNT_BINS 7

static int node_list_live_lists = 0;
static Stack_ptr node_list_chunks = NULL;
static NodeListCell* node_list_free_cells = NULL;

static void node_list_pool_acquire(void)
{
  if (node_list_live_lists == 0) {
    node_list_chunks = Stack_create();
    node_list_free_cells = NULL;
  }
  ++node_list_live_lists;
}

static NodeListCell* node_list_new_cell(void)
{
  if (node_list_free_cells == NULL) {
    NodeListCell* chunk = ALLOC(NodeListCell, NODE_LIST_CHUNK_CELLS);
    if (chunk == NULL) error_unreachable_code();
    Stack_push(node_list_chunks, chunk);
    for (int i = 0; i < NODE_LIST_CHUNK_CELLS - 1; ++i) chunk[i].next = &chunk[i + 1];
    chunk[NODE_LIST_CHUNK_CELLS - 1].next = NULL;
    node_list_free_cells = chunk;
  }
  NodeListCell* cell = node_list_free_cells;
  node_list_free_cells = cell->next;
  cell->prev = cell->next = NULL;
  cell->element = Nil;
  return cell;
}

static inline void node_list_free_cell(NodeListCell* cell)
{
  cell->next = node_list_free_cells;
  node_list_free_cells = cell;
}

/* Gives the list's cells back; the last live list releases the whole pool
   instead. */
static void node_list_pool_release(NodeList_ptr self)
{
  if (node_list_live_lists > 1) {
    NodeListCell* cell = self->first;
    while (cell != NULL) {
      NodeListCell* next = cell->next;
      node_list_free_cell(cell);
      cell = next;
    }
  }
  else {
    while (!Stack_is_empty(node_list_chunks)) Mem_free(Stack_pop(node_list_chunks));
    Stack_destroy(node_list_chunks);
    node_list_chunks = NULL;
    node_list_free_cells = NULL;
  }
  --node_list_live_lists;
}

int node_list_pool_chunk_count(void)
{
  return node_list_chunks == NULL ? 0 : (int)Stack_get_size(node_list_chunks);
}

/* ---------------------------------------------------------------------- */
/* Occurrence counts                                                      */
/* ---------------------------------------------------------------------- */

static inline int node_list_count(const NodeList_ptr self, node_ptr element)
{
  return PTR_TO_INT(find_assoc(self->count_hash, element));
}

static void node_list_add_count(NodeList_ptr self, node_ptr element, int delta)
{
  void** slot;
  if (GenHash_find_or_add(self->count_hash, element, &slot) < 0) error_unreachable_code();
  *slot = PTR_FROM_INT(void*, PTR_TO_INT(*slot) + delta);
}

/* ---------------------------------------------------------------------- */
/* Linking                                                                */
/* ---------------------------------------------------------------------- */

static inline void node_list_check_not_end(const NodeListIter iter)
{
  if (iter == NULL) error_unreachable_code();
}

/* Links a new cell between prev and next (either null at an end). */
static void node_list_link(NodeList_ptr self, NodeListCell* prev, NodeListCell* next, node_ptr element)
{
  NodeListCell* cell = node_list_new_cell();
  cell->element = element;
  dlist_link(self, prev, next, cell);
  ++self->length;
  node_list_add_count(self, element, 1);
}

/* ---------------------------------------------------------------------- */
/* Public operations                                                      */
/* ---------------------------------------------------------------------- */

NodeList_ptr NodeList_create(void)
{
  NodeList_ptr self = ALLOC(NodeList, 1);
  node_list_pool_acquire();
  self->first = self->last = NULL;
  self->length = 0;
  /* Most lists are short (a list per variable group is common): the
     count table starts small and grows with the list. */
  self->count_hash = new_assoc_with_size(NODE_LIST_INITIAL_COUNT_BINS);
  return self;
}

NodeList_ptr NodeList_create_from_element(node_ptr element)
{
  NodeList_ptr self = NodeList_create();
  NodeList_append(self, element);
  return self;
}

NodeList_ptr NodeList_create_from_cons_list(node_ptr list)
{
  NodeList_ptr self = NodeList_create();
  for (node_ptr iter = list; iter != Nil; iter = node_get_right(iter)) {
    NodeList_append(self, node_get_left(iter));
  }
  return self;
}

NodeList_ptr NodeList_copy(const NodeList_ptr self)
{
  NodeList_ptr res = NodeList_create();
  NodeList_concat(res, self);
  return res;
}

void NodeList_destroy(NodeList_ptr self)
{
  node_list_pool_release(self);
  free_assoc(self->count_hash);
  FREE(self);
}

void NodeList_append(NodeList_ptr self, node_ptr element) { node_list_link(self, self->last, NULL, element); }

void NodeList_prepend(NodeList_ptr self, node_ptr element) { node_list_link(self, NULL, self->first, element); }

void NodeList_insert_before(NodeList_ptr self, NodeListIter iter, node_ptr element)
{
  if (iter == NULL) NodeList_append(self, element);
  else node_list_link(self, iter->prev, iter, element);
}

void NodeList_insert_after(NodeList_ptr self, NodeListIter iter, node_ptr element)
{
  node_list_check_not_end(iter);
  node_list_link(self, iter, iter->next, element);
}

node_ptr NodeList_remove_elem_at(NodeList_ptr self, NodeListIter iter)
{
  node_list_check_not_end(iter);
  dlist_unlink(self, iter);
  --self->length;
  node_ptr element = iter->element;
  node_list_add_count(self, element, -1);
  node_list_free_cell(iter);
  return element;
}

int NodeList_remove_elems(NodeList_ptr self, const NodeList_ptr other,
                          NodeList_predicate_arg_fn disposer, void* arg)
{
  if (NodeList_is_empty(other)) return 0;
  int removed = 0;
  NodeListIter iter = self->first;
  while (iter != NULL) {
    NodeListIter next = iter->next;
    if (NodeList_belongs_to(other, iter->element)) {
      node_ptr element = NodeList_remove_elem_at(self, iter);
      ++removed;
      if (disposer != NULL && !disposer(element, arg)) break;
    }
    iter = next;
  }
  return removed;
}

int NodeList_get_length(const NodeList_ptr self) { return self->length; }

boolean NodeList_is_empty(const NodeList_ptr self) { return self->length == 0; }

boolean NodeList_belongs_to(const NodeList_ptr self, node_ptr element)
{
  return node_list_count(self, element) != 0;
}

int NodeList_count_elem(const NodeList_ptr self, node_ptr element) { return node_list_count(self, element); }

void NodeList_concat(NodeList_ptr self, const NodeList_ptr other)
{
  /* Appending a list to itself would never reach the end. */
  if (self == other) error_unreachable_code();
  for (NodeListIter iter = other->first; iter != NULL; iter = iter->next) NodeList_append(self, iter->element);
}

void NodeList_concat_unique(NodeList_ptr self, const NodeList_ptr other)
{
  for (NodeListIter iter = other->first; iter != NULL; iter = iter->next) {
    if (!NodeList_belongs_to(self, iter->element)) NodeList_append(self, iter->element);
  }
}

void NodeList_reverse(NodeList_ptr self)
{
  for (NodeListIter iter = self->first; iter != NULL; iter = iter->prev) {
    NodeListCell* next = iter->next;
    iter->next = iter->prev;
    iter->prev = next;
  }
  NodeListCell* first = self->first;
  self->first = self->last;
  self->last = first;
}

NodeListIter NodeList_get_first_iter(const NodeList_ptr self) { return self->first; }

NodeListIter NodeList_end_iter(void) { return NULL; }

NodeListIter NodeListIter_get_next(const NodeListIter iter)
{
  node_list_check_not_end(iter);
  return iter->next;
}

boolean NodeListIter_is_end(const NodeListIter iter) { return iter == NULL; }

node_ptr NodeList_get_elem_at(const NodeList_ptr self, const NodeListIter iter)
{
  UNUSED_PARAM(self);
  node_list_check_not_end(iter);
  return iter->element;
}

NodeListIter NodeList_search(const NodeList_ptr self, NodeList_predicate_arg_fn pred, void* arg)
{
  if (pred == NULL && !NodeList_belongs_to(self, (node_ptr)arg)) return NULL;
  NodeListIter iter = self->first;
  while (iter != NULL) {
    if (pred != NULL ? pred(iter->element, arg) : iter->element == (node_ptr)arg) break;
    iter = iter->next;
  }
  return iter;
}

int NodeList_foreach(NodeList_ptr self, NodeList_foreach_fn func, void* arg)
{
  int calls = 0;
  NodeListIter iter = self->first;
  while (iter != NULL) {
    ++calls;
    boolean go_on = func(self, iter, arg);
    if (!go_on) break;
    iter = iter->next;
  }
  return calls;
}

NodeList_ptr NodeList_map(const NodeList_ptr self, NodeList_map_fn func)
{
  NodeList_ptr res = NodeList_create();
  for (NodeListIter iter = self->first; iter != NULL; iter = iter->next) NodeList_append(res, func(iter->element));
  return res;
}

NodeList_ptr NodeList_filter(const NodeList_ptr self, NodeList_filter_fn pred)
{
  NodeList_ptr res = NodeList_create();
  for (NodeListIter iter = self->first; iter != NULL; iter = iter->next) {
    if (pred(iter->element)) NodeList_append(res, iter->element);
  }
  return res;
}

void NodeList_sort(NodeList_ptr self, NodeList_compare_fn cmp)
{
  int n = self->length;
  if (n <= 1) return;
  node_ptr* slots = ALLOC(node_ptr, n);
  for (int i = 0; i < n; ++i) slots[i] = NodeList_remove_elem_at(self, self->first);
  qsort(slots, (size_t)n, sizeof(node_ptr), cmp);
  for (int i = n - 1; i >= 0; --i) NodeList_prepend(self, slots[i]);
  FREE(slots);
}

void NodeList_print_nodes(const NodeList_ptr self, MasterPrinter_ptr printer, FILE* out)
{
  for (NodeListIter iter = self->first; iter != NULL; iter = iter->next) {
    UtilsIO_node_fprintf(printer, out, "%N", iter->element);
    fputc(' ', out);
  }
}

static int node_list_test_int_compare(const void* a, const void* b)
{
  return NODE_TO_INT(*(const node_ptr*)a) - NODE_TO_INT(*(const node_ptr*)b);
}

static void node_list_test_case(const char* const* texts, int n)
{
  printf("BEGIN TEST 001\n");
  NodeList_ptr list = NodeList_create();
  for (int i = 0; i < n; ++i) {
    int value = 0;
    (void)Utils_str_to_int(texts[i], &value);
    NodeList_append(list, NODE_FROM_INT(value));
  }
  NodeList_sort(list, node_list_test_int_compare);
  for (NodeListIter iter = list->first; iter != NULL; iter = iter->next) printf("%d ", NODE_TO_INT(iter->element));
  fflush(stdout);
  NodeList_destroy(list);
  printf("\nEND TEST 001\n");
}

int NodeList_test(void)
{
  static const char* const case1[] = {"1", "0", "2", "1"};
  static const char* const case3[] = {"1"};
  static const char* const case4[] = {"1", "2", "3", "4"};
  static const char* const case5[] = {"4", "3", "2", "1"};
  node_list_test_case(case1, 4);
  node_list_test_case(NULL, 0);
  node_list_test_case(case3, 1);
  node_list_test_case(case4, 4);
  node_list_test_case(case5, 4);
  return 0;
}
