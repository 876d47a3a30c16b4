/* The XML dumper: every dump is a well-formed document (read back with
   libxml2) with the elements of the hierarchy. */
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "base/core/hrc/dumpers/HrcDumperXml.h"
#include "base/core/hrc/dumpers/HrcDumper_private.h"
#include "base/core/hrc/tests/hrc_fixture.h"

namespace {

/* A parsed document with XPath queries in the hierarchy namespace (prefix
   h). */
class XmlDoc {
 public:
  explicit XmlDoc(const std::string& text)
  {
    doc_ = xmlReadMemory(text.data(), (int)text.size(), "dump.xml", NULL,
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc_ != NULL) {
      ctx_ = xmlXPathNewContext(doc_);
      xmlXPathRegisterNs(ctx_, BAD_CAST "h", BAD_CAST HRC_XML_NAMESPACE);
    }
  }
  ~XmlDoc()
  {
    if (ctx_ != NULL) xmlXPathFreeContext(ctx_);
    if (doc_ != NULL) xmlFreeDoc(doc_);
  }
  bool ok() const { return doc_ != NULL; }

  int count(const char* path) { return (int)eval_number(std::string("count(") + path + ")"); }
  std::string text(const char* path)
  {
    xmlXPathObjectPtr res = xmlXPathEvalExpression(BAD_CAST(std::string("string(") + path + ")").c_str(), ctx_);
    std::string s = res != NULL && res->stringval != NULL ? (const char*)res->stringval : "<none>";
    xmlXPathFreeObject(res);
    return s;
  }
  std::string root_name() const { return (const char*)xmlDocGetRootElement(doc_)->name; }

 private:
  double eval_number(const std::string& expr)
  {
    xmlXPathObjectPtr res = xmlXPathEvalExpression(BAD_CAST expr.c_str(), ctx_);
    const double v = res != NULL ? res->floatval : -1;
    xmlXPathFreeObject(res);
    return v;
  }
  xmlDocPtr doc_ = NULL;
  xmlXPathContextPtr ctx_ = NULL;
};

using HrcXmlTest = HrcTest;

const char* const model =
    "MODULE counter(enable, limit)\n"
    "VAR c : 0..15;\n"
    "DEFINE wrap := c >= limit & enable;\n"
    "ASSIGN init(c) := 0; next(c) := wrap ? 0 : c + 1;\n"
    "JUSTICE enable;\n"
    "COMPASSION (enable, wrap);\n"
    "MODULE idle\n"
    "MODULE main\n"
    "IVAR go : boolean;\n"
    "VAR a : counter(go, 3); z : idle; w : unsigned word[3];\n"
    "    sh : 0 .. 1 << 2;\n"
    "FROZENVAR f : boolean;\n"
    "CONSTANTS on, off;\n"
    "INIT w < 0ud3_2;\n"
    "INVAR a.c < 10 | f;\n"
    "TRANS next(f) = f;\n"
    "LTLSPEC NAME live := G F a.wrap;\n"
    "CTLSPEC AG (w != 0ud3_7);\n"
    "INVARSPEC a.c <= 15;\n";

TEST_F(HrcXmlTest, DocumentOfAModel)
{
  build_from_model(hierarchy(), model);
  XmlDoc doc(dump(HDF_XML));
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ("ZdlHRC", doc.root_name());
  EXPECT_EQ(3, doc.count("/h:ZdlHRC/h:Modules/h:Module"));
  EXPECT_EQ(0, doc.count("//h:CompilerInfo"));

  /* main first, at the line of its MODULE */
  EXPECT_EQ("main", doc.text("/h:ZdlHRC/h:Modules/h:Module[1]/h:name"));
  EXPECT_EQ("8", doc.text("/h:ZdlHRC/h:Modules/h:Module[1]/@lineno"));
  EXPECT_EQ("a", doc.text("//h:ModInstance[1]/h:name"));
  EXPECT_EQ("counter", doc.text("//h:ModInstance[1]/h:type"));
  EXPECT_EQ(2, doc.count("//h:ModInstance[1]/h:ActualParameters/h:value"));
  EXPECT_EQ("10", doc.text("//h:ModInstance[1]/@lineno"));
  /* an instance without parameters still has the element */
  EXPECT_EQ(1, doc.count("//h:ModInstance[h:name='z']/h:ActualParameters"));
  EXPECT_EQ(0, doc.count("//h:ModInstance[h:name='z']/h:ActualParameters/*"));

  EXPECT_EQ("unsigned word[3]", doc.text("//h:StateVars/h:Var[h:name='w']/h:type"));
  EXPECT_EQ("0 .. 1 << 2", doc.text("//h:StateVars/h:Var[h:name='sh']/h:type"));
  EXPECT_EQ("go", doc.text("//h:InputVars/h:Var/h:name"));
  EXPECT_EQ("f", doc.text("//h:FrozenVars/h:Var/h:name"));
  EXPECT_EQ(2, doc.count("//h:Constants/h:Constant"));
  EXPECT_EQ("w < 0ud3_2", doc.text("//h:Constraints/h:Init/h:expr"));
  EXPECT_EQ("(a.c < 10 | f)", doc.text("//h:Constraints/h:Invar/h:expr"));
  EXPECT_EQ(1, doc.count("//h:Constraints/h:Trans"));

  /* specifications: CTL, LTL, invariant; no name gives an empty name */
  EXPECT_EQ("CTL", doc.text("//h:Specs/h:Spec[1]/h:proptype"));
  EXPECT_EQ("", doc.text("//h:Specs/h:Spec[1]/h:name"));
  EXPECT_EQ("live", doc.text("//h:Specs/h:Spec[2]/h:name"));
  EXPECT_EQ("LTL", doc.text("//h:Specs/h:Spec[2]/h:proptype"));
  EXPECT_EQ("INVAR", doc.text("//h:Specs/h:Spec[3]/h:proptype"));
  EXPECT_EQ("a.c <= 15", doc.text("//h:Specs/h:Spec[3]/h:expr"));
  EXPECT_EQ("19", doc.text("//h:Specs/h:Spec[3]/@lineno"));

  /* the module with parameters, assignments and fairness */
  EXPECT_EQ(2, doc.count("//h:Module[h:name='counter']/h:FormalParameters/h:FormalParameter"));
  EXPECT_EQ("(c >= limit & enable)", doc.text("//h:Define[h:name='wrap']/h:body"));
  EXPECT_EQ("0", doc.text("//h:InitAssign[h:name='c']/h:value"));
  EXPECT_EQ("4", doc.text("//h:NextAssign/@lineno"));
  EXPECT_EQ("enable", doc.text("//h:Fairness/h:Justice/h:expr"));
  EXPECT_EQ("wrap", doc.text("//h:Fairness/h:Compassion/h:expr2"));
  /* an empty module is a name alone */
  EXPECT_EQ(1, doc.count("//h:Module[h:name='idle']/*"));
}

TEST_F(HrcXmlTest, NamesTypesAndTextsAreEscaped)
{
  /* a hand-made hierarchy with names a printer writes as they are */
  HrcNode_ptr root = hierarchy();
  HrcNode_set_name(root, atom("top<&>"));
  HrcNode_ptr c = HrcNode_create(env);
  HrcNode_set_name(c, atom("m<1>"));
  HrcNode_set_instance_name(c, atom("i&j"));
  HrcNode_attach_child(root, c);
  HrcNode_add_state_variable(root, cons(atom("v\"'"), find(SCALAR, cons(atom("<a>"), Nil))));
  HrcNode_add_invar_expr(root, expr("x < 3 & y > 2"));

  for (boolean suffix : {false, true}) {
    XmlDoc doc(dump(HDF_XML, suffix));
    ASSERT_TRUE(doc.ok());
    EXPECT_EQ("top<&>", doc.text("/h:ZdlHRC/h:Modules/h:Module[1]/h:name"));
    EXPECT_EQ(std::string("m<1>") + (suffix ? "_hrc" : ""),
              doc.text("/h:ZdlHRC/h:Modules/h:Module[2]/h:name"));
    EXPECT_EQ(std::string("m<1>") + (suffix ? "_hrc" : ""), doc.text("//h:ModInstance/h:type"));
    EXPECT_EQ("i&j", doc.text("//h:ModInstance/h:name"));
    EXPECT_EQ("v\"'", doc.text("//h:Var/h:name"));
    EXPECT_EQ("{<a>}", doc.text("//h:Var/h:type"));
    EXPECT_EQ("(x < 3 & y > 2)", doc.text("//h:Invar/h:expr"));
  }
}

TEST_F(HrcXmlTest, SyntaxErrors)
{
  HrcNode_set_name(hierarchy(), atom("main"));
  EXPECT_EQ(Nil, read_model("MODULE main\nVAR x : boolean;\nINIT x & < 3;\n"));
  take_err();
  XmlDoc doc(dump(HDF_XML));
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ(1, doc.count("/h:ZdlHRC/h:CompilerInfo/h:SyntaxErrors/h:Error"));
  EXPECT_EQ("3", doc.text("//h:Error/h:lineno"));
  EXPECT_EQ("<", doc.text("//h:Error/h:token"));
  const std::string file = first_error_file();
  EXPECT_EQ(file == "stdin" ? "" : file, doc.text("//h:Error/h:filename"));
  EXPECT_EQ("syntax error", doc.text("//h:Error/h:message"));
}

/* Texts of errors come from the input: markup and control characters
   still give a well-formed document. */
TEST_F(HrcXmlTest, ErrorTextsAreEscaped)
{
  char* buf = nullptr;
  size_t len = 0;
  HrcDumper_ptr dumper = HrcDumperXml_create(env, open_memstream(&buf, &len));
  HrcDumperInfo info = HrcDumperInfo();
  info.stage = HRC_STAGE_BEGIN | HRC_STAGE_END;
  info.error_filename = "a&b<c>.zdl";
  info.error_lineno = 12;
  info.error_token = "\x01]]>\x1f";
  info.error_message = "bad \"thing\"\tnear '<'";
  hrc_dumper_print(dumper, "<r>");
  HrcDumper_dump_snippet(dumper, HDS_ERROR, &info);
  hrc_dumper_print(dumper, "</r>");
  HrcDumper_destroy(dumper);
  XmlDoc doc(std::string(buf, len));
  free(buf);
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ("a&b<c>.zdl", doc.text("/r/Error/filename"));
  EXPECT_EQ("12", doc.text("/r/Error/lineno"));
  EXPECT_EQ("?]]>?", doc.text("/r/Error/token"));
  EXPECT_EQ("bad \"thing\"\tnear '<'", doc.text("/r/Error/message"));
}

TEST_F(HrcXmlTest, WithoutIndentationTheDocumentIsOneLine)
{
  build_from_model(hierarchy(), model);
  const std::string text = dump(HDF_XML, false, false);
  EXPECT_EQ(std::string::npos, text.find('\n'));
  XmlDoc doc(text);
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ(3, doc.count("//h:Module"));
}

TEST_F(HrcXmlTest, CommentsAreWellFormed)
{
  char* buf = nullptr;
  size_t len = 0;
  HrcDumper_ptr dumper = HrcDumperXml_create(env, open_memstream(&buf, &len));
  hrc_dumper_print(dumper, "<r>");
  dumper->dump_comment(dumper, "a -- b --- <c> -");
  hrc_dumper_print(dumper, "</r>");
  HrcDumper_destroy(dumper);
  const std::string text(buf, len);
  free(buf);
  EXPECT_EQ(0u, text.find("<r><!-- "));
  XmlDoc doc(text);
  ASSERT_TRUE(doc.ok()) << text;
}

}  // namespace
