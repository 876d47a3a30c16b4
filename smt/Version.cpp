#include "smt/Version.h"

#include <gmp.h>

#include <sstream>

/* The revision of the sources and its commit time, written by the build
   (smt/revision.cmake) and rewritten only when the revision changes. */
#include "smt/BuildRevision.h"

#ifndef TBLT_BUILD_DATE
#define TBLT_BUILD_DATE __DATE__
#define TBLT_BUILD_TIME __TIME__
#endif

namespace tblt {

std::string get_version()
{
  std::ostringstream out;
  out << "Tamblet5"
      << " version " << TBLT_REVISION << " (" << TBLT_BUILD_DATE << " " << TBLT_BUILD_TIME
      << ", gmp " << static_cast<int>(__GNU_MP_VERSION) << "."
      << static_cast<int>(__GNU_MP_VERSION_MINOR) << "."
      << static_cast<int>(__GNU_MP_VERSION_PATCHLEVEL) << ", gcc "
      << static_cast<int>(__GNUC__) << "." << static_cast<int>(__GNUC_MINOR__) << "."
      << static_cast<int>(__GNUC_PATCHLEVEL__) << ", 64-bit"
      << ")";
  return out.str();
}

std::string get_name() { return "Tamblet5"; }

std::string get_authors() { return "The Tamblet5 development team."; }

std::string get_notice()
{
  return "Tamblet5 is part of Tesk, a runtime-verification tool built on model checking.\n"
         "Copyright (C) 2025-2026 the Tesk developers. All rights reserved.\n"
         "Tamblet5 is made available as part of Tesk and may be used, copied and "
         "modified only together with Tesk and under the terms of the licence that "
         "comes with it. It is provided \"as is\", without any warranty of any kind, "
         "express or implied, including the warranties of merchantability and fitness "
         "for a particular purpose.\n"
         "See the licence of Tesk for the terms.\n";
}

}  // namespace tblt
