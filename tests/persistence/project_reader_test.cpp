// The project reader keeps only what a load asks for; for any file it must
// read exactly what the general profile document reads.

#include "persistence/project_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "persistence/document_reading.h"
#include "persistence/project_bytes.h"

namespace kavrin::testing {
namespace {

// Each case reads the same bytes through ProjectReader and through DocumentReading, and
// readsAsDocument compares the two readings, with 100 as its last argument.
TEST(ProjectReaderTest, ReadsWhatTheDocumentReads) {
  const std::u16string long300(300, u'n');
  // Step 70000 lies beyond 16 bits, and Count 4 runs past the Index keys of most cases, so the cut
  // step and the empty trailing rows are compared too.
  const std::u16string main = u"[Main]\r\nCurrentPath=/p\r\nFormat=F/i\r\nStep=70000\r\nCount=4\r\n";
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The cases cover names in other case and repeated, sections met twice, odd lines, every kind of
  // line end, numbers with signs and junk, 8-bit and UTF-8 files, and files cut short, one of them
  // after a whole unit and one not.
  const Case cases[] = {
      {"plain", projectBytes(main + u"[Index]\r\n0=a\r\n1=b\r\n[a]\r\nOldName=x\r\nPreview=y\r\nResult=OK\r\n"
                                    u"SourcePath=/s/x\r\n[b]\r\nOldName=z\r\n")},
      {"sections and keys in other case, the first one counts",
       projectBytes(u"[MAIN]\r\ncurrentpath=/first\r\nCURRENTPATH=/second\r\ncount=3\r\n[index]\r\n0=Row\r\n"
                    u"1=ROW\r\n[row]\r\noldname=one\r\nOLDNAME=two\r\n[ROW]\r\nPreview=joined\r\n")},
      {"a section seen again takes its later keys",
       projectBytes(main + u"[Index]\r\n0=a\r\n[a]\r\nOldName=x\r\n[Main]\r\nFormat=late\r\nDestination=/d\r\n"
                           u"[a]\r\nOldName=ignored\r\nResult=late\r\n[Index]\r\n1=a\r\n2=c\r\n")},
      {"rows named like Main and Index",
       projectBytes(main + u"OldName=main's\r\n[Index]\r\n0=main\r\n1=INDEX\r\n2=Index\r\nPreview=index's\r\n")},
      {"names cut to 259 characters",
       projectBytes(main + u"[Index]\r\n0=" + long300 + u"\r\n[" + long300.substr(0, 259) + u"]\r\nOldName=" +
                    long300 + u"\r\n")},
      {"odd lines", projectBytes(main + u"[Index]\r\n;0=comment\r\n0\r\n=empty key\r\n0=a=b\r\n1=[x]y]\r\n"
                                        u"[a=b]\r\nOldName=eq\r\n[[x]y]\r\nOldName=brackets\r\n[no end\r\n")},
      {"keys before any section and a key as the first line",
       kMark + le(u"Count=5\r\nFormat=x\r\n[Main]\r\nFormat=y\r\nCount=1\r\n[Index]\r\n0=r\r\n")},
      {"line ends of every kind and zero characters",
       kMark + le(u"h\r[Main]\nFormat=a") + kZero + le(u"Count=2\n\r[Index]\r\n0=a\n1=b\r[a]\nOldName=1")},
      {"Count beyond the keys", projectBytes(u"[Main]\r\nFormat=f\r\nCount=2147483647\r\n[Index]\r\n0=a\r\n")},
      {"negative and odd numbers",
       projectBytes(u"[Main]\r\nFormat=f\r\nCount=-3\r\nType= +12x\r\nUndo=\t-7\r\nStep=-32769\r\n")},
      {"no mark, 8-bit", std::string("[Main]\r\nFormat=\xE9t\xE9\r\nCount=1\r\n[Index]\r\n0=\xC4\r\n")},
      {"UTF-8 with mark", std::string("\xEF\xBB\xBF[Main]\r\nFormat=\xC3\xA9\r\nCount=1\r\n[Index]\r\n0=a\r\n")},
      {"empty", std::string()},
      {"cut short", projectBytes(main + u"[Index]\r\n0=a\r\n[a]\r\nOldName=x").substr(0, 157)},
      {"cut short after a whole unit", projectBytes(main + u"[Index]\r\n0=a\r\n[a]\r\nOldName=xy").substr(0, 158)},
      {"the mark alone", kMark},
      {"half a mark", std::string("\xFF")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made once per case, the document reading is the reference for both checks.
    const DocumentReading document(c.bytes);
    // This check reads the test's own string; the next reads the same bytes through asFile.
    EXPECT_TRUE(readsAsDocument(ProjectReader(c.bytes), document, 100));
    // Read where the file lies, when it is UTF-16LE.
    EXPECT_TRUE(readsAsDocument(ProjectReader(asFile(c.bytes)), document, 100));
  }
}

}  // namespace
}  // namespace kavrin::testing
