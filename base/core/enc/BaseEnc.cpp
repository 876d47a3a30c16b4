/* The common base of the encodings. */
#include "base/core/enc/BaseEnc_private.h"

#include "kdd/util/util.h"

KavloEnv_ptr base_enc_env(const BaseEnc_ptr self)
{
  return EnvObject_get_environment(ENV_OBJECT(self));
}

void BaseEnc_init(BaseEnc_ptr self, SymbTable_ptr symb_table)
{
  env_object_init(ENV_OBJECT(self), EnvObject_get_environment(ENV_OBJECT(symb_table)));
  self->symb_table = symb_table;
  self->committed_layers = NodeList_create();
  self->layer_names = NULL;
  OBJECT(self)->finalize = BaseEnc_finalize;
  self->commit_layer = BaseEnc_default_commit_layer;
  self->remove_layer = BaseEnc_default_remove_layer;
}

static void base_enc_forget_names(BaseEnc_ptr self)
{
  if (self->layer_names != NULL) {
    array_free(self->layer_names);
    self->layer_names = NULL;
  }
}

void BaseEnc_deinit(BaseEnc_ptr self)
{
  for (NodeListIter it = NodeList_get_first_iter(self->committed_layers); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    SymbLayer_removed_from_encoding(
        SYMB_LAYER(NodeList_get_elem_at(self->committed_layers, it)));
  }
  NodeList_destroy(self->committed_layers);
  self->committed_layers = NULL;
  base_enc_forget_names(self);
  env_object_deinit(ENV_OBJECT(self));
}

void BaseEnc_finalize(Object_ptr object, void* dummy)
{
  UNUSED_PARAM(dummy);
  BaseEnc_deinit(BASE_ENC(object));
  FREE(object);
}

void BaseEnc_destroy(BaseEnc_ptr self)
{
  BASE_ENC_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

SymbTable_ptr BaseEnc_get_symb_table(const BaseEnc_ptr self) { return self->symb_table; }

TypeChecker_ptr BaseEnc_get_type_checker(const BaseEnc_ptr self)
{
  return SymbTable_get_type_checker(self->symb_table);
}

NodeList_ptr BaseEnc_get_committed_layers(const BaseEnc_ptr self)
{
  return self->committed_layers;
}

boolean BaseEnc_layer_occurs(const BaseEnc_ptr self, const char* layer_name)
{
  SymbLayer_ptr layer = SymbTable_get_layer(self->symb_table, layer_name);
  return layer != NULL && NodeList_belongs_to(self->committed_layers, NODE_PTR(layer));
}

array_t* BaseEnc_get_layer_names(BaseEnc_ptr self)
{
  if (self->layer_names == NULL) {
    self->layer_names =
        array_alloc(sizeof(const char*), NodeList_get_length(self->committed_layers));
    for (NodeListIter it = NodeList_get_first_iter(self->committed_layers);
         !NodeListIter_is_end(it); it = NodeListIter_get_next(it)) {
      SymbLayer_ptr layer = SYMB_LAYER(NodeList_get_elem_at(self->committed_layers, it));
      array_insert_last(const char*, self->layer_names, SymbLayer_get_name(layer));
    }
  }
  return self->layer_names;
}

void BaseEnc_commit_layer(BaseEnc_ptr self, const char* layer_name)
{
  BASE_ENC_CHECK_INSTANCE(self);
  self->commit_layer(self, layer_name);
}

void BaseEnc_remove_layer(BaseEnc_ptr self, const char* layer_name)
{
  BASE_ENC_CHECK_INSTANCE(self);
  self->remove_layer(self, layer_name);
}

int BaseEnc_commit_layers_by_names(BaseEnc_ptr self, const array_t* names)
{
  int count = 0;
  for (int i = 0; i < array_n(names); ++i) {
    const char* name = array_fetch(const char*, (array_t*)names, i);
    if (!BaseEnc_layer_occurs(self, name)) {
      BaseEnc_commit_layer(self, name);
      ++count;
    }
  }
  return count;
}

int BaseEnc_commit_layer_list(BaseEnc_ptr self, const NodeList_ptr layers)
{
  int count = 0;
  for (NodeListIter it = NodeList_get_first_iter(layers); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    const char* name = SymbLayer_get_name(SYMB_LAYER(NodeList_get_elem_at(layers, it)));
    if (!BaseEnc_layer_occurs(self, name)) {
      BaseEnc_commit_layer(self, name);
      ++count;
    }
  }
  return count;
}

int BaseEnc_remove_layers_by_names(BaseEnc_ptr self, const array_t* names)
{
  int count = 0;
  for (int i = 0; i < array_n(names); ++i) {
    const char* name = array_fetch(const char*, (array_t*)names, i);
    if (BaseEnc_layer_occurs(self, name)) {
      BaseEnc_remove_layer(self, name);
      ++count;
    }
  }
  return count;
}

void BaseEnc_default_commit_layer(BaseEnc_ptr self, const char* layer_name)
{
  SymbLayer_ptr layer = SymbTable_get_layer(self->symb_table, layer_name);
  SYMB_LAYER_CHECK_INSTANCE(layer);
  SymbLayer_committed_to_encoding(layer);
  NodeListIter it = NodeList_get_first_iter(self->committed_layers);
  while (!NodeListIter_is_end(it) &&
         !SymbLayer_must_insert_before(
             layer, SYMB_LAYER(NodeList_get_elem_at(self->committed_layers, it)))) {
    it = NodeListIter_get_next(it);
  }
  NodeList_insert_before(self->committed_layers, it, NODE_PTR(layer));
  base_enc_forget_names(self);
}

void BaseEnc_default_remove_layer(BaseEnc_ptr self, const char* layer_name)
{
  SymbLayer_ptr layer = SymbTable_get_layer(self->symb_table, layer_name);
  SYMB_LAYER_CHECK_INSTANCE(layer);
  NodeListIter it = NodeList_search(self->committed_layers, NULL, NODE_PTR(layer));
  core_assert(!NodeListIter_is_end(it));
  NodeList_remove_elem_at(self->committed_layers, it);
  SymbLayer_removed_from_encoding(layer);
  base_enc_forget_names(self);
}

/* ------------------------------------------------------------------------ */
/* Keys of the shift memo                                                    */

int be_enc_shift_key_equal(const void* a, const void* b)
{
  const BeEncShiftKey* x = (const BeEncShiftKey*)a;
  const BeEncShiftKey* y = (const BeEncShiftKey*)b;
  if (x->expr != y->expr) return 1;
  for (int i = 0; i < 4; ++i) {
    if (x->times[i] != y->times[i]) return 1;
  }
  return 0;
}

int be_enc_shift_key_hash(const void* key, int size)
{
  const BeEncShiftKey* k = (const BeEncShiftKey*)key;
  uint64_t h = ((uint64_t)(uintptr_t)k->expr) << 2;
  for (int i = 0; i < 4; ++i) {
    h = (h ^ (uint64_t)(int64_t)k->times[i]) << 2;
  }
  return (int)(h % (uint64_t)size);
}
