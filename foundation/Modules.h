#pragma once
// The module registry: one module object per source file registers itself, at static
// initialisation, in a list ordered by priority (equal priorities in link order). The application
// runs passes over the list: InitAll, SelfTestAll, CodeCheckAll, DataDumpAll and, at shutdown,
// DoneAll in reverse order. Registration happens on one thread before main; the passes run on the
// UI thread. Module objects live for the whole run and are never unregistered.
#include <string>

#include "foundation/BaseDefs.h"

class cMarkupTag;
class cCodeCheckParam;
class cModuleList;

class cModules {
 public:
  static constexpr u32 kDefaultPriority = 143;

  // The sentinel constructor: a module that is never registered and ends every list.
  explicit cModules(const char16_t* name);
  virtual ~cModules() = default;
  cModules(const cModules&) = delete;
  cModules& operator=(const cModules&) = delete;

  virtual u32 Priority() const { return kDefaultPriority; }
  virtual i32 Init() { return 0; }
  virtual i32 Done() { return 0; }
  virtual i32 SelfTest(i32 /*a*/, i32 /*b*/) { return 0; }
  virtual i32 CodeCheck(i32 /*mode*/, cCodeCheckParam* /*param*/) { return 0; }
  // Appends child tags describing the module's state to `tag`; answers `tag`.
  virtual cMarkupTag* DataDump(cMarkupTag* tag) { return tag; }
  // Popup titled "<name> Module".
  virtual i32 ShowError(const std::u16string& text);
  // Replaces the shared status text with "<name> status: <code>\n<text>". Answers 0.
  virtual i32 SetStatus(i32 code, const std::u16string& text);
  virtual i32 SetStatus(i32 code) { return SetStatus(code, std::u16string()); }
  // Sets the status and, for a negative code, shows the message; answers the popup's result or 0.
  virtual i32 Report(i32 code, const std::u16string& text);
  virtual i32 Report(i32 code) { return Report(code, std::u16string()); }

  const std::u16string& Name() const { return name_; }
  cModules* Next() const { return next_; }
  cModules* Previous() const { return previous_; }

  // Inserts this module into `list` (the program-wide one by default) at its priority's place.
  void Register(cModuleList* list = nullptr);

  static const std::u16string& StatusText();
  static void ClearStatusText();
  static bool DataDumpRunning();

 private:
  friend class cModuleList;
  friend cMarkupTag* DataDumpAll(cMarkupTag* tag, cModuleList* list);

  cModules* next_;
  cModules* previous_;
  i32 error_count_at_report_ = 0;
  std::u16string name_;
};

// A priority-ordered list of modules, ended by a sentinel named "NULL". The program has one
// (ModuleList()); tests build private ones.
class cModuleList {
 public:
  cModuleList();
  cModules* Head() const { return head_; }
  bool IsEnd(const cModules* m) const { return m == &sentinel_; }
  void Insert(cModules* module);
  int Count() const;

 private:
  cModules sentinel_;
  cModules* head_;
};

cModuleList& ModuleList();

// The passes; each clears the status text, runs every hook whatever the results, and answers the
// lowest result (starting from 0).
i32 InitAll(cModuleList* list = nullptr);
i32 SelfTestAll(cModuleList* list = nullptr);
i32 CodeCheckAll(i32 mode, cCodeCheckParam* param, cModuleList* list = nullptr);
i32 DoneAll(cModuleList* list = nullptr);
cMarkupTag* DataDumpAll(cMarkupTag* tag, cModuleList* list = nullptr);
// Shows a pass's collected status text through the error reporter's popup. Answers 0.
i32 ShowPassResult(const std::u16string& text, const std::u16string& title);

// The registration of a source file whose module only names itself (default priority, no work in
// any pass): one line at namespace scope in the .cpp. GB_MODULE(ExifGps) defines and registers
// cExifGpsModule with the module name "ExifGps". A module that does work in a pass stays a class.
#define GB_MODULE(Name)                                     \
  namespace {                                               \
  class c##Name##Module : public cModules {                 \
   public:                                                  \
    c##Name##Module() : cModules(u"" #Name) { Register(); } \
  };                                                        \
  c##Name##Module g##Name##Module;                          \
  }
