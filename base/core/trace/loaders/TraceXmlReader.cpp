/* The streaming reader of the trace XML format. */
#include "base/core/trace/loaders/TraceXmlReader.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <string>

#include "base/core/opt/opt.h"
#include "base/core/parser/parser.h"
#include "base/core/parser/symbols.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/node_record.h"
#include "base/core/utils/utils.h"

namespace {

enum XmlTag {
  TAG_COUNTER_EXAMPLE,
  TAG_NODE,
  TAG_STATE,
  TAG_COMBINATORIAL,
  TAG_INPUT,
  TAG_VALUE,
  TAG_LOOPS,
  TAG_RIGID_FUNCTIONS,
  TAG_UNKNOWN
};

const char* const kTagNames[] = {"counter-example", "node", "state", "combinatorial",
                                 "input", "value", "loops", "rigid-functions"};

/* A tag is also known by a leading part of its name ("counter"). */
XmlTag tag_of(const char* name)
{
  const size_t len = strlen(name);
  if (len == 0) return TAG_UNKNOWN;
  for (int t = TAG_COUNTER_EXAMPLE; t < TAG_UNKNOWN; ++t) {
    if (strncmp(kTagNames[t], name, len) == 0) return (XmlTag)t;
  }
  return TAG_UNKNOWN;
}

const size_t kChunk = 32768;

/* An attribute's value: without entity substitution the parser hands an
   escaped "&" over as "&#38;". */
std::string attribute_value(const xmlChar* begin, const xmlChar* end)
{
  const std::string raw((const char*)begin, (size_t)(end - begin));
  std::string value;
  value.reserve(raw.size());
  for (size_t k = 0; k < raw.size(); ++k) {
    if (raw.compare(k, 5, "&#38;") == 0) {
      value += '&';
      k += 4;
    }
    else {
      value += raw[k];
    }
  }
  return value;
}

struct Reader {
  KavloEnv_ptr env;
  StreamMgr_ptr streams;
  TraceXmlSink* sink;
  xmlParserCtxtPtr parser = nullptr;
  int time = 1;
  TraceXmlSection section = TRACE_XML_SECTION_NONE;
  bool collecting = false;
  bool failed = false;
  std::string name;
  std::string text;
  std::vector<int> loops;

  /* Ends the read: the parser stops at once. */
  void fail()
  {
    failed = true;
    xmlStopParser(parser);
  }

  void too_long()
  {
    StreamMgr_print_error(streams, "Text longer than %d characters in XML File\n",
                          TRACE_XML_MAX_TEXT);
    fail();
  }

  /* The step number of a section: a whole decimal number that does not go
     back and does not jump too far ahead. */
  bool read_time(const char* value, int* t)
  {
    errno = 0;
    char* end = nullptr;
    const long v = strtol(value, &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t' || *end == '\n')) ++end;
    const bool number = end != value && *end == '\0' && errno == 0;
    if (!number || v < time || v > INT_MAX || v - time > TRACE_XML_MAX_STEP_SKIP) {
      StreamMgr_print_error(streams, "Invalid time : <%s> detected in XML File\n", value);
      return false;
    }
    *t = (int)v;
    return true;
  }

  void begin(const char* tag, int nattrs, const xmlChar** attrs)
  {
    if (failed) return;
    int t = time;
    name.clear();
    text.clear();
    collecting = false;
    for (int i = 0; i < nattrs; ++i) {
      const char* aname = (const char*)attrs[5 * i];
      const std::string value = attribute_value(attrs[5 * i + 3], attrs[5 * i + 4]);
      switch (tag_of(tag)) {
        case TAG_COUNTER_EXAMPLE:
          if (strncmp(aname, "type", 4) == 0) {
            /* the known trace types, unspecified (-1) to induction sequence (3) */
            errno = 0;
            char* end = nullptr;
            const long type = strtol(value.c_str(), &end, 10);
            if (end == value.c_str() || *end != '\0' || errno != 0 || type < -1 || type > 3) {
              StreamMgr_print_error(streams, "Invalid trace type : <%s> detected in XML File\n",
                                    value.c_str());
              fail();
              return;
            }
            sink->set_type((int)type);
          }
          else if (strncmp(aname, "desc", 4) == 0) sink->set_desc(value.c_str());
          break;
        case TAG_STATE:
        case TAG_COMBINATORIAL:
        case TAG_INPUT:
          if (strncmp(aname, "id", 2) == 0 && !read_time(value.c_str(), &t)) {
            fail();
            return;
          }
          break;
        case TAG_VALUE:
          if (strncmp(aname, "variable", 8) == 0 || strncmp(aname, "function", 8) == 0) {
            if (value.size() > TRACE_XML_MAX_TEXT) {
              too_long();
              return;
            }
            name = value;
          }
          break;
        default:
          break;
      }
    }
    switch (tag_of(tag)) {
      case TAG_COUNTER_EXAMPLE:
      case TAG_NODE:
        break;
      case TAG_STATE:
        section = TRACE_XML_SECTION_STATE;
        break;
      case TAG_COMBINATORIAL:
        section = TRACE_XML_SECTION_COMBINATORIAL;
        break;
      case TAG_INPUT:
        section = TRACE_XML_SECTION_INPUT;
        break;
      case TAG_VALUE:
        collecting = true;
        break;
      case TAG_LOOPS:
        collecting = true;
        section = TRACE_XML_SECTION_LOOPS;
        break;
      case TAG_RIGID_FUNCTIONS:
        section = TRACE_XML_SECTION_RIGID_FUNCTIONS;
        break;
      case TAG_UNKNOWN:
        StreamMgr_print_error(streams, "Invalid TAG : <%s> Encountered in XML File\n", tag);
        fail();
        return;
    }
    while (time < t) {
      ++time;
      if (!sink->next_step()) {
        fail();
        return;
      }
    }
  }

  void end(const char* tag)
  {
    if (failed) return;
    switch (tag_of(tag)) {
      case TAG_COUNTER_EXAMPLE:
      case TAG_NODE:
        break;
      case TAG_STATE:
      case TAG_COMBINATORIAL:
      case TAG_INPUT:
      case TAG_RIGID_FUNCTIONS:
        section = TRACE_XML_SECTION_NONE;
        break;
      case TAG_VALUE:
        collecting = false;
        if (!sink->put_value(section, time, name.c_str(), text.c_str())) fail();
        break;
      case TAG_LOOPS:
        collecting = false;
        read_loops();
        break;
      case TAG_UNKNOWN:
        fail();
        break;
    }
  }

  /* Every piece between commas that reads as a number above 0. */
  void read_loops()
  {
    size_t start = 0;
    while (start <= text.size()) {
      size_t comma = text.find(',', start);
      if (comma == std::string::npos) comma = text.size();
      const std::string piece = text.substr(start, comma - start);
      errno = 0;
      char* end = nullptr;
      const long v = strtol(piece.c_str(), &end, 10);
      if (end != piece.c_str() && v > 0) loops.push_back(v > INT_MAX ? INT_MAX : (int)v);
      start = comma + 1;
    }
  }

  void chars(const char* data, int len)
  {
    if (failed || !collecting) return;
    if (text.size() + (size_t)len > TRACE_XML_MAX_TEXT) {
      too_long();
      return;
    }
    text.append(data, (size_t)len);
  }
};

/* The callbacks run inside the C parser: no error may unwind through it. */
template <typename Body>
void in_callback(Reader* r, Body&& body)
{
  try {
    if (!ErrorMgr_guard(ErrorMgr_get(r->env), body)) r->fail();
  }
  catch (...) {
    r->fail();
  }
}

void on_start(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar*, int,
              const xmlChar**, int nattrs, int, const xmlChar** attrs)
{
  Reader* r = (Reader*)ctx;
  in_callback(r, [&] { r->begin((const char*)localname, nattrs, attrs); });
}

void on_end(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar*)
{
  Reader* r = (Reader*)ctx;
  in_callback(r, [&] { r->end((const char*)localname); });
}

void on_chars(void* ctx, const xmlChar* data, int len)
{
  Reader* r = (Reader*)ctx;
  r->chars((const char*)data, len);
}

/* libxml2's messages are printed by the reader, once, at the end. */
void on_error(void*, xmlErrorPtr) {}

/* Sets "input_file" to the document's name while it lives. */
class InputFileSwap {
 public:
  InputFileSwap(OptsHandler_ptr opts, const char* name) : opts_(opts)
  {
    const char* old = get_input_file(opts);
    had_ = old != nullptr;
    if (had_) saved_ = old;
    set_input_file(opts, name);
  }
  ~InputFileSwap()
  {
    if (had_) set_input_file(opts_, saved_.c_str());
    else reset_input_file(opts_);
  }
  InputFileSwap(const InputFileSwap&) = delete;
  InputFileSwap& operator=(const InputFileSwap&) = delete;

 private:
  OptsHandler_ptr opts_;
  bool had_ = false;
  std::string saved_;
};

bool is_identifier(node_ptr n)
{
  if (n == Nil) return false;
  switch (node_get_type(n)) {
    case ATOM:
      return true;
    case DOT:
      return (node_get_left(n) == Nil || is_identifier(node_get_left(n))) && node_get_right(n) != Nil &&
             (node_get_type(node_get_right(n)) == ATOM || node_get_type(node_get_right(n)) == NUMBER);
    case ARRAY:
      return is_identifier(node_get_left(n)) && node_get_right(n) != Nil;
    case BIT:
    case NFUNCTION: /* a rigid function application */
      return is_identifier(node_get_left(n));
    default:
      return false;
  }
}

}  // namespace

boolean TraceXml_parse_value(KavloEnv_ptr env, const char* name, const char* text,
                             node_ptr* symbol, node_ptr* value)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  const bool set = strchr(text, ',') != nullptr;
  const std::string expr =
      set ? std::string(name) + " in { " + text + " }" : std::string(name) + " = " + text;
  node_ptr tree = Nil;
  int res = 1;
  if (!ErrorMgr_guard(ErrorMgr_get(env),
                      [&] { res = Parser_read_simple_expr_from_string(env, expr.c_str(), &tree); })) {
    res = 1;
  }
  node_ptr body = Nil;
  if (res == 0 && tree != Nil && node_get_type(tree) == SIMPWFF) {
    node_ptr context = node_get_left(tree);
    if (context != Nil && node_get_type(context) == CONTEXT && node_get_left(context) == Nil) body = node_get_right(context);
  }
  const int shape = set ? SETIN : EQUAL;
  if (body == Nil || node_get_type(body) != shape || !is_identifier(node_get_left(body)) || node_get_right(body) == Nil) {
    StreamMgr_print_error(streams, "Invalid value for '%s' : <%s> detected in XML File\n", name, text);
    return false;
  }
  *symbol = node_get_left(body);
  *value = node_get_right(body);
  return true;
}

boolean TraceXmlReader_read(KavloEnv_ptr env, FILE* file, const char* filename,
                            TraceXmlSink* sink)
{
  Reader r;
  r.env = env;
  r.streams = StreamMgr_get(env);
  r.sink = sink;

  xmlSAXHandler sax;
  memset(&sax, 0, sizeof(sax));
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = on_start;
  sax.endElementNs = on_end;
  sax.characters = on_chars;
  sax.serror = on_error;
  r.parser = xmlCreatePushParserCtxt(&sax, &r, nullptr, 0, nullptr);
  if (r.parser == nullptr) return false;
  xmlCtxtUseOptions(r.parser, XML_PARSE_NONET);

  OptsHandler_ptr opts = OptsHandler_get(env);
  /* messages of the expression parser and the type checker name the
     document, without a model line */
  LineNumberGuard line(-1);
  InputFileSwap input_file(opts, filename);
  if (opt_verbose_level_ge(opts, 4)) Logger_log(Logger_get(env), "xml parser ready\n");

  bool ok = true;
  bool io_error = false;
  std::vector<char> chunk(kChunk);
  for (;;) {
    const size_t n = fread(chunk.data(), 1, kChunk, file);
    if (ferror(file)) {
      StreamMgr_print_error(r.streams, "I/O Error occurred while reading file '%s'\n", filename);
      ok = false;
      io_error = true;
      break;
    }
    const bool last = n < kChunk && feof(file);
    const int rc = xmlParseChunk(r.parser, chunk.data(), (int)n, last ? 1 : 0);
    if (rc != 0 || r.failed) {
      ok = false;
      break;
    }
    if (last) break;
  }
  if (ok) {
    bool finished = false;
    in_callback(&r, [&] { finished = sink->finish(r.loops); });
    ok = finished && !r.failed;
  }
  else if (!io_error && !r.failed) {
    xmlErrorPtr err = xmlCtxtGetLastError(r.parser);
    if (err != nullptr && err->message != nullptr) {
      StreamMgr_print_error(r.streams, "At line %d: %s", err->line, err->message);
    }
  }
  if (opt_verbose_level_ge(opts, 4)) Logger_log(Logger_get(env), "xml parser reset\n");
  xmlFreeParserCtxt(r.parser);
  return ok ? true : false;
}
