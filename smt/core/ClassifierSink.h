/* The clause sink of the solver environment's CNF conversion
   (Environment::ClassifierSink) lives with the environment. */
#ifndef TESK_SMT_CORE_CLASSIFIERSINK_H
#define TESK_SMT_CORE_CLASSIFIERSINK_H

#include "smt/env/Environment.h"

#endif
