/* The typed growable vectors: one template, instantiated per element type. */
#include <string.h>

#include <utility>

#include "base/core/utils/DoubleVector.h"
#include "base/core/utils/IntVector.h"
#include "base/core/utils/LongVector.h"
#include "base/core/utils/PtrVector.h"

namespace {

/* Ranges of at most this many elements are sorted by selection. */
const size_t kSelectionSortLimit = 15;

template <class V, class T>
struct TypedVector {
  typedef int (*Compare)(T, T, void*);

  static V* create()
  {
    V* self = ALLOC(V, 1);
    self->data = NULL;
    self->size = self->capacity = 0;
    return self;
  }

  static void destroy(V* self)
  {
    clear(self);
    FREE(self);
  }

  static void reserve(V* self, size_t n)
  {
    if (n > 0 && self->capacity < n) {
      self->data = REALLOC(T, self->data, n);
      self->capacity = n;
    }
  }

  static void push(V* self, T element)
  {
    while (self->size >= self->capacity) reserve(self, self->capacity == 0 ? 2 : 2 * self->capacity);
    self->data[self->size++] = element;
  }

  static void pop(V* self)
  {
    if (self->size == 0) error_unreachable_code();
    --self->size;
  }

  static void append(V* self, const V* other)
  {
    size_t n = other->size;
    reserve(self, self->size + n);
    /* other may be self: its array is read after growing */
    if (n > 0) memcpy(self->data + self->size, other->data, n * sizeof(T));
    self->size += n;
  }

  static void resize(V* self, size_t n, T fill)
  {
    if (n > self->size) {
      reserve(self, n);
      for (size_t i = self->size; i < n; ++i) self->data[i] = fill;
    }
    self->size = n;
  }

  static void clear(V* self)
  {
    if (self->data != NULL) Mem_free(self->data);
    self->data = NULL;
    self->size = self->capacity = 0;
  }

  static void shrink_to(V* self, size_t n)
  {
    if (n == 0) {
      clear(self);
    }
    else if (n < self->size) {
      self->data = REALLOC(T, self->data, n);
      self->size = self->capacity = n;
    }
  }

  static void copy_to(const V* self, V* dest)
  {
    if (self == dest) return;
    reserve(dest, self->size);
    if (self->size > 0) memcpy(dest->data, self->data, self->size * sizeof(T));
    dest->size = self->size;
  }

  static void swap(V* a, V* b)
  {
    std::swap(a->data, b->data);
    std::swap(a->size, b->size);
    std::swap(a->capacity, b->capacity);
  }

  static void selection_sort(T* a, size_t n, Compare cmp, void* user_data)
  {
    for (size_t k = 0; k + 1 < n; ++k) {
      size_t min = k;
      for (size_t i = k + 1; i < n; ++i) {
        if (cmp(a[i], a[min], user_data) < 0) min = i;
      }
      std::swap(a[k], a[min]);
    }
  }

  /* Quicksort on the middle element down to small ranges. The scans are
     kept inside the range so that an inconsistent comparison cannot run
     off the array or loop for ever. */
  static void sort_range(T* a, size_t n, Compare cmp, void* user_data)
  {
    while (n > kSelectionSortLimit) {
      T pivot = a[n / 2];
      size_t i = 0;
      size_t j = n - 1;
      bool first = true;
      for (;;) {
        if (!first) ++i;
        while (i < n - 1 && cmp(a[i], pivot, user_data) < 0) ++i;
        if (!first) --j;
        while (j > 0 && cmp(pivot, a[j], user_data) < 0) --j;
        first = false;
        if (i >= j) break;
        std::swap(a[i], a[j]);
      }
      if (i == 0 || i >= n) break;
      sort_range(a, i, cmp, user_data);
      a += i;
      n -= i;
    }
    selection_sort(a, n, cmp, user_data);
  }

  static void sort(V* self, Compare cmp, void* user_data)
  {
    sort_range(self->data, self->size, cmp, user_data);
  }

  static void set_data(V* self, T* array, size_t n)
  {
    clear(self);
    self->data = array;
    self->size = self->capacity = n;
  }

  static T* release_data(V* self)
  {
    T* array = self->data;
    self->data = NULL;
    self->size = self->capacity = 0;
    return array;
  }
};

}  // namespace

#define TESK_DEFINE_TYPED_VECTOR(Name, Elem)                                                     \
  typedef TypedVector<Name, Elem> Name##_impl;                                                   \
  Name##_ptr Name##_create(void) { return Name##_impl::create(); }                               \
  void Name##_destroy(Name##_ptr self) { Name##_impl::destroy(self); }                           \
  void Name##_reserve(Name##_ptr self, size_t n) { Name##_impl::reserve(self, n); }              \
  void Name##_push(Name##_ptr self, Elem element) { Name##_impl::push(self, element); }          \
  void Name##_pop(Name##_ptr self) { Name##_impl::pop(self); }                                   \
  void Name##_append(Name##_ptr self, const Name##_ptr other) { Name##_impl::append(self, other); } \
  void Name##_resize(Name##_ptr self, size_t n, Elem fill) { Name##_impl::resize(self, n, fill); } \
  void Name##_clear(Name##_ptr self) { Name##_impl::clear(self); }                               \
  void Name##_shrink_to(Name##_ptr self, size_t n) { Name##_impl::shrink_to(self, n); }          \
  void Name##_copy_to(const Name##_ptr self, Name##_ptr dest) { Name##_impl::copy_to(self, dest); } \
  void Name##_swap(Name##_ptr a, Name##_ptr b) { Name##_impl::swap(a, b); }                      \
  void Name##_sort(Name##_ptr self, Name##_compare_fn cmp, void* user_data)                      \
  {                                                                                              \
    Name##_impl::sort(self, cmp, user_data);                                                     \
  }                                                                                              \
  void Name##_set_data(Name##_ptr self, Elem* array, size_t n) { Name##_impl::set_data(self, array, n); } \
  Elem* Name##_release_data(Name##_ptr self) { return Name##_impl::release_data(self); }

TESK_DEFINE_TYPED_VECTOR(PtrVector, void*)
TESK_DEFINE_TYPED_VECTOR(IntVector, int32_t)
TESK_DEFINE_TYPED_VECTOR(DoubleVector, double)
TESK_DEFINE_TYPED_VECTOR(LongVector, int64_t)
