/* Empties a hash table of the solver (its entries go with a fresh table). */
#ifndef TESK_SMT_PREPROC_CLEARTABLE_H
#define TESK_SMT_PREPROC_CLEARTABLE_H

namespace tblt {

template <class Table>
inline void clear_table(Table& table)
{
  if (!table.empty()) Table().swap(table);
}

}  // namespace tblt

#endif
