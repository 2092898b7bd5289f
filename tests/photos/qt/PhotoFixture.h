#pragma once
// A thumbnail window on real widgets (offscreen) and copies of real photos in a temporary folder.
#include <QApplication>
#include <QCheckBox>
#include <QScrollArea>
#include <QWheelEvent>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/NativePath.h"
#include "photos/view/ImageArray.h"
#include "photos/view/ImageRectangle.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"
#include "visual/ControlCheckboxBase.h"
#include "visual/ControlMenuBase.h"
#include "visual/qt/ControlScroller.h"
#include "visual/qt/QtPlatform.h"
#include "visual/qt/ScriptedResponder.h"

namespace photostest {

inline std::u16string Internal(const std::string& native) {
  std::u16string out;
  FromNativePath(native, out);
  return out;
}

inline std::string Corpus(const std::string& relative) { return testsupport::FixturesDir() + "/jpeg/" + relative; }

// The ten photos the tests load (all with image data).
inline std::vector<std::string> TenPhotoNames() {
  return {"landscape_1.jpg", "landscape_2.jpg", "landscape_3.jpg", "landscape_4.jpg", "landscape_5.jpg",
          "landscape_6.jpg", "landscape_7.jpg", "landscape_8.jpg", "DSCN0010.jpg",    "DSCN0029.jpg"};
}

// Copies the named fixture photos into a fresh folder; answers their internal paths.
inline std::vector<std::u16string> CopyPhotos(const std::string& tag, const std::vector<std::string>& names,
                                              std::string* folder = nullptr) {
  const std::string dir = testsupport::MakeTempDir(tag);
  if (folder) *folder = dir;
  std::vector<std::u16string> out;
  for (const std::string& n : names) {
    const std::string target = dir + "/" + n;
    std::filesystem::copy_file(Corpus("" + n), target, std::filesystem::copy_options::overwrite_existing);
    out.push_back(Internal(target));
  }
  return out;
}

// A wheel turn at `at` of `widget` delivered as the system delivers one: a widget that does not
// accept it passes it on to its parent (QApplication propagates only spontaneous wheel events,
// which a test cannot make, so the walk is done here).
inline void SystemWheel(QWidget* widget, QPoint at, int delta) {
  const QPoint global = widget->mapToGlobal(at);
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    QWheelEvent wheel(QPointF(w->mapFromGlobal(global)), QPointF(global), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    const bool handled = QApplication::sendEvent(w, &wheel);
    if (handled && wheel.isAccepted()) return;
  }
}

// A main collection on a scroll area whose content is the tile rectangle.
struct cWindowRig {
  bool app_ready = (EnsureQtApp(), true);  // before the first widget
  QScrollArea area;
  QWidget* cover = new QWidget;
  cImageWindowGrid* window = nullptr;

  explicit cWindowRig(int width = 700) {
    area.resize(width + 30, 400);
    area.setWidget(cover);
    cover->resize(width, 100);
    cover->setFocusPolicy(Qt::StrongFocus);
    auto platform = std::make_unique<cQtPlatform>(cover);
    cQtPlatform* raw = platform.get();
    window = new cImageWindowGrid(nullptr, std::move(platform), std::make_unique<cControlScroller>(nullptr, &area));
    raw->BindEvents(window);
    area.show();
  }
  ~cWindowRig() { delete window; }

  cImageRectangle* Tile(int i) const { return dynamic_cast<cImageRectangle*>(window->PhotoAt(i)); }
  QWidget* Picture(int i) const { return static_cast<QWidget*>(window->PhotoAt(i)->Platform()->Native()); }
  QCheckBox* Box(int i) const { return static_cast<QCheckBox*>(Tile(i)->Checkbox()->Platform()->Native()); }
  std::vector<bool> Selected() const {
    std::vector<bool> out;
    for (int i = 0; i < window->Count(); ++i) out.push_back(window->PhotoAt(i)->IsSelected());
    return out;
  }
  std::vector<std::u16string> Names() const {
    std::vector<std::u16string> out;
    for (int i = 0; i < window->Count(); ++i) {
      std::u16string n;
      window->PhotoAt(i)->FileName().FileName(n);
      out.push_back(n);
    }
    return out;
  }
};

}  // namespace photostest
