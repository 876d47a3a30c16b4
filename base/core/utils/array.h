/* Growable array of fixed-size elements. Reading and writing a slot are
   inline, typed by the element type given at the call and range checked; a
   misuse ends the process through array_abort with a message naming the
   fault (exit status 4). */
#ifndef TESK_BASE_CORE_UTILS_ARRAY_H
#define TESK_BASE_CORE_UTILS_ARRAY_H

#include <limits.h>

#include "base/core/utils/defs.h"

/* Result of a growth that could not get memory. */
#define ARRAY_OUT_OF_MEMORY (-10000)

typedef struct array_t {
  char* space;      /* capacity * obj_size bytes; unused slots are zero */
  int num;          /* elements in use */
  int n_size;       /* capacity in slots */
  int obj_size;     /* bytes per element */
  int index;        /* -obj_size at rest, the slot being written during an insertion */
  int e_index;      /* index of the last read, for the error message */
  int growth_result; /* result of the last growth made by an insertion */
} array_t;

/* Capacity max(number, 3), zero-filled; null when out of memory. */
array_t* array_alloc(int size, int number);
/* A copy whose capacity equals its number of elements; null when out of
   memory. */
array_t* array_dup(const array_t* array);
/* A new block with a copy of the elements (freed by the caller), or null. */
void* array_data(const array_t* array);
/* A null array is ignored. */
void array_free(array_t* array);
int array_resize(array_t* array, int new_size);
void array_sort(array_t* array, int (*compare)(const void*, const void*));
/* Removes adjacent duplicates, keeping the last of every run of equal
   neighbours; free_func (may be null) gets a pointer to each dropped slot. */
void array_uniq(array_t* array, int (*compare)(const void*, const void*),
                void (*free_func)(void*));
/* Appends a copy of other's elements; 1 or ARRAY_OUT_OF_MEMORY. */
int array_append(array_t* array, const array_t* other);
/* A new array with array's elements followed by other's, or null. */
array_t* array_join(const array_t* array, const array_t* other);
[[noreturn]] void array_abort(const array_t* array, int code);

static inline int array_n(const array_t* array) { return array->num; }

template <typename T>
static inline T array_fetch_impl(array_t* array, int i)
{
  array->e_index = i;
  if ((unsigned)i >= (unsigned)array->num) array_abort(array, 1);
  return ((T*)array->space)[i];
}

/* 1, or ARRAY_OUT_OF_MEMORY when the buffer had to grow and could not (the
   element is then not written). */
template <typename T>
static inline int array_insert_impl(array_t* array, int i, T datum)
{
  if (array->index != -(int)sizeof(T)) array_abort(array, 4);
  array->index = i;
  if (i < 0) array_abort(array, 0);
  int result = 1;
  if (i >= array->n_size) {
    array->growth_result = i < INT_MAX ? array_resize(array, i + 1) : ARRAY_OUT_OF_MEMORY;
    result = array->growth_result;
  }
  if (result != ARRAY_OUT_OF_MEMORY) {
    ((T*)array->space)[i] = datum;
    if (i >= array->num) array->num = i + 1;
  }
  array->index = -(int)sizeof(T);
  return result;
}

template <typename T>
static inline int array_insert_last_impl(array_t* array, T datum)
{
  return array_insert_impl<T>(array, array->num, datum);
}

#define array_fetch(type, a, i) array_fetch_impl<type>((a), (i))
#define array_insert(type, a, i, datum) array_insert_impl<type>((a), (i), (datum))
#define array_insert_last(type, a, datum) array_insert_last_impl<type>((a), (datum))

#endif
