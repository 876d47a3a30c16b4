/* Package-private helpers of the model reports. */
#ifndef TESK_BASE_CORE_COMPILE_COMPILEREPORTINT_H
#define TESK_BASE_CORE_COMPILE_COMPILEREPORTINT_H

#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/utils/array.h"

/* Calls fn(variable) for the state, input and frozen variables of each
   layer of the default layer class, layers in class order, variables in
   declaration order. */
template <typename Fn>
void compile_report_foreach_var(const SymbTable_ptr st, Fn&& fn)
{
  array_t* layer_names = SymbTable_get_class_layer_names(st, NULL);
  for (int i = 0; layer_names != NULL && i < array_n(layer_names); ++i) {
    SymbLayer_ptr layer = SymbTable_get_layer(st, array_fetch(const char*, layer_names, i));
    if (layer == NULL) continue;
    SymbTableIter iter;
    for (SymbLayer_gen_iter(layer, &iter, SYMB_KIND_VARS); !SymbLayer_iter_is_end(layer, &iter);
         SymbLayer_iter_next(layer, &iter)) {
      fn(SymbLayer_iter_get_symbol(layer, &iter));
    }
  }
}

#endif
