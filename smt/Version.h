/* The solver's name, version banner, authors and legal notice. */
#ifndef TESK_SMT_VERSION_H
#define TESK_SMT_VERSION_H

#include <string>

namespace tblt {

/* "Tamblet5 version <revision> (<date> <time>, gmp <x.y.z>, gcc <x.y.z>,
   64-bit)", without a newline; every value is fixed when the solver is
   built. */
std::string get_version();
std::string get_name();
std::string get_authors();
std::string get_notice();

}  // namespace tblt

#endif
