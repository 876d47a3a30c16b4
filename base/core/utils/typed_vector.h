/* Package-private: the declarations shared by the typed growable vectors
   (PtrVector, IntVector, DoubleVector, LongVector). Each vector stores its
   elements by value in one array and owns only that array; the caller
   reads and writes elements 0 .. size - 1 directly through data.

   For a vector Name of elements Elem this declares:
     Name, Name_ptr, Name_compare_fn (Elem, Elem, user data) -> int,
     Name_create, Name_destroy,
     Name_reserve(v, n)       grows the array to exactly n when smaller,
     Name_push(v, e)          doubles the capacity (2 from 0) when full,
     Name_pop(v)              drops the last element (not on an empty vector),
     Name_append(v, other)    appends a copy of other's elements,
     Name_resize(v, n, fill)  fills new slots with fill; a smaller n lowers size,
     Name_clear(v)            frees the array,
     Name_shrink_to(v, n)     0 clears; 0 < n < size cuts the array to n,
     Name_copy_to(v, dest)    dest gets v's elements,
     Name_swap(a, b), Name_sort(v, cmp, user data) (not stable),
     Name_set_data(v, array, n)  adopts an array of the system allocator,
     Name_release_data(v)     hands the array to the caller, v left empty. */
#ifndef TESK_BASE_CORE_UTILS_TYPED_VECTOR_H
#define TESK_BASE_CORE_UTILS_TYPED_VECTOR_H

#include "base/core/utils/defs.h"

#define TESK_DECLARE_TYPED_VECTOR(Name, Elem)                              \
  typedef struct Name##_TAG {                                              \
    Elem* data;                                                            \
    size_t size;                                                           \
    size_t capacity;                                                       \
  } Name;                                                                  \
  typedef Name* Name##_ptr;                                                \
  typedef int (*Name##_compare_fn)(Elem a, Elem b, void* user_data);       \
  Name##_ptr Name##_create(void);                                          \
  void Name##_destroy(Name##_ptr self);                                    \
  void Name##_reserve(Name##_ptr self, size_t n);                          \
  void Name##_push(Name##_ptr self, Elem element);                         \
  void Name##_pop(Name##_ptr self);                                        \
  void Name##_append(Name##_ptr self, const Name##_ptr other);             \
  void Name##_resize(Name##_ptr self, size_t n, Elem fill);                \
  void Name##_clear(Name##_ptr self);                                      \
  void Name##_shrink_to(Name##_ptr self, size_t n);                        \
  void Name##_copy_to(const Name##_ptr self, Name##_ptr dest);             \
  void Name##_swap(Name##_ptr a, Name##_ptr b);                            \
  void Name##_sort(Name##_ptr self, Name##_compare_fn cmp, void* user_data); \
  void Name##_set_data(Name##_ptr self, Elem* array, size_t n);            \
  Elem* Name##_release_data(Name##_ptr self)

#endif
