/* The environment: service slots, named values, flags and handled hashes. */
#include "base/core/utils/KavloEnv.h"

#include <stdio.h>

#include <string>
#include <unordered_map>
#include <vector>


namespace {

/* Kinds of the hash tables the environment creates and frees itself. */
enum HandledKind { HANDLED_ASSOC = 0 };

struct HandledHash {
  int32_t kind;
  hash_ptr table;
};

/* Flags are stored as 1 (false) or 2 (true); absent reads as 0. */
enum { FLAG_FALSE = 1, FLAG_TRUE = 2 };

} /* namespace */

typedef struct KavloEnv_TAG {
  /* Named values and flags are keyed by text (each text one key), both
     created on their first store. */
  std::unordered_map<std::string, void*>* values;
  std::unordered_map<std::string, int>* flags;
  void* slots[KAVLO_ENV_SLOTS];
  std::vector<HandledHash>* handled;
} KavloEnv;

/* The slot addressed by the key, or -1 for a named key. A slot key is "+"
   followed by a printable character (or any byte above it). */
static inline int kavlo_env_slot_of(const char* key) {
  if (key[0] != '+') return -1;
  const unsigned char c = (unsigned char)key[1];
  if (c < (unsigned char)'!') return -1;
  return (int)c - '!';
}

static void kavlo_env_deinit(KavloEnv_ptr self) {
  delete self->values;
  self->values = NULL;
  delete self->flags;
  self->flags = NULL;

  if (self->handled != NULL) {
    for (const HandledHash& h : *self->handled) {
      if (h.kind == HANDLED_ASSOC) {
        free_assoc(h.table);
      }
      else {
        printf("Unhandled structure type");
        error_unreachable_code_msg_fn("kavlo_env_deinit");
      }
    }
    delete self->handled;
    self->handled = NULL;
  }
}

KavloEnv_ptr KavloEnv_create(void) {
  KavloEnv_ptr self = new KavloEnv();
  self->values = NULL;
  self->flags = NULL;
  for (int i = 0; i < KAVLO_ENV_SLOTS; ++i) self->slots[i] = NULL;
  self->handled = NULL;
  return self;
}

void KavloEnv_destroy(KavloEnv_ptr self) {
  KAVLO_ENV_CHECK_INSTANCE(self);
  kavlo_env_deinit(self);
  delete self;
}

void* KavloEnv_get_value(const KavloEnv_ptr self, const char* key) {
  const int slot = kavlo_env_slot_of(key);
  if (slot >= 0) return self->slots[slot];
  if (self->values == NULL) return NULL;
  auto it = self->values->find(key);
  return it == self->values->end() ? NULL : it->second;
}

boolean KavloEnv_has_value(const KavloEnv_ptr self, const char* key) {
  return KavloEnv_get_value(self, key) != NULL;
}

void KavloEnv_set_value(KavloEnv_ptr self, const char* key, void* value) {
  (void)KavloEnv_set_or_replace_value(self, key, value);
}

void* KavloEnv_set_or_replace_value(KavloEnv_ptr self, const char* key,
                                    void* value) {
  const int slot = kavlo_env_slot_of(key);
  if (slot >= 0) {
    void* old = self->slots[slot];
    self->slots[slot] = value;
    return old;
  }
  if (self->values == NULL) {
    self->values = new std::unordered_map<std::string, void*>();
  }
  void*& entry = (*self->values)[key];
  void* old = entry;
  entry = value;
  return old;
}

void* KavloEnv_remove_value(KavloEnv_ptr self, const char* key) {
  const int slot = kavlo_env_slot_of(key);
  if (slot >= 0) {
    void* old = self->slots[slot];
    self->slots[slot] = NULL;
    return old;
  }
  if (self->values == NULL) return NULL;
  auto it = self->values->find(key);
  if (it == self->values->end()) return NULL;
  void* old = it->second;
  self->values->erase(it);
  return old;
}

/* The stored code of the flag (FLAG_FALSE, FLAG_TRUE), 0 when absent. */
static int kavlo_env_flag_code(const KavloEnv_ptr self, const char* flag) {
  if (self->flags == NULL) return 0;
  auto it = self->flags->find(flag);
  return it == self->flags->end() ? 0 : it->second;
}

boolean KavloEnv_get_flag(const KavloEnv_ptr self, const char* flag) {
  return kavlo_env_flag_code(self, flag) == FLAG_TRUE;
}

boolean KavloEnv_has_flag(const KavloEnv_ptr self, const char* flag) {
  return kavlo_env_flag_code(self, flag) != 0;
}

void KavloEnv_set_flag(KavloEnv_ptr self, const char* flag, boolean value) {
  if (self->flags == NULL) self->flags = new std::unordered_map<std::string, int>();
  (*self->flags)[flag] = value ? FLAG_TRUE : FLAG_FALSE;
}

boolean KavloEnv_remove_flag(KavloEnv_ptr self, const char* flag) {
  const boolean res = KavloEnv_get_flag(self, flag);
  if (self->flags != NULL) self->flags->erase(flag);
  return res;
}

hash_ptr KavloEnv_get_handled_hash_ptr(KavloEnv_ptr self, const char* key) {
  void* res = KavloEnv_get_value(self, key);
  if (res != NULL) return (hash_ptr)res;

  hash_ptr table = new_assoc();
  KavloEnv_set_value(self, key, table);
  if (self->handled == NULL) self->handled = new std::vector<HandledHash>();
  self->handled->push_back(HandledHash{HANDLED_ASSOC, table});
  return table;
}
