#include "base/core/utils/UStringMgr.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "base/core/utils/UStringMgr_private.h"
#include "base/core/utils/ustring.h"

unsigned int ustring_mgr_hash(const char* text)
{
  uint32_t h = 0;
  for (const signed char* s = (const signed char*)text; *s != 0; ++s) {
    h = (uint32_t)(int32_t)*s + 2u * h;
  }
  return h % USTRING_MGR_BUCKETS;
}

static void ustring_mgr_init(UStringMgr_ptr self)
{
  if (self != NULL) {
    self->count = 0;
    self->pool_bytes = 0;
    self->pools = NULL;
    self->free_records = NULL;
    self->buckets = ALLOC(UString_ptr, USTRING_MGR_BUCKETS);
  }
  if (self == NULL || self->buckets == NULL) {
    printf("UStringMgr: Out of Memory in allocating the string hash.\n");
    error_unreachable_code();
  }
  memset(self->buckets, 0, sizeof(UString_ptr) * USTRING_MGR_BUCKETS);
}

UStringMgr_ptr UStringMgr_create(void)
{
  UStringMgr_ptr self = ALLOC(UStringMgr, 1);
  ustring_mgr_init(self);
  return self;
}

void UStringMgr_destroy(UStringMgr_ptr self)
{
  USTRING_MGR_CHECK_INSTANCE(self);
  for (int i = 0; i < USTRING_MGR_BUCKETS; ++i) {
    for (UString_ptr s = self->buckets[i]; s != NULL; s = s->next) Mem_free(s->text);
  }
  Mem_free(self->buckets);
  UString_ptr pool = self->pools;
  while (pool != NULL) {
    UString_ptr previous = pool[0].next;
    Mem_free(pool);
    pool = previous;
  }
  Mem_free(self);
}

UStringMgr_ptr UStringMgr_get(const KavloEnv_ptr env)
{
  return USTRING_MGR(KavloEnv_get_value(env, ENV_STRING_MGR));
}

/* A fresh record holding a copy of the text, taken from the free chain (a
   new pool when it is empty). */
static UString_ptr ustring_mgr_string_alloc(UStringMgr_ptr self, const char* text)
{
  if (self->free_records == NULL) {
    const size_t bytes = sizeof(UString) * USTRING_MGR_POOL_SLOTS;
    UString_ptr pool = (UString_ptr)Mem_alloc(bytes);
    if (pool == NULL) {
      printf("string_alloc: out of memoryMemory in use for UStringMgr = %ld\n",
             self->pool_bytes);
      error_unreachable_code();
    }
    self->pool_bytes += (long)bytes;
    pool[0].next = self->pools;
    pool[0].text = NULL;
    self->pools = pool;
    for (int i = 1; i < USTRING_MGR_POOL_SLOTS; ++i) {
      pool[i].next = (i + 1 < USTRING_MGR_POOL_SLOTS) ? &pool[i + 1] : NULL;
      pool[i].text = NULL;
    }
    self->free_records = &pool[1];
  }
  char* copy = Mem_strdup(text);
  if (copy == NULL) {
    printf("string_alloc: out of memoryMemory in use for UStringMgr = %ld\n",
           self->pool_bytes);
    error_unreachable_code();
  }
  UString_ptr res = self->free_records;
  self->free_records = res->next;
  res->text = copy;
  return res;
}

UString_ptr UStringMgr_find_string(UStringMgr_ptr self, const char* text)
{
  UString_ptr* head = &self->buckets[ustring_mgr_hash(text)];
  for (UString_ptr s = *head; s != NULL; s = s->next) {
    if (strcmp(s->text, text) == 0) return s;
  }
  UString_ptr res = ustring_mgr_string_alloc(self, text);
  self->count += 1;
  res->next = *head;
  *head = res;
  return res;
}

UString_ptr UStringMgr_find_escaped_string(UStringMgr_ptr self, const char* text)
{
  const char* first = strchr(text, '"');
  if (first == NULL) return UStringMgr_find_string(self, text);

  /* The last unescaped quote after the first one. */
  const char* last = NULL;
  for (const char* p = first + 1; *p != 0; ++p) {
    if (*p == '"' && p[-1] != '\\') last = p;
  }
  if (last == NULL) return UStringMgr_find_string(self, text);

  std::string escaped(text, (size_t)(first - text) + 1);
  for (const char* p = first + 1; p < last; ++p) {
    if (*p == '"' && p[-1] != '\\') escaped += '\\';
    escaped += *p;
  }
  escaped += last;
  return UStringMgr_find_string(self, escaped.c_str());
}

const char* UStringMgr_get_string_text(UString_ptr str) { return str->text; }

void ustring_pkg_init(KavloEnv_ptr env)
{
  KavloEnv_set_value(env, ENV_STRING_MGR, UStringMgr_create());
}

void ustring_pkg_quit(KavloEnv_ptr env)
{
  UStringMgr_ptr mgr = USTRING_MGR(KavloEnv_remove_value(env, ENV_STRING_MGR));
  if (mgr != NULL) UStringMgr_destroy(mgr);
}
