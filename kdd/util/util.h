/* Allocator and process utilities shared by every package of the system. */
#ifndef TESK_KDD_UTIL_UTIL_H
#define TESK_KDD_UTIL_UTIL_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

/* Process-wide out-of-memory hook; called with the adjusted size of a failed
   request. May be null, in which case failures return null silently. */
typedef void (*Mem_oom_hook)(uint64_t size);
extern Mem_oom_hook Mem_out_of_memory_hook;

void* Mem_alloc(size_t size);
void* Mem_realloc(void* ptr, size_t size);
void Mem_free(void* ptr);
char* Mem_strdup(const char* text);
[[noreturn]] void Mem_out_of_memory(uint64_t size);

/* Points the hook at the core's own report (the error manager's
   error_out_of_memory). Declared here, defined by the error manager. */
void Mem_install_out_of_memory_report(void);

/* Typed helpers over Mem_alloc. */
#define ALLOC(type, num) ((type*)Mem_alloc(sizeof(type) * (size_t)(num)))
#define REALLOC(type, obj, num) \
  ((type*)Mem_realloc((void*)(obj), sizeof(type) * (size_t)(num)))
#define FREE(obj) \
  do {                      \
    Mem_free((void*)(obj)); \
    (obj) = NULL;           \
  } while (0)

int64_t Util_cpu_time(void);
uint64_t Util_get_soft_data_limit(void);
void Util_print_cpu_stats(FILE* fp);
char* Util_tilde_expand(const char* fname);

/* Impossible cases: "%s:%d:%s: reached invalid code\n" on stderr, exit 4. */
[[noreturn]] void Util_unreachable(const char* file, int line, const char* func);
#define error_unreachable_code() Util_unreachable(__FILE__, __LINE__, __func__)
/* Same report naming a function other than the enclosing one. */
#define error_unreachable_code_msg_fn(fn) Util_unreachable(__FILE__, __LINE__, fn)

/* Assertion that stays in release builds: stops on an impossible state
   rather than running on with corrupted data (exit status 4). */
[[noreturn]] void Util_assert_failed(const char* cond, const char* file, int line,
                                     const char* func);
#define core_assert(cond)                                                  \
  do {                                                                     \
    if (!(cond)) Util_assert_failed(#cond, __FILE__, __LINE__, __func__);  \
  } while (0)

#endif
