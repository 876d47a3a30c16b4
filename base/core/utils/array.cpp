#include "base/core/utils/array.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

static inline size_t array_bytes(int slots, int obj_size) { return (size_t)slots * (size_t)obj_size; }

array_t* array_alloc(int size, int number)
{
  array_t* array = ALLOC(array_t, 1);
  if (array == NULL) return NULL;
  array->num = 0;
  array->n_size = number > 3 ? number : 3;
  array->obj_size = size;
  array->index = -size;
  array->e_index = 0;
  array->growth_result = 0;
  array->space = ALLOC(char, array_bytes(array->n_size, size));
  if (array->space == NULL) {
    FREE(array);
    return NULL;
  }
  memset(array->space, 0, array_bytes(array->n_size, size));
  return array;
}

/* A new idle array of the given element size holding n elements copied from
   the two sources in turn; capacity n. */
static array_t* array_new_from(int obj_size, const char* src1, int n1, const char* src2, int n2)
{
  array_t* array = ALLOC(array_t, 1);
  if (array == NULL) return NULL;
  int n = n1 + n2;
  array->space = NULL;
  if (n > 0) {
    array->space = ALLOC(char, array_bytes(n, obj_size));
    if (array->space == NULL) {
      FREE(array);
      return NULL;
    }
    memcpy(array->space, src1, array_bytes(n1, obj_size));
    if (n2 > 0) memcpy(array->space + array_bytes(n1, obj_size), src2, array_bytes(n2, obj_size));
  }
  array->num = n;
  array->n_size = n;
  array->obj_size = obj_size;
  array->index = -obj_size;
  array->e_index = 0;
  array->growth_result = 0;
  return array;
}

array_t* array_dup(const array_t* array)
{
  return array_new_from(array->obj_size, array->space, array->num, NULL, 0);
}

void* array_data(const array_t* array)
{
  size_t bytes = array_bytes(array->num, array->obj_size);
  void* data = Mem_alloc(bytes);
  if (data != NULL && bytes > 0) memcpy(data, array->space, bytes);
  return data;
}

void array_free(array_t* array)
{
  if (array == NULL) return;
  if (array->index >= 0) array_abort(array, 4);
  Mem_free(array->space);
  Mem_free(array);
}

int array_resize(array_t* array, int new_size)
{
  int64_t doubled = 2 * (int64_t)array->n_size;
  int64_t size = new_size > doubled ? new_size : doubled;
  if (size > INT_MAX) size = INT_MAX;
  if (size < new_size) return ARRAY_OUT_OF_MEMORY;
  char* space = (char*)Mem_realloc(array->space, array_bytes((int)size, array->obj_size));
  if (space == NULL) return ARRAY_OUT_OF_MEMORY;
  size_t old_bytes = array_bytes(array->n_size, array->obj_size);
  memset(space + old_bytes, 0, array_bytes((int)size, array->obj_size) - old_bytes);
  array->space = space;
  array->n_size = (int)size;
  return 1;
}

void array_sort(array_t* array, int (*compare)(const void*, const void*))
{
  if (array->num > 1) qsort(array->space, (size_t)array->num, (size_t)array->obj_size, compare);
}

void array_uniq(array_t* array, int (*compare)(const void*, const void*), void (*free_func)(void*))
{
  if (array->num <= 1) return;
  size_t size = (size_t)array->obj_size;
  char* read = array->space;
  char* look = read + size;
  char* write = read;
  int pairs = array->num - 1;
  for (int k = 0; k < pairs; ++k, read += size, look += size) {
    if (compare(read, look) != 0) {
      if (write != read) memcpy(write, read, size);
      write += size;
    }
    else {
      if (free_func != NULL) free_func(read);
      --array->num;
    }
  }
  if (write != read) memcpy(write, read, size);
}

int array_append(array_t* array, const array_t* other)
{
  if (array->index >= 0) array_abort(array, 4);
  if (array->obj_size != other->obj_size) array_abort(array, 2);
  int n2 = other->num;
  int64_t total = (int64_t)array->num + n2;
  if (total > INT_MAX) return ARRAY_OUT_OF_MEMORY;
  if (total > array->n_size && array_resize(array, (int)total) == ARRAY_OUT_OF_MEMORY) {
    return ARRAY_OUT_OF_MEMORY;
  }
  /* other may be the array itself: its elements are read after growing */
  if (n2 > 0) {
    memcpy(array->space + array_bytes(array->num, array->obj_size), other->space,
           array_bytes(n2, array->obj_size));
  }
  array->num += n2;
  return 1;
}

array_t* array_join(const array_t* array, const array_t* other)
{
  if (array->obj_size != other->obj_size) array_abort(array, 3);
  if ((int64_t)array->num + other->num > INT_MAX) return NULL;
  return array_new_from(array->obj_size, array->space, array->num, other->space, other->num);
}

void array_abort(const array_t* array, int code)
{
  switch (code) {
    case 0:
      printf("array_t: insert of %d\n", array->index);
      break;
    case 1:
      printf("array_t: fetch index %d not in [0,%d]\n", array->e_index, array->num - 1);
      break;
    case 2:
      printf("array_t: append undefined for arrays of different sizes\n");
      break;
    case 3:
      printf("array_t: join not defined for arrays of different sizes\n");
      break;
    case 4:
      if (array->index < 0) printf("array_t: object size mismatch\n");
      else printf("array_t: nested insert, append, or free operations\n");
      break;
    default:
      printf("array_t: unknown error");
      break;
  }
  error_unreachable_code_msg_fn("array_abort");
}
