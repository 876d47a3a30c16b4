/* The streaming reader of the trace XML format (root "counter-example").

   The reader walks a document with the libxml2 push parser, in blocks of
   32768 bytes, checks its structure (known elements, growing step numbers,
   bounded names and texts) and hands the pieces to a sink as they come:
   the header, every move to the next step, every value element and, at
   the end, the loopback steps. The trace loader is such a sink; it gives
   the values their meaning over a trace's language.

   Every refusal prints its message on the error stream and ends the read;
   the reader never lets an error of the sink unwind through the parser. */
#ifndef TESK_BASE_CORE_TRACE_LOADERS_TRACEXMLREADER_H
#define TESK_BASE_CORE_TRACE_LOADERS_TRACEXMLREADER_H

#include <stdio.h>

#include <vector>

#include "base/core/node/node.h"
#include "base/core/utils/KavloEnv.h"
#include "base/core/utils/defs.h"

/* Sections of a document, as the loader numbers them. */
enum TraceXmlSection {
  TRACE_XML_SECTION_NONE = -1,
  TRACE_XML_SECTION_STATE = 2,
  TRACE_XML_SECTION_COMBINATORIAL = 3,
  TRACE_XML_SECTION_INPUT = 4,
  TRACE_XML_SECTION_LOOPS = 6,
  TRACE_XML_SECTION_RIGID_FUNCTIONS = 7
};

/* The longest name (attribute "variable" or "function") and the longest
   text that one value element or the loops element may hold. */
#define TRACE_XML_MAX_TEXT 16381

/* The farthest a section may jump ahead of the step before it: the steps
   in between are appended empty. */
#define TRACE_XML_MAX_STEP_SKIP 100000

/* Receives the pieces of a document in reading order. A false result
   refuses the piece (the sink printed why) and ends the read. */
class TraceXmlSink {
 public:
  virtual ~TraceXmlSink() {}
  virtual void set_type(int type) = 0;
  virtual void set_desc(const char* desc) = 0;
  /* The document moved on by one step: the current step becomes its next
     step, appended when missing. */
  virtual bool next_step() = 0;
  /* One value element: its section, the current step number (from 1), the
     name of its symbol or function application and its text. */
  virtual bool put_value(TraceXmlSection section, int time, const char* name,
                         const char* text) = 0;
  /* The end of the document: the loopback steps in reading order. */
  virtual bool finish(const std::vector<int>& loops) = 0;
};

/* Reads the whole document from the open file (named filename in
   messages) into the sink. True when the document was read to its end and
   the sink took every piece. */
boolean TraceXmlReader_read(KavloEnv_ptr env, FILE* file, const char* filename,
                            TraceXmlSink* sink);

/* The expression that a value element stands for: "name = text", or
   "name in { text }" when the text holds a ",". It must parse to exactly
   that shape, an identifier on the left (a name, a dotted name, an array
   element or a bit selection of one) and the value or set on the right;
   anything else is refused with a message naming the element. On success
   *symbol and *value are the two sides (nodes of the parse tree). */
boolean TraceXml_parse_value(KavloEnv_ptr env, const char* name, const char* text,
                             node_ptr* symbol, node_ptr* value);

#endif
