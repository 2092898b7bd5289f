#include "maps/OverlayText.h"

#include <charconv>
#include <cmath>

#include "foundation/DebugLog.h"
#include "foundation/NativePath.h"
#include "foundation/SubString.h"
#include "maps/OverlayDocument.h"
#include "markup/MarkupFile.h"

namespace overlaytext {

namespace {

bool IsNumberChar(char16_t c) {
  return (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E';
}

// A decimal number at `pos` (no white space before it): the characters used, 0 when none.
size_t ReadAt(std::u16string_view text, size_t pos, double& out) {
  char ascii[64];
  size_t n = 0;
  while (pos + n < text.size() && n < sizeof ascii && IsNumberChar(text[pos + n])) {
    ascii[n] = static_cast<char>(text[pos + n]);
    ++n;
  }
  const char* first = ascii;
  const char* last = ascii + n;
  bool negative = false;
  if (first != last && (*first == '+' || *first == '-')) {
    negative = *first == '-';
    ++first;
  }
  if (first == last || *first < '0' || *first > '9') {
    // ".5" is a number too, but "." or "-" alone are not.
    if (!(first + 1 < last && *first == '.' && first[1] >= '0' && first[1] <= '9')) return 0;
  }
  double value = 0.0;
  const auto result = std::from_chars(first, last, value);
  if (result.ec != std::errc() || !std::isfinite(value)) return 0;
  out = negative ? -value : value;
  return static_cast<size_t>(result.ptr - ascii);
}

}  // namespace

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

std::u16string_view Trimmed(std::u16string_view text) {
  size_t a = 0, b = text.size();
  while (a < b && IsSpace(text[a])) ++a;
  while (b > a && IsSpace(text[b - 1])) --b;
  return text.substr(a, b - a);
}

cMarkupTag* LoadTrackFile(const std::u16string& file, cMarkupFile& markup, cOverlayDocument& out,
                          std::initializer_list<std::u16string_view> roots, std::u16string_view kind, i32& result) {
  out.SetProblem({});
  result = markup.Load(file);
  cMarkupTag* root = nullptr;
  if (result < 0) {
    out.SetProblem(cMarkupFile::FileExists(file) ? u"it is not " + std::u16string(kind) + u" (it cannot be read as XML)"
                                                 : std::u16string(u"the file does not exist"));
  } else {
    root = markup.TopElement();
    bool known = false;
    for (std::u16string_view name : roots) known = known || root->HasName(name);
    if (!known) {
      root = nullptr;
      result = rc::kFail;
      out.SetProblem(u"it is not " + std::u16string(kind) + u" (no \"" + std::u16string(*roots.begin()) +
                     u"\" element at the top)");
    }
  }
  if (root == nullptr) (void)DebugLog().WriteLine(u"Track file " + ShownPath(file) + u": " + out.Problem());
  return root;
}

bool InRange(double latitude, double longitude) { return std::fabs(latitude) <= 90.0 && std::fabs(longitude) <= 180.0; }

bool ReadWholeNumber(std::u16string_view text, double& out) {
  size_t a = 0, b = text.size();
  while (a < b && IsSpace(text[a])) ++a;
  while (b > a && IsSpace(text[b - 1])) --b;
  if (a == b) return false;
  double value = 0.0;
  const size_t n = ReadAt(text, a, value);
  if (n != b - a) return false;
  out = value;
  return true;
}

bool ReadStrictNumber(cSubString& buffer, double& out) {
  const std::u16string_view text = buffer.View();
  size_t pos = buffer.Position();
  while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\t')) ++pos;
  size_t k = pos;
  if (k < text.size() && (text[k] == u'+' || text[k] == u'-')) ++k;
  if (k >= text.size() || text[k] < u'0' || text[k] > u'9') return false;
  const size_t n = ReadAt(text, pos, out);
  if (n == 0) return false;
  buffer.SetPosition(pos + n);
  return true;
}

int ReadTuples(std::u16string_view text, std::vector<cCoordinate>& out) {
  int skipped = 0;
  size_t pos = 0;
  const size_t size = text.size();
  while (true) {
    while (pos < size && (IsSpace(text[pos]) || text[pos] == u',')) ++pos;
    if (pos >= size) break;
    double values[3] = {0, 0, cCoordinate::kUnset};
    int count = 0;
    bool bad = false;
    while (true) {
      double value = 0.0;
      const size_t n = ReadAt(text, pos, value);
      if (n == 0) {
        bad = true;
        // Skip the rest of this tuple.
        while (pos < size && !IsSpace(text[pos])) ++pos;
        break;
      }
      pos += n;
      if (count < 3) values[count] = value;
      ++count;
      size_t look = pos;
      while (look < size && IsSpace(text[look])) ++look;
      if (look < size && text[look] == u',') {
        pos = look + 1;
        while (pos < size && IsSpace(text[pos])) ++pos;
        if (pos >= size) break;
        continue;
      }
      break;
    }
    if (bad || count < 2 || count > 3 || !InRange(values[1], values[0])) {
      ++skipped;
      continue;
    }
    out.emplace_back(values[1], values[0], values[2]);
  }
  return skipped;
}

}  // namespace overlaytext
