#pragma once
// cMarkupFile: a markup document bound to a file. The document is a tag without a name whose
// children are the top-level elements; beside it stand the XML declaration, the optional document
// type with its public identifiers, the file name (internal form, backslashes) and the encoding
// (UTF-8, or UTF-16 little-endian with a byte-order mark). The document owns its tree; files are
// open only inside Load and Save. Files are read whole, so markup may cross line ends and lines of
// any length are parsed in one piece; files are written to a temporary file in the same folder and
// renamed over the old one. User-interface thread only.
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "markup/MarkupTag.h"

class cFileSystem;

class cMarkupFile : public cMarkupTag {
 public:
  cMarkupFile();
  // With a top element: the document type becomes that name and an empty top element is added.
  cMarkupFile(std::u16string_view fileName, std::u16string_view topElement);
  ~cMarkupFile() override;

  // The layout (declaration, document type, content) into an open file, as UTF-8 bytes or as
  // UTF-16 little-endian text by the UTF-8 flag (the byte-order mark is Save's). 0, or 0xb00000e4.
  virtual i32 WriteDocument(std::ostream& file) const;
  // A non-empty `name` becomes the file name. 0x80000000 without a file name; 0xb00000e4 when the
  // file cannot be written (an older file then stays as it was).
  virtual i32 Save(std::u16string_view name = {});
  // ParseAll over the text read last.
  virtual i32 ParseBuffer(cMarkupTag*& current);
  // Reads one element into `tag` from the file's position: line by line until the element that
  // started is closed. 0xb00000e1 at the end of the file; "Missing end tag" when the file ends inside
  // the element. Text after the closing tag on its last line is not kept.
  virtual i32 ReadElement(std::istream& file, cMarkupTag* tag);
  // Reads the rest of the file into `root` by the UTF-8 flag; the reader's result (0 for nothing).
  virtual i32 ReadAll(std::istream& file, cMarkupTag* root);
  virtual i32 ReadAll(std::istream& file) { return ReadAll(file, this); }
  // Clears the document, then reads the file `name` (a leading FF FE selects UTF-16) into `root`.
  // 0x80000000 for an empty name or a missing or unreadable file.
  virtual i32 Load(std::u16string_view name, cMarkupTag* root);
  virtual i32 Load(std::u16string_view name) { return Load(name, this); }
  // Load with `text` as the file name, or with the current one when `text` is empty.
  virtual i32 LoadNamed(std::u16string_view text, cMarkupTag* root);
  virtual i32 LoadNamed(std::u16string_view text) { return LoadNamed(text, this); }
  virtual i32 Reload() { return LoadNamed(std::u16string_view()); }
  virtual i32 Reload(cMarkupTag* root);
  // The first child, or the document itself when it has none.
  virtual cMarkupTag* TopElement();
  // The document type becomes `name` and an empty top element of that name is added (AddSorted).
  virtual void SetDocType(std::u16string_view name);
  // The cursor after "<?" / "<!"; each skips what follows up to the next ">" or line end.
  virtual i32 ParseDeclaration(cMarkupTag*& current, cSubString& cursor);
  virtual i32 ParseDocType(cMarkupTag*& current, cSubString& cursor);

  void Clear() override;
  i32 ParseStep(cSubString& cursor, cMarkupTag*& current) override;
  // The declaration, the document-type line and the content.
  void Write(std::u16string& out, int level, bool lineEnds, int unit) const override;

  void SetUtf8(bool on) { utf8_ = on ? 1 : 0; }
  bool IsUtf8() const { return utf8_ != 0; }
  void SetFileName(std::u16string_view name) { file_name_ = name; }
  const std::u16string& FileName() const { return file_name_; }
  bool HasDocType() const { return !doc_type_.Name().empty(); }
  const cMarkupTag& Declaration() const { return declaration_; }
  const cMarkupTag& DocType() const { return doc_type_; }
  const std::vector<std::u16string>& PublicIds() const { return public_ids_; }

  // Whether a file (not a folder) exists at the internal path `name`.
  static bool FileExists(std::u16string_view name);
  // The file system Load and Save read and write through (tests make it fail); nullptr: the
  // installed one (foundation/FileSystem.h).
  void SetFileSystem(cFileSystem* files) { files_ = files; }

 private:
  // Reads one line of any length (continued while a tag is still open at its end) into the buffer.
  bool ReadLine(std::istream& file);
  void Decode(std::string_view bytes);
  cFileSystem& Files() const;

  cFileSystem* files_ = nullptr;
  std::u16string file_name_;
  u8 utf8_ = 1;
  cMarkupTag declaration_;
  cMarkupTag doc_type_;
  std::vector<std::u16string> public_ids_;
  // The text being read; released after a whole-file read.
  std::u16string buffer_;
};
