/* The hierarchy flattener: turns a module hierarchy (HrcNode tree) back
   into the compiler's flat form. It declares the symbols of every module
   instance in a layer of the symbol table and gathers every instance's
   constraints, assignments and specifications, placed in the instance's
   context, into a FlatHierarchy that the compiler then completes. A
   flattener is used once, then destroyed. */
#ifndef TESK_BASE_CORE_COMPILE_HRCFLATTENER_H
#define TESK_BASE_CORE_COMPILE_HRCFLATTENER_H

#include <stdio.h>

#include "base/core/utils/KavloEnv.h"
#include "base/core/compile/FlatHierarchy.h"
#include "base/core/compile/symb_table/SymbLayer.h"
#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/hrc/HrcNode.h"
#include "base/core/utils/defs.h"


typedef struct HrcFlattener_TAG* HrcFlattener_ptr;
#define HRC_FLATTENER(x) ((HrcFlattener_ptr)(x))
#define HRC_FLATTENER_CHECK_INSTANCE(x) core_assert(HRC_FLATTENER(x) != NULL)

/* Without a layer, the layer "model" is created in the class "Model Class",
   which becomes the default class. */
HrcFlattener_ptr HrcFlattener_create(const KavloEnv_ptr env, HrcNode_ptr root, SymbTable_ptr st,
                                     SymbLayer_ptr layer);
/* The flat hierarchy is left to whoever took it. */
void HrcFlattener_destroy(HrcFlattener_ptr self);

/* Declares the symbols and builds the flat hierarchy. */
void HrcFlattener_flatten_hierarchy(HrcFlattener_ptr self);
/* Declares the symbols only. */
void HrcFlattener_populate_symb_table(HrcFlattener_ptr self);
/* Symbols already declared in the table are left alone. */
void HrcFlattener_skip_declared_symbols(HrcFlattener_ptr self);
/* Writes the flat hierarchy as the model "MODULE main" with the layers of
   the table's default class (the flattener's layer when the table has no
   default class), every expression flattened. Writing before
   HrcFlattener_flatten_hierarchy is an internal error. */
void HrcFlattener_write_flattened_model(HrcFlattener_ptr self, FILE* out);

/* Null before HrcFlattener_flatten_hierarchy. */
FlatHierarchy_ptr HrcFlattener_get_flat_hierarchy(const HrcFlattener_ptr self);
SymbTable_ptr HrcFlattener_get_symbol_table(const HrcFlattener_ptr self);
SymbLayer_ptr HrcFlattener_get_layer(const HrcFlattener_ptr self);

/* The flat hierarchy of the module hierarchy, owned by the caller. */
FlatHierarchy_ptr Hrc_flatten_hierarchy(const KavloEnv_ptr env, HrcNode_ptr root,
                                        SymbTable_ptr st, SymbLayer_ptr layer);

#endif
