/* The 81 characters of the stored clause table, one per clause code: the
   printable characters from '#' upwards, without '?' and the backslash. */
#ifndef TESK_SMT_BV_AIGCNFALPHABET_H
#define TESK_SMT_BV_AIGCNFALPHABET_H

namespace tblt {

inline void aig_cnf_alphabet(char out[81])
{
  int n = 0;
  for (int c = '#'; n < 81; ++c) {
    if (c == '?' || c == '\\') continue;
    out[n++] = static_cast<char>(c);
  }
}

}  // namespace tblt

#endif
