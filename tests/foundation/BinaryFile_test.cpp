#include "foundation/BinaryFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exif/LogWatch.h"
#include "foundation/Endian.h"
#include "foundation/ErrorMsg.h"
#include "foundation/MemoryFile.h"
#include "foundation/NativePath.h"
#include "support/TestSupport.h"

namespace {

using testsupport::Internal;

// Both implementations of the primitives must behave alike; each case runs on a disk file and on
// a memory file holding the same bytes.
struct Backend {
  const char* name;
  std::function<std::unique_ptr<cBinaryFileBase>(const std::string& bytes, u32 mode)> open;
};

std::unique_ptr<cBinaryFileBase> OpenDisk(const std::string& bytes, u32 mode) {
  const std::string path = testsupport::MakeTempDir("binfile") + "/f.bin";
  testsupport::WriteFile(path, bytes);
  return std::make_unique<cBinaryFile>(Internal(path), mode);
}

std::unique_ptr<cBinaryFileBase> OpenMemory(const std::string& bytes, u32 mode) {
  return std::make_unique<cMemoryFile>(bytes, mode);
}

const Backend kBackends[] = {{"disk", OpenDisk}, {"memory", OpenMemory}};

TEST(BinaryFile, ShortReadAnswersWhatCameReportsAndKeepsPosition) {
  for (const Backend& b : kBackends) {
    SCOPED_TRACE(b.name);
    auto f = b.open("0123456789", cBinaryFileBase::kModeRead);
    ASSERT_TRUE(f->IsOpen());
    ASSERT_EQ(f->Seek(6), 0);
    cLogWatch log;
    char buf[10];
    EXPECT_EQ(f->Read(buf, 10), 4);
    EXPECT_EQ(f->Position(), 6u);
    EXPECT_TRUE(log.Saw("Error in BinFile: File read"));
    // The next read still starts where the position says.
    EXPECT_EQ(f->Read(buf, 2), 2);
    EXPECT_EQ(std::string(buf, 2), "67");
  }
}

TEST(BinaryFile, SeekToSizeSetsAtEndOnlyWithoutWriteAccess) {
  struct Case {
    u32 mode;
    bool at_end;
  };
  const Case cases[] = {{cBinaryFileBase::kModeRead, true}, {cBinaryFileBase::kModeReadWrite, false}};
  for (const Backend& b : kBackends) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(b.name) + " mode " + std::to_string(c.mode));
      auto f = b.open("abcd", c.mode);
      ASSERT_EQ(f->Seek(4), 0);
      EXPECT_EQ(f->IsAtEnd(), c.at_end);
      ASSERT_EQ(f->Seek(1), 0);
      EXPECT_FALSE(f->IsAtEnd());
    }
  }
}

TEST(BinaryFile, ReadUntilStopsJustAfterTheDelimiter) {
  struct Case {
    const char* bytes;
    u32 maximum;
    i32 count;
    u32 position;
  };
  const Case cases[] = {
      {"ab\ncd", 10, 3, 3},  // delimiter inside: position just after it
      {"ab\n", 10, 3, 3},    // delimiter as the last byte read
      {"abcd", 10, 4, 4},    // no delimiter: the whole count
      {"abcdef", 3, 3, 3},   // the maximum limits the read
  };
  for (const Backend& b : kBackends) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(b.name) + " " + c.bytes);
      auto f = b.open(c.bytes, cBinaryFileBase::kModeRead);
      u8 buf[16];
      EXPECT_EQ(f->ReadUntil(buf, '\n', c.maximum), c.count);
      EXPECT_EQ(f->Position(), c.position);
    }
  }
}

TEST(BinaryFile, ZeroByteReadAtTheEndSetsAtEnd) {
  for (const Backend& b : kBackends) {
    SCOPED_TRACE(b.name);
    auto f = b.open("", cBinaryFileBase::kModeRead);
    ASSERT_TRUE(f->IsOpen());
    EXPECT_EQ(f->Size(), 0u);
    u8 buf[4];
    EXPECT_EQ(f->ReadUntil(buf, 0, 4), 0);
    EXPECT_TRUE(f->IsAtEnd());
  }
}

TEST(BinaryFile, ReadUntilWideCountsCharacters) {
  for (const Backend& b : kBackends) {
    SCOPED_TRACE(b.name);
    auto f = b.open(std::string("a\0b\0\n\0c\0", 8), cBinaryFileBase::kModeRead);
    char16_t buf[8];
    EXPECT_EQ(f->ReadUntilWide(buf, u'\n', 8), 3);
    EXPECT_EQ(std::u16string(buf, 3), u"ab\n");
    EXPECT_EQ(f->Position(), 6u);
    EXPECT_EQ(f->ReadUntilWide(buf, u'\n', 8), 1);
    EXPECT_EQ(buf[0], u'c');
  }
}

TEST(BinaryFile, ReadAllTextDecodesUtf8DropsMarkAndZerosAndCloses) {
  struct Case {
    std::string bytes;
    std::u16string text;
  };
  std::string long_text;  // multi-byte characters across every read boundary
  std::u16string long_expected;
  for (int i = 0; i < 3000; ++i) {
    long_text += "\xC3\xA9";
    long_expected += u'\u00E9';
  }
  const Case cases[] = {
      {"\xEF\xBB\xBFhello", u"hello"},
      {std::string("a\0b", 3), u"ab"},
      {"gr\xC3\xBC\xC3\x9F", u"gr\u00FC\u00DF"},
      {long_text, long_expected},
  };
  for (const Backend& b : kBackends) {
    for (const Case& c : cases) {
      SCOPED_TRACE(b.name);
      auto f = b.open(c.bytes, cBinaryFileBase::kModeRead);
      std::u16string out;
      EXPECT_EQ(f->ReadAllText(out), static_cast<i32>(c.text.size()));
      EXPECT_EQ(out, c.text);
      EXPECT_FALSE(f->IsOpen());
    }
  }
}

TEST(BinaryFile, WriteTextForms) {
  for (const Backend& b : kBackends) {
    SCOPED_TRACE(b.name);
    auto f = b.open("", cBinaryFileBase::kModeCreate);
    ASSERT_TRUE(f->IsOpen());
    std::basic_ostringstream<char16_t> stream;
    stream << u"S";
    f->WriteText(u"A");
    f->WriteText("bc");
    f->WriteText(std::u16string(u"\u20AC"));
    f->WriteText(stream);
    EXPECT_EQ(f->Size(), 2u + 2u + 2u + 2u);
    // Mode 2 files are write-only on disk: the size tells there, the bytes in memory.
    if (auto* m = dynamic_cast<cMemoryFile*>(f.get())) {
      EXPECT_EQ(m->View(), std::string("A\0bc\xAC\x20S\0", 8));
    }
  }
}

TEST(BinaryFile, ClosedFileAnswersFailureWithoutReport) {
  cMemoryFile f("abc", cBinaryFileBase::kModeReadWrite);
  ASSERT_EQ(f.Close(), 0);
  EXPECT_EQ(f.Flags(), 0u);
  const u32 reported = ErrorReporter().ReportedCount();
  u8 buf[2] = {};
  EXPECT_EQ(f.Write(buf, 2), rc::kFail);
  EXPECT_EQ(f.Read(buf, 2), rc::kFail);
  EXPECT_EQ(f.Seek(0), rc::kFail);
  EXPECT_EQ(f.Close(), rc::kFail);
  EXPECT_EQ(ErrorReporter().ReportedCount(), reported);
  EXPECT_EQ(NoFile().Read(buf, 1), rc::kFail);
  EXPECT_EQ(NoFile().Write(buf, 1), rc::kFail);
  EXPECT_EQ(NoFile().Close(), rc::kFail);
}

TEST(BinaryFile, ModesOnAnExistingFile) {
  const std::string dir = testsupport::MakeTempDir("binmode");
  const std::string path = dir + "/x.bin";
  testsupport::WriteFile(path, "hello");
  {
    cBinaryFile f(Internal(path), cBinaryFileBase::kModeReadWrite);
    ASSERT_TRUE(f.IsOpen());
    EXPECT_EQ(f.Size(), 5u);
    EXPECT_EQ(f.Write("J", 1), 1);
  }
  EXPECT_EQ(testsupport::ReadFile(path), "Jello") << "mode 3 overwrites in place";
  {
    std::unique_ptr<cBinaryFile> f(OpenForWriting(Internal(path)));
    ASSERT_TRUE(f->IsOpen());
    EXPECT_EQ(f->Size(), 0u);
  }
  EXPECT_EQ(testsupport::ReadFile(path), "") << "mode 2 replaces the file";
}

TEST(BinaryFile, OpenForWritingCreatesTheFolderFromAnInternalPath) {
  const std::string dir = testsupport::MakeTempDir("binfolder");
  const std::u16string internal = Internal(dir) + u"\\sub\\deeper\\out.bin";
  std::unique_ptr<cBinaryFile> f(OpenForWriting(internal));
  ASSERT_TRUE(f->IsOpen());
  EXPECT_EQ(f->Write("xyz", 3), 3);
  EXPECT_EQ(f->Position(), 3u);
  EXPECT_EQ(f->Size(), 3u);
  f->Close();
  EXPECT_EQ(testsupport::ReadFile(dir + "/sub/deeper/out.bin"), "xyz");
}

TEST(BinaryFile, ReadingAMissingFileCreatesNothing) {
  const std::string path = testsupport::MakeTempDir("binmissing") + "/absent.jpg";
  std::unique_ptr<cBinaryFile> f(OpenForReading(Internal(path)));
  EXPECT_FALSE(f->IsOpen());
  u8 b;
  EXPECT_EQ(f->Read(&b, 1), rc::kFail);
  EXPECT_FALSE(testsupport::FileExists(path));
}

TEST(BinaryFile, FailedWriteKeepsPositionAndSize) {
  cMemoryFile f;
  f.SetWriteLimit(4);
  cLogWatch log;
  EXPECT_EQ(f.Write("abc", 3), 3);
  EXPECT_EQ(f.Write("def", 3), 3) << "the count is answered even when the write failed";
  EXPECT_EQ(f.Position(), 3u);
  EXPECT_EQ(f.Size(), 3u);
  EXPECT_TRUE(log.Saw("Error in BinFile: File write"));
}

TEST(MemoryFile, WriteAfterSeekBeyondTheEndFillsWithZeros) {
  cMemoryFile f;
  ASSERT_EQ(f.Seek(4), 0);
  f.Write("x", 1);
  EXPECT_EQ(f.View(), std::string("\0\0\0\0x", 5));
  EXPECT_EQ(f.SeekRelative(-10), rc::kFail);
  EXPECT_EQ(f.Position(), 5u);
}

TEST(MemoryFile, BorrowedBytesSeekAndReadAsTheFileOnDisk) {
  const std::string bytes = "0123456789";
  auto disk = OpenDisk(bytes, cBinaryFileBase::kModeRead);
  cMemoryFile borrowed(cMemoryFile::sBorrowed{}, reinterpret_cast<const u8*>(bytes.data()),
                       static_cast<u32>(bytes.size()), u"head");
  EXPECT_EQ(borrowed.View().data(), bytes.data()) << "the bytes are read where they are, not copied";
  // The same steps on both; a seek beyond the end succeeds and the read there comes short.
  auto steps = [](cBinaryFileBase& f) {
    std::vector<i64> seen;
    char buf[8] = {};
    seen.push_back(f.Seek(20));
    seen.push_back(f.Read(buf, 2));
    seen.push_back(f.Seek(10));
    seen.push_back(f.IsAtEnd());
    seen.push_back(f.Seek(3));
    seen.push_back(f.Read(buf, 4));
    seen.push_back(std::string(buf, 4) == "3456");
    seen.push_back(f.Position());
    seen.push_back(f.Size());
    seen.push_back(f.Write("x", 1));
    seen.push_back(f.Size());
    return seen;
  };
  cLogWatch log;
  const std::vector<i64> on_disk = steps(*disk);
  EXPECT_EQ(steps(borrowed), on_disk);
  EXPECT_EQ(on_disk[0], 0) << "the seek beyond the end succeeds";
  EXPECT_EQ(on_disk[1], 0) << "the read there comes short";
  EXPECT_TRUE(log.Saw("Error in BinFile: File read"));
  EXPECT_EQ(borrowed.View(), bytes);
}

TEST(Endian, ReadsAndWritesBothOrders) {
  struct Case {
    u8 bytes[4];
    bool little;
    u16 v16;
    u32 v32;
  };
  const Case cases[] = {
      {{0x12, 0x34, 0x56, 0x78}, true, 0x3412, 0x78563412u},
      {{0x12, 0x34, 0x56, 0x78}, false, 0x1234, 0x12345678u},
      {{0x00, 0x00, 0x00, 0x08}, false, 0x0000, 8u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Get16(c.bytes, c.little), c.v16);
    EXPECT_EQ(Get32(c.bytes, c.little), c.v32);
    u8 out[4];
    Put32(out, c.v32, c.little);
    EXPECT_EQ(std::string(out, out + 4), std::string(c.bytes, c.bytes + 4));
    Put16(out, c.v16, c.little);
    EXPECT_EQ(Get16(out, c.little), c.v16);
  }
  const u8 be[2] = {0x01, 0x02};
  EXPECT_EQ(Get16BigEndian(be), 0x0102);
  EXPECT_EQ(Get8(be), 0x01);
}

}  // namespace
