/* Package-private: cell-level helpers shared by the linked lists of the
   package. Singly linked cells have the members element and next (Slist,
   Olist); doubly linked cells also prev, and their lists first and last
   (NodeList, lsList). */
#ifndef TESK_BASE_CORE_UTILS_LINKED_CELLS_H
#define TESK_BASE_CORE_UTILS_LINKED_CELLS_H

#include <stddef.h>

/* Reverses a chain of singly linked cells in place; returns the new head. */
template <class Cell>
Cell* list_reverse_chain(Cell* head)
{
  Cell* reversed = NULL;
  while (head != NULL) {
    Cell* next = head->next;
    head->next = reversed;
    reversed = head;
    head = next;
  }
  return reversed;
}

/* Links cell between prev and next, neighbours in the list (either null at
   an end). */
template <class List, class Cell>
void dlist_link(List* list, Cell* prev, Cell* next, Cell* cell)
{
  cell->prev = prev;
  cell->next = next;
  if (prev != NULL) prev->next = cell;
  else list->first = cell;
  if (next != NULL) next->prev = cell;
  else list->last = cell;
}

/* Unlinks cell from its neighbours in the list. */
template <class List, class Cell>
void dlist_unlink(List* list, Cell* cell)
{
  if (cell->prev != NULL) cell->prev->next = cell->next;
  else list->first = cell->next;
  if (cell->next != NULL) cell->next->prev = cell->prev;
  else list->last = cell->prev;
}

typedef int (*list_sort_compare_fn)(void* a, void* b, void* data);

/* Sorts the chain starting at head (cells with members element and next)
   and returns the new head; *tail receives the last cell (null for an
   empty chain). Runs of run_size cells are merged pairwise, the run size
   doubling after each pass, until a pass makes at most one merge. On ties
   the left run wins, so equal elements keep their order. */
template <class Cell>
Cell* list_merge_sort(Cell* head, Cell** tail, list_sort_compare_fn cmp, void* data)
{
  *tail = NULL;
  if (head == NULL) return NULL;

  for (size_t run_size = 1;; run_size *= 2) {
    Cell* input = head;
    Cell* out_head = NULL;
    Cell** out_link = &out_head;
    Cell* out_last = NULL;
    size_t merges = 0;

    while (input != NULL) {
      ++merges;
      Cell* left = input;
      Cell* right = input;
      size_t left_size = 0;
      while (left_size < run_size && right != NULL) {
        ++left_size;
        right = right->next;
      }
      size_t right_size = run_size;

      while (left_size > 0 || (right_size > 0 && right != NULL)) {
        Cell* taken;
        bool take_left = (right_size == 0 || right == NULL) ||
                         (left_size > 0 && cmp(left->element, right->element, data) <= 0);
        if (take_left) {
          taken = left;
          left = left->next;
          --left_size;
        }
        else {
          taken = right;
          right = right->next;
          --right_size;
        }
        *out_link = taken;
        out_link = &taken->next;
        out_last = taken;
      }
      input = right;
    }
    *out_link = NULL;

    if (merges <= 1) {
      *tail = out_last;
      return out_head;
    }
    head = out_head;
  }
}

#endif
