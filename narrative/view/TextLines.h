#pragma once
// cTextLines: the laid-out lines of one narrative, top to bottom, with what they are measured by:
// the tagged buffer they are windows onto, the measurer and the zoom. The editor is one (it
// derives from it and rebuilds the lines after every edit); lines and markers refer to it.
// Owns the lines; the buffer and the measurer are the caller's and must outlive it.
// User-interface thread only.
#include <memory>
#include <vector>

#include "foundation/BaseDefs.h"

class cTagStringBuf;
class cTextMeasurer;
class cTextLineBase;

class cTextLines {
 public:
  cTextLines(cTagStringBuf& buffer, cTextMeasurer& measurer);
  virtual ~cTextLines();
  cTextLines(const cTextLines&) = delete;
  cTextLines& operator=(const cTextLines&) = delete;

  cTagStringBuf& Buffer() const { return *buffer_; }
  cTextMeasurer& Measurer() const { return *measurer_; }
  double Zoom() const { return zoom_; }
  void SetZoomFactor(double zoom) { zoom_ = zoom; }

  // A new line on the buffer, not yet in the list.
  std::unique_ptr<cTextLineBase> NewLine();
  cTextLineBase& AppendLine(std::unique_ptr<cTextLineBase> line);
  void ClearLines() { lines_.clear(); }
  const std::vector<std::unique_ptr<cTextLineBase>>& Lines() const { return lines_; }
  size_t LineCount() const { return lines_.size(); }
  cTextLineBase* LineAt(size_t n) const { return n < lines_.size() ? lines_[n].get() : nullptr; }
  // The line's number in the list, or -1 when it is not a live line of this list.
  i64 LineNumber(const cTextLineBase* line) const;
  bool IsLive(const cTextLineBase* line) const { return LineNumber(line) >= 0; }

 private:
  cTagStringBuf* buffer_;
  cTextMeasurer* measurer_;
  double zoom_ = 1.0;
  std::vector<std::unique_ptr<cTextLineBase>> lines_;
};
