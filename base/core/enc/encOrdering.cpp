/* Ordering groups from lists of names and from ordering files, bit
   interleaving and the booleanisability of variables. */
#include <errno.h>
#include <stdio.h>

#include "base/core/enc/BaseEnc_private.h"
#include "base/core/enc/enc.h"
#include "base/core/enc/encInt.h"
#include "base/core/parser/ord/ParserOrd.h"
#include "base/core/utils/utils.h"
#include "kdd/util/util.h"

/* Key of the interleaving of an element. */
static int enc_bit_key(node_ptr element)
{
  return node_get_type(element) == BIT ? NODE_TO_INT(node_get_right(element)) : 32767;
}

void enc_insert_bit_interleaved(const SymbTable_ptr st, NodeList_ptr list, node_ptr element,
                                EncBitChain* chain)
{
  UNUSED_PARAM(st);
  const int key = enc_bit_key(element);
  if (chain->empty() || chain->front().first < key) {
    NodeList_prepend(list, element);
    chain->insert(chain->begin(), std::make_pair(key, NodeList_get_first_iter(list)));
    return;
  }
  size_t at = 0;
  while (at + 1 < chain->size() && (*chain)[at + 1].first >= key) ++at;
  NodeListIter pos = (*chain)[at].second;
  NodeList_insert_after(list, pos, element);
  NodeListIter inserted = NodeListIter_get_next(pos);
  if ((*chain)[at].first == key) {
    (*chain)[at].second = inserted;
  }
  else {
    chain->insert(chain->begin() + (long)at + 1, std::make_pair(key, inserted));
  }
}

boolean enc_is_var_booleanizable(const SymbTable_ptr st, node_ptr var, boolean words_excluded)
{
  SymbType_ptr type = SymbTable_get_var_type(st, var);
  if (type == NULL) return false;
  if (SymbType_is_word(type)) return !words_excluded;
  return SymbType_is_boolean(type) || SymbType_is_enum(type);
}

/* ------------------------------------------------------------------------ */
/* Groups from names                                                         */

VarOrderGroups_ptr Enc_groups_from_ordering_list(BoolEnc_ptr bool_enc, const NodeList_ptr names)
{
  SymbTable_ptr st = BaseEnc_get_symb_table(BASE_ENC(bool_enc));
  ErrorMgr_ptr errmgr = ErrorMgr_get(base_enc_env(BASE_ENC(bool_enc)));
  VarOrderGroups_ptr groups = VarOrderGroups_create();

  for (NodeListIter it = NodeList_get_first_iter(names); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr name = NodeList_get_elem_at(names, it);
    if (!SymbTable_is_symbol_var(st, name)) {
      ErrorMgr_warning_variable_not_declared(errmgr, name);
      continue;
    }
    if (SymbTable_is_symbol_bool_var(st, name)) {
      if (VarOrderGroups_get_var_group(groups, name) == -1) {
        VarOrderGroups_add_var(groups, name, VarOrderGroups_new_group(groups));
      }
      else {
        ErrorMgr_warning_var_appears_twice_in_order_file(errmgr, name);
      }
      continue;
    }
    if (BoolEnc_get_var_encoding(bool_enc, name) == Nil) continue; /* not encoded */
    NodeList_ptr bits = BoolEnc_get_var_bits(bool_enc, name);
    boolean split = false;
    for (NodeListIter b = NodeList_get_first_iter(bits); !NodeListIter_is_end(b) && !split;
         b = NodeListIter_get_next(b)) {
      split = VarOrderGroups_get_var_group(groups, NodeList_get_elem_at(bits, b)) != -1;
    }
    int group = -1;
    for (NodeListIter b = NodeList_get_first_iter(bits); !NodeListIter_is_end(b);
         b = NodeListIter_get_next(b)) {
      node_ptr bit = NodeList_get_elem_at(bits, b);
      if (split || group == -1) group = VarOrderGroups_new_group(groups);
      if (VarOrderGroups_get_var_group(groups, bit) == -1 && !NodeList_belongs_to(names, bit)) {
        VarOrderGroups_add_var(groups, bit, group);
      }
    }
    NodeList_destroy(bits);
  }
  return groups;
}

VarOrderGroups_ptr Enc_read_ordering_file(KavloEnv_ptr env, const char* file_name,
                                          BoolEnc_ptr bool_enc)
{
  if (file_name == NULL || file_name[0] == '\0') return VarOrderGroups_create();
  FILE* file = Utils_file_open_for_reading(file_name);
  if (file == NULL) ErrorMgr_error_file_not_found(ErrorMgr_get(env), file_name);

  /* closes the file and frees the reader also when an error unwinds */
  struct Reading {
    FILE* file;
    ParserOrd_ptr reader;
    ~Reading()
    {
      fclose(file);
      ParserOrd_destroy(reader);
    }
  } reading{file, ParserOrd_create(env)};
  ParserOrd_parse_from_file(reading.reader, file);
  return Enc_groups_from_ordering_list(bool_enc, ParserOrd_get_vars_list(reading.reader));
}
